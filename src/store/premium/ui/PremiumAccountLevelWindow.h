/*
 * Declares the views for premium-account levels: a scrolling window, its rows, a daily-bonus popup
 * and a popup that sells the next level. The window keeps the player's XP and active level beside
 * a list provider that pairs level templates with rows. A row takes its inputs through SetData and
 * exposes the resulting fill and grey state through getters. The view pointers start null and are
 * handed to a visitor by name through Visit, while the list providers are owned separately and
 * also start empty.
 */
#pragma once

#include "server/account/VOLevelTemplate.h"
#include "store/premium/PremiumAccountBonuses.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"
#include "ui/windows/BaseWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class ComponentRegistry;
class Image;
class LayoutGroup;
class Tween;
class RectTransform;
class ScrollRect;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class ActionViewModel;
class ListConfig;
class PriceDisplay;
class ToolTip;
// Type is the data of one entry and Comp the cell that shows it. The template is only declared
// here, which is enough to hold pointers, but a source file that creates or destroys a provider
// needs its full definition.
template <class Type, class Comp> class ListProvider;
} // namespace mirelon::ui
namespace mirelon::tasks {
class AddProductAction;
}

namespace mirelon::store {

class PremiumAccountBonusTextViewModel;
class PremiumAccountBonusViewModel;
class PremiumAccountManager;

// The scroll position that brings a row to the middle: (y + H - V/2) / (H - V) within 0..1, y the
// row's anchored height, H the content's height, V the visible height; 0 when the content fits.
float PremiumAccountLevelScrollTarget(float rowY, float contentHeight, float viewportHeight);

// One level of the level window: its number, the bonuses it adds, the fill towards it, check
// mark, locks and a tool tip with the XP still missing; grey above the active level.
class PremiumAccountLevelViewModel : public ui::ViewModelBehavior {
public:
    // Raw pointers in this block carry no ownership and stay null until something assigns them, so
    // code must test them before use.
    ui::ListConfig* _bonusList = nullptr;
    platform::RectTransform* _completeFilling = nullptr;
    platform::TextLabel* _levelText = nullptr;
    platform::SceneObject* _bonusContent = nullptr;
    platform::SceneObject* _checkmark = nullptr;
    platform::SceneObject* _lock = nullptr;
    platform::SceneObject* _lockUpper = nullptr;
    platform::Image* _tierImage = nullptr;
    std::vector<std::string> _fillbarSprites;
    std::string _grayScaleImage;
    ui::ToolTip* _toolTip = nullptr;

    PremiumAccountLevelViewModel();
    // Must be defined in a source file that sees the full ListProvider, because destroying
    // _bonusProvider needs a complete type. Defaulting it here would break files that include only
    // this header.
    ~PremiumAccountLevelViewModel() override;

    // The bonuses come by value, so a caller that no longer needs its vector can move it in. Both
    // XP figures are 64-bit, so keep differences between them in 64 bits too.
    void SetData(const server::VOLevelTemplate& level, std::vector<BonusPtr> bonuses,
                 std::int64_t currentUserXp, std::int64_t lastLevelXp, std::uint32_t activeLevel);
    // Signed, whereas the active level is unsigned. Comparing the two directly turns a level of -1
    // into 4294967295, which would count as above the active level.
    std::int32_t Level() const { return _template.Level(); }
    std::string GetToolTipText() const;
    float Fill() const { return _fill; }
    bool Greyed() const { return _greyed; }
    // Returns a reference into the row, so it must not be kept after the row is destroyed, and
    // iterators into it end when the bonuses are replaced.
    const std::vector<BonusPtr>& Bonuses() const { return _bonuses; }

