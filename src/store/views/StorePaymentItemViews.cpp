/*
 * Shows one purchasable row of the store and runs its purchase. StorePaymentItemViewModel picks
 * one of three layouts by the row's kind and the store's current payment event, gives that layout
 * the row and gives the others nothing, which hides them. The layouts share BindRow, which stores
 * the row and wires the buy button, and then write their own texts. Buying goes from OnClickBuy to
 * StartPurchase, which locks the button until an event of the payment service or the store manager
 * leads to EndPurchase. Rows are reused, so each fill has to undo what the previous one left
 * behind. RegisterStoreViews at the end registers the store's components by name.
 */
#include "store/views/StorePaymentItemViews.h"

#include "content/cache/MirelonTextureCache.h"
#include "content/localisation/Loca.h"
#include "features/products/VOProduct.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/StringUtils.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IAction.h"
#include "server/seams/IProductManager.h"
#include "store/manager/StorePaymentManager.h"
#include "store/payment/BankWindow.h"
#include "store/payment/BonusCodeWindow.h"
#include "store/payment/MirelonPaymentService.h"
#include "store/payment/PaymentWindow.h"
#include "store/views/FirstPaymentItemViews.h"
#include "store/views/PaymentItemSelectionViews.h"
#include "store/views/StarterpackNotification.h"
#include "ui/popups/ActionViewModel.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/widgets/Displays.h"

#include <algorithm>
#include <cctype>

namespace mirelon::store {

using corvane::payment::PaymentEventType;

namespace {

// "30 Gems": the premium currency's text may bring its own leading blank.
std::string PremiumAmountText(std::int32_t premium) {
    // The joining is left to WithBlankBetween because the localised text may or may not start with
    // a blank of its own.
    return kernel::StringUtils::WithBlankBetween(std::to_string(premium),
                                                 content::Loca::Get("currency_premium"));
}

// Whole values lose their decimals and others keep the six that std::to_string writes: 7.0 gives
// "7", 2.5 gives "2.500000". The comparison works by converting the truncated value back to float.
std::string NumberText(float value) {
    const auto whole = static_cast<long long>(value);
    return static_cast<float>(whole) == value ? std::to_string(whole) : std::to_string(value);
}

// Takes the title as a localisation key but the text already localised. Without a message bus
// nothing is shown.
void ShowInfoPopup(kernel::IMessageBus* bus, kernel::MessageSender& sender, const std::string& title,
                   std::string text, const std::string& image, std::vector<std::string> additional = {}) {
    if (bus == nullptr) {
        return;
    }
    kernel::NotificationButton ok(content::Loca::Get("alert_button_ok"),
                                  [](kernel::INotification& popup) { popup.Close(); });
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(ok)}), content::Loca::Get(title),
        std::move(text), true, image, kernel::PopupPriority::PRIORITY_STANDARD, false);
    data->AdditionalTexts = std::move(additional);
    bus->Publish(kernel::ShowPopupMessage(sender, "StandardNotification", std::move(data)));
}

} // namespace

