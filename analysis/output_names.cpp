#include "analysis/output_names.hpp"

#include <sys/stat.h>

#include <optional>

#include "analysis/source.hpp"
#include "system/output_file.hpp"
#include "system/paths.hpp"

namespace analysis {

namespace {

// Where a name leads: the file at the end of its links when it exists,
// else the folder that file would be made in and its name there (a link
// to a file not yet written leads to that file's name, as OutputFile
// writes it).
struct FileId {
    // For an existing file these two are its own and name stays empty, so hard links compare
    // equal. For a file yet to be made they belong to its folder.
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> file_id(const std::string& path) {
    if (path.empty() || path == "-") return std::nullopt;
    std::string end;
    try {
        end = sys::link_target(path);
    } catch (const sys::FileError&) {
        return std::nullopt;  // OutputFile says why
    }
    struct stat st {};
    if (::stat(end.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return std::nullopt;
        return FileId{st.st_dev, st.st_ino, ""};
    }
    if (::stat(sys::directory_of(end).c_str(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino, sys::base_of(end)};
}

}  // namespace

void check_output_names(const std::string& input, const std::vector<NamedOutput>& outputs) {
    const std::optional<FileId> read = file_id(input);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const NamedOutput& a = outputs[i];
        const std::optional<FileId> id = file_id(a.name);
        if (!id) continue;
        if (read && *id == *read) {
            throw InputError(a.option + " " + a.name + " is the input file " + input +
                             ", which it would overwrite");
        }
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const NamedOutput& b = outputs[j];
            // id holds a value here, so an output without an identity compares unequal.
            if (file_id(b.name) == id) {
                throw InputError(a.option + " " + a.name + " and " + b.option + " " + b.name +
                                 " are the same file");
            }
        }
    }
}

}  // namespace analysis
