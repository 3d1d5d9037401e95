/*
 * Loads folders of JSON files into the state's documents, keyed by file name without extension.
 * One reader parses the whole folder before its caller stores anything; FromFixtures fills a fresh
 * state, LayOver changes an existing one. Neither refreshes the cached park text, which takes a
 * separate NoteFixturePark call afterwards.
 */
#include "localserver/ServerState.h"

#include "localserver/JsonText.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::localserver {

namespace {

// The JSON files of a folder by name, in name order.
std::vector<std::pair<std::string, nlohmann::json>> ReadFixtureFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        throw std::runtime_error("fixture folder not found: " + folder.string());
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no set order; sorting makes the file named in an error the same on
    // each run.
    std::sort(files.begin(), files.end());

    std::vector<std::pair<std::string, nlohmann::json>> read;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // A file that could not be opened fails here; an empty one passes and fails in the parse.
        if (!in && !in.eof()) {
            throw std::runtime_error("fixture " + file.string() + ": cannot be read");
        }
        try {
            read.emplace_back(file.stem().string(), nlohmann::json::parse(text.str()));
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error("fixture " + file.string() + ": " + e.what());
        }
    }
    return read;
}

} // namespace

ServerState ServerState::FromFixtures(const std::filesystem::path& folder) {
    ServerState state;
    for (auto& [name, document] : ReadFixtureFolder(folder)) {
        state.documents[name] = std::move(document);
    }
    return state;
}

void ServerState::LayOver(const std::filesystem::path& folder) {
    // Every file is read before any document changes, so a bad one leaves the state whole.
    for (auto& [name, layer] : ReadFixtureFolder(folder)) {
        // A new name yields null here, so its layer is stored whole by the else branch.
        nlohmann::json& document = documents[name];
        if (layer.is_object() && document.is_object()) {
            // {"a":1,"b":2} under the layer {"a":null,"c":3} becomes {"b":2,"c":3}.
            document.merge_patch(layer);
        } else {
            document = std::move(layer);
        }
    }
}

void ServerState::NoteFixturePark() {
    // Dropped first, so that a state without a fixture park keeps no text of an earlier one.
    fixtureParkText.reset();
    const auto fixture = documents.find("complete_park");
    if (fixture != documents.end() && fixture->is_object()) {
        auto text = std::make_shared<std::string>();
        AppendJson(*text, *fixture);
        fixtureParkText = std::move(text);
    }
}

} // namespace mirelon::localserver
