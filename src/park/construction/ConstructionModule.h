#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/values/EpochTime.h"
#include "park/objects/PlacementSeams.h"
#include "platform/core/Subscription.h"
#include "platform/loop/Routine.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/GameEntityState.h"
#include "world/entities/IGameEntityModule.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::kernel {
class DateUtils;
class IMessageBus;
class ILoca;
} // namespace mirelon::kernel
namespace mirelon::platform {
class Animator;
class SceneObject;
} // namespace mirelon::platform
namespace mirelon::server {
class IPaymentManager;
class ISoundManager;
class IStatistics;
class VideoProof;
} // namespace mirelon::server

namespace mirelon::park {
class IPremiumAccountBonusManager;
class IVideoAdsManager;
} // namespace mirelon::park

namespace mirelon::world {
class GameEntity;
class PinModule;
} // namespace mirelon::world

namespace mirelon::park {

class IConstructionData;
class IConstructionTemplate;

// Each may be null; what it serves is then skipped: no sound, no statistic, no effect, no
// video (the acceleration goes straight to the paid finish), no premium bonus.
struct ConstructionServices {
    kernel::IMessageBus* Bus = nullptr;
    server::ISoundManager* Sound = nullptr;
    server::IStatistics* Statistics = nullptr;
    server::IPaymentManager* Payment = nullptr;
    park::IVideoAdsManager* VideoAds = nullptr;
    const server::VideoProof* Proof = nullptr;
    const park::IPremiumAccountBonusManager* Premium = nullptr;
    const kernel::ILoca* Loca = nullptr;
};

// The construction timer of an animal, a building or an enclosure: the record's completion time,
// set while it is being built. On every game tick it shows the acceleration pin while time
// remains and the finish pin once less than a second is left; nothing finishes without the
// player's click. The finish pin executes FinishConstructionCommand; the acceleration pin offers a
// video (not for animals) or the paid finish. A frozen animal's ice block breaks on finishing: its
// time is cleared when the "Break" animation ends, or, when its visual has no animator with a
// "Break" state after a bounded wait (60 looks, five frame ends apart), as if it had ended.
class ConstructionModule : public world::GameEntityModule,
                           public IConstructionModule,
                           public world::IConstructionStateModule,
                           public world::ISimulationListener,
                           public world::IGameEntityStateListener,
                           public world::IPinActionHandler {
public:
    static constexpr float SetDownSeconds = 1.5f;
    static constexpr const char* ChoicePopup = "AccelerateConstructionNotification";

    using Services = ConstructionServices;

    static world::PinConfig MakeFinishPin();
    static world::PinConfig MakeAcceleratePin();

    // The record, template and pin belong to the entity and outlive the module. The clock may be
    // null for a module that is never started.
    ConstructionModule(IConstructionData& data, const IConstructionTemplate& templ, world::PinModule* pin,
                       std::string commandName, const kernel::DateUtils* clock, Services services = {});
    ~ConstructionModule() override;

    // "Animal", "Building" or "Enclosure": the tail of the finish and acceleration commands' names.
    const std::string& CommandName() const { return _commandName; }
    bool IsAnimalConstruction() const { return _commandName == "Animal"; }
    bool UnderConstruction() const override;
    const std::optional<kernel::EpochTime>& CompletionTime() const;
    // Whole seconds left, truncated and never below 0; 0 once built or without a clock.
    std::int64_t RemainingSeconds() const;
    // Whole seconds left (never below 0) over the template's construction time; 0 once built.
    // Without a clock the time left is unknown and counts as all of it.
    float GetRemainingCompletionTimePercent() const override;
    world::PinModule* Pin() const { return _pin; }
    const Services& Dependencies() const { return _services; }
    const kernel::DateUtils* Clock() const { return _clock; }
    world::PinConfig& FinishPin() { return _finishPin; }
    world::PinConfig& AcceleratePin() { return _acceleratePin; }
    bool WaitingForFinishAnimation() const { return _waitForFinishAnimation; }

    // Completion = now + the template's construction time, less a premium construction-time bonus
    // for buildings other than stores; returns the duration in seconds.
    std::int32_t StartConstruction() override;
    // The finish command's first step: a building or enclosure is finished at once with its
    // effects; an animal's ice block starts to break.
    void FinishConstruction();
    // Moves the completion earlier; once no time remains the object finishes (counting
    // "<template>_finished").
    void Accelerate(float secondsToAccelerate);
    void AccelerateAndFinishConstruction();

    // The acceleration choice: a video or the paid finish; animals and an unready ad go straight to
    // the paid finish.
    void ShowAccelerateNotifications();
    // The paid finish's confirmation; its price is fixed now.
    void BuyAccelerateConstruction();

    void UpdateRendererState();
    void SetRendererState(std::optional<std::string> state);

    void AdvanceSimulation(world::ParkState&) override {}
    void UpdateSimulation() override;
    void OnEntityStateChanged(world::GameEntityState oldState, world::GameEntityState newState) override;
    void CommitPinAction(world::PinConfig& pin) override;
    // The context menu's buttons: the acceleration choice, and the finish (its pin goes first).
    void OnAccelerateButtonClicked();
    void OnFinishConstructionButtonClicked();
    // From the animator of the visual; "Break" ends an ice block's breaking.
    void OnAnimationFinished(std::int32_t nameHash);

private:
    world::GameEntity* OwnerEntity() const { return Owner(); }
    platform::SceneObject* SceneObject() const;
    std::string TemplateId() const;
    std::string InstanceId() const;
    void PlaySound(const char* name) const;
    void PlaySoundLoaded(const char* name, float maxDelay) const;
    void PublishEffect(const std::string& name, float x, float y, float z, float offsetX, float offsetY,
                       float offsetZ, float scale) const;
    void BuildingFinishSteps();
    void AnimalBreakSteps();
    // Fires "Break" on the visual's first animator; false when there is none yet or it has no
    // "Break" state.
    bool BreakIceBlock();
    void OnBreakEnded();
    void StartRoutine(platform::Routine routine);
    platform::Routine PlacementAnimation(std::weak_ptr<world::GameEntity> entity);
    platform::Routine Shine(std::weak_ptr<world::GameEntity> entity);
    platform::Routine EntranceRoutine(std::weak_ptr<world::GameEntity> entity);
    platform::Routine AnimatorWait(std::weak_ptr<world::GameEntity> entity, bool fireBreak);
    void HidePin(world::PinConfig& pin);
    void ShowPin(world::PinConfig& pin);

    IConstructionData& _data;
    const IConstructionTemplate& _template;
    world::PinModule* _pin;
    std::string _commandName;
    const kernel::DateUtils* _clock;
    Services _services;
    world::PinConfig _finishPin = MakeFinishPin();
    world::PinConfig _acceleratePin = MakeAcceleratePin();
    bool _waitForFinishAnimation = false;
    bool _readyLogged = false;
    // The owner's module list version when UpdateRendererState last gave the finished object its
    // look; none since any other look was set. While it holds, the game tick leaves the look.
    std::optional<std::uint64_t> _finishedLookAt;
    // Counts the breaks, so a bounded wait of an earlier break ends nothing.
    std::uint32_t _breakSerial = 0;
    platform::Subscription _breakFinished;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::park
