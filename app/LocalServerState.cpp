#include "LocalServerState.h"

#include <array>
#include <system_error>
#include <vector>

namespace mirelon::app {
namespace {

constexpr const char* OldFileName = "localserver.db";

// SQLite's companions of a state file; a file moved without its write-ahead log loses the
// transactions not yet copied into it.
constexpr std::array<const char*, 2> Companions = {"-wal", "-shm"};

std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix) {
    return std::filesystem::path(file.string() + suffix);
}

} // namespace

std::filesystem::path LocalServerStatePath(const std::filesystem::path& dataDir) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(dataDir, error);
    if (error) {
        folder = dataDir;
    }
    folder = folder.lexically_normal();
    if (!folder.has_filename()) { // "data/" or "data/.": the folder is the parent of the empty name
        folder = folder.parent_path();
    }
    if (!folder.has_filename()) { // the root folder has nothing beside it
        return folder / OldFileName;
    }
    return folder.parent_path() / (folder.filename().string() + ".localserver.db");
}

LocalServerStateFile AdoptLocalServerState(const std::filesystem::path& dataDir) {
    const std::filesystem::path target = LocalServerStatePath(dataDir);
    LocalServerStateFile file{target, {}, {}};
    const std::filesystem::path old = dataDir / OldFileName;
    std::error_code error;
    if (!std::filesystem::exists(old, error) || std::filesystem::equivalent(old, target, error)) {
        return file;
    }
    if (std::filesystem::exists(target, error)) {
        file.problem =
            "a state file lies beside the data folder and in it: " + old.string() + " is left alone";
        return file;
    }
    // The companions first, the file itself last: a move cut short leaves the old file found again,
    // and the next start moves what is left.
    std::vector<const char*> moved;
    const auto moveBack = [&] {
        for (const char* suffix : moved) {
            std::error_code ignored;
            std::filesystem::rename(WithSuffix(target, suffix), WithSuffix(old, suffix), ignored);
        }
    };
    for (const char* suffix : Companions) {
        const std::filesystem::path from = WithSuffix(old, suffix);
        const std::filesystem::path to = WithSuffix(target, suffix);
        if (!std::filesystem::exists(from, error)) {
            // One already at the new place was moved by a start cut short: it is this file's.
            continue;
        }
        std::filesystem::rename(from, to, error);
        if (error) {
            moveBack();
            file.path = old;
            file.problem = "the state file stays in the data folder, " + from.string() +
                           " cannot be moved: " + error.message();
            return file;
        }
        moved.push_back(suffix);
    }
    std::filesystem::rename(old, target, error);
    if (error) {
        moveBack();
        file.path = old;
        file.problem = "the state file stays in the data folder, " + old.string() +
                       " cannot be moved: " + error.message();
        return file;
    }
    file.moved =
        "moved the state file out of the data folder, from " + old.string() + " to " + target.string();
    return file;
}

} // namespace mirelon::app
