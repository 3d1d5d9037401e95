#pragma once

#include "store/premium/PremiumAccountBonuses.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/windows/BaseWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class ComponentRegistry;
class Animation;
class Button;
class Image;
class RectTransform;
class TextLabel;
class TweenManager;
} // namespace mirelon::platform
namespace mirelon::ui {
class ListConfig;
class ToolTip;
template <class Type, class Comp> class ListProvider;
} // namespace mirelon::ui

namespace mirelon::store {

class PremiumAccountManager;

// The premium-account manager behind the seam, from the locator; null when none is there.
PremiumAccountManager* FindPremiumAccountManager(kernel::IServiceLocator* locator);

// The sub-icon a bonus cell shows: the most specific icon row first; a daily product bonus shows
// its own mark only for convertible products. Nothing for other bonuses.
std::string PremiumAccountBonusSubIcon(const IPremiumAccountBonus& bonus);

// One bonus of a premium-account list: its icon, sub-icon and amount; without a bonus an empty,
// faded placeholder.
class PremiumAccountBonusViewModel : public ui::ViewModelBehavior {
public:
    platform::Image* _background = nullptr;
    platform::Image* _icon = nullptr;
    platform::Image* _subIcon = nullptr;
    platform::TextLabel* _text = nullptr;
    ui::ToolTip* _toolTip = nullptr;

    const BonusPtr& Bonus() const { return _bonus; }
    void Bonus(BonusPtr bonus) {
        _bonus = std::move(bonus);
        Refresh();
    }
    virtual void Refresh();
    std::string GetToolTipText() const;

    template <class V> void Visit(V& v) {
        v("_background", _background);
        v("_icon", _icon);
        v("_subIcon", _subIcon);
        v("_text", _text);
        v("_toolTip", _toolTip);
    }

protected:
    const kernel::ILoca* Loca() const;

    BonusPtr _bonus;
};

// The same cell with the bonus's name and amount as its text.
class PremiumAccountBonusTextViewModel : public PremiumAccountBonusViewModel {
public:
    void Refresh() override;
};

// The premium account's home: membership and time left, level bar, bonus list, daily bonus, and
// the ways to the extension and level windows, the stamp card and the help tips.
class PremiumAccountWindow : public ui::BaseWindow {
public:
    static constexpr const char* WindowName = "PremiumAccountWindow";
    static constexpr float FillSeconds = 0.5f;

    platform::TextLabel* _membershipTimerText = nullptr;
    platform::TextLabel* _bonusLabel = nullptr;
    platform::TextLabel* _fillText = nullptr;
    ui::ListConfig* _bonusList = nullptr;
    platform::RectTransform* _filling = nullptr;
    platform::Image* _charIcon = nullptr;
    platform::Image* _membershipContainer = nullptr;
    platform::Image* _fillingImage = nullptr;
    platform::Image* _fillingImageTop = nullptr;
    std::vector<std::string> _membershipSprites;
    std::vector<std::string> _fillbarSprites;
    platform::Button* _dailyBonusButton = nullptr;
    platform::Animation* _dailyBonusWobble = nullptr;
    std::vector<platform::SceneObject*> _notEnabledObjects;
    std::vector<platform::SceneObject*> _enabledObjects;

    PremiumAccountWindow();
    ~PremiumAccountWindow() override;

    void ExtendAccountTime();
    void ShowLevelOverview();
    void ShowLevelHelp();
    void ShowOverviewHelp();
    void ShowStamps();
    void ShowDailyBonus();
    void OnCloseClicked() override;
    std::string GetToolTipText() const { return {}; }

    // The bonuses the list shows (one null item for the placeholder at level 0).
    const std::vector<BonusPtr>& ShownBonuses() const { return _shownBonuses; }

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_membershipTimerText", _membershipTimerText);
        v("_bonusLabel", _bonusLabel);
        v("_fillText", _fillText);
        v("_bonusList", _bonusList);
        v("_filling", _filling);
        v("_charIcon", _charIcon);
        v("_membershipContainer", _membershipContainer);
        v("_fillingImage", _fillingImage);
        v("_fillingImageTop", _fillingImageTop);
        v("_membershipSprites", _membershipSprites);
        v("_fillbarSprites", _fillbarSprites);
        v("_dailyBonusButton", _dailyBonusButton);
        v("_dailyBonusWobble", _dailyBonusWobble);
        v("_notEnabledObjects", _notEnabledObjects);
        v("_enabledObjects", _enabledObjects);
    }

protected:
    void OnAwake() override;
    void Init() override;
    void OnTimerTick() override;
    void RegisterServices() override;

private:
    void StopWobble();
    void ShowHelp(const char* tip);

    PremiumAccountManager* _manager = nullptr;
    platform::TweenManager* _tweens = nullptr;
    std::unique_ptr<ui::ListProvider<BonusPtr, PremiumAccountBonusViewModel>> _bonusProvider;
    std::vector<BonusPtr> _shownBonuses;
    float _targetFill = 0.0f;
};

// The premium account's views, by their template class names.
void RegisterPremiumAccountWindowViews(platform::ComponentRegistry& registry);

} // namespace mirelon::store
