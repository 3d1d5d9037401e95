#include "platform/assets/FolderAssetCatalogue.h"

#include "platform/assets/AssetFiles.h"
#include "platform/core/Log.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace mirelon::platform {
FolderAssetCatalogue::FolderAssetCatalogue(IFrameLoop& loop, std::filesystem::path folder)
    : _loop(loop), _folder(std::move(folder)) {
    _frame = _loop.OnUpdate([this](float) { RunDue(); });
}

FolderAssetCatalogue::~FolderAssetCatalogue() = default;

void FolderAssetCatalogue::Initialize() {
    if (_ready || _initializing) {
        return;
    }
    _initializing = true;
    Schedule([this] {
        ReadIndex();
        _ready = true;
        _initializing = false;
    });
}

void FolderAssetCatalogue::ReadIndex() {
    _entries.clear();
    nlohmann::json index;
    try {
        index = nlohmann::json::parse(ReadAssetFile(_folder / IndexFile));
    } catch (const std::exception& e) {
        EngineLog::Error(std::string("[Assets] catalogue index unusable, no asset can load: ") + e.what());
        return;
    }
    const auto entries =
        index.is_object() ? index.value("entries", nlohmann::json::array()) : nlohmann::json();
    if (!entries.is_array()) {
        EngineLog::Error("[Assets] catalogue index has no \"entries\" list, no asset can load");
        return;
    }
    for (const auto& item : entries) {
        try {
            const std::string address = item.at("address").get<std::string>();
            const std::string file = item.at("file").get<std::string>();
            const std::string kindName = item.at("kind").get<std::string>();
            const auto kind = AssetKindFromName(kindName);
            if (address.empty() || !SafeRelativeAssetPath(file) || !kind) {
                EngineLog::Error("[Assets] catalogue entry \"" + address + "\" left out: bad file or kind");
                continue;
            }
            _entries[address] = Entry{_folder / file, *kind, item.value("download_bytes", std::int64_t{0})};
        } catch (const std::exception& e) {
            EngineLog::Error(std::string("[Assets] catalogue entry left out: ") + e.what());
        }
    }
}

bool FolderAssetCatalogue::Contains(std::string_view address) const {
    return _entries.find(address) != _entries.end();
}

void FolderAssetCatalogue::Schedule(std::function<void()> finish) {
    _pending.push_back(Pending{_loop.FrameCount() + static_cast<std::uint64_t>(_latency), std::move(finish)});
}

void FolderAssetCatalogue::RunDue() {
    const std::uint64_t now = _loop.FrameCount();
    std::vector<Pending> due;
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (it->DueFrame <= now) {
            due.push_back(std::move(*it));
            it = _pending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& item : due) {
        item.Finish();
    }
}

AssetLoad FolderAssetCatalogue::Load(const std::string& address, bool textOnly) {
    AssetLoad load;
    load.Address = address;
    if (!_ready) {
        load.Failure = "asset catalogue not initialised: " + address;
        return load;
    }
    auto it = _entries.find(address);
    if (it == _entries.end()) {
        load.Failure = "no asset at address \"" + address + "\"";
        return load;
    }
    if (textOnly && it->second.Kind != AssetKind::Text) {
        load.Failure = "asset at \"" + address + "\" is a " + AssetKindName(it->second.Kind) + ", not a text";
        return load;
    }
    try {
        load.Result = DecodeAsset(address, it->second.Kind, ReadAssetFile(it->second.File));
    } catch (const std::exception& e) {
        load.Failure = "asset at \"" + address + "\" unreadable: " + e.what();
        return load;
    }
    load.Status = AsyncStatus::Succeeded;
    load.Handle = AssetHandle{_nextHandle++};
    _handles.emplace(load.Handle.Id, load.Result);
    return load;
}

void FolderAssetCatalogue::LoadTextAsync(const std::string& address, LoadDone done) {
    Schedule([this, address, done = std::move(done)] { done(Load(address, true)); });
}

void FolderAssetCatalogue::LoadAsync(const std::string& address, LoadDone done) {
    Schedule([this, address, done = std::move(done)] { done(Load(address, false)); });
}

void FolderAssetCatalogue::GetDownloadSizeAsync(const std::string& address,
                                                std::function<void(std::int64_t)> done) {
    Schedule([this, address, done = std::move(done)] {
        auto it = _entries.find(address);
        done(it == _entries.end() ? 0 : it->second.DownloadBytes);
    });
}

void FolderAssetCatalogue::Release(AssetHandle handle) {
    auto it = _handles.find(handle.Id);
    if (it == _handles.end()) {
        return;
    }
    std::shared_ptr<Asset> asset = std::move(it->second);
    _handles.erase(it);
    for (const auto& [id, other] : _handles) {
        if (other == asset) {
            return;
        }
    }
    asset->MarkDestroyed();
}

void FolderAssetCatalogue::ReleaseInstance(SceneObject& instance) {
    instance.Graph().Destroy(instance);
}

} // namespace mirelon::platform