    // Each string repeats its member's name, underscore included. A view field missing from this
    // list is not reached by a visitor and keeps its null or empty default.
    template <class V> void Visit(V& v) {
        v("_bonusList", _bonusList);
        v("_completeFilling", _completeFilling);
        v("_levelText", _levelText);
        v("_bonusContent", _bonusContent);
        v("_checkmark", _checkmark);
        v("_lock", _lock);
        v("_lockUpper", _lockUpper);
        v("_tierImage", _tierImage);
        v("_fillbarSprites", _fillbarSprites);
        v("_grayScaleImage", _grayScaleImage);
        v("_toolTip", _toolTip);
    }

private:
    void Refresh();

    // Held by value, so the row does not depend on how long the object passed to SetData lives.
    server::VOLevelTemplate _template;
    std::vector<BonusPtr> _bonuses;
    std::int64_t _currentUserXp = 0;
    // Starts at -1, which keeps a row without data distinct from one whose previous threshold is 0
    // XP.
    std::int64_t _lastLevelXp = -1;
    std::uint32_t _activeLevel = 0;
    float _fill = 0.0f;
    bool _greyed = false;
    // Declared after _bonuses and therefore destroyed before it.
    std::unique_ptr<ui::ListProvider<BonusPtr, PremiumAccountBonusTextViewModel>> _bonusProvider;
};

// Every premium-account level from the highest down, scrolled to the active level; buttons buy the
// next level or open the extension window.
class PremiumAccountLevelWindow : public ui::BaseWindow {
public:
    static constexpr const char* WindowName = "PremiumAccountLevelWindow";
    static constexpr float ScrollSeconds = 0.5f;

    ui::ListConfig* _levelListConfig = nullptr;
    platform::LayoutGroup* _content = nullptr;
    platform::RectTransform* _viewport = nullptr;
    platform::ScrollRect* _background = nullptr;
    platform::SceneObject* _inactiveDisclaimer = nullptr;
    platform::SceneObject* _extendTimeButton = nullptr;
    platform::SceneObject* _buyLevelButton = nullptr;
    platform::SceneObject* _overlay = nullptr;

    PremiumAccountLevelWindow();
    ~PremiumAccountLevelWindow() override;

    void BuyLevel();
    void ExtendTime();
    void ShowAreasHelp();
    void OnCloseClicked() override;
    // The pointers give access to the rows without passing ownership. The result is a reference,
    // so there must be a vector to refer to even while _rows is still null.
    const std::vector<PremiumAccountLevelViewModel*>& Rows() const;

    template <class V> void Visit(V& v) {
        // Visits the inherited fields first; without this call the base window's own fields would
        // be skipped.
        BaseWindow::Visit(v);
        v("_levelListConfig", _levelListConfig);
        v("_content", _content);
        v("_viewport", _viewport);
        v("_background", _background);
        v("_inactiveDisclaimer", _inactiveDisclaimer);
        v("_extendTimeButton", _extendTimeButton);
        v("_buyLevelButton", _buyLevelButton);
        v("_overlay", _overlay);
    }

protected:
    void OnAwake() override;
    void Init() override;
    void RegisterServices() override;

private:
    // The flag has the same meaning as in ScrollToActiveLevel: whether the list glides to the
    // active level or jumps there.
    void Refresh(bool animate);
    platform::Routine ScrollToActiveLevel(bool animate);

    PremiumAccountManager* _manager = nullptr;
    std::unique_ptr<ui::ListProvider<server::VOLevelTemplate, PremiumAccountLevelViewModel>> _rows;
    std::int64_t _currentXp = 0;
    std::uint32_t _activeLevel = 0;
    // Worked example of the scroll formula: a row at y -300 in content 1000 high with 400 visible
    // gives (-300 + 1000 - 200) / 600 = 0.83. A row at -100 gives 1.17, which is limited to 1.
    float _scrollTarget = 0.0f;
    platform::RoutineHandle _scroll;
    // A shared_ptr can be destroyed while Tween is only forward-declared, since its deleter is
    // fixed at creation; a unique_ptr could not.
    std::shared_ptr<platform::Tween> _scrollTween;
};

// The daily bonus: what may be collected today, what is missed, collect all, and the way to the
// extension window. Closes when the account is disabled.
class CollectPremiumAccountDailyBonusNotification : public ui::StandardNotification {
public:
    ui::ListConfig* _dailyBonusList = nullptr;
    ui::ListConfig* _missedBonusesList = nullptr;
    platform::SceneObject* _missedBonusesBase = nullptr;
    platform::TextLabel* _bubbleText = nullptr;
    platform::TextLabel* _missedText = nullptr;

