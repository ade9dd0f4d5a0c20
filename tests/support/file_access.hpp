// A run as root that the file permissions hold back as they would any
// other user: the capabilities that pass them dropped, the user kept, so
// that the program is still reached wherever the build lies (under a home
// folder of mode 0700, say).
#pragma once

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_support {

// For a forked child before its exec: CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH out of the effective, permitted and inheritable
// sets, and (for root, whom an exec would give them back) out of the
// bounding set.  System calls only.  False when they cannot be dropped.
inline bool drop_file_access() {
    const int caps[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
    if (::geteuid() == 0) {
        for (const int cap : caps) {
            if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) return false;
        }
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    for (const int cap : caps) {
        const unsigned bit = 1u << (cap % 32);
        data[cap / 32].effective &= ~bit;
        data[cap / 32].permitted &= ~bit;
        data[cap / 32].inheritable &= ~bit;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace testing_support
