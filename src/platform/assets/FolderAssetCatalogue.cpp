#include "platform/assets/FolderAssetCatalogue.h"

#include "platform/assets/PngReader.h"
#include "platform/core/Log.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace mirelon::platform {
namespace {

std::optional<AssetKind> KindFromName(const std::string& name) {
    static const std::map<std::string, AssetKind, std::less<>> kinds{
        {"text", AssetKind::Text},         {"texture", AssetKind::Texture}, {"material", AssetKind::Material},
        {"shader", AssetKind::Shader},     {"audio", AssetKind::AudioClip}, {"prefab", AssetKind::Prefab},
        {"atlas", AssetKind::SpriteAtlas},
    };
    auto it = kinds.find(name);
    return it == kinds.end() ? std::nullopt : std::optional<AssetKind>(it->second);
}

// Only plain relative paths below the folder: no root, no "..", no backslashes.
bool SafeRelativePath(const std::string& file) {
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

std::string ReadFile(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) {
        throw std::runtime_error("cannot read " + file.filename().string() + ": " + error.message());
    }
    if (size > FolderAssetCatalogue::MaxAssetBytes) {
        throw std::runtime_error(file.filename().string() + " is larger than " +
                                 std::to_string(FolderAssetCatalogue::MaxAssetBytes) + " bytes");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + file.filename().string());
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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

std::shared_ptr<Asset> Decode(const std::string& address, AssetKind kind, const std::string& bytes) {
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

} // namespace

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
        index = nlohmann::json::parse(ReadFile(_folder / IndexFile));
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
            const auto kind = KindFromName(kindName);
            if (address.empty() || !SafeRelativePath(file) || !kind) {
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
        load.Result = Decode(address, it->second.Kind, ReadFile(it->second.File));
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
