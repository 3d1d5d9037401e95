/*
 * Holds the shared half of all actions: building their server parameters, filling their reward
 * cell, and starting their fly-ins and deferred routines. A fly-in runs from FlyIn, which resolves
 * a start point through FlyInStart, to PublishRewardFlyIn, which packs a CollectEffect and puts it
 * on the message bus. Services are looked up at each call, and a missing one yields a false or
 * zero result instead of an error.
 */
#include "tasks/actions/Action.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "tasks/conditions/ConditionServices.h"

#include <utility>

namespace mirelon::tasks {

// Starting from an explicit object makes an action that adds no keys report {} rather than null.
nlohmann::json VOAction::GetParams() const {
    nlohmann::json params = nlohmann::json::object();
    AddParams(params);
    return params;
}

ui::RewardCellLook VisualizableAction::CellLook() const {
    ui::RewardCellLook look;
    look.Icon = GetIcon();
    look.SubIcon = GetSubIcon();
    look.AmountText = GetAmountText();
    look.AmountWithName = GetAmountWithName();
    look.ParticleMaterial = GetParticleMaterial();
    // Runs last, so a family can override the common fields set above as well as add its own.
    DescribeCell(look);
    return look;
}

// The completion is released here without being signalled; false tells the caller that no fly-in
// took it.
bool VisualizableAction::PlayExecuteEffect(std::shared_ptr<server::EffectCompletion>, std::int32_t) {
    return false;
}

bool VisualizableAction::FlyIn(const RewardFlyIn& flyIn, std::int64_t amount,
                               std::shared_ptr<server::EffectCompletion> effectDone,
                               std::int32_t sortingOrder) const {
    const server::ScreenPoint start =
        FlyInStart(_screenPosition, _worldPosition, Service<server::IEffectAnchors>());
    return PublishRewardFlyIn(flyIn, amount, start, sortingOrder, std::move(effectDone), _sender,
                              Service<kernel::IMessageBus>());
}

bool StartActionRoutine(platform::Routine routine) {
    if (auto* root = Service<kernel::Bootstrap>()) {
        // The routine is moved into exactly one host, so the lookup must return before trying the
        // next.
        root->GetNewCoroutine(std::move(routine));
        return true;
    }
    if (auto* host = Service<platform::RoutineHost>()) {
        host->Start(std::move(routine));
        return true;
    }
    platform::EngineLog::Warning("[Actions] no routine host: a deferred action does not run");
    return false;
}

server::ScreenPoint FlyInStart(server::ScreenPoint screenPosition, platform::Vector3 worldPosition,
                               const server::IEffectAnchors* anchors) {
    // One non-zero coordinate is enough: (0, 5) counts as set, while (0, 0) falls through to the
    // world position.
    if (screenPosition.X != 0 || screenPosition.Y != 0) {
        return screenPosition;
    }
    if (anchors == nullptr) {
        return {};
    }
    if (worldPosition.x != 0 || worldPosition.y != 0 || worldPosition.z != 0) {
        return anchors->WorldToScreenPosition(worldPosition.x, worldPosition.y, worldPosition.z);
    }
    // A 1920 by 1080 canvas gives (960, 540).
    const server::ScreenPoint size = anchors->CanvasMainSize();
    return {size.X / 2, size.Y / 2};
}

bool PublishRewardFlyIn(const RewardFlyIn& flyIn, std::int64_t amount, server::ScreenPoint start,
                        std::int32_t sortingOrder, std::shared_ptr<server::EffectCompletion> effectDone,
                        kernel::SenderRef sender, kernel::IMessageBus* bus) {
    // On this path effectDone is dropped unsignalled, so the caller must handle false itself.
    if (bus == nullptr) {
        return false;
    }
    server::CollectEffect effect;
    effect.Sprite = flyIn.Sprite;
    effect.Start = start;
    effect.Target = flyIn.Target;
    effect.Amount = amount;
    effect.EffectName = flyIn.EffectName;
    effect.Drop = true;
    effect.Duration = flyIn.Duration;
    effect.SortingOrder = sortingOrder;
    effect.DropType = flyIn.DropType;
    effect.Done = std::move(effectDone);
    bus->Publish(server::EffectMessage(std::move(sender), std::move(effect)));
    // True means the message was published, not that the effect has finished; that is what Done is
    // for.
    return true;
}

} // namespace mirelon::tasks
