#pragma once

#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"
#include "server/seams/IAction.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/RewardNotification.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <memory>
#include <vector>

namespace mirelon::features {
class ProductViewModel;
class VOProduct;
} // namespace mirelon::features
namespace mirelon::platform {
class ComponentRegistry;
class SceneObject;
} // namespace mirelon::platform
namespace mirelon::ui {
class SwipeListConfig;
}

namespace mirelon::guidance {

// The level-up popup: the level's rewards as reward cells and the products it makes available as
// shop cards. Its first close announces the level (LevelReachedMessage) and flies the rewards in;
// coin and premium grants have flown already when the level-up paid them.
class LevelUpNotification : public ui::BaseNotification {
public:
    using RewardProvider =
        ui::SwipeListContentProvider<ui::ActionViewModel, std::shared_ptr<server::IVisualizableAction>>;
    using UnlockProvider =
        ui::SwipeListContentProvider<features::ProductViewModel, const features::VOProduct*>;

    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    void Open() override;
    void Close() override;
    // Refills both lists from the kept data.
    void Refresh();
    // The fanfare and the crowd; the opening plays them.
    void PlaySounds();
    // Each reward cell drops in turn, 0.1 s apart; the opening starts it.
    void DropRewards();

    RewardProvider* Rewards() const { return _rewardProvider.get(); }
    UnlockProvider* Unlocks() const { return _unlockedListProvider.get(); }

    platform::SceneObject* _unlockLabel = nullptr;
    ui::SwipeListConfig* _rewardsActionConfig = nullptr;
    ui::SwipeListConfig* _unlockedListConfig = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_unlockLabel", _unlockLabel);
        v("_rewardsActionConfig", _rewardsActionConfig);
        v("_unlockedListConfig", _unlockedListConfig);
    }

protected:
    void ProcessData(const ui::PopupFields& fields) override;

private:
    static platform::Routine DropRoutine(std::vector<platform::SceneRef<ui::ActionViewModel>> rows);

    std::unique_ptr<RewardProvider> _rewardProvider;
    std::unique_ptr<UnlockProvider> _unlockedListProvider;
    bool _showCollectEffect = false;
    kernel::MessageSender _sender{this};
};

// The products a level makes available, in the popup's order: animals, enclosures, decorations,
// buildings, then the rest by shop category; equal keys keep their order.
std::vector<server::IProduct*> SortLevelUnlocks(std::vector<server::IProduct*> products);

} // namespace mirelon::guidance
