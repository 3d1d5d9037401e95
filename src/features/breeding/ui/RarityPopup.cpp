/*
 * Fills a card for one product with its picture, rarity frame, DNA mark and ice overlay. The popup
 * data supplies the product pointer and the frozen flag; MissingRequirement rejects data without a
 * product, and ProcessData checks again before it reads one.
 */
#include "features/breeding/ui/RarityPopup.h"

#include "features/products/VOProduct.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"

namespace mirelon::features {

std::string RarityFrameSprite(ProductRarity rarity) {
    const char* name = "none";
    switch (rarity) {
    case ProductRarity::Common:
        name = "common";
        break;
    case ProductRarity::Rare:
        name = "rare";
        break;
    case ProductRarity::Epic:
        name = "epic";
        break;
    case ProductRarity::Legendary:
        name = "legendary";
        break;
    // Listed without a default branch, so compilers that check enum switches can report a newly
    // added rarity. A value that matches no case keeps the initial "none".
    case ProductRarity::None:
        break;
    }
    return std::string("cardimage_parts_bg_") + name;
}

RarityNotificationData::RarityNotificationData(kernel::NotificationConfig config, std::string title,
                                               std::string description, const VOProduct* product, bool frozen)
    : NotificationData(std::move(config)), Product(product), Frozen(frozen) {
    // Title and description are inherited members, which a constructor cannot put in its own
    // initializer list, so they are assigned in the body.
    TitleText = std::move(title);
    DescriptionText = std::move(description);
}

std::optional<std::string>
RarityNotification::MissingRequirement(const kernel::INotificationData& data) const {
    const auto* typed = dynamic_cast<const RarityNotificationData*>(&data);
    if (typed == nullptr || typed->Product == nullptr) {
        return "RarityNotification needs the product it shows";
    }
    return BaseNotification::MissingRequirement(data);
}

void RarityNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = dynamic_cast<const RarityNotificationData*>(_data.get());
    if (data == nullptr || data->Product == nullptr) {
        return;
    }
    const VOProduct& product = *data->Product;
    if (_image != nullptr) {
        _image->Owner().SetActive(true);
        _image->SetSprite(product.Skin());
    }
    if (_rarityFrame != nullptr) {
        _rarityFrame->SetSprite(RarityFrameSprite(product.Rarity()));
    }
    // The mark depends on whether the product has convertible data, not on its rarity or category.
    if (_dnaIcon != nullptr) {
        _dnaIcon->SetActive(product.ConvertibleData().has_value());
    }
    // Frozen comes from the popup data, not from the product, so the code that opens the card
    // decides it.
    if (_frozenImage != nullptr) {
        _frozenImage->SetActive(data->Frozen);
    }
    platform::EngineLog::Info(
        "[Products] rarity card of " + product.Id().ToString() + ": " + RarityFrameSprite(product.Rarity()) +
        (product.ConvertibleData().has_value() ? ", DNA mark" : "") + (data->Frozen ? ", frozen" : ""));
}

} // namespace mirelon::features
