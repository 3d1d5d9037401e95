#pragma once

#include "platform/assets/AssetFiles.h"
#include "platform/assets/IAssetCatalogue.h"
#include "platform/core/Subscription.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <vector>

namespace mirelon::platform {

class IFrameLoop;

// The catalogue over a local folder. The folder's "catalogue.json" is the index:
//   {"entries": [{"address": "manifest_all", "file": "manifests/manifest_all.xml",
//                 "kind": "text", "download_bytes": 0}, ...]}
// "kind" is one of text, texture (PNG), material, shader, audio, prefab, atlas (small JSON
// descriptors). A file must be a relative path inside the folder; entries that break that rule are
// logged and left out. Loads finish LatencyFrames frames after they start (1 unless set).
class FolderAssetCatalogue final : public IAssetCatalogue {
public:
    static constexpr std::size_t MaxAssetBytes = MaxAssetFileBytes;
    static constexpr const char* IndexFile = "catalogue.json";

    FolderAssetCatalogue(IFrameLoop& loop, std::filesystem::path folder);
    ~FolderAssetCatalogue() override;

    void Initialize() override;
    bool IsReady() const override { return _ready; }
    bool Contains(std::string_view address) const override;
    void LoadTextAsync(const std::string& address, LoadDone done) override;
    void LoadAsync(const std::string& address, LoadDone done) override;
    void GetDownloadSizeAsync(const std::string& address, std::function<void(std::int64_t)> done) override;
    void Release(AssetHandle handle) override;
    void ReleaseInstance(SceneObject& instance) override;
    void UnloadUnusedAssets() override {}

    std::size_t LiveHandleCount() const { return _handles.size(); }
    std::size_t EntryCount() const { return _entries.size(); }

private:
    struct Entry {
        std::filesystem::path File;
        AssetKind Kind = AssetKind::Text;
        std::int64_t DownloadBytes = 0;
    };
    struct Pending {
        std::uint64_t DueFrame = 0;
        std::function<void()> Finish;
    };

    void ReadIndex();
    void Schedule(std::function<void()> finish);
    void RunDue();
    AssetLoad Load(const std::string& address, bool textOnly);

    IFrameLoop& _loop;
    std::filesystem::path _folder;
    std::map<std::string, Entry, std::less<>> _entries;
    std::map<std::uint64_t, std::shared_ptr<Asset>> _handles;
    std::vector<Pending> _pending;
    std::uint64_t _nextHandle = 1;
    int _latency = 1;
    bool _ready = false;
    bool _initializing = false;
    Subscription _frame;
};

} // namespace mirelon::platform
