#pragma once

#include "kernel/seams/IInputManager.h"
#include "platform/loop/Routine.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/IImage.h"
#include "platform/scene/IParticleSystem.h"
#include "server/seams/IAction.h"
#include "server/seams/IActionViewList.h"
#include "server/seams/INotificationBase.h"
#include "server/seams/ISoundManager.h"
#include "server/wallet/PromoReferrerRewardNotificationData.h"
#include "server/wallet/VOPromoRewardTemplate.h"

#include <memory>
#include <optional>
#include <vector>

namespace mirelon::server {

// The promotion-reward popup: lists the reward's grants, drops them onto the HUD one after the
// other and cancels a placement that was running when it opened. Hosted by the UI framework.
class PromoReferrerRewardNotification {
public:
    // Parts of the popup's scene object; any may be absent.
    struct Scene {
        platform::IImage* characterImage = nullptr;
        platform::IParticleSystem* dust1 = nullptr;
        platform::IParticleSystem* dust2 = nullptr;
        IActionSwipeListConfig* actionConfig = nullptr;
    };

    struct Services {
        INotificationBase& base;
        IActionFactory& actions;
        ISoundManager& sound;
        kernel::IInputManager& input;
        platform::RoutineHost& routines;
    };

    PromoReferrerRewardNotification(Scene scene, Services services);
    ~PromoReferrerRewardNotification();
    PromoReferrerRewardNotification(const PromoReferrerRewardNotification&) = delete;
    PromoReferrerRewardNotification& operator=(const PromoReferrerRewardNotification&) = delete;

    void ProcessData(const PromoReferrerRewardNotificationData& data);
    void LateInit();

    // Starts each action view's animation in list order, 0.01 s of game time apart.
    platform::RoutineHandle DropRewards();
    void PlayDust();
    void Close();

    const std::optional<PromoReferrerRewardNotificationData>& Data() const { return _data; }
    const VOPromoRewardTemplate& Reward() const { return _reward; }

private:
    static void UpdateView(IActionViewModel& view, const std::shared_ptr<IVisualizableAction>& action);
    platform::Routine DropRoutine(std::vector<IActionViewModel*> views);

    Scene _scene;
    Services _services;
    std::optional<PromoReferrerRewardNotificationData> _data;
    VOPromoRewardTemplate _reward;
    std::unique_ptr<IActionListProvider> _actionProvider;
    platform::RoutineHandle _drop;
};

} // namespace mirelon::server
