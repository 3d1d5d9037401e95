/*
 * Declares the piggy bank window and the marker component that stands for one tier on its bar.
 * Both list their scene references in a Visit template, as pairs of a name and a pointer, so one
 * visitor can walk either of them. The window keeps its markers in one vector and their places
 * among the sorted tiers in a second, and these two have to change together. The current tier and
 * the price are optionals, so either can be absent while the window exists.
 */
#pragma once

#include "guidance/events/EventTemplates.h"
#include "guidance/events/PiggyBankViews.h"
#include "platform/scene/Component.h"
#include "ui/windows/BaseWindow.h"

#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class Canvas;
class ComponentRegistry;
class Image;
class RectTransform;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::server {
class IUserManager;
}

namespace mirelon::guidance {

// A tier's marker on the piggy bank's bar: its premium payout and its coin threshold.
class PiggyBankTierViewModel : public platform::Component {
public:
    void Setup(const VOPiggyBankTier& tier, std::int32_t premium, float ratio);
    void Refresh(bool showPayout);

    platform::SceneObject* _payout = nullptr;
    platform::SceneObject* _tier = nullptr;
    platform::RectTransform* _line = nullptr;
    platform::TextLabel* _premiumPayout = nullptr;
    platform::TextLabel* _coinThreshold = nullptr;

    // Passes the members themselves, not copies, so a visitor that takes a reference can fill the
    // pointers in. The names are plain strings that the compiler does not match against the
    // members: a renamed field needs both changed.
    template <class V> void Visit(V& v) {
        v("_payout", _payout);
        v("_tier", _tier);
        v("_line", _line);
        v("_premiumPayout", _premiumPayout);
        v("_coinThreshold", _coinThreshold);
    }
};

// The piggy bank: its bar with the tiers' markers and the count so far, its mood, the time left
// and the store purchase that breaks it open.
class PiggyBankEventWindow : public ui::WindowWithAction<PiggyBankEventWindowAction> {
public:
    static constexpr const char* Type = "PiggyBankEventWindow";
    static constexpr const char* PackageId = "com.corvane.mirelongame.piggybank";

    void OnClickInfo();
    void OnClickBuy();
    const std::vector<PiggyBankTierViewModel*>& TierViews() const { return _tierViews; }
    // Empty when there is no current tier, so test it before reading. The reference follows later
    // changes to the window's own value.
    const std::optional<VOPiggyBankTier>& CurrentTier() const { return _currentTier; }

    platform::Canvas* _sortingCanvas = nullptr;
    platform::SceneObject* _ammonitesBack = nullptr;
    platform::SceneObject* _ammonitesMid = nullptr;
    platform::SceneObject* _sadPiggybank = nullptr;
    platform::SceneObject* _neutralPiggybank = nullptr;
    platform::SceneObject* _happyPiggybank = nullptr;
    platform::TextLabel* _title = nullptr;
    platform::TextLabel* _remainingTime = nullptr;
    platform::TextLabel* _description = nullptr;
    platform::TextLabel* _coinProgress = nullptr;
    platform::TextLabel* _buttonText = nullptr;
    platform::Image* _filling = nullptr;
    platform::Button* _buyButton = nullptr;
    platform::RectTransform* _tiersParent = nullptr;
    platform::RectTransform* _progressArrow = nullptr;
    platform::SceneObject* _tierViewTemplate = nullptr;

    template <class V> void Visit(V& v) {
        // Hands over the inherited fields first; without this call a visitor would see only the
        // fields listed below.
        BaseWindow::Visit(v);
        v("_sortingCanvas", _sortingCanvas);
        v("_ammonitesBack", _ammonitesBack);
        v("_ammonitesMid", _ammonitesMid);
        v("_sadPiggybank", _sadPiggybank);
        v("_neutralPiggybank", _neutralPiggybank);
        v("_happyPiggybank", _happyPiggybank);
        v("_title", _title);
        v("_remainingTime", _remainingTime);
        v("_description", _description);
        v("_coinProgress", _coinProgress);
        v("_buttonText", _buttonText);
        v("_filling", _filling);
        v("_buyButton", _buyButton);
        v("_tiersParent", _tiersParent);
        v("_progressArrow", _progressArrow);
        v("_tierViewTemplate", _tierViewTemplate);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void WindowActionInit() override;
    void LateInit() override;
    void OnTimerTick() override;

private:
    void Draw();

    server::IUserManager* _userManager = nullptr;
    // Plain pointers, so clearing the vector destroys no marker. Entry i belongs to entry i of
    // _tierViewTiers: with three sorted tiers of which the middle one has no premium payout, there
    // are two markers, with places 0 and 2.
    std::vector<PiggyBankTierViewModel*> _tierViews;
    // Each marker's place among the sorted tiers: tiers without a premium payout have no marker.
    std::vector<std::size_t> _tierViewTiers;
    std::optional<VOPiggyBankTier> _currentTier;
    // Empty means no price has been set, which stays distinct from a price whose text is empty.
    std::optional<std::string> _price;
};

void RegisterPiggyBankWindowViews(platform::ComponentRegistry& registry);

} // namespace mirelon::guidance
