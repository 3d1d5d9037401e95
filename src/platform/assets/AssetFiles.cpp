#include "platform/assets/AssetFiles.h"

#include "platform/assets/PngReader.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace mirelon::platform {
namespace {

Vector3 ReadVector(const nlohmann::json& json, const char* key) {
    if (!json.contains(key)) {
        return {};
    }
    const auto& v = json.at(key);
    if (!v.is_array() || v.size() != 3) {
        throw std::runtime_error(std::string("\"") + key + "\" must be three numbers");
    }
    return Vector3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

} // namespace

std::optional<AssetKind> AssetKindFromName(const std::string& name) {
    static const std::map<std::string, AssetKind, std::less<>> kinds{
        {"text", AssetKind::Text},         {"texture", AssetKind::Texture}, {"material", AssetKind::Material},
        {"shader", AssetKind::Shader},     {"audio", AssetKind::AudioClip}, {"prefab", AssetKind::Prefab},
        {"atlas", AssetKind::SpriteAtlas},
    };
    auto it = kinds.find(name);
    return it == kinds.end() ? std::nullopt : std::optional<AssetKind>(it->second);
}

std::string ReadAssetFile(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) {
        throw std::runtime_error("cannot read " + file.filename().string() + ": " + error.message());
    }
    if (size > MaxAssetFileBytes) {
        throw std::runtime_error(file.filename().string() + " is larger than " +
                                 std::to_string(MaxAssetFileBytes) + " bytes");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + file.filename().string());
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::shared_ptr<Asset> DecodeAsset(const std::string& address, AssetKind kind, const std::string& bytes) {
    if (kind == AssetKind::Text) {
        return std::make_shared<TextAsset>(address, bytes);
    }
    if (kind == AssetKind::Texture) {
        return ReadPng(address, bytes);
    }
    const nlohmann::json json = nlohmann::json::parse(bytes);
    if (!json.is_object()) {
        throw std::runtime_error("descriptor is not a JSON object");
    }
    switch (kind) {
    case AssetKind::Material:
        return std::make_shared<Material>(address, json.value("shader", ""), json.value("texture", ""));
    case AssetKind::Shader:
        return std::make_shared<Shader>(address);
    case AssetKind::AudioClip:
        return std::make_shared<AudioClip>(json.value("clip", address), json.value("seconds", 0.0f));
    case AssetKind::Prefab: {
        const Vector3 euler = ReadVector(json, "rotation");
        std::vector<std::string> children;
        if (json.contains("children")) {
            children = json.at("children").get<std::vector<std::string>>();
        }
        return std::make_shared<Prefab>(address, ReadVector(json, "position"),
                                        Quaternion::Euler(euler.x, euler.y, euler.z), std::move(children));
    }
    case AssetKind::SpriteAtlas: {
        std::vector<Sprite> sprites;
        for (const auto& sprite : json.value("sprites", nlohmann::json::array())) {
            sprites.push_back(Sprite{sprite.at("name").get<std::string>(), sprite.value("width", 0),
                                     sprite.value("height", 0)});
        }
        return std::make_shared<SpriteAtlas>(address, std::move(sprites));
    }
    default:
        break;
    }
    throw std::runtime_error("unknown asset kind");
}

// Only plain relative paths below the folder: no root, no "..", no backslashes.
bool SafeRelativeAssetPath(const std::string& file) {
    if (file.empty() || file.find('\\') != std::string::npos || file.find('\0') != std::string::npos) {
        return false;
    }
    const std::filesystem::path path(file);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) {
        return false;
    }
    for (const auto& part : path) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

} // namespace mirelon::platform