    CollectPremiumAccountDailyBonusNotification();
    // Defined out of line for the same reason as in the row: both reward providers need their full
    // type when destroyed.
    ~CollectPremiumAccountDailyBonusNotification() override;

    void OnCollectAll();
    void OnExtendAccount();
    std::size_t CollectibleShown() const { return _collectible; }
    std::size_t MissedShown() const { return _missed; }

    template <class V> void Visit(V& v) {
        StandardNotification::Visit(v);
        v("_dailyBonusList", _dailyBonusList);
        v("_missedBonusesList", _missedBonusesList);
        v("_missedBonusesBase", _missedBonusesBase);
        v("_bubbleText", _bubbleText);
        v("_missedText", _missedText);
    }

protected:
    void OnAwake() override;
    void Init() override;

private:
    using Rewards = std::vector<std::shared_ptr<tasks::AddProductAction>>;
    using RewardList = ui::ListProvider<std::shared_ptr<tasks::AddProductAction>, ui::ActionViewModel>;
    // Takes the owning pointer by reference, so one routine can serve the daily and the missed
    // list and create the provider in whichever member it is given.
    void Fill(std::unique_ptr<RewardList>& provider, ui::ListConfig* config, const Rewards& rewards);

    std::unique_ptr<RewardList> _dailyProvider;
    std::unique_ptr<RewardList> _missedProvider;
    std::size_t _collectible = 0;
    std::size_t _missed = 0;
};

// Called from RegisterPremiumAccountViews along with the other premium-account registrations.
void RegisterPremiumAccountLevelViews(platform::ComponentRegistry& registry);

} // namespace mirelon::store

namespace mirelon::store {

// Offers the next premium-account level for premium currency: the bonuses it adds, the progress
// from the old level and the price; buying asks for a confirmation first.
class BuyPremiumAccountLevelUpNotification : public ui::StandardNotification {
public:
    platform::TextLabel* _bubbleText = nullptr;
    platform::TextLabel* _oldLevelText = nullptr;
    platform::TextLabel* _newLevelText = nullptr;
    ui::ListConfig* _bonusList = nullptr;
    platform::RectTransform* _oldFilling = nullptr;
    platform::Image* _oldFillingImage = nullptr;
    platform::Image* _oldFillingImageTop = nullptr;
    std::vector<std::string> _fillbarSprites;
    ui::PriceDisplay* _buyPrice = nullptr;

    BuyPremiumAccountLevelUpNotification();
    ~BuyPremiumAccountLevelUpNotification() override;

    void OnBuy();
    float Fill() const { return _fill; }
    std::size_t BonusesShown() const { return _bonusesShown; }

    template <class V> void Visit(V& v) {
        // Keeps the base popup's fields in the visit; the names below only add to them.
        StandardNotification::Visit(v);
        v("_bubbleText", _bubbleText);
        v("_oldLevelText", _oldLevelText);
        v("_newLevelText", _newLevelText);
        v("_bonusList", _bonusList);
        v("_oldFilling", _oldFilling);
        v("_oldFillingImage", _oldFillingImage);
        v("_oldFillingImageTop", _oldFillingImageTop);
        v("_fillbarSprites", _fillbarSprites);
        v("_buyPrice", _buyPrice);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    // Uses the same cell type as the level-up popup, not the text cell of the level rows, so a
    // change to that cell shows in both popups.
    std::unique_ptr<ui::ListProvider<BonusPtr, PremiumAccountBonusViewModel>> _bonusProvider;
    float _fill = 0.0f;
    std::size_t _bonusesShown = 0;
};

} // namespace mirelon::store
