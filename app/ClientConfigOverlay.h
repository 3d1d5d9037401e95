#pragma once

#include <filesystem>
#include <string>

namespace mirelon::app {

// A fixture overlay may carry client settings too: "<overlay>/client/config.json", a JSON object
// merged over the built-in configuration after everything else, so that a local run asks for what
// the shipped configuration does not (the consent popup on the screen). It lies in a subfolder,
// where the local server, which reads the overlay's top-level files only, does not take it for
// a fixture.
std::filesystem::path ClientConfigOverlayPath(const std::filesystem::path& overlay);

// The overlay's settings as JSON text; empty when it has none. A file that cannot be read or is
// no JSON object throws, naming the file, so a bad overlay stops the run before it starts.
std::string ReadClientConfigOverlay(const std::filesystem::path& overlay);

} // namespace mirelon::app
