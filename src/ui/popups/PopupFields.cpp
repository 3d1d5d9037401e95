/*
 * Brings the differing popup data classes to one common shape, PopupFields, which the popup queue
 * reads. ReadPopupFields tests the concrete class with a chain of casts and copies what that class
 * offers; what it lacks keeps the default from PopupFields. An empty result is the sign on which
 * PopupManager refuses a request.
 */
#include "ui/popups/PopupFields.h"

#include "kernel/messages/ErrorNotificationData.h"
#include "kernel/messages/StandardNotificationData.h"
#include "server/account/RewardCalenderNotificationData.h"
#include "server/seams/LevelUpNotificationData.h"
#include "server/seams/RewardNotificationData.h"
#include "server/wallet/PaymentNotificationData.h"
#include "ui/hud/PopularityNotificationData.h"
#include "ui/popups/BuyProductNotificationData.h"

namespace mirelon::ui {

std::optional<PopupFields> ReadPopupFields(const kernel::INotificationData* data) {
    PopupFields fields;
    // The first matching branch wins, and a cast of null yields null, so absent data falls through
    // to the last branch. A new data class needs a branch here, or a base class that already has
    // one, before its popups can be shown.
    if (const auto* own = dynamic_cast<const NotificationData*>(data)) {
        // Config points into the data object and is not copied, here and in the other branches.
        // The result may therefore be used only as long as the data lives.
        fields.Config = &own->Config;
        fields.Priority = own->Priority;
        fields.AnimatePopup = own->AnimatePopup;
        fields.TitleText = own->TitleText;
        fields.DescriptionText = own->DescriptionText;
        fields.ImageName = own->ImageName;
        fields.AdditionalTexts = own->AdditionalTexts;
        fields.OnClose = own->OnClose;
        fields.ShowPopupOverlay = own->ShowPopupOverlay;
        fields.AllowOverlayClose = own->AllowOverlayClose;
        fields.CloseAnimDelay = own->CloseAnimDelay;
        fields.HideCloseButton = own->HideCloseButton;
        fields.AdditionalImagesNames = own->AdditionalImagesNames;
        fields.Price = own->Price;
        fields.AdditionalPrice = own->AdditionalPrice;
        fields.ShowToggle = own->ShowToggle;
        fields.ToggleDefaultValue = own->ToggleDefaultValue;
        fields.ToggleText = own->ToggleText;
    } else if (const auto* standard = dynamic_cast<const kernel::StandardNotificationData*>(data)) {
        fields.Config = &standard->Config;
        fields.Priority = standard->Priority;
        fields.AnimatePopup = standard->AnimatePopup;
        fields.TitleText = standard->Title;
        fields.DescriptionText = standard->Text;
        fields.ImageName = standard->ImageName;
        fields.AdditionalTexts = standard->AdditionalTexts;
        fields.OnClose = standard->OnClose;
        fields.HideCloseButton = standard->HideCloseButton;
        fields.ShowPopupOverlay = standard->ShowPopupOverlay;
        // The classes derived from StandardNotificationData are refined after the common copy, so
        // that these values replace the defaults.
        if (dynamic_cast<const server::RewardCalenderNotificationData*>(standard) != nullptr) {
            fields.AllowOverlayClose = false;
        }
        if (const auto* popularity = dynamic_cast<const PopularityNotificationData*>(standard)) {
            fields.AdditionalImagesNames = popularity->AdditionalImagesNames;
        }
        if (const auto* payment = dynamic_cast<const server::PaymentNotificationData*>(standard)) {
            // The optional price becomes a shared pointer. Without a value the pointer stays null,
            // which means no price.
            if (payment->Price.has_value()) {
                fields.Price = std::make_shared<server::VOPrice>(*payment->Price);
            }
            fields.AdditionalImagesNames = payment->AdditionalImageNames;
            fields.ShowToggle = payment->ShowToggle;
            fields.ToggleDefaultValue = payment->ToggleDefaultValue;
            fields.ToggleText = payment->ToggleText;
        }
    } else if (const auto* error = dynamic_cast<const kernel::ErrorNotificationData*>(data)) {
        fields.Config = &error->Config;
        // Error data gets this fixed priority, and PopupManager also uses the value to lift the
        // canvas. The animation flag and the overlay keep their defaults, both on.
        fields.Priority = kernel::PopupPriority::PRIORITY_ERROR;
        fields.TitleText = error->TitleText;
        fields.DescriptionText = error->DescriptionText;
        fields.AllowOverlayClose = false;
    } else if (const auto* maintenance = dynamic_cast<const kernel::MaintenanceNotificationData*>(data)) {
        fields.Config = &maintenance->Config;
        // Priority is not set here, so the notice queues at the standard priority.
        fields.TitleText = maintenance->TitleText;
        fields.DescriptionText = maintenance->DescriptionText;
        // The notice has no way out.
        fields.AllowOverlayClose = false;
    } else if (const auto* levelUp = dynamic_cast<const server::LevelUpNotificationData*>(data)) {
        fields.Config = &levelUp->Config;
        fields.TitleText = levelUp->TitleText;
        fields.DescriptionText = levelUp->DescriptionText;
        fields.ImageName = levelUp->ImageName;
        // Only the close button ends it; the rewards' drop needs a second before the view goes.
        fields.AllowOverlayClose = false;
        fields.CloseAnimDelay = levelUp->ShowCollectEffect ? 1.0f : 0.0f;
    } else if (const auto* reward = dynamic_cast<const server::RewardNotificationData*>(data)) {
        fields.Config = &reward->Config;
        fields.TitleText = reward->Title;
        fields.DescriptionText = reward->Text;
        // This callback takes no argument, so it is wrapped to fit the common signature. The test
        // comes first because a wrapper around an empty function would itself count as set, and
        // would throw when called.
        if (reward->OnClose) {
            fields.OnClose = [onClose = reward->OnClose](kernel::INotification&) { onClose(); };
        }
    } else if (const auto* product = dynamic_cast<const ui::BuyProductNotificationData*>(data)) {
        // ShowDetailView and Product have no common field; code that needs them must go to the
        // data object itself.
        fields.Config = &product->Config;
        fields.Priority = product->Priority;
        fields.AnimatePopup = product->AnimatePopup;
        fields.TitleText = product->TitleText;
        fields.DescriptionText = product->DescriptionText;
        fields.ImageName = product->ImageName;
        fields.AdditionalTexts = product->AdditionalTexts;
        fields.AdditionalImagesNames = product->AdditionalImagesNames;
        fields.OnClose = product->OnClose;
        fields.ShowPopupOverlay = product->ShowPopupOverlay;
        fields.AllowOverlayClose = product->AllowOverlayClose;
        fields.CloseAnimDelay = product->CloseAnimDelay;
    } else {
        // Reached for null and for classes without a branch above.
        return std::nullopt;
    }
    return fields;
}

// The marker is unrelated to INotificationData, so this is a cast across the object's actual class
// and works only if that class derives from both. Null gives false.
bool IsNeverDuplicate(const kernel::INotificationData* data) {
    return dynamic_cast<const INeverDuplicateNotificationData*>(data) != nullptr;
}

} // namespace mirelon::ui
