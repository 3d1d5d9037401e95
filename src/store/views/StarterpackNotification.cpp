/*
 * Fills the starter-pack popup from the pack in its notification data and starts the purchase from
 * its buy button. ProcessData turns the pack into a reward list, a time left, a price and a
 * discount, and lets buy work only when the payment service knows the product. OnClickBuy then
 * subscribes to the ways a purchase can fail, hands the product identifier to the store manager
 * and closes the popup. The subscriptions double as the purchase-in-progress mark: while
 * _purchaseHandlers holds something, buy stays off and further presses are ignored.
 */
#include "store/views/StarterpackNotification.h"

#include "content/localisation/Loca.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IAction.h"
#include "store/manager/StarterpackMessages.h"
#include "store/manager/StorePaymentManager.h"
#include "store/payment/MirelonPaymentService.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"
#include "ui/popups/ActionViewModel.h"

#include <algorithm>
#include <utility>

namespace mirelon::store {

namespace {

// A label the layout does not bind is skipped, so callers need no null check of their own.
void SetText(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

} // namespace

StarterpackNotification::StarterpackNotification() = default;
StarterpackNotification::~StarterpackNotification() = default;

void StarterpackNotification::OnAwake() {
    StandardNotification::OnAwake();
    // The press can arrive through the published operation or through the button's own listener.
    // If both run for one press, the second finds _purchaseHandlers filled and returns.
    PublishOperation("OnClickBuy", [this](const ui::BinderParameters&) { OnClickBuy(); });
    if (_btnBuy != nullptr) {
        _btnBuy->OnClick().AddListener([this] { OnClickBuy(); });
    }
}

StorePaymentManager* StarterpackNotification::Store() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<StorePaymentManager>() : nullptr;
}

void StarterpackNotification::ProcessData(const ui::PopupFields& fields) {
    StandardNotification::ProcessData(fields);
    const auto data = std::dynamic_pointer_cast<StarterpackNotificationData>(_data);
    // The earlier pack is dropped before the new data is checked. With _pack empty and _priced
    // false, OnClickBuy refuses to act even if the popup is left without a pack.
    _pack.reset();
    _rewards.clear();
    _priced = false;
    if (data == nullptr) {
        platform::EngineLog::Error("[Payment] the starter-pack popup has no pack to show");
        SetBuyEnabled(false);
        return;
    }
    _pack = data->StarterPack;
    const VOPaymentConfig& pack = *_pack;

    auto* factory =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IActionFactory>() : nullptr;
    // Without the factory the reward list stays empty, but the rest of the popup is still filled.
    if (factory != nullptr) {
        if (auto coins = factory->CreateGrantBalance(server::Currency::Premium, pack.Coins)) {
            _rewards.push_back(std::move(coins));
        }
        // Records keep their order behind the premium currency. One the factory makes no action
        // from is left out, so Rewards() holds no null entries.
        for (const nlohmann::json& record : pack.Rewards) {
            if (auto reward = factory->CreateAction(record)) {
                _rewards.push_back(std::move(reward));
            }
        }
    }
    if (ActionConfig != nullptr) {
        // The provider and its cell delegate are made once and reused. Later calls only hand over
        // new data.
        if (!_actionProvider) {
            _actionProvider = std::make_unique<
                ui::ListProvider<std::shared_ptr<server::IVisualizableAction>, ui::ActionViewModel>>(
                *ActionConfig);
            _actionProvider->UpdateDelegate = [](ui::ActionViewModel& cell,
                                                 const std::shared_ptr<server::IVisualizableAction>& action) {
                cell.ForceText = true;
                cell.Action(action);
            };
        }
        _actionProvider->UpdateData(_rewards);
    }

    const auto* clock =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::DateUtils>() : nullptr;
    std::int64_t remaining = 0;
    // Duration is used as an end moment in Unix seconds, not as a length. With Duration 1000 and a
    // clock at 400, 600 seconds remain; at 1200 the difference of -200 is raised to 0. A pack
    // without a Duration also shows 0.
    if (clock != nullptr && pack.Duration) {
        remaining = std::max<std::int64_t>(
            0, *pack.Duration - kernel::DateUtils::ToUnixTime(clock->MirelonDateTimeUtcNow()));
    }
    using Unit = kernel::DateUtils::TimeUnitVisibility;
    SetText(_textRemainingTime, kernel::DateUtils::TimeSpanString(static_cast<double>(remaining), Unit::Auto,
                                                                  Unit::Auto, Unit::Always, Unit::Auto, -10));

    // The price needs the store's description of the pack; without one nothing can be bought.
    StorePaymentManager* store = Store();
    MirelonPaymentService* service = store != nullptr ? store->DPaymentService() : nullptr;
    std::optional<corvane::payment::PaymentStorePackageDefinition> definition;
    // The definition is asked for only when the service has a module; otherwise it stays empty and
    // the pack counts as not offered.
    if (service != nullptr && service->Module() != nullptr) {
        definition = service->GetStorePackageDefinition(pack.ProductIdentifier);
    }
    if (definition) {
        _priced = true;
        SetText(_textPrice, definition->LocalizedPrice + service->GetLocalizedCurrencySymbol());
    } else {
        platform::EngineLog::Warning("[Payment] the store does not offer the starter pack " +
                                     pack.ProductIdentifier + ": it cannot be bought");
        SetText(_textPrice, "");
    }
    if (_textPrice != nullptr) {
        _textPrice->Owner().SetActive(_priced);
    }
    // The bonus is shown as a reduction here: a Bonus of 20 reads "-20%".
    SetText(_textDiscount, "-" + std::to_string(pack.Bonus) + "%");
    SetText(_textRemainingTimeDesc, content::Loca::Get("starterpack_timer_desc_" + pack.ProductIdentifier));
    // If the popup is filled again while a purchase is still running, buy stays off until that
    // purchase's handlers are cleared.
    SetBuyEnabled(_priced && _purchaseHandlers.empty());
    platform::EngineLog::Info("[Payment] starter-pack popup: " + pack.ProductIdentifier + ", " +
                              std::to_string(_rewards.size()) + " rewards, -" + std::to_string(pack.Bonus) +
                              "%, price " + (_priced ? _textPrice->Text() : std::string("none")) + ", " +
                              std::to_string(remaining) + " s left");
}

void StarterpackNotification::SetBuyEnabled(bool enabled) {
    if (_btnBuy != nullptr) {
        _btnBuy->SetInteractable(enabled);
    }
}

bool StarterpackNotification::BuyEnabled() const {
    return _btnBuy != nullptr && _btnBuy->Interactable();
}

void StarterpackNotification::OnClickBuy() {
    StorePaymentManager* store = Store();
    if (!_pack || !_priced || !_purchaseHandlers.empty() || store == nullptr) {
        return;
    }
    // Buy is switched off before the store is called, because a refusal may arrive inside
    // BuyPaymentItem and must be able to switch it on again last.
    SetBuyEnabled(false);
    // Buy comes back when the player cancels the store dialog or the payment fails.
    if (MirelonPaymentService* service = store->DPaymentService()) {
        _purchaseHandlers.push_back(
            service->EventPurchaseCanceled().Subscribe([this] { PaymentModuleOnOnUserCanceled(); }));
        _purchaseHandlers.push_back(service->EventPaymentError().Subscribe(
            [this](const std::string&) { PaymentModuleOnOnUserCanceled(); }));
    }
    // A purchase the store refuses at once ends at once.
    _purchaseHandlers.push_back(
        store->SubscribePurchases(nullptr, [this](const std::string&) { PaymentModuleOnOnUserCanceled(); }));
    // A copy, so the identifier does not depend on _pack while the store's handlers run.
    const std::string identifier = _pack->ProductIdentifier;
    platform::EngineLog::Info("[Payment] starter pack " + identifier + " bought from its popup");
    store->BuyPaymentItem(identifier, std::nullopt);
    Close();
}

void StarterpackNotification::PaymentModuleOnOnUserCanceled() {
    // Unsubscribing while the event raises is safe: removed handlers are skipped.
    _purchaseHandlers.clear();
    // Only a priced pack gets its button back, the same condition ProcessData uses.
    SetBuyEnabled(_priced);
}

} // namespace mirelon::store
