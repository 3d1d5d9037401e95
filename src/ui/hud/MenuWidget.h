#pragma once

#include "kernel/messages/MenuMessages.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/loop/Routine.h"
#include "server/seams/IUnlockManager.h"
#include "ui/binding/ViewModelBehavior.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::platform {
class IKeyValueStore;
class SceneGraph;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::ui {

class MenuButtonViewModel;
class MenuDropdown;

// The bottom menu bar of the own park: six buttons, each tied to a feature, that open their
// window when the feature is unlocked and explain it in a popup when it is locked. It places the
// tutorial pointer on its buttons (remembering pointers not followed yet in the device store) and
// offers the anchors that collected products and boosters fly to.
class MenuWidget : public ViewModelBehavior {
public:
    static constexpr float PointerDelaySeconds = 0.5f;
    static constexpr std::string_view PendingPointerPrefix = "pending_tutorial_pointer_";

    // The bar of the scene, or none.
    static MenuWidget* Instance(const platform::SceneGraph& graph);
    // The device-store key of a feature's pending pointer.
    static std::string PendingKey(server::UnlockFeature feature);

    MenuDropdown* MenuDropdown_ = nullptr;
    platform::SceneObject* ProductDropTarget = nullptr;
    platform::SceneObject* ProductPartDropTarget = nullptr;
    platform::SceneObject* BoosterDropTarget = nullptr;
    MenuButtonViewModel* _shopButton = nullptr;
    MenuButtonViewModel* _warehouseButton = nullptr;
    MenuButtonViewModel* _tradeButton = nullptr;
    MenuButtonViewModel* _achievementsButton = nullptr;
    MenuButtonViewModel* _friendsButton = nullptr;
    MenuButtonViewModel* _boosterButton = nullptr;

    template <class V> void Visit(V& v) {
        v("MenuDropdown", MenuDropdown_);
        v("ProductDropTarget", ProductDropTarget);
        v("ProductPartDropTarget", ProductPartDropTarget);
        v("BoosterDropTarget", BoosterDropTarget);
        v("_shopButton", _shopButton);
        v("_warehouseButton", _warehouseButton);
        v("_tradeButton", _tradeButton);
        v("_achievementsButton", _achievementsButton);
        v("_friendsButton", _friendsButton);
        v("_boosterButton", _boosterButton);
    }

    bool AchievementsUnlocked = false;

    void VisitShop();
    void VisitWarehouse();
    void OpenDNA();
    void OpenAchievementWindow();
    void OpenFriends();
    void OpenBooster();

    // Puts the pointer on the button of one of the six menu features, opening a closed menu first;
    // the pointer stays pending until the button is used. Other features leave the target alone.
    void ShowTutorialPointer(server::UnlockFeature feature);
    bool PointerIsPending(std::string_view key) const;
    // The button carrying the pointer (kept across closes of the menu), or none.
    MenuButtonViewModel* PointerTarget() const { return _currentTutorialPointerTarget; }

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void LateInit() override;

private:
    struct Row;
    static const Row* FindRow(server::UnlockFeature feature);

    MenuButtonViewModel* ButtonOf(server::UnlockFeature feature) const;
    void OnToggleMenu(const kernel::ToggleMenuMessage& message);
    void OnButton(server::UnlockFeature feature);
    void PublishStartHighlight(MenuButtonViewModel& button, std::optional<std::string> key);
    platform::Routine HighlightTarget();
    platform::Routine HighlightFirstPending();
    platform::Routine PointAt(server::UnlockFeature feature);

    kernel::MessageSender _sender{this};
    server::IUnlockManager* _unlockManager = nullptr;
    platform::IKeyValueStore* _store = nullptr;
    MenuButtonViewModel* _currentTutorialPointerTarget = nullptr;
    // Subscribed once: a late initialisation runs the registration again, and a second set of
    // handlers would start one more delayed highlight at every opening.
    std::vector<kernel::MessageSubscriptionToken> _subscriptions;
};

} // namespace mirelon::ui
