#pragma once

#include "platform/assets/Asset.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace mirelon::platform {

class SceneObject;

enum class AsyncStatus { Succeeded, Failed };

// A finished load's claim on its asset; releasing it lets the catalogue destroy the asset.
struct AssetHandle {
    std::uint64_t Id = 0;
    bool Valid() const { return Id != 0; }
    bool operator==(const AssetHandle&) const = default;
};

struct AssetLoad {
    std::string Address;
    AsyncStatus Status = AsyncStatus::Failed;
    std::shared_ptr<Asset> Result; // set when Succeeded
    std::string Failure;           // set when Failed
    AssetHandle Handle;            // set when Succeeded
};

// The addressable asset catalogue: assets are found by address, a key of the catalogue's own
// index, never by a path made from the address. Completions arrive on the main thread in a later
// frame, never inside the call that starts the load.
class IAssetCatalogue {
public:
    using LoadDone = std::function<void(const AssetLoad&)>;

    virtual ~IAssetCatalogue() = default;

    // Reads the index; IsReady turns true once it has been read (also when it was unusable, in
    // which case every load fails).
    virtual void Initialize() = 0;
    virtual bool IsReady() const = 0;
    virtual bool Contains(std::string_view address) const = 0;

    // A load of the text asset at the address; an address of another kind fails.
    virtual void LoadTextAsync(const std::string& address, LoadDone done) = 0;
    // A load of whatever the address holds.
    virtual void LoadAsync(const std::string& address, LoadDone done) = 0;
    // The bytes the address still has to download (0 when it is completely on the device; an
    // unknown address answers 0 too).
    virtual void GetDownloadSizeAsync(const std::string& address, std::function<void(std::int64_t)> done) = 0;

    virtual void Release(AssetHandle handle) = 0;
    // Destroys a scene object that was instantiated from a catalogue template.
    virtual void ReleaseInstance(SceneObject& instance) = 0;
    // Releases every loaded asset that no scene object uses any more.
    virtual void UnloadUnusedAssets() = 0;
};

} // namespace mirelon::platform
