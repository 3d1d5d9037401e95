/*
 * Finds sprites by name across several atlases and offers picture helpers for built-in materials
 * and colour codes. Building a cache adds the built-in atlases at once and then requests the
 * downloads, whose callbacks append to the same list that lookups walk. Results can therefore
 * change while downloads are still coming in. The arrival of the product atlas, loaded or failed,
 * marks the cache ready and is announced on the bus. The access point creates its cache on first
 * lookup, which needs a message bus by then.
 */
#include "content/resources/SpriteCache.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/values/Color.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/assets/HtmlColor.h"
#include "platform/assets/IAssetCatalogue.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace mirelon::content {

SpriteCache::SpriteCache(platform::IAssetCatalogue& catalogue, kernel::IMessageBus& bus,
                         const platform::BuiltInResources* builtIn)
    : _bus(bus) {
    if (builtIn != nullptr) {
        for (auto& asset : builtIn->LoadAll("Sprites/Atlas")) {
            if (auto atlas = std::dynamic_pointer_cast<platform::SpriteAtlas>(asset)) {
                _spriteAtlases.push_back(std::move(atlas));
            }
        }
    }
    // The callbacks capture a weak pointer because a download can outlive the cache, for instance
    // when InitSpriteCache replaces it. They test whether the pointer has expired, not the bool it
    // points to.
    std::weak_ptr<bool> alive = _alive;
    for (const char* address : {ProductImages, "HelpImages", "UICharacters"}) {
        catalogue.LoadAsync(address, [this, alive, address](const platform::AssetLoad& load) {
            if (!alive.expired()) {
                Arrived(address, load);
            }
        });
    }
}

SpriteCache::~SpriteCache() {
    *_alive = false;
}

void SpriteCache::Arrived(const std::string& address, const platform::AssetLoad& load) {
    auto atlas = std::dynamic_pointer_cast<platform::SpriteAtlas>(load.Result);
    if (load.Status == platform::AsyncStatus::Failed || !atlas) {
        platform::EngineLog::Warning("[Sprites] atlas \"" + address + "\" not loaded: " +
                                     (load.Failure.empty() ? "not a sprite atlas" : load.Failure));
        atlas = nullptr;
    }
    // A failed download still takes a slot, as null, so AtlasCount grows by one per arrival and
    // lookups must skip nulls.
    _spriteAtlases.push_back(std::move(atlas));
    if (address == ProductImages) {
        // The atlas is in the list and the flag is set before publishing, so a listener reacting
        // to the message can look up sprites straight away. This also runs after a failure, so
        // waiting views are not held up forever.
        _ready = true;
        _bus.Publish(SpriteCacheReadyMessage(_sender));
    }
}

const platform::Sprite* SpriteCache::GetSprite(const std::string& name) const {
    for (const auto& atlas : _spriteAtlases) {
        if (atlas) {
            if (const platform::Sprite* sprite = atlas->GetSprite(name)) {
                return sprite;
            }
        }
    }
    return nullptr;
}

SpriteUtils::SpriteUtils(platform::IAssetCatalogue& catalogue, std::function<kernel::IMessageBus*()> bus,
                         const platform::BuiltInResources* builtIn)
    : _catalogue(catalogue), _bus(std::move(bus)), _builtIn(builtIn) {}

SpriteUtils::~SpriteUtils() = default;

void SpriteUtils::InitSpriteCache() {
    // The bus is asked for at this point, not in the constructor. A missing bus throws before the
    // existing cache is touched.
    kernel::IMessageBus* bus = _bus ? _bus() : nullptr;
    if (bus == nullptr) {
        throw std::logic_error("the sprite cache needs the message bus");
    }
    _spriteCache = std::make_unique<SpriteCache>(_catalogue, *bus, _builtIn);
}

const platform::Sprite* SpriteUtils::GetSprite(const std::string& name) {
    if (!_spriteCache) {
        InitSpriteCache();
    }
    return _spriteCache->GetSprite(name);
}

void SpriteUtils::GetSpriteByAddress(const std::string& name,
                                     std::function<void(const platform::AssetLoad&)> spriteCallback) {
    _catalogue.LoadAsync(name, std::move(spriteCallback));
}

std::shared_ptr<platform::Material> SpriteUtils::GetMaterial(const std::string& materialName) const {
    if (_builtIn == nullptr) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<platform::Material>(_builtIn->Load("Materials/" + materialName));
}

kernel::Color SpriteUtils::ConvertStringToColor(const std::string& colorCode) {
    if (colorCode.empty()) {
        return kernel::Color{1, 1, 1, 1};
    }
    // With the "#" forced on, a word such as "red" reaches the parser as "#RED", not as a colour
    // name.
    std::string code = colorCode[0] == '#' ? colorCode : "#" + colorCode;
    // The unsigned char parameter matters: toupper is undefined for negative values, which plain
    // char can hold.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
    const auto parsed = platform::ParseHtmlColor(code);
    if (!parsed) {
        return kernel::Color{0, 0, 0, 0};
    }
    return kernel::Color{parsed->r, parsed->g, parsed->b, parsed->a};
}

} // namespace mirelon::content
