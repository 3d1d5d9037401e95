/*
 * Chooses and publishes the popup that explains how a product can be had. ShowSourceNotification
 * tests the product against a fixed order of sources and calls at most one notification method;
 * those methods pick text keys and a button target and end in Show, which builds the data and
 * publishes it. The shop popup and the two level popups are not part of that choice and have to be
 * called directly. The button's handler runs later, on the click, so it carries the bus and a weak
 * sender reference instead of this object.
 */
#include "features/products/ProductSourcePopups.h"

#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/MessageBus.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkHolder.h"
#include "platform/core/Log.h"
#include "server/account/LocaText.h"

#include <utility>
#include <vector>

namespace mirelon::features {

ProductSourcePopups::ProductSourcePopups(const ProductManager& products, kernel::IMessageBus& bus,
                                         kernel::Later<kernel::ILoca> loca, Parks parks)
    : _products(products), _bus(bus), _loca(loca), _parks(std::move(parks)) {}

// The localisation is fetched from _loca at each lookup; the constructor does not read it.
std::string ProductSourcePopups::Text(const std::string& key) const {
    return server::LocaText(_loca.Get(), key);
}

void ProductSourcePopups::ShowSourceNotification(const VOProduct& product) {
    // Asked before the park check, so a guild statue gets its popup even when one already stands
    // in a park.
    if (_products.IsGuildStatue(product)) {
        ShowGuilStatueNotification(product);
        return;
    }
    if (IsInAnyPark(product)) {
        return;
    }
    // The lock comes before the sources: a locked product that a booster also holds shows the lock
    // text, and the booster popup is not reached.
    if (_products.CheckProductLocked(product)) {
        ShowLockedNotification(product);
        return;
    }
    if (IsAnimalCollectionReward(product)) {
        ShowInCollectionNotification(product);
    } else if (IsPaymentProdutc(product)) {
        // The result is empty when no booster holds the product; otherwise it carries the booster
        // type, which the popup uses as a text key.
        ShowPaymentItemNotification(product);
    } else if (const auto booster = _products.IsProductInBooster(product)) {
        ShowInBoosterNotification(*booster, product);
    }
}

void ProductSourcePopups::ShowLockedNotification(const VOProduct& product) {
    // An empty id and "0" both mean that no task unlocks the product, and the general text is
    // used. With a task "17" the text of "17_name" fills the "quest" placeholder.
    const std::string& task = product.TaskTemplateId();
    std::string text = task.empty() || task == "0" ? Text("popup_product_collection_product_locked_text")
                                                   : server::LocaText(_loca.Get(), "popup_locked_quest_desc",
                                                                      "quest", Text(task + "_name"));
    Show(product, "popup_product_collection_product_locked_title", std::move(text), "alert_button_ok",
         Opens::Nothing);
}

void ProductSourcePopups::ShowInCollectionNotification(const VOProduct& product) {
    Show(product, "popup_product_collection_other_collection_title",
         Text("popup_product_collection_other_collection_text"), "alert_button_ok", Opens::Nothing);
}

void ProductSourcePopups::ShowGuilStatueNotification(const VOProduct& product) {
    Show(product, "popup_product_collection_club_contest_title",
         Text("popup_product_collection_club_contest_text"), "alert_button_ok", Opens::Nothing);
}

void ProductSourcePopups::ShowPaymentItemNotification(const VOProduct& product) {
    Show(product, "popup_product_collection_product_payment_title",
         Text("popup_product_collection_product_payment_text"), "tt_menu_button_booster_title", Opens::Store);
}

void ProductSourcePopups::ShowInBoosterNotification(const std::string& boosterType,
                                                    const VOProduct& product) {
    // The booster type is itself a text key: its translation, not the raw type, goes into the
    // "booster" placeholder.
    Show(product, "popup_product_collection_product_available_booster_title",
         server::LocaText(_loca.Get(), "popup_product_collection_product_available_booster_text", "booster",
                          Text(boosterType)),
         "button_to_booster", Opens::BoosterWindow);
}

void ProductSourcePopups::ShowInShopNotification(const VOProduct* product) {
    if (product == nullptr) {
        platform::EngineLog::Write(platform::LogType::Log, "No Product to Show in Shop!!!", {});
        return;
    }
    Show(*product, "popup_product_collection_product_not_in_park_title",
         server::LocaText(_loca.Get(), "popup_product_collection_product_not_in_park_text", "product",
                          product->LocalizedName()),
         "button_to_shop", Opens::Shop);
}

namespace {
// Fills two placeholders in two passes: LocaText puts in the product's name, then the loop
// replaces each "$level$" with the number.
std::string ProductAndLevel(const kernel::ILoca* loca, const std::string& key, const VOProduct& product,
                            std::int32_t level) {
    const std::string text = server::LocaText(loca, key, "product", product.LocalizedName());
    const std::string marker = "$level$";
    std::string out = text;
    const std::string value = std::to_string(level);
    // The search goes on behind the inserted digits, so it moves forward on each pass and ends. In
    // "Level $level$" with level 12 the marker is found at 6, its seven characters become "12",
    // and the next search starts at 8.
    for (std::size_t at = out.find(marker); at != std::string::npos;
         at = out.find(marker, at + value.size())) {
        out.replace(at, marker.size(), value);
    }
    return out;
}
} // namespace

void ProductSourcePopups::ShowLevelToLowNotification(std::int32_t level, const VOProduct& product) {
    Show(product, "popup_product_collection_level_to_low_title",
         ProductAndLevel(_loca.Get(), "popup_product_collection_level_to_low_text", product, level),
         "alert_button_ok", Opens::Nothing);
}

void ProductSourcePopups::ShowNotAvailableNotification(std::int32_t level, const VOProduct& product) {
    Show(product, "popup_product_collection_product_not_available_title",
         ProductAndLevel(_loca.Get(), "popup_product_collection_product_not_available_text", product, level),
         "alert_button_ok", Opens::Nothing);
}

bool ProductSourcePopups::IsInAnyPark(const VOProduct& product) const {
    // An empty function and a function that returns null both count as no parks, and the product
    // then stands in none.
    const park::VOParkHolder* parks = _parks ? _parks() : nullptr;
    if (parks == nullptr) {
        return false;
    }
    const auto& construction = product.ConstructionData();
    // Null when the product has no construction data; the comparison below is still made and
    // receives that null.
    const park::ConstructionInfo* info = construction ? &*construction : nullptr;
    for (const auto& park : parks->AllParksData()) {
        // The list may hold empty entries, which are skipped.
        if (park == nullptr) {
            continue;
        }
        for (const auto& animal : park->Animals) {
            if (animal.MatchesWithProduct(info, 0)) {
                return true;
            }
        }
        for (const auto& decoration : park->Decorations) {
            if (decoration.MatchesWithProduct(info, 0)) {
                return true;
            }
        }
    }
    return false;
}

bool ProductSourcePopups::IsAnimalCollectionReward(const VOProduct&) const {
    return false;
}

bool ProductSourcePopups::IsPaymentProdutc(const VOProduct&) const {
    return false;
}

// Title and label are text keys and are translated here, while text arrives translated because
// some callers fill placeholders in it first.
void ProductSourcePopups::Show(const VOProduct& product, const std::string& title, std::string text,
                               const std::string& label, Opens opens) {
    // The handler captures the bus address and a weak reference to the sender, not this, because
    // the popup can still be open when this object is gone.
    kernel::IMessageBus* bus = &_bus;
    const std::weak_ptr<const void> sender = _sender.Ref();
    // The handler for Opens::Nothing: the button just closes the popup.
    kernel::NotificationButton::Handler onClick = [](kernel::INotification& popup) { popup.Close(); };
    if (opens != Opens::Nothing) {
        onClick = [bus, sender, opens](kernel::INotification& popup) {
            popup.Close();
            // With the sender gone the click still closes the popup, but no window is closed or
            // opened.
            if (sender.expired()) {
                return;
            }
            // The close message goes out before the Navigate message, so it refers to the window
            // the player had open and not to the one about to be shown.
            bus->Publish(kernel::CloseCurrentWindowMessage(sender, false));
            kernel::NavigateOptions options;
            options.ShowFadeIn = true;
            options.ShowAdvisor = true;
            options.StartNewTracking = false;
            options.Tracking = true;
            options.ShowNextWindowInHistory = true;
            options.ForceWindowClose = true;
            std::string window;
            switch (opens) {
            case Opens::Store:
                window = "PaymentWindow";
                options.Mode = kernel::WindowMode::FullyModal;
                break;
            case Opens::BoosterWindow:
                window = "BoosterWindow";
                options.Mode = kernel::WindowMode::FullyModal;
                options.TypedWindowAction = std::make_shared<BoosterWindowAction>();
                break;
            // Nothing shares this case to keep the switch complete; the handler is installed for
            // the other three values, so it does not get here with Nothing.
            case Opens::Shop:
            case Opens::Nothing:
                window = "ShopWindow";
                options.Mode = kernel::WindowMode::NonModal;
                options.DeleteHistory = true;
                // The button is not told the popup's product: the shop opens on the animal list.
                options.TypedWindowAction = std::make_shared<ShopWindowAction>(
                    true, ProductFilter(ProductCategory::construction, ShopCategories::animal,
                                        ShopSubCategories::all, std::nullopt));
                break;
            }
            bus->Publish(kernel::Navigate(sender, window, kernel::NavigateAction::Show, std::move(options)));
        };
    }
    kernel::NotificationButtonOptions buttonOptions;
    buttonOptions.BtnInteractable = true;
    std::vector<kernel::NotificationButton> buttons;
    buttons.emplace_back(Text(label), std::move(onClick), buttonOptions);
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig(PopupType, std::move(buttons)), Text(title), std::move(text), true,
        product.Skin(), kernel::PopupPriority::PRIORITY_STANDARD, false);
    // The name travels as an additional text beside title and text; it has to be added before the
    // data is moved into the message.
    data->AdditionalTexts.push_back(_products.GetName(product));
    _bus.Publish(kernel::ShowPopupMessage(_sender, PopupType, std::move(data)));
}

} // namespace mirelon::features
