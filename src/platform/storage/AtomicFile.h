#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace mirelon::platform {

// Replaces a file so that a crash at any moment leaves either the old or the new content: the
// bytes go to a temporary sibling, are flushed to disk, and the sibling is renamed over the
// target. Throws StorageError; on failure the temporary file is removed and the target is as it was.
// Files are created readable by the owner only: the data folder holds the login identity.
class AtomicFile {
public:
    // The step that moves the finished temporary file over the target; tests replace it to
    // simulate a crash or a refused rename.
    using ReplaceStep =
        std::function<void(const std::filesystem::path& temp, const std::filesystem::path& target)>;

    static void Write(const std::filesystem::path& target, std::string_view bytes);
    static void Write(const std::filesystem::path& target, std::string_view bytes,
                      const ReplaceStep& replace);

    // Temporary siblings are named "." + target name + ".tmp-" + 16 hex digits.
    static bool IsTempName(std::string_view fileName);
    // Whether fileName is a temporary sibling made for a target of this name.
    static bool IsTempNameFor(std::string_view fileName, std::string_view targetName);

    // The default replace step: rename, then flush the folder entry.
    static void RenameOver(const std::filesystem::path& temp, const std::filesystem::path& target);
};

} // namespace mirelon::platform
