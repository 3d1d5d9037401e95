#pragma once

#include "kernel/debug/CheatSwitches.h"
#include "kernel/messages/MessageSender.h"
#include "park/popularity/IPopularityManager.h"
#include "server/seams/IEffectAnchors.h"
#include "ui/binding/ViewModelBehavior.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IInputManager;
class INotificationData;
} // namespace mirelon::kernel
namespace mirelon::platform {
class Button;
class Image;
class SceneGraph;
class SceneObject;
class Slider;
class TextLabel;
class Tween;
class TweenManager;
} // namespace mirelon::platform
namespace mirelon::server {
class Balance;
class IUnlockManager;
class IUserManager;
} // namespace mirelon::server
namespace mirelon::park {
class Instance;
}

namespace mirelon::ui {

class ToolTip;

// One diagnostic line of the HUD: while shown, its timer asks the action for the left and right
// texts at the interval it was shown with.
class CheatDisplay : public ViewModelBehavior {
public:
    using DisplayAction = kernel::ICheatDisplays::DisplayAction;

    platform::TextLabel* _leftText = nullptr;
    platform::TextLabel* _rightText = nullptr;

    template <class V> void Visit(V& v) {
        v("_leftText", _leftText);
        v("_rightText", _rightText);
    }

    void Show(DisplayAction action, float timerTickInterval);
    void Hide();

protected:
    void OnTimerTick() override;

private:
    DisplayAction _onDisplayAction;
};

// The head-up display of the own park: level and XP, both balances, popularity, the park type
// with its bonus, the buttons that open their windows and popups, and the anchors effects fly
// to. It answers the effect anchors and the diagnostic displays for the rest of the game while
// it exists.
class HUDWidget : public ViewModelBehavior, public server::IEffectAnchors, public kernel::ICheatDisplays {
public:
    static constexpr float TweenSeconds = 1.2f;

    // The HUD of the scene, or none.
    static HUDWidget* Instance(const platform::SceneGraph& graph);

    ~HUDWidget() override;

    std::vector<platform::SceneObject*> _levelGOs;
    platform::TextLabel* _currentLevel = nullptr;
    platform::TextLabel* _nextLevel = nullptr;
    platform::Slider* _levelSlider = nullptr;
    platform::Image* _parkIcon = nullptr;
    ToolTip* _toolTip = nullptr;
    platform::Button* _taskWindowButton = nullptr;
    platform::SceneObject* XpTarget = nullptr;
    platform::SceneObject* _balanceGO = nullptr;
    platform::TextLabel* _softCurrency = nullptr;
    platform::TextLabel* _hardCurrency = nullptr;
    platform::SceneObject* DefaultCurrencyTarget_ = nullptr;
    platform::SceneObject* PremiumCurrencyTarget_ = nullptr;
    platform::SceneObject* PopularityTarget_ = nullptr;
    platform::SceneObject* _popularityGO = nullptr;
    platform::TextLabel* _visitorAmount = nullptr;
    platform::Slider* _popularitySlider = nullptr;
    platform::Image* _parkBonusIcon = nullptr;
    ToolTip* _parkBonusTooltip = nullptr;
    std::vector<CheatDisplay*> _cheatDisplays;
    // The buttons whose handlers are the HUD's; in the scene they are bound to them.
    platform::Button* _settingsButton = nullptr;
    platform::Button* _advisorButton = nullptr;
    platform::Button* _levelButton = nullptr;
    platform::Button* _popularityButton = nullptr;
    platform::Button* _balanceDefaultButton = nullptr;
    platform::Button* _balancePremiumButton = nullptr;

