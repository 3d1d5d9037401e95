#pragma once

#include "features/products/ProductCategory.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupFields.h"

#include <optional>
#include <string>

namespace mirelon::platform {
class Image;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::features {

class VOProduct;

// "cardimage_parts_bg_" and the rarity's lower-case member name ("none" included).
std::string RarityFrameSprite(ProductRarity rarity);

class RarityNotificationData : public ui::NotificationData {
public:
    static constexpr const char* PopupType = "RarityNotification";
    RarityNotificationData(kernel::NotificationConfig config, std::string title, std::string description,
                           const VOProduct* product, bool frozen);
    const VOProduct* Product = nullptr;
    bool Frozen = false;
};

// One product as a card: its image in the frame of its rarity, a DNA mark for DNA parts and an
// ice block for frozen animals.
class RarityNotification : public ui::BaseNotification {
public:
    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;

    platform::Image* _rarityFrame = nullptr;
    platform::SceneObject* _dnaIcon = nullptr;
    platform::SceneObject* _frozenImage = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_rarityFrame", _rarityFrame);
        v("_dnaIcon", _dnaIcon);
        v("_frozenImage", _frozenImage);
    }

protected:
    void ProcessData(const ui::PopupFields& fields) override;
};

} // namespace mirelon::features
