#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {

// One client session, named by the "PHPSESSID" cookie.
struct Session {
    std::string id;
    nlohmann::json data = nlohmann::json::object();
};

// Everything the server knows, as plain JSON documents: each fixture file "<name>.json" of the
// fixture folder becomes documents["<name>"].
struct ServerState {
    nlohmann::json documents = nlohmann::json::object();

    // Throws std::runtime_error naming the file when the folder is missing or a file is not JSON.
    static ServerState FromFixtures(const std::filesystem::path& folder);
};

} // namespace mirelon::localserver
