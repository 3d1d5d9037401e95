#pragma once

#include "store/premium/PremiumAccountBonuses.h"
#include "ui/popups/BaseNotification.h"

#include <memory>

namespace mirelon::platform {
class ComponentRegistry;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class ListConfig;
template <class Type, class Comp> class ListProvider;
} // namespace mirelon::ui

namespace mirelon::store {

class PremiumAccountBonusViewModel;

// The level-reached popup: the new level, a greeting with the player's name and the bonuses now
// in force (the active ones of an enabled account, else all up to the level).
class PremiumAccountLevelUpNotification : public ui::StandardNotification {
public:
    platform::TextLabel* _bubbleText = nullptr;
    platform::TextLabel* _newLevelText = nullptr;
    ui::ListConfig* _bonusList = nullptr;

    PremiumAccountLevelUpNotification();
    ~PremiumAccountLevelUpNotification() override;

    void PlaySounds();
    const std::vector<BonusPtr>& ShownBonuses() const { return _shown; }

    template <class V> void Visit(V& v) {
        StandardNotification::Visit(v);
        v("_bubbleText", _bubbleText);
        v("_newLevelText", _newLevelText);
        v("_bonusList", _bonusList);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    std::unique_ptr<ui::ListProvider<BonusPtr, PremiumAccountBonusViewModel>> _bonusProvider;
    std::vector<BonusPtr> _shown;
};

// The premium account's views, by their template class names.
void RegisterPremiumAccountViews(platform::ComponentRegistry& registry);

} // namespace mirelon::store