// The text form of a row's options, one line each. With 30 premium, a currency text of "Gems" and
// an option of 2 of a product named "Hay", the line is "30 Gems + 2x Hay". A product missing from
// the catalogue appears by its id. A row without BonusItems gives the premium text alone.
std::vector<std::string> StoreOptionLines(const server::IProductManager* products,
                                          const StorePaymentItemViewData& data) {
    const std::string coins = PremiumAmountText(data.Premium);
    if (!data.BonusItems) {
        return {coins};
    }
    std::vector<std::string> lines;
    for (const std::vector<StoreBonusItem>& option : *data.BonusItems) {
        std::string line = coins;
        for (const StoreBonusItem& item : option) {
            const features::VOProduct* product = StoreCatalogueProduct(products, item.ProductId);
            line += " + " + std::to_string(item.Amount) + "x " +
                    (product != nullptr ? product->LocalizedName() : item.ProductId);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void StorePaymentItemSubViewModel::OnAwake() {
    // The same handler is offered as a method and as an operation, so a layout can reach it by
    // either route.
    RegisterMethod("OnClickInfo", [this](const platform::MethodArgument&) { OnClickInfo(); });
    PublishOperation("OnClickInfo", [this](const ui::BinderParameters&) { OnClickInfo(); });
}

StorePaymentItemSubViewModel::StorePaymentItemSubViewModel() = default;
StorePaymentItemSubViewModel::~StorePaymentItemSubViewModel() = default;

StorePaymentManager* StorePaymentItemSubViewModel::Store() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<StorePaymentManager>() : nullptr;
}

std::string StorePaymentItemSubViewModel::CurrencySymbol() const {
    StorePaymentManager* store = Store();
    MirelonPaymentService* service = store != nullptr ? store->DPaymentService() : nullptr;
    // Without a payment module the symbol is empty, and prices built with it show the bare amount.
    return service != nullptr && service->Module() != nullptr ? service->GetLocalizedCurrencySymbol() : "";
}

// Switches the separate container when one is bound, otherwise the view's own scene object.
void StorePaymentItemSubViewModel::ShowContainer(bool shown) {
    platform::SceneObject& container = _container != nullptr ? *_container : Owner();
    container.SetActive(shown);
}

// Also switches the label's object on. DecorateForEvent relies on this to bring back the two price
// labels that BindRow hides, and SetData to bring back the normal price on a reused row.
void StorePaymentItemSubViewModel::SetText(platform::TextLabel* label, const std::string& text) const {
    if (label != nullptr) {
        label->SetText(text);
        label->Owner().SetActive(true);
    }
}

void StorePaymentItemSubViewModel::ShowDiscount(std::int32_t bonus) {
    if (_txtDiscount == nullptr) {
        return;
    }
    _txtDiscount->SetText("+" + std::to_string(bonus) + "%");
    // The badge is the label's parent when it has one, so background and text vanish together. A
    // bonus of 0 or less hides it; 15 shows "+15%".
    platform::SceneObject* badge = _txtDiscount->Owner().Parent();
    (badge != nullptr ? *badge : _txtDiscount->Owner()).SetActive(bonus > 0);
}

bool StorePaymentItemSubViewModel::BuyEnabled() const {
    return _btnBuy != nullptr && _btnBuy->Interactable();
}

// The step shared by all layouts; each SetData must call it first and stop when it returns false.
// With no row it hides the container, drops the button's listeners and clears _data, which also
// makes OnClickInfo and StartPurchase do nothing.
bool StorePaymentItemSubViewModel::BindRow(const std::optional<StorePaymentItemViewData>& data) {
    if (_btnBuy != nullptr) {
        // Rows are bound again and again. Without this, each fill would add another listener and
        // one press would call OnClickBuy several times.
        _btnBuy->OnClick().RemoveAllListeners();
    }
    _data = data;
    ShowContainer(data.has_value());
    if (!data) {
        return false;
    }
    if (_btnBuy != nullptr) {
        _btnBuy->OnClick().AddListener([this] { OnClickBuy(); });
        // A row filled again during a purchase keeps its button locked; EndPurchase unlocks it.
        _btnBuy->SetInteractable(!_waitingForStore);
    }
    // No row carries an event price, so the discounted and old prices stay hidden.
    for (platform::TextLabel* hidden : {_txtButtonDiscountedPrice, _txtButtonOldPrice}) {
        if (hidden != nullptr) {
            hidden->Owner().SetActive(false);
        }
    }
    return true;
}

// Fills the normal package layout. The order matters at the end: SetText has switched the normal
// price label on, and DecorateForEvent may switch it off again in favour of the discounted and old
// prices, so it has to run last.
void StorePaymentItemSubViewModel::SetData(const std::optional<StorePaymentItemViewData>& data) {
    if (!BindRow(data)) {
        return;
    }
    if (_storeItemIcon != nullptr) {
        _storeItemIcon->SetSprite(data->ImageName);
    }
    SetText(_txtTitle, data->LocalizedName);
    SetText(_txtDescription, data->LocalizedDescription);
    SetText(_txtButtonPrice, data->LocalizedPrice + CurrencySymbol());
    ShowDiscount(data->Bonus);
    // The options are kept twice, as text lines in _options and as actions in _optionActions. Only
    // the actions feed the swipe list.
    _options = StoreOptionLines(
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IProductManager>() : nullptr, *data);
    _optionActions = StoreOptionActions(
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IActionFactory>() : nullptr, *data);
    if (_optionSwipeList != nullptr) {
        if (!_optionSwipeListProvider) {
            _optionSwipeListProvider =
                std::make_unique<ui::SwipeListContentProvider<StorePaymentOptionViewModel, StoreOption>>(
                    *_optionSwipeList);
            // The delegate captures nothing, since the cell needs only its option. The flags for
            // description and separator are left as they are.
            _optionSwipeListProvider->UpdateDelegate = [](StorePaymentOptionViewModel& cell,
                                                          const StoreOption& option, std::int32_t,
                                                          std::int32_t) { cell.Rewards(option); };
            _optionSwipeListProvider->ResetDelegate = [](StorePaymentOptionViewModel& cell, std::int32_t) {
                cell.Rewards(std::nullopt);
            };
        }
        _optionSwipeListProvider->UpdateData(_optionActions);
        _optionSwipeList->UpdateDataProvider(*_optionSwipeListProvider);
    }
    DecorateForEvent(*data);
}

// First clears all event decoration, then ends in one of three ways. Without a valid event the row
// stays plain. An event type with no entry in EventConfig gets a downloaded picture as badge. A
// type with an entry gets that entry's icons and a struck price, provided the row replaces another
// package and knows its old price.
void StorePaymentItemSubViewModel::DecorateForEvent(const StorePaymentItemViewData& data) {
    // A recycled row would otherwise keep the look of the package or event it showed before.
    if (_discountIconPrice != nullptr) {
        _discountIconPrice->Owner().SetActive(false);
    }
    for (const PaymentEventConfig* entry : EventConfig) {
        if (entry != nullptr && entry->DiscountIconPrice != nullptr) {
            entry->DiscountIconPrice->Owner().SetActive(false);
        }
        if (entry != nullptr && entry->SpecialBonusIconBg != nullptr) {
            entry->SpecialBonusIconBg->SetActive(false);
        }
    }
    const StorePaymentManager* store = Store();
    // Validity is measured against the store manager's clock, DeviceNow, so an event that has run
    // out leaves the row plain even though _paymentEvent is still set.
    if (!_paymentEvent || store == nullptr || !_paymentEvent->Valid(store->DeviceNow())) {
        return;
    }
    const VOPaymentEvent::PaymentEventType type = _paymentEvent->EventType();
    const auto config =
        std::find_if(EventConfig.begin(), EventConfig.end(), [type](const PaymentEventConfig* entry) {
            return entry != nullptr && entry->Type == type;
        });
    if (config == EventConfig.end()) {
        // No look of its own: the event's picture is the price badge, from the image cache.
        auto* cache = _serviceLocator != nullptr ? _serviceLocator->GetService<content::MirelonTextureCache>()
                                                 : nullptr;
        if (_discountIconPrice == nullptr || cache == nullptr || _paymentEvent->Image.empty()) {
            return;
        }
        cache->LoadCache(EventImageCache);
        // Subscribed before the cache is asked to download, so the callback is already in place
        // when the picture is reported.
        _imageDownloaded = cache->EventFileDownloaded.Subscribe(
            [this](const std::string& url, const std::shared_ptr<platform::Texture>& texture) {
                PaymentEventImageCallback(url, texture);
            });
        // The previous event's picture is taken off first; otherwise a reused row could show it
        // until the new one has loaded.
        _discountIconPrice->SetSpriteTexture(nullptr);
        // A cached picture is set right away. If there is none, the download is started and
        // PaymentEventImageCallback sets the picture later.
        if (auto texture = cache->TryGetCachedEntity(_paymentEvent->Image)) {
            _discountIconPrice->SetSpriteTexture(texture);
            _discountIconPrice->Owner().SetActive(data.Bonus > 0);
        } else {
            cache->DownloadToCache(_paymentEvent->Image);
        }
        return;
    }
    // Only a discounted package knows its old price to strike.
    if (!data.ReplacedPackageName || !data.OldPrice) {
        return;
    }
    const std::string price = data.LocalizedPrice + CurrencySymbol();
    // Goes through all entries, not just the matching one: icons are switched on for the row's
    // event type and off for the others, while each bound bonus text receives the price.
    for (const PaymentEventConfig* entry : EventConfig) {
        if (entry == nullptr) {
            continue;
        }
        const bool own = entry->Type == type;
        if (entry->DiscountIconPrice != nullptr) {
            entry->DiscountIconPrice->Owner().SetActive(own);
        }
        if (entry->SpecialBonusIconBg != nullptr) {
            entry->SpecialBonusIconBg->SetActive(own);
        }
        if (entry->SpecialBonusText != nullptr) {
            entry->SpecialBonusText->SetText(price);
        }
    }
    // SetData has just switched this label on. It gives way to the pair below, for example a
    // discounted 4.99 next to an old 9.99.
    if (_txtButtonPrice != nullptr) {
        _txtButtonPrice->Owner().SetActive(false);
    }
    SetText(_txtButtonDiscountedPrice, price);
    SetText(_txtButtonOldPrice, *data.OldPrice + CurrencySymbol());
    platform::EngineLog::Info("[Payment] " + data.Identifier + " during " + _paymentEvent->Name + ": " +
                              price + " instead of " + *data.OldPrice + CurrencySymbol());
}

void StorePaymentItemSubViewModel::PaymentEventImageCallback(
    const std::string& url, const std::shared_ptr<platform::Texture>& texture) {
    // The cache reports downloads by address, and by the time one arrives the row may belong to
    // another event or to none. Only a picture whose address matches the present event is used.
    if (texture == nullptr || !_paymentEvent || url != _paymentEvent->Image) {
        return;
    }
    if (_discountIconPrice == nullptr) {
        platform::EngineLog::Warning("[PaymentEvent] icon not found! - " + _paymentEvent->Name);
        return;
    }
    _discountIconPrice->SetSpriteTexture(texture);
    _discountIconPrice->SetEnabled(true);
    _discountIconPrice->Owner().SetActive(true);
}

void StorePaymentItemSubViewModel::OnClickInfo() {
    if (!_data || _bus == nullptr) {
        return;
    }
    // The popup data receives its own copy of the row, so it does not change when this view is
    // filled with another one.
    auto data = std::make_shared<StorePaymentPackageInfoNotificationData>(
        kernel::NotificationConfig(StorePaymentPackageInfoNotification::PopupType, {}),
        content::Loca::Get("payment_package_overview_title"),
        content::Loca::Get("payment_package_overview_desc", "identifier", _data->LocalizedName), *_data);
    _bus->Publish(
        kernel::ShowPopupMessage(_sender, StorePaymentPackageInfoNotification::PopupType, std::move(data)));
}

// Gives the name of the store's current event type, or nothing when no event is running. It reads
// the store's event, not the _paymentEvent this row was given.
std::optional<std::string> StorePaymentItemSubViewModel::CurrentEventOption() const {
    StorePaymentManager* store = Store();
    if (store == nullptr || store->CurrentPaymentEvent() == nullptr) {
        return std::nullopt;
    }
    return std::string(corvane::payment::PaymentEventTypeName(store->CurrentPaymentEvent()->Type));
}

void StorePaymentItemSubViewModel::OnClickBuy() {
    // The plain layout buys without naming an option.
    StartPurchase(std::nullopt);
}

// Starts at most one purchase per row at a time. The order is flag and button, then subscriptions,
// then the store call, because the store may answer before BuyPaymentItem returns. EndPurchase
// must then find everything in place, or the button would be locked again after the purchase had
// already ended.
void StorePaymentItemSubViewModel::StartPurchase(const std::optional<std::string>& option) {
    StorePaymentManager* store = Store();
    if (!_data || _waitingForStore || store == nullptr) {
        return;
    }
    _waitingForStore = true;
    if (_btnBuy != nullptr) {
        _btnBuy->SetInteractable(false);
    }
    // Buy comes back once the store has delivered, or the purchase ended any other way.
    if (MirelonPaymentService* service = store->DPaymentService()) {
        _purchaseHandlers.push_back(service->EventStorePurchase().Subscribe(
            [this](const corvane::payment::PaymentStorePackageDefinition&) { EndPurchase(); }));
        _purchaseHandlers.push_back(service->EventPurchaseCanceled().Subscribe([this] { EndPurchase(); }));
        _purchaseHandlers.push_back(
            service->EventPaymentError().Subscribe([this](const std::string&) { EndPurchase(); }));
    }
    // Registered with or without a payment service, so a refusal by the store manager can release
    // the button in both cases.
    _purchaseHandlers.push_back(
        store->SubscribePurchases(nullptr, [this](const std::string&) { EndPurchase(); }));
    // A copy, because _data may be replaced by a new fill while the store's handlers run.
    const std::string identifier = _data->Identifier;
    store->BuyPaymentItem(identifier, option);
}

// The single way out of the waiting state, reached from each of the four subscriptions. It clears
// the flag that StartPurchase and BindRow check, so the row can be bought again and later fills
// leave the button enabled.
void StorePaymentItemSubViewModel::EndPurchase() {
    _waitingForStore = false;
    if (_btnBuy != nullptr) {
        _btnBuy->SetInteractable(true);
    }
    // Unsubscribing while the event raises is safe: removed handlers are skipped, swept later.
    _purchaseHandlers.clear();
}

// Fills the flat-rate layout from two sources: the row gives amount, duration and price, while the
// daily coins come from the store's current event.
void StorePaymentItemFlatrateSubViewModel::SetData(const std::optional<StorePaymentItemViewData>& data) {
    if (!BindRow(data)) {
        return;
    }
    StorePaymentManager* store = Store();
    // The event has a general type, so it is cast. No event, or one of another kind, gives null
    // and the daily amount becomes 0.
    const auto* rate = store != nullptr ? dynamic_cast<const corvane::payment::FlatratePaymentPackage*>(
                                              store->CurrentPaymentEvent().get())
                                        : nullptr;
    // Kept as a member because OnClickInfo shows the same daily amount later, when the event is no
    // longer looked up.
    _dailyCoins = rate != nullptr ? static_cast<float>(rate->DailyCoins) : 0.0f;
    SetText(_txtTitle, std::to_string(data->Premium));
    SetText(_txtHeader, content::Loca::Get("currency_premium"));
    // A row without a remaining time shows 0. NumberText keeps whole days free of decimals, so
    // 30.0 reads "30".
    SetText(_txtDescription, content::Loca::Get("payment_flatrate_duration", "duration",
                                                NumberText(data->RemainingTime.value_or(0))));
    SetText(_txtDescriptionAdd,
            content::Loca::Get("payment_flatrate_coins_per_day", "amount", NumberText(_dailyCoins)));
    SetText(_txtButtonPrice, data->LocalizedPrice);
    ShowDiscount(data->Bonus);
    _options = {PremiumAmountText(data->Premium)};
}

void StorePaymentItemFlatrateSubViewModel::OnClickInfo() {
    if (!_data) {
        return;
    }
    ShowInfoPopup(
        _bus, _sender, "payment_package_flatrate_title",
        content::Loca::Get("payment_package_flatrate_desc",
                           std::vector<std::string>{"totalpremium", std::to_string(_data->Premium), "days",
                                                    NumberText(_data->RemainingTime.value_or(0)),
                                                    "dailypremium", NumberText(_dailyCoins)}),
        _data->ImageName);
}

// Fills the layout used for first-payment and loyalty events. It shows the amount, the currency
// name and the price, and offers a single option, the premium currency alone.
void StorePaymentItemLoyaltyFirstPaySubViewModel::SetData(
    const std::optional<StorePaymentItemViewData>& data) {
    if (!BindRow(data)) {
        return;
    }
    ShowDiscount(data->Bonus);
    SetText(_txtTitle, std::to_string(data->Premium));
    SetText(_txtDescription, content::Loca::Get("currency_premium"));
    SetText(_txtButtonPrice, data->LocalizedPrice);
    _options = {PremiumAmountText(data->Premium)};
}

void StorePaymentItemLoyaltyFirstPaySubViewModel::OnClickInfo() {
    if (!_data) {
        return;
    }
    std::string type = corvane::payment::PaymentEventTypeName(_data->PayEventType);
    // The localisation key is built from the event type's name in lower case, so a name "loyalty"
    // leads to "payment_package_loyalty_desc". The lambda takes unsigned char because tolower is
    // undefined for negative values other than EOF.
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    ShowInfoPopup(_bus, _sender, "payment_package_loyalty_first_pay_title",
                  content::Loca::Get("payment_package_" + type + "_desc"), "erstzahlertreue_icon_2");
}

void StorePaymentItemViewModel::OnAwake() {
    // The row starts hidden and stays so until it is given data.
    SetData(std::nullopt);
}

// Chooses the layout for a row and shows it. An ordinary row uses the base layout. An event row
// depends on the event running now: flatrate uses the flat-rate layout, firstPay and loyalty share
// another, and with any other event or none the whole row is hidden.
void StorePaymentItemViewModel::SetData(const std::optional<StorePaymentItemViewData>& data,
                                        const std::optional<VOPaymentEvent>& paymentEvent) {
    _data = data;
    if (!data) {
        Owner().SetActive(false);
        return;
    }
    if (_containerBasePackage != nullptr) {
        // Must come before the layouts get their data, because the base layout's SetData reads
        // _paymentEvent when it decorates the price. An empty value is passed on too, which
        // removes the event of an earlier row.
        _containerBasePackage->_paymentEvent = paymentEvent;
    }
    Owner().SetActive(true);
    StorePaymentItemSubViewModel* shown = _containerBasePackage;
    if (IsEventRow(data->PayEventType)) {
        // The store manager is looked up only for event rows; ordinary rows need no current event.
        auto* store =
            _serviceLocator != nullptr ? _serviceLocator->GetService<StorePaymentManager>() : nullptr;
        const auto* event = store != nullptr ? store->CurrentPaymentEvent().get() : nullptr;
        if (event != nullptr && event->Type == PaymentEventType::flatrate) {
            shown = _containerFlatratePackage;
        } else if (event != nullptr &&
                   (event->Type == PaymentEventType::firstPay || event->Type == PaymentEventType::loyalty)) {
            shown = _containerLoyaltyFirstPayPackage;
        } else {
            Owner().SetActive(false); // the event of this row is over
            return;
        }
    }
    // The casts give the three different pointer types one common type, which the braced list
    // needs for the loop.
    for (StorePaymentItemSubViewModel* layout :
         {static_cast<StorePaymentItemSubViewModel*>(_containerBasePackage),
          static_cast<StorePaymentItemSubViewModel*>(_containerFlatratePackage),
          static_cast<StorePaymentItemSubViewModel*>(_containerLoyaltyFirstPayPackage)}) {
        if (layout != nullptr) {
            // The layouts not chosen receive nullopt, so BindRow hides them and takes the listener
            // off their buttons. A reused row therefore never shows two layouts.
            layout->SetData(layout == shown ? data : std::nullopt);
        }
    }
    // Set up last, after the layouts hold their new content.
    if (_firstpaymentItemDisturber != nullptr) {
        _firstpaymentItemDisturber->Setup();
    }
}

} // namespace mirelon::store

namespace mirelon::store {

// Ties each view type to the name it is registered under. Popups and windows mostly take the name
// from a constant of their own class, and the package info popup is opened with that same constant
// in OnClickInfo, so the two cannot drift apart.
void RegisterStoreViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<StorePaymentItemViewModel>(registry, "StorePaymentItemViewModel");
    platform::RegisterComponent<PaymentEventConfig>(registry, "PaymentEventConfig");
    platform::RegisterComponent<StorePaymentItemSubViewModel>(registry, "StorePaymentItemSubViewModel");
    platform::RegisterComponent<StorePaymentItemFlatrateSubViewModel>(registry,
                                                                      "StorePaymentItemFlatrateSubViewModel");
    platform::RegisterComponent<StorePaymentItemLoyaltyFirstPaySubViewModel>(
        registry, "StorePaymentItemLoyaltyFirstPaySubViewModel");
    platform::RegisterComponent<FirstpaymentItemDisturber>(registry, "FirstpaymentItemDisturber");
    platform::RegisterComponent<StorePaymentOptionViewModel>(registry, "StorePaymentOptionViewModel");
    platform::RegisterComponent<StorePaymentPackageInfoNotification>(
        registry, StorePaymentPackageInfoNotification::PopupType);
    platform::RegisterComponent<BonusItemViewModel>(registry, "BonusItemViewModel");
    platform::RegisterComponent<FirstPaymentItemNotification>(registry,
                                                              FirstPaymentItemNotification::PopupType);
    platform::RegisterComponent<StarterpackNotification>(registry, StarterpackNotification::PopupType);
    // The name comes from the store manager here, not from the popup class, which declares no
    // PopupType of its own.
    platform::RegisterComponent<PaymentItemSelectionNotification>(registry,
                                                                  StorePaymentManager::SelectionPopupType);
    platform::RegisterComponent<PaymentItemSelectionViewModel>(registry, "PaymentItemSelectionViewModel");
    platform::RegisterComponent<BankWindow>(registry, BankWindow::WindowType);
    platform::RegisterComponent<PaymentWindow>(registry, PaymentWindow::WindowType);
    platform::RegisterComponent<BonusCodeWindow>(registry, BonusCodeWindow::WindowType);
}

} // namespace mirelon::store
