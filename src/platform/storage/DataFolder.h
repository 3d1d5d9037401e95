#pragma once

#include "platform/storage/StorageError.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::platform {

// The app's persistent data folder. Every path is relative to the root and written with "/";
// callers build names from outside data, so a path that is absolute, has a ".." segment, a
// backslash or a NUL byte is refused with StorageError(InvalidPath) before the disk is touched.
// "" and "." name the root itself.
//
// Errors: every failure throws StorageError (platform/storage/StorageError.h); queries
// (FileExists, DirectoryExists) never throw for a valid path. Links inside the root are
// followed as the system follows them.
class DataFolder {
public:
    // Creates the root (and its parents) when missing; throws StorageError when it cannot.
    explicit DataFolder(std::filesystem::path root);

    const std::filesystem::path& Root() const { return _root; }
    // The absolute path of a relative one, after the checks above.
    std::filesystem::path Resolve(std::string_view relative) const;

    bool FileExists(std::string_view relative) const;
    bool DirectoryExists(std::string_view relative) const;
    // Recursive; an existing folder is fine.
    void CreateDirectory(std::string_view relative) const;
    // Names of the regular files directly in the folder, sorted; folders and the temporary files
    // of unfinished writes are left out.
    std::vector<std::string> ListFiles(std::string_view folder) const;

    std::string ReadFile(std::string_view relative) const;
    // Atomic replace (temporary sibling, flush, rename): after a crash or a failure the file holds
    // either its old or its new bytes. The parent folder must exist.
    void WriteFile(std::string_view relative, std::string_view bytes) const;
    // Copies a file, replacing the destination; the destination is written atomically.
    void CopyFile(std::string_view from, std::string_view to) const;
    // Renames a file, replacing an existing destination file.
    void MoveFile(std::string_view from, std::string_view to) const;
    // True when the file existed and is gone, false when there was none.
    bool DeleteFile(std::string_view relative) const;

private:
    std::filesystem::path _root;
};

} // namespace mirelon::platform
