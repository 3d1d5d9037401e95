/*
 * Sells fuel packages and shows the fuel balance on a gauge. The shop window hands package ids to
 * package views, which look up the amount, name and buy option; a click turns the displayed price
 * into a command for the payment manager. The command credits the fuel through the wallet and
 * publishes a collect effect. The gauge listens for balance messages and counts its bar to the new
 * value, and its button publishes the navigation message that opens the shop. Services come from
 * the locator and may be absent, so they are checked for null before use.
 */
#include "features/decorations/FuelPackages.h"

#include "content/localisation/Loca.h"
#include "input/ground/IGroundInputMode.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/VOPrice.h"
#include "ui/widgets/Displays.h"
#include "ui/widgets/ProgressBar.h"

#include <cmath>
#include <utility>

namespace mirelon::features {

namespace {

template <class T> T* Located() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

std::int64_t FuelOf(const server::Balance& balance) {
    return balance.GetBalance(server::Currency::Fuel);
}

} // namespace

// The shop label and the purchase both read the amount here, so what is shown and what is credited
// follow the same constant. The fraction is dropped, not rounded: 49.9 gives 49.
std::int64_t FuelPackageAmount(const kernel::IGameConstants* constants, const std::string& packageId) {
    if (constants == nullptr) {
        return 0;
    }
    return static_cast<std::int64_t>(std::trunc(constants->GetNumber(packageId + "_amount")));
}

// The command makes its own copy of the price, so it does not depend on the price display that the
// caller read it from.
BuyFuelPackageCommand::BuyFuelPackageCommand(std::string packageId, const server::VOPrice& price,
                                             std::uint32_t amount)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(price), amount),
      _package_id(std::move(packageId)) {}

void BuyFuelPackageCommand::ExecutePaidCommand() {
    // Kept in a member because PublishExecutionMessages reads it for the effect; until this step
    // has run it is 0.
    _fuel = FuelPackageAmount(Located<kernel::IGameConstants>(), _package_id);
    if (server::IBalanceProvider* wallet = Balance()) {
        server::BalanceChange change;
        change.UpdateBalanceChange(server::Currency::Fuel, _fuel);
        wallet->UpdateBalance(change);
    }
}

void BuyFuelPackageCommand::PublishExecutionMessages() {
    if (_messageBus == nullptr) {
        return;
    }
    server::CollectEffect effect = server::DropCollectEffect(FuelSprite, _fuel);
    if (const auto* anchors = Located<server::IEffectAnchors>()) {
        const server::ScreenPoint canvas = anchors->CanvasMainSize();
        // Half of each side is the middle of the canvas: 1920 by 1080 starts the effect at 960,
        // 540. Without anchors, start and target stay as DropCollectEffect set them.
        effect.Start = server::ScreenPoint{canvas.X * 0.5f, canvas.Y * 0.5f};
        effect.Target = anchors->PremiumCurrencyTarget();
    }
    // shared_from_this needs a shared_ptr that already owns the command, which is why OnBuyClicked
    // builds it with make_shared and not on the stack.
    _messageBus->Publish(server::EffectMessage(shared_from_this(), std::move(effect)));
}

void FuelPackageViewModel::OnAwake() {
    // The buy button reaches it through its bubbling action.
    PublishOperation("OnBuyClicked", [this](const ui::BinderParameters&) { OnBuyClicked(); });
}

void FuelPackageViewModel::Refresh(const std::string& optionId) {
    // Stored before the price lookup, so the id is set even for a package without a buy option;
    // what stops such a purchase in OnBuyClicked is the missing price, not an empty id.
    _packageID = optionId;
    if (_fuelIcon != nullptr) {
        _fuelIcon->SetSprite(optionId + "_icon");
    }
    if (_fuelAmount != nullptr) {
        _fuelAmount->SetText(std::to_string(FuelPackageAmount(Located<kernel::IGameConstants>(), optionId)) +
                             "x");
    }
    if (_packageLoca != nullptr) {
        _packageLoca->SetText(content::Loca::Get(optionId + "_name"));
    }
    const auto* payments = Located<server::IPaymentManager>();
    const std::optional<server::VOPrice> price =
        payments != nullptr ? payments->GetBuyOption(optionId) : std::optional<server::VOPrice>();
    if (!price) {
        platform::EngineLog::Error("Unknown BuyOption " + optionId);
        if (_priceDisplay != nullptr) {
            _priceDisplay->BasePrice(nullptr);
        }
        return;
    }
    if (_priceDisplay != nullptr) {
        _priceDisplay->VoPrice(*price);
    }
}

void FuelPackageViewModel::OnBuyClicked() {
    const server::VOPrice* price = _priceDisplay != nullptr ? _priceDisplay->VoPrice() : nullptr;
    auto* payments = Located<server::IPaymentManager>();
    if (price == nullptr || payments == nullptr || _packageID.empty()) {
        return;
    }
    auto command = std::make_shared<BuyFuelPackageCommand>(_packageID, *price, 1);
    // A price that fails validation ends the click here, before the payment manager gets the
    // command.
    if (command->ValidatePrice(false)) {
        payments->ExecuteRequest(*command);
    }
}

