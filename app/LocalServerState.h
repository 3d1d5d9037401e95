#pragma once

#include <filesystem>
#include <string>

namespace mirelon::app {

// Where `mirelon --local` keeps its local server's players and parks: a file beside the data
// folder ("<data folder>.localserver.db"), not in it. The game server's accounts are not the
// client's data: wiping the data folder (an account deletion) must leave the server holding the
// deleted account, so that the next start is a new player.
std::filesystem::path LocalServerStatePath(const std::filesystem::path& dataDir);

struct LocalServerStateFile {
    std::filesystem::path path;
    std::string moved;   // set when an old file was moved: from where to where
    std::string problem; // set when an old file was left where it lies, and why
};

// The state file to open for a data folder. A state file an older client kept inside the folder
// ("<data folder>/localserver.db", with its -wal and -shm) is moved to the new place when none is
// there yet; when it cannot be moved it is used where it lies.
LocalServerStateFile AdoptLocalServerState(const std::filesystem::path& dataDir);

} // namespace mirelon::app