    template <class V> void Visit(V& v) {
        v("_levelGOs", _levelGOs);
        v("_currentLevel", _currentLevel);
        v("_nextLevel", _nextLevel);
        v("_levelSlider", _levelSlider);
        v("_parkIcon", _parkIcon);
        v("_toolTip", _toolTip);
        v("_taskWindowButton", _taskWindowButton);
        v("XpTarget", XpTarget);
        v("_balanceGO", _balanceGO);
        v("_softCurrency", _softCurrency);
        v("_hardCurrency", _hardCurrency);
        v("DefaultCurrencyTarget", DefaultCurrencyTarget_);
        v("PremiumCurrencyTarget", PremiumCurrencyTarget_);
        v("PopularityTarget", PopularityTarget_);
        v("_popularityGO", _popularityGO);
        v("_visitorAmount", _visitorAmount);
        v("_popularitySlider", _popularitySlider);
        v("_parkBonusIcon", _parkBonusIcon);
        v("_parkBonusTooltip", _parkBonusTooltip);
        v("_cheatDisplays", _cheatDisplays);
        v("_settingsButton", _settingsButton);
        v("_advisorButton", _advisorButton);
        v("_levelButton", _levelButton);
        v("_popularityButton", _popularityButton);
        v("_balanceDefaultButton", _balanceDefaultButton);
        v("_balancePremiumButton", _balancePremiumButton);
    }

    // Effect anchors: where the anchor objects stand (their world position, the frame effects fly in).
    server::ScreenPoint CanvasMainSize() const override;
    server::ScreenPoint DefaultCurrencyTarget() const override;
    server::ScreenPoint PopularityTarget() const override;
    server::ScreenPoint ProductDropTarget() const override;
    std::optional<server::ScreenPoint> ProductPartDropTarget() const override;
    server::ScreenPoint BoosterDropTarget() const override;
    server::ScreenPoint CellToScreenPosition(std::int32_t x, std::int32_t y) const override;
    server::ScreenPoint WorldToScreenPosition(float x, float y, float z) const override;
    server::ScreenPoint XpTargetPosition() const;
    server::ScreenPoint XpCounterTarget() const override { return XpTargetPosition(); }
    server::ScreenPoint PremiumCurrencyTarget() const override;

    void ToggleCheatDisplay(int index, bool show, DisplayAction action, float timerTickInterval) override;

    void OnTaskButtonClicked();
    void OnSettingsButtonClicked();
    void OnAdvisorButtonClicked();
    void OnLevelClicked();
    void OnPopularityClicked();
    void OnBalanceDefaultClicked();
    void OnBalancePremiumClicked();

    void UpdateData();

    void OnDestroy() override;

protected:
    void RegisterServices() override;

private:
    void Release();
    void OnUserLoggedIn();
    void OnBalanceChanged(const server::Balance& oldBalance, const server::Balance& newBalance);
    void OnPopularityChanged(const park::VOPopularityLevel& info);
    void OnFeatureUnlocked(std::int32_t feature);
    void SetElements();
    void OnParkSwitched(const park::Instance* instance);
    void ConnectButtons();
    void TweenBalance(platform::TextLabel* label, std::int64_t from, std::int64_t to);
    static void LogBalances(const server::Balance& balance);
    void TweenSlider(platform::Slider* slider, float to, std::shared_ptr<platform::Tween>& running);
    std::string Loca(const std::string& key) const;
    std::string Format(std::int64_t value) const;
    void ShowPopup(std::string type, std::shared_ptr<kernel::INotificationData> data);
    server::ScreenPoint PositionOf(const platform::SceneObject* anchor) const;
    void LogAnchors() const;

    server::IUserManager* _userManager = nullptr;
    kernel::IInputManager* _inputManager = nullptr;
    server::IUnlockManager* _unlockManager = nullptr;
    platform::TweenManager* _tweens = nullptr;
    bool _lvlConfig = false;
    bool _anchorsLogged = false;
    std::optional<park::VOPopularityLevel> _popularityInfo;
    std::shared_ptr<platform::Tween> _levelTween;
    std::shared_ptr<platform::Tween> _popularityTween;
    // Both balance tweens of every change; running ones are never stopped by a newer change.
    std::vector<std::shared_ptr<platform::Tween>> _balanceTweens;
    // Released with the HUD, unlike the registration that keeps them for the application's life.
    std::vector<kernel::MessageSubscriptionToken> _subscriptions;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::ui
