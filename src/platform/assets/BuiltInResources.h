#pragma once

#include "platform/assets/Asset.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {

// The app's own resources, read at once by path ("Sprites/Atlas/UIAtlas", "Materials/Glow").
// The folder's "resources.json" lists them: {"entries": [{"path": ..., "file": ..., "kind": ...}]},
// with the same file rules and kinds as the asset catalogue.
class BuiltInResources {
public:
    static constexpr const char* IndexFile = "resources.json";

    explicit BuiltInResources(std::filesystem::path folder);

    // nullptr when the path is not listed or its file is unreadable (logged).
    std::shared_ptr<Asset> Load(const std::string& path) const;
    // Every listed resource directly or further below the folder path, in index order.
    std::vector<std::shared_ptr<Asset>> LoadAll(const std::string& folderPath) const;

private:
    struct Entry {
        std::string Path;
        std::filesystem::path File;
        AssetKind Kind;
    };
    std::shared_ptr<Asset> Read(const Entry& entry) const;

    std::vector<Entry> _entries;
};

} // namespace mirelon::platform
