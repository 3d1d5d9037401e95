/*
 * Resolves an icon's sprite name against its atlas resource and hands the result to an image,
 * found or not.
 */
#include "ui/utility/ImageExtensions.h"

#include "platform/assets/Asset.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/core/Log.h"
#include "platform/ui/Graphics.h"

namespace corvane::services::utility {

void ImageExtensions::LoadSprite(const mirelon::platform::BuiltInResources& resources,
                                 mirelon::platform::Image* image, const core::IHasIcon* icon,
                                 const std::function<void(const std::string& sprite)>& callback) {
    if (icon == nullptr || image == nullptr || icon->IconName().empty()) {
        return;
    }
    const std::string iconName = icon->IconName();
    const std::string sheet = icon->SpriteSheetName();
    std::string sprite;
    const auto asset = resources.Load(sheet);
    // The kind is checked before the static_cast below, which has no check of its own. A missing
    // sheet, another kind of asset and an unknown sprite name all leave the name empty.
    if (asset != nullptr && asset->Kind() == mirelon::platform::AssetKind::SpriteAtlas) {
        const auto& atlas = static_cast<const mirelon::platform::SpriteAtlas&>(*asset);
        if (atlas.GetSprite(iconName) != nullptr) {
            sprite = iconName;
        }
    }
    if (sprite.empty()) {
        mirelon::platform::EngineLog::Warning("Sprite '" + iconName + "' not found in sheet '" + sheet + "'");
    }
    // Set even when the name is empty, so that an earlier icon does not stay on screen.
    image->SetSprite(sprite);
    if (callback) {
        callback(image->Sprite());
    }
}

} // namespace corvane::services::utility