void FuelShopWindow::WindowActionInit() {
    if (_optionStrings.size() != _packageViewModels.size()) {
        platform::EngineLog::Error("[Fuel] the shop lists " + std::to_string(_optionStrings.size()) +
                                   " packages for " + std::to_string(_packageViewModels.size()) + " views");
    }
    // Ids and views pair up by index, and the shorter list ends the loop. With 4 ids and 3 views
    // the last id is not shown; with 3 ids and 4 views the last view is not refreshed. Null views
    // are skipped.
    for (std::size_t i = 0; i < _optionStrings.size() && i < _packageViewModels.size(); ++i) {
        if (_packageViewModels[i] != nullptr) {
            _packageViewModels[i]->Refresh(_optionStrings[i]);
        }
    }
}

void FuelBalanceDsiplay::Awake() {
    RegisterMethod("BuyFuelClicked", [this](const platform::MethodArgument&) { BuyFuelClicked(); });
}

void FuelBalanceDsiplay::OnStart() {
    _balanceProvider = Located<server::IBalanceProvider>();
    _bus = Located<kernel::IMessageBus>();
    _tweens = Located<platform::TweenManager>();
    if (_bus != nullptr) {
        _balanceChanged = _bus->Subscribe<server::BalanceChangedMessage>(
            [this](const server::BalanceChangedMessage& message) {
                const std::int64_t to = FuelOf(message.NewBalance());
                // Without an old balance, from takes the value of to, and OnBalanceChanged returns
                // early on equal values.
                const std::int64_t from = message.OldBalance() ? FuelOf(*message.OldBalance()) : to;
                OnBalanceChanged(from, to);
            });
    }
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        button->OnClick().AddListener([this] { BuyFuelClicked(); });
    }
    // Set once the services are cached. An OnEnable that runs before this point skips its refresh,
    // as it would find no balance provider; the call below fills the gauge instead.
    _started = true;
    Refresh(nullptr, true);
}

void FuelBalanceDsiplay::OnEnable() {
    if (_started) {
        Refresh(nullptr, true);
    }
}

void FuelBalanceDsiplay::OnDestroy() {
    // The balance handler captures this and the running count captures the bar, both as raw
    // pointers, so both are let go before the gauge is gone.
    _balanceChanged = {};
    if (_count) {
        _count->Kill();
    }
}

// With start, the maximum becomes the present balance; otherwise it stays and only the current
// amount moves. A balance of 500 and a mode price of 120 set the bar to 380 of 500, and with no
// mode the price is 0.
void FuelBalanceDsiplay::Refresh(const input::IGroundInputMode* mode, bool start) {
    if (_balanceProvider == nullptr || _fillbar == nullptr) {
        return;
    }
    const auto balance = static_cast<float>(FuelOf(_balanceProvider->Balance()));
    if (start) {
        _fillbar->MaxAmount(balance);
    }
    const float price = mode != nullptr ? static_cast<float>(mode->GetPriceAmount()) : 0.0f;
    _fillbar->CurrentAmount(balance - price);
    _fillbar->UpdateBar();
    const std::pair<float, float> shown{_fillbar->CurrentAmount(), _fillbar->MaxAmount()};
    // The stored pair begins at -1, -1, so even a first reading of 0 of 0 differs from it and is
    // logged.
    if (shown != _logged) {
        _logged = shown;
        platform::EngineLog::Info("[Fuel] gauge " + std::to_string(static_cast<std::int64_t>(shown.first)) +
                                  " of " + std::to_string(static_cast<std::int64_t>(shown.second)));
    }
}

void FuelBalanceDsiplay::OnBalanceChanged(std::int64_t from, std::int64_t to) {
    if (from == to || _fillbar == nullptr) {
        return;
    }
    // Stop the earlier count first, or two tweens would write different amounts to the same bar.
    if (_count) {
        _count->Kill();
    }
    ui::ProgressBar* bar = _fillbar;
    if (_tweens == nullptr) {
        bar->CurrentAmount(static_cast<float>(to));
        bar->UpdateBar();
        return;
    }
    // Whole numbers only, as a counter shows them.
    _count =
        _tweens->Float(static_cast<float>(from), static_cast<float>(to), CountSeconds, [bar](float value) {
            // Truncating each step keeps fractions off the bar: a tween value of 112.7 is set as
            // 112.
            bar->CurrentAmount(std::trunc(value));
            bar->UpdateBar();
        });
}

void FuelBalanceDsiplay::BuyFuelClicked() {
    // The bus is cached in OnStart, so a click before then does nothing.
    if (_bus == nullptr) {
        return;
    }
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::FullyModal;
    options.Tracking = true;
    options.StartNewTracking = false;
    options.DeleteHistory = false;
    options.ShowNextWindowInHistory = true;
    options.ForceWindowClose = true;
    _bus->Publish(kernel::Navigate(_sender, FuelShopWindow::WindowName, kernel::NavigateAction::Show,
                                   std::move(options)));
}

void RegisterFuelViews(platform::ComponentRegistry& registry) {
    // BuyFuelClicked navigates by this same constant, so the registered name and the requested
    // window stay in step.
    platform::RegisterComponent<FuelShopWindow>(registry, FuelShopWindow::WindowName);
    platform::RegisterComponent<FuelPackageViewModel>(registry, "FuelPackageViewModel");
    platform::RegisterComponent<FuelBalanceDsiplay>(registry, "FuelBalanceDsiplay");
}

} // namespace mirelon::features
