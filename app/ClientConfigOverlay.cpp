/*
 * Finds a fixture overlay's client settings, checks that they are a JSON object and returns them
 * re-serialized.
 */
#include "ClientConfigOverlay.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace mirelon::app {

std::filesystem::path ClientConfigOverlayPath(const std::filesystem::path& overlay) {
    return overlay / "client" / "config.json";
}

std::string ReadClientConfigOverlay(const std::filesystem::path& overlay) {
    if (overlay.empty()) {
        return {};
    }
    const std::filesystem::path path = ClientConfigOverlayPath(overlay);
    std::error_code ec;
    // With the error code a failed lookup does not throw and counts as no settings.
    if (!std::filesystem::exists(path, ec)) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        throw std::runtime_error("client settings " + path.string() + ": cannot be read");
    }
    // Parsing without exceptions turns broken text into a discarded value, so an empty file and
    // "[1]" both fail the object test below.
    const nlohmann::json settings = nlohmann::json::parse(text.str(), nullptr, false);
    if (!settings.is_object()) {
        throw std::runtime_error("client settings " + path.string() + ": not a JSON object");
    }
    return settings.dump();
}

} // namespace mirelon::app
