#include "platform/assets/BuiltInResources.h"

#include "platform/assets/AssetFiles.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

namespace mirelon::platform {

BuiltInResources::BuiltInResources(std::filesystem::path folder) {
    nlohmann::json index;
    try {
        index = nlohmann::json::parse(ReadAssetFile(folder / IndexFile));
    } catch (const std::exception& e) {
        EngineLog::Error(std::string("[Assets] built-in resource index unusable: ") + e.what());
        return;
    }
    if (!index.is_object() || !index.value("entries", nlohmann::json::array()).is_array()) {
        EngineLog::Error("[Assets] built-in resource index has no \"entries\" list");
        return;
    }
    for (const auto& item : index.value("entries", nlohmann::json::array())) {
        try {
            const std::string path = item.at("path").get<std::string>();
            const std::string file = item.at("file").get<std::string>();
            const auto kind = AssetKindFromName(item.at("kind").get<std::string>());
            if (path.empty() || !SafeRelativeAssetPath(file) || !kind) {
                EngineLog::Error("[Assets] built-in resource \"" + path + "\" left out: bad file or kind");
                continue;
            }
            _entries.push_back(Entry{path, folder / file, *kind});
        } catch (const std::exception& e) {
            EngineLog::Error(std::string("[Assets] built-in resource left out: ") + e.what());
        }
    }
}

std::shared_ptr<Asset> BuiltInResources::Read(const Entry& entry) const {
    try {
        const std::string name = entry.Path.substr(entry.Path.find_last_of('/') + 1);
        return DecodeAsset(name, entry.Kind, ReadAssetFile(entry.File));
    } catch (const std::exception& e) {
        EngineLog::Error("[Assets] built-in resource \"" + entry.Path + "\" unreadable: " + e.what());
        return nullptr;
    }
}

std::shared_ptr<Asset> BuiltInResources::Load(const std::string& path) const {
    for (const Entry& entry : _entries) {
        if (entry.Path == path) {
            return Read(entry);
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<Asset>> BuiltInResources::LoadAll(const std::string& folderPath) const {
    std::vector<std::shared_ptr<Asset>> out;
    const std::string prefix = folderPath + "/";
    for (const Entry& entry : _entries) {
        if (entry.Path.rfind(prefix, 0) == 0) {
            if (auto asset = Read(entry)) {
                out.push_back(std::move(asset));
            }
        }
    }
    return out;
}

} // namespace mirelon::platform
