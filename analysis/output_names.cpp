/*
 * Gives each name an identity from stat and refuses a run where an output shares its identity with
 * the input or with another output. Names without an identity, such as "-", a device or a path in
 * a folder that cannot be reached, take no part in the comparison.
 */
#include "analysis/output_names.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "analysis/source.hpp"

namespace analysis {

namespace {

// Where a name leads: the file itself when it exists (through its links),
// else its folder and its name there.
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
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return std::nullopt;
        return FileId{st.st_dev, st.st_ino, ""};
    }
    const std::filesystem::path p(path);
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
    if (::stat(folder.c_str(), &st) != 0) return std::nullopt;  // OutputFile says why
    return FileId{st.st_dev, st.st_ino, p.filename().string()};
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
