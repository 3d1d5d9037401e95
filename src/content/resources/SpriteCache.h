#pragma once

#include "kernel/messages/MessageBase.h"
#include "platform/assets/Asset.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class BuiltInResources;
class IAssetCatalogue;
struct AssetLoad;
} // namespace mirelon::platform
namespace mirelon::kernel {
class IMessageBus;
struct Color;
} // namespace mirelon::kernel

namespace mirelon::content {

// The product atlas has arrived (or failed for good): views waiting for product images go on.
class SpriteCacheReadyMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// The sprite atlases searched by sprite name: the built-in ones under "Sprites/Atlas" first,
// then the downloaded "ProductImages", "HelpImages" and "UICharacters" in the order they arrive.
class SpriteCache {
public:
    static constexpr const char* ProductImages = "ProductImages";

    SpriteCache(platform::IAssetCatalogue& catalogue, kernel::IMessageBus& bus,
                const platform::BuiltInResources* builtIn);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The first atlas in list order that has the sprite wins; nullptr when none has it.
    const platform::Sprite* GetSprite(const std::string& name) const;
    bool Ready() const { return _ready; }
    std::size_t AtlasCount() const { return _spriteAtlases.size(); }

private:
    void Arrived(const std::string& address, const platform::AssetLoad& load);

    kernel::IMessageBus& _bus;
    std::vector<std::shared_ptr<platform::SpriteAtlas>> _spriteAtlases; // null: a failed download
    bool _ready = false;
    kernel::MessageSender _sender{this};
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The access point for sprites by name, the one sprite cache of the app and a few picture
// helpers. Held by the container instead of static state.
class SpriteUtils {
public:
    SpriteUtils(platform::IAssetCatalogue& catalogue, std::function<kernel::IMessageBus*()> bus,
                const platform::BuiltInResources* builtIn);
    ~SpriteUtils();

    // A new cache replaces the old one and starts its own downloads.
    void InitSpriteCache();
    // Makes the cache first when there is none.
    const platform::Sprite* GetSprite(const std::string& name);
    bool Ready() const { return _spriteCache && _spriteCache->Ready(); }
    void GetSpriteByAddress(const std::string& name,
                            std::function<void(const platform::AssetLoad&)> spriteCallback);
    // The built-in material "Materials/" + name, or nullptr.
    std::shared_ptr<platform::Material> GetMaterial(const std::string& materialName) const;
    SpriteCache* Cache() const { return _spriteCache.get(); }

    // An HTML-style hex code, "#" optional; empty gives opaque white, an unreadable code
    // transparent black.
    static kernel::Color ConvertStringToColor(const std::string& colorCode);

private:
    platform::IAssetCatalogue& _catalogue;
    std::function<kernel::IMessageBus*()> _bus;
    const platform::BuiltInResources* _builtIn;
    std::unique_ptr<SpriteCache> _spriteCache;
};

} // namespace mirelon::content
