// Run-time errors: every service failure and every arithmetic fault of both
// programs is one of these.  The numbers are the classic BASIC error codes;
// only the message is ever shown to a user.
#pragma once

#include <exception>
#include <string_view>

namespace console {

enum class ErrorCode : int {
    IllegalFunctionCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    DivisionByZero = 11,
    TypeMismatch = 13,
    DeviceTimeout = 24,
    DeviceFault = 25,
    OutOfPaper = 27,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    FileAlreadyOpen = 55,
    DeviceIoError = 57,
    DiskFull = 61,
    InputPastEndOfFile = 62,
    BadFileName = 64,
    TooManyFiles = 67,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    DiskNotReady = 71,
    DiskMediaError = 72,
    PathFileAccessError = 75,
    PathNotFound = 76,
};

std::string_view error_message(ErrorCode code);

class RuntimeError : public std::exception {
public:
    explicit RuntimeError(ErrorCode code) : code_(code) {}
    ErrorCode code() const { return code_; }
    const char* what() const noexcept override;

private:
    ErrorCode code_;
};

[[noreturn]] inline void raise(ErrorCode code) { throw RuntimeError(code); }

}  // namespace console
