#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/scene/Component.h"
#include "server/wallet/BasePaymentRequest.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/hud/HudSeams.h"
#include "ui/windows/BaseWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {
class IGameConstants;
}
namespace mirelon::platform {
class ComponentRegistry;
class Tween;
class Image;
class TextLabel;
class TweenManager;
} // namespace mirelon::platform
namespace mirelon::server {
class IBalanceProvider;
class IPaymentManager;
class VOPrice;
} // namespace mirelon::server
namespace mirelon::ui {
class PriceDisplay;
class ProgressBar;
} // namespace mirelon::ui

namespace mirelon::features {

// The fuel of a package: the game constant id + "_amount", truncated; 0 without constants.
std::int64_t FuelPackageAmount(const kernel::IGameConstants* constants, const std::string& packageId);

// Buys one fuel package ("buyFuelPackage"): the wallet takes the package's buy-option price, then
// the package's fuel joins the fuel balance and flies to the HUD.
class BuyFuelPackageCommand : public server::BasePaymentRequest<BuyFuelPackageCommand> {
public:
    static constexpr const char* FuelSprite = "fuel";

    BuyFuelPackageCommand(std::string packageId, const server::VOPrice& price, std::uint32_t amount);

    std::string CommandName() const override { return "buyFuelPackage"; }
    template <class V> void Visit(V& v) { v("package_id", _package_id); }
    // The fuel added by the purchase (set when it ran).
    std::int64_t Fuel() const { return _fuel; }

protected:
    void ExecutePaidCommand() override;
    void PublishExecutionMessages() override;

private:
    std::string _package_id;
    std::int64_t _fuel = 0;
};

// One package of the fuel shop: its icon, amount ("50x"), name and price; the buy button buys it.
class FuelPackageViewModel : public ui::ViewModelBehavior {
public:
    ui::PriceDisplay* _priceDisplay = nullptr;
    platform::TextLabel* _packageLoca = nullptr;
    platform::TextLabel* _fuelAmount = nullptr;
    platform::Image* _fuelIcon = nullptr;

    // A package without a buy option logs "Unknown BuyOption <id>" and keeps no price, so it
    // cannot be bought.
    void Refresh(const std::string& optionId);
    void OnBuyClicked();
    const std::string& PackageId() const { return _packageID; }

    template <class V> void Visit(V& v) {
        v("_priceDisplay", _priceDisplay);
        v("_packageLoca", _packageLoca);
        v("_fuelAmount", _fuelAmount);
        v("_fuelIcon", _fuelIcon);
    }

protected:
    void OnAwake() override;

private:
    std::string _packageID;
};

// The fuel shop: one package view per package id of the scene, filled when it opens. It takes any
// window action (none included), so the navigator's hand-over before every opening fills it.
class FuelShopWindow : public ui::BaseWindow, public ui::IWindowActionProvider {
public:
    static constexpr const char* WindowName = "FuelShopWindow";

    std::vector<std::string> _optionStrings;
    std::vector<FuelPackageViewModel*> _packageViewModels;

    void SetWindowAction(std::shared_ptr<kernel::BaseWindowAction>) override { WindowActionInit(); }
    bool Accepts(const kernel::BaseWindowAction*) const override { return true; }
    void WindowActionInit() override;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_optionStrings", _optionStrings);
        v("_packageViewModels", _packageViewModels);
    }
};

// The fuel gauge beside the ground panel: the fuel balance less the running mode's price, counting
// up (or down) to a new balance over CountSeconds; its button opens the fuel shop.
class FuelBalanceDsiplay : public platform::Component, public ui::IFuelBalanceDisplay {
public:
    static constexpr float CountSeconds = 1.2f;

    ui::ProgressBar* _fillbar = nullptr;
    platform::TextLabel* _priceText = nullptr;

    void Awake() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Refresh(const input::IGroundInputMode* mode, bool start) override;
    void BuyFuelClicked();

    template <class V> void Visit(V& v) {
        v("_fillbar", _fillbar);
        v("_priceText", _priceText);
    }

private:
    void OnBalanceChanged(std::int64_t from, std::int64_t to);

    server::IBalanceProvider* _balanceProvider = nullptr;
    kernel::IMessageBus* _bus = nullptr;
    platform::TweenManager* _tweens = nullptr;
    std::shared_ptr<platform::Tween> _count;
    bool _started = false;
    // The amounts last written to the log, which names each new pair once.
    std::pair<float, float> _logged{-1.0f, -1.0f};
    kernel::MessageSender _sender{this};
    kernel::MessageSubscriptionToken _balanceChanged;
};

// The fuel package view and the gauge under their class names.
void RegisterFuelViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
