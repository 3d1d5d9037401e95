/*
 * Runs a park object's construction from start to finish. The optional completion time in its
 * record is the central state: while it is set the object is a site, even with no seconds left.
 * The game tick picks the look and the pin from it, and a pin click leads to the finish command or
 * to the acceleration popups. Buildings clear the time as soon as they finish, while animals keep
 * it until their ice block has broken, and _waitForFinishAnimation holds back the tick's look and
 * pins meanwhile. Delayed steps run as routines that hold the entity weakly and check it again
 * after waiting.
 */
#include "park/construction/ConstructionModule.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/values/EpochTime.h"
#include "park/construction/AccelerateConstructionNotificationData.h"
#include "park/construction/AccelerateConstructionRequest.h"
#include "park/construction/FinishConstructionCommand.h"
#include "park/construction/IVideoAdsManager.h"
#include "park/factories/IKindDataProviders.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/objects/TriggerPremiumAccountEffectMessage.h"
#include "park/paths/EntranceConnectionModule.h"
#include "park/records/BuildingType.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/anim/Animator.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneObject.h"
#include "server/account/IStatistics.h"
#include "server/account/LocaText.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/ISoundManager.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/PaymentNotificationData.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/IRenderModule.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/PinModule.h"
#include "world/entities/WeakModule.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace mirelon::park {

namespace {

// One name serves as the animator's trigger, as the clip whose length is checked and as the state
// whose hash is compared at the end, so all three must match in the animation asset.
constexpr const char* kBreak = "Break";
constexpr const char* kSetDown = "SetDown";
constexpr const char* kConstruction = "construction";
constexpr const char* kMelted = "construction_melted";
// The animator-wait looks again every five frame ends; this many looks (about five seconds at
// 60 frames a second) before an ice block without animator counts as broken.
constexpr int kAnimatorLooks = 60;
constexpr int kFramesPerLook = 5;

// Gives a routine a handle that does not keep the entity alive. A null entity gives an empty
// handle, which the routines treat like an entity that has gone.
std::weak_ptr<world::GameEntity> WeakOf(world::GameEntity* entity) {
    return entity != nullptr ? entity->weak_from_this() : std::weak_ptr<world::GameEntity>();
}

} // namespace

// Has the same depth and offset as the accelerate pin, so both take the same place.
// UpdateSimulation therefore hides one whenever it shows the other.
world::PinConfig ConstructionModule::MakeFinishPin() {
    world::PinConfig pin("finish_construction", world::PinBaseType::StandardPin);
    pin.IconName = "icon_check";
    pin.Depth = -2;
    pin.PixelOffsetY = 110;
    pin.ForceAnimatePopIn = true;
    return pin;
}

world::PinConfig ConstructionModule::MakeAcceleratePin() {
    world::PinConfig pin("accelerate_construction", world::PinBaseType::AccelerationPin);
    pin.IconName = "fast_forward";
    pin.Depth = -2;
    pin.PixelOffsetY = 110;
    return pin;
}

ConstructionModule::ConstructionModule(IConstructionData& data, const IConstructionTemplate& templ,
                                       world::PinModule* pin, std::string commandName,
                                       const kernel::DateUtils* clock, Services services)
    : _data(data), _template(templ), _pin(pin), _commandName(std::move(commandName)), _clock(clock),
      _services(services) {}

ConstructionModule::~ConstructionModule() = default;

// Tests whether a time is stored, not whether it has passed. A site with 0 seconds left is still
// under construction until a finish clears the time.
bool ConstructionModule::UnderConstruction() const {
    return _data.CompletionTime().has_value();
}

const std::optional<kernel::EpochTime>& ConstructionModule::CompletionTime() const {
    return _data.CompletionTime();
}

std::int64_t ConstructionModule::RemainingSeconds() const {
    const std::optional<kernel::EpochTime>& completion = _data.CompletionTime();
    if (!completion) {
        return 0;
    }
    // Without a clock no time seems to pass: the full template time is reported, so a site with a
    // positive construction time never becomes ready.
    if (_clock == nullptr) {
        return _template.ConstructionTime();
    }
    return completion->GetRemainingSeconds(*_clock);
}

// The result is a fraction, not a percentage: 150 seconds left of 600 give 0.25. It is measured
// against the template's time, so a site shortened by a bonus to 450 seconds starts at about 0.75.
float ConstructionModule::GetRemainingCompletionTimePercent() const {
    if (!UnderConstruction()) {
        return 0.0f;
    }
    if (_clock == nullptr) {
        return 1.0f;
    }
    return static_cast<float>(RemainingSeconds()) / static_cast<float>(_template.ConstructionTime());
}

std::int32_t ConstructionModule::StartConstruction() {
    // The completion time can't be worked out without a clock. The throw comes before the record
    // is touched or an effect is sent.
    if (_clock == nullptr) {
        throw std::logic_error("ConstructionModule: no clock to start a construction");
    }
    std::int32_t duration = _template.ConstructionTime();
    // The premium bonus applies only to building templates other than stores; the rest keep the
    // template's full time.
    const auto* building = dynamic_cast<const VOBuildingTemplate*>(&_template);
    if (building != nullptr && !(building->BuildingType == BuildingType::STORE()) &&
        _services.Premium != nullptr) {
        if (const auto bonus =
                _services.Premium->GetActiveDurationBonus(park::PremiumDurationBonusType::ConstructionTime)) {
            const std::int32_t saved = bonus->GetBonusDuration(duration);
            // Without a spatial module the effect is still sent, at a default cell; the bonus
            // itself does not depend on the position.
            world::Cell centre;
            if (Owner() != nullptr && Owner()->Spatial() != nullptr) {
                centre = Owner()->Spatial()->OccupiedCells().CenterCell();
            }
            if (_services.Bus != nullptr) {
                _services.Bus->Publish(park::TriggerPremiumAccountEffectMessage(
                    _sender, *bonus, "duration_bonus_construction_time", centre.X(), centre.Y()));
            }
            // A bonus of 100 % or more leaves nothing to wait for, never a time in the past.
            duration = std::max(0, duration - saved);
        }
    }
    // The time is stored before the look is chosen, because UpdateRendererState reads it back.
    // With 600 seconds and 150 saved, 450 are stored. With 700 saved, 0 are stored, and the object
    // is a site whose finish pin appears on the tick.
    _data.CompletionTime(kernel::EpochTime::FromDelta(duration, *_clock));
    UpdateRendererState();
    return duration;
}

// The look

void ConstructionModule::UpdateRendererState() {
    // Stays empty for a finished object that has no look of its own to name, which takes the
    // construction look off the renderer.
    std::optional<std::string> state;
    if (UnderConstruction()) {
        state = kConstruction;
        if (IsAnimalConstruction()) {
            // Not a number (no construction time) compares false and keeps the whole ice block.
            const float share =
                static_cast<float>(RemainingSeconds()) / static_cast<float>(_template.ConstructionTime());
            // With a construction time of 600 seconds, 300 left give exactly 0.5 and keep the
            // whole block; 299 left give the melted one.
            if (share < 0.5f) {
                state = kMelted;
            }
        }
    } else if (IsAnimalConstruction() && Owner() != nullptr) {
        if (const auto* animal = Owner()->GetModule<IAnimalRenderSource>()) {
            state = animal->GetRenderState();
        }
    }
    SetRendererState(std::move(state));
    // Remembers for which module list the finished look was set, so the tick can skip it. This
    // must follow SetRendererState, which clears the mark. Without a renderer nothing is
    // remembered, and the tick tries again until there is one.
    if (!UnderConstruction() && Owner() != nullptr && Owner()->Renderer() != nullptr) {
        _finishedLookAt = Owner()->ModuleListVersion();
    }
}

void ConstructionModule::SetRendererState(std::optional<std::string> state) {
    // Any look set from outside UpdateRendererState, such as the one for an object being moved,
    // must not pass for the settled finished look. Clearing the mark lets the tick work the look
    // out again.
    _finishedLookAt.reset();
    world::IRenderModule* renderer = Owner() != nullptr ? Owner()->Renderer() : nullptr;
    // Setting an unchanged state is skipped, because a site comes through here on its ticks even
    // when its look stays the same.
    if (renderer != nullptr && renderer->State() != state) {
        renderer->SetState(std::move(state));
    }
}

// The game tick and the entity's states

void ConstructionModule::UpdateSimulation() {
    world::GameEntity* owner = Owner();
    if (owner == nullptr) {
        return;
    }
    // Only a site's look follows the clock; a finished object's look changes with its state, its
    // finishing or its modules (the animal that names its look), and the first two set it.
    const bool finishedLookStands = !UnderConstruction() && _finishedLookAt == owner->ModuleListVersion();
    // Only an entity in its default state is refreshed here, so the look given to a building being
    // moved is not overwritten. While an ice block breaks, the time is still set, and a refresh
    // could bring the block's earlier look back.
    if (owner->CurrentState() == world::GameEntityState::Default && !_waitForFinishAnimation &&
        !finishedLookStands) {
        UpdateRendererState();
    }
    // During the break the object still counts as a site, so without the second test the pins
    // hidden by the finish would come back on the next tick.
    if (!UnderConstruction() || _waitForFinishAnimation) {
        return;
    }
    // Running out of time finishes nothing by itself: the time stays set and the finish pin waits.
    // The flag keeps the log to one line, although this branch runs on every tick until the click.
    if (RemainingSeconds() < 1) {
        if (!_readyLogged) {
            _readyLogged = true;
            platform::EngineLog::Info("[Construction] " + TemplateId() + " " + InstanceId() +
                                      " is ready: its finish pin waits for a click");
        }
        ShowPin(_finishPin);
        HidePin(_acceleratePin);
    } else {
        // The pin gets the completion time again on each such tick, before it is shown, because
        // Accelerate can move that time while the pin is up.
        _acceleratePin.AdditionalData = *_data.CompletionTime();
        ShowPin(_acceleratePin);
        HidePin(_finishPin);
    }
}

void ConstructionModule::OnEntityStateChanged(world::GameEntityState, world::GameEntityState newState) {
    // A building or enclosure being moved shows its finished look; an animal keeps its ice block.
    if (newState == world::GameEntityState::Placing && !IsAnimalConstruction()) {
        SetRendererState(std::nullopt);
    } else {
        UpdateRendererState();
    }
}

void ConstructionModule::CommitPinAction(world::PinConfig& pin) {
    // Pins are told apart by address, so only this module's own two configurations act. An equal
    // copy would match neither branch and do nothing.
    if (&pin == &_finishPin) {
        std::make_shared<FinishConstructionCommand>(*this)->Execute();
    } else if (&pin == &_acceleratePin) {
        ShowAccelerateNotifications();
    }
}

void ConstructionModule::OnAccelerateButtonClicked() {
    ShowAccelerateNotifications();
}

void ConstructionModule::OnFinishConstructionButtonClicked() {
    // The pin goes before the command runs, so it does not stay up for a second click in the
    // meantime.
    HidePin(_finishPin);
    std::make_shared<FinishConstructionCommand>(*this)->Execute();
}

// Finishing

void ConstructionModule::FinishConstruction() {
    // Takes one of two paths. A building clears its time and is done at once; an animal only
    // starts its break here, and OnBreakEnded clears the time later.
    HidePin(_finishPin);
    HidePin(_acceleratePin);
    if (!IsAnimalConstruction()) {
        BuildingFinishSteps();
        StartRoutine(EntranceRoutine(WeakOf(Owner())));
        return;
    }
    // The ice block breaks; the time stays set until "Break" has ended.
    _waitForFinishAnimation = true;
    // The flag above has to be set first, because OnAnimationFinished ignores an end that nobody
    // waits for.
    const bool fired = BreakIceBlock();
    AnimalBreakSteps();
    // When "Break" was fired, the wait gets false and ends without a look. Otherwise it keeps
    // looking for an animator and fires the break itself.
    StartRoutine(AnimatorWait(WeakOf(Owner()), !fired));
    StartRoutine(EntranceRoutine(WeakOf(Owner())));
}

void ConstructionModule::BuildingFinishSteps() {
    // Clearing the time comes first, since UpdateRendererState would otherwise choose the
    // construction look again.
    _data.CompletionTime(std::nullopt);
    UpdateRendererState();
    PlaySound("saw_cut_wood");
    PlaySoundLoaded("hammer_wood", 2.0f);
    StartRoutine(PlacementAnimation(WeakOf(Owner())));
    if (Owner() == nullptr || Owner()->Spatial() == nullptr) {
        return;
    }
    const world::Vector3 centre = Owner()->Spatial()->OccupiedCells().CalcBarycenter();
    // An enclosure gets two bursts on a diagonal instead of one in the middle: with its centre at
    // x 10 and z 10, they appear at (8, 8) and (12, 12).
    if (Owner()->HasModule<world::IEnclosureDataProvider>()) {
        PublishEffect("ConfettiParticles", centre.x - 2, centre.y, centre.z - 2, 0, 3, 0, 0.2f);
        PublishEffect("ConfettiParticles", centre.x + 2, centre.y, centre.z + 2, 0, 3, 0, 0.2f);
    } else {
        PublishEffect("ConfettiParticles", centre.x, centre.y, centre.z, 0, 3, 0, 0.2f);
    }
}

// Only the sound and the particles of the break; the completion time and the wait flag are left to
// the callers and to OnBreakEnded.
void ConstructionModule::AnimalBreakSteps() {
    PlaySound("ice-break");
    if (Owner() == nullptr || Owner()->Spatial() == nullptr) {
        return;
    }
    const world::Cell cell = Owner()->Spatial()->GetCell();
    PublishEffect("IceblockVapor", static_cast<float>(cell.X()), 0, static_cast<float>(cell.Y()), 0.5f, 1, 1,
                  1.0f);
    const world::Vector3 centre = Owner()->Spatial()->OccupiedCells().CalcBarycenter();
    PublishEffect("ConfettiParticles", centre.x, centre.y, centre.z, 0, 1, 0, 0.3f);
}

// Tries to start the break and answers whether it did. False means no usable animator was found
// and nothing was changed, so AnimatorWait can simply call it again.
bool ConstructionModule::BreakIceBlock() {
    platform::SceneObject* object = SceneObject();
    auto* animator = object != nullptr ? object->GetComponentInChildren<platform::Animator>(true) : nullptr;
    // An animator without a "Break" state would never report its end: it counts as none.
    if (animator == nullptr || animator->ClipLength(kBreak) <= 0.0f) {
        return false;
    }
    animator->SetEnabled(true);
    // The state machine reports the end of "Break" here; the scene component may forward it too.
    _breakFinished =
        animator->StateFinished().Subscribe([this](std::int32_t hash) { OnAnimationFinished(hash); });
    animator->SetTrigger(kBreak);
    return true;
}

void ConstructionModule::OnAnimationFinished(std::int32_t nameHash) {
    // Other states of the animator end here too and are filtered out by their hash. When the same
    // end is reported twice, the second report finds the flag already cleared and does nothing.
    if (nameHash == platform::Animator::StringToHash(kBreak) && _waitForFinishAnimation) {
        OnBreakEnded();
    }
}

// The one place where a broken ice block becomes a finished animal, reached from the animation's
// end or from AnimatorWait when no animator came. The new serial stops a wait that still belongs
// to this break.
void ConstructionModule::OnBreakEnded() {
    _breakFinished.Dispose();
    ++_breakSerial;
    // Time and flag are both cleared before the look is chosen: the object is then no longer a
    // site, so the animal's own render state is used.
    _data.CompletionTime(std::nullopt);
    _waitForFinishAnimation = false;
    UpdateRendererState();
    StartRoutine(Shine(WeakOf(Owner())));
}

// Acceleration

void ConstructionModule::Accelerate(float secondsToAccelerate) {
    std::optional<kernel::EpochTime> completion = _data.CompletionTime();
    if (!completion) {
        return;
    }
    // Works on a copy and writes it back. With 100 seconds left, 30 leave 70 and the site goes on;
    // 100 or more leave nothing, and the construction finishes in this same call.
    completion->Add(-static_cast<double>(secondsToAccelerate));
    _data.CompletionTime(completion);
    if (RemainingSeconds() > 0) {
        return;
    }
    // Counted here because AccelerateAndFinishConstruction does not count. It is the same
    // statistic that ConstructionFinishing::ApplyFinishSteps raises.
    if (_services.Statistics != nullptr) {
        _services.Statistics->IncrementStat(TemplateId() + "_finished", 1);
    }
    AccelerateAndFinishConstruction();
}

void ConstructionModule::AccelerateAndFinishConstruction() {
    if (IsAnimalConstruction()) {
        // The block may still have its whole look when time was skipped, so the melted one is set
        // directly. UpdateRendererState would derive the look from the remaining time instead.
        SetRendererState(std::string(kMelted));
        _waitForFinishAnimation = true;
        AnimalBreakSteps();
        // Unlike FinishConstruction, this path does not try the break at once. The wait fires it
        // after its first five frame ends, which gives the melted look time to bring its animator.
        StartRoutine(AnimatorWait(WeakOf(Owner()), true));
    } else {
        BuildingFinishSteps();
    }
    HidePin(_acceleratePin);
    HidePin(_finishPin);
    StartRoutine(EntranceRoutine(WeakOf(Owner())));
}

void ConstructionModule::ShowAccelerateNotifications() {
    PlaySound("back-button-03");
    const bool videoReady =
        _services.VideoAds != nullptr && _services.Proof != nullptr && _services.VideoAds->MayShowAd();
    // The choice popup is for buildings and enclosures with a video ready. An animal, a missing
    // service or no available ad leads straight to the purchase popup.
    if (!videoReady || IsAnimalConstruction()) {
        BuyAccelerateConstruction();
        return;
    }
    if (_services.Bus == nullptr) {
        return;
    }
    auto data = std::make_shared<AccelerateEntityConstructionNotificationData>(
        kernel::NotificationConfig(ChoicePopup, {}),
        server::LocaText(_services.Loca, "popup_accelerate_title"),
        server::LocaText(_services.Loca, "popup_accelerate_construction_text"), true, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    // Held weakly, so an open popup does not keep the module alive after its entity has dropped
    // it.
    data->ConstructionModule = world::WeakModuleOf(*this);
    _services.Bus->Publish(kernel::ShowPopupMessage(_sender, ChoicePopup, std::move(data)));
}

void ConstructionModule::BuyAccelerateConstruction() {
    const bool animal = IsAnimalConstruction();
    const std::string title =
        server::LocaText(_services.Loca, animal ? "finish_animal_construction" : "finish_construction");
    const std::string content =
        server::LocaText(_services.Loca, animal ? "finish_animal_construction_popup_content"
                                                : "finish_construction_popup_content");
    auto request = std::make_shared<AccelerateConstructionRequest>(*this);
    // The popup may outlive the object, and a disposed object outlives its modules: its
    // confirmation acts only while this module exists.
    std::weak_ptr<ConstructionModule> self = world::WeakModuleOf(*this);
    // Copied out of the services, because the callback can't read the module's members once the
    // module has gone.
    kernel::IMessageBus* bus = _services.Bus;
    request->ShowConfirmation(
        title, content, "icon_product_" + TemplateId(), animal ? "ice_block" : "",
        [this, self, request, bus] {
            // Once the module is gone, only what was copied is left.
            const auto alive = self.lock();
            if (!alive) {
                if (bus != nullptr) {
                    bus->Publish(kernel::CloseCurrentPopupMessage(request));
                }
                return;
            }
            if (_services.Bus != nullptr) {
                _services.Bus->Publish(kernel::CloseCurrentPopupMessage(_sender));
            }
            if (!request->ValidatePrice(false)) {
                return;
            }
            // The time is read again at the moment of confirmation, since the site went on running
            // behind the popup. This branch returns before the payment call.
            if (RemainingSeconds() < 1) {
                // Finished while the popup was open: nothing is charged.
                if (_services.Bus != nullptr) {
                    kernel::NotificationButton ok(server::LocaText(_services.Loca, "alert_button_ok"),
                                                  [](kernel::INotification& popup) { popup.Close(); });
                    auto data = std::make_shared<server::PaymentNotificationData>(
                        kernel::NotificationConfig("StandardNotification", {std::move(ok)}),
                        server::LocaText(_services.Loca,
                                         "popup_buy_finish_construction_already_finished_title"),
                        server::LocaText(_services.Loca,
                                         "popup_buy_finish_construction_already_finished_text"),
                        true, "", kernel::PopupPriority::PRIORITY_STANDARD, false);
                    // A selected price of another kind, or none, leaves the notification's price
                    // as it was constructed.
                    if (const auto* price = dynamic_cast<const server::VOPrice*>(request->SelectedPrice())) {
                        data->Price = *price;
                    }
                    _services.Bus->Publish(
                        kernel::ShowPopupMessage(_sender, "StandardNotification", std::move(data)));
                }
                return;
            }
            if (_services.Payment != nullptr) {
                _services.Payment->ExecuteRequest(*request);
            } else {
                platform::EngineLog::Error("[Construction] no payment service: " + request->CommandName() +
                                           " is not sent");
            }
            if (_services.Bus != nullptr) {
                _services.Bus->Publish(kernel::CloseCurrentPopupMessage(_sender));
            }
        });
}

// Routines

platform::Routine ConstructionModule::PlacementAnimation(std::weak_ptr<world::GameEntity> entity) {
    // The module is used only before the wait. After it, the routine works with its own handles,
    // because the entity and the animators may have gone in the meantime.
    platform::SceneObject* object = SceneObject();
    if (object == nullptr) {
        co_return;
    }
    std::vector<platform::SceneRef<platform::Animator>> animators;
    for (platform::Animator* animator : object->GetComponentsInChildren<platform::Animator>(true)) {
        animator->SetEnabled(true);
        animator->SetTrigger(kSetDown);
        animators.push_back(platform::RefTo(*animator));
    }
    co_await platform::WaitSeconds(SetDownSeconds);
    const auto alive = entity.lock();
    // An object picked up again during the wait keeps its animators running; switching them off is
    // only for one that stands in the park.
    if (!alive || alive->Disposed() || alive->CurrentState() == world::GameEntityState::Placing) {
        co_return;
    }
    for (auto& animator : animators) {
        // An animator may have been destroyed with its scene object during the wait; its reference
        // then gives null and is skipped.
        if (platform::Animator* live = animator.Get()) {
            live->SetEnabled(false);
        }
    }
}

platform::Routine ConstructionModule::Shine(std::weak_ptr<world::GameEntity> entity) {
    co_await platform::WaitSeconds(0.1f);
    const auto alive = entity.lock();
    // This check has to come before PublishEffect, which reads the module's members: a disposed
    // entity no longer has this module.
    if (!alive || alive->Disposed() || alive->Spatial() == nullptr) {
        co_return;
    }
    const world::Cell cell = alive->Spatial()->GetCell();
    PublishEffect("FreeDinoEffect", static_cast<float>(cell.X()), 0, static_cast<float>(cell.Y()), 0, 0.1f, 0,
                  0.0f);
}

platform::Routine ConstructionModule::EntranceRoutine(std::weak_ptr<world::GameEntity> entity) {
    // Three frame ends pass before the entrance is checked, so the check runs after the finish
    // steps of the current frame and not in the middle of them.
    for (int frame = 0; frame < 3; ++frame) {
        co_await platform::EndOfFrame();
    }
    const auto alive = entity.lock();
    if (!alive || alive->Disposed()) {
        co_return;
    }
    if (auto* entrance = alive->GetModule<EntranceConnectionModule>()) {
        entrance->CheckEntranceConnection();
    }
}

platform::Routine ConstructionModule::AnimatorWait(std::weak_ptr<world::GameEntity> entity, bool fireBreak) {
    // Ties this wait to one break. If it starts with serial 4 and OnBreakEnded makes it 5, the
    // next look sees the difference and stops, even when a later break has set the flag again.
    const std::uint32_t serial = _breakSerial;
    for (int look = 0; look < kAnimatorLooks; ++look) {
        if (!fireBreak) {
            co_return; // "Break" runs; its end clears the time
        }
        for (int frame = 0; frame < kFramesPerLook; ++frame) {
            co_await platform::EndOfFrame();
        }
        // A reload disposes the entity (its view and this module go) while something still holds
        // it: nothing of this module may be read then.
        const auto alive = entity.lock();
        if (!alive || alive->Disposed() || serial != _breakSerial || !_waitForFinishAnimation) {
            co_return;
        }
        fireBreak = !BreakIceBlock();
    }
    // No animator came: the ice block counts as broken, so the animal is not left frozen.
    platform::EngineLog::Warning("[Construction] " + TemplateId() +
                                 " has no animator to break its ice block; it hatches without the animation");
    OnBreakEnded();
}

void ConstructionModule::StartRoutine(platform::Routine routine) {
    // The scene root hosts the routines; a bare routine host stands in for tools and tests.
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        // The first host found takes the routine over, so it is moved exactly once. With neither
        // host it is dropped with a warning, and its delayed steps don't run.
        if (auto* root = locator->GetService<kernel::Bootstrap>()) {
            root->GetNewCoroutine(std::move(routine));
            return;
        }
        if (auto* host = locator->GetService<platform::RoutineHost>()) {
            host->Start(std::move(routine));
            return;
        }
    }
    platform::EngineLog::Warning("[Construction] no routine host: a construction routine is skipped");
}

// Helpers

platform::SceneObject* ConstructionModule::SceneObject() const {
    if (Owner() == nullptr) {
        return nullptr;
    }
    // The entity's component may be of another type or missing; the cast then gives null and the
    // callers go on without a scene object.
    auto* view = dynamic_cast<world::GameEntityComponent*>(Owner()->EntityComponent());
    return view != nullptr ? &view->Owner() : nullptr;
}

// Empty without an owner or a record, so callers can build log lines and keys from it without a
// check of their own.
std::string ConstructionModule::InstanceId() const {
    const world::IParkObjectDataProvider* data = Owner() != nullptr ? Owner()->Data() : nullptr;
    return data != nullptr ? data->Id() : std::string();
}

std::string ConstructionModule::TemplateId() const {
    const world::IParkObjectDataProvider* data = Owner() != nullptr ? Owner()->Data() : nullptr;
    return data != nullptr ? data->TemplateId() : std::string();
}

void ConstructionModule::PlaySound(const char* name) const {
    if (_services.Sound != nullptr) {
        _services.Sound->PlaySound(name, server::SoundType::SFX);
    }
}

void ConstructionModule::PlaySoundLoaded(const char* name, float maxDelay) const {
    if (_services.Sound != nullptr) {
        _services.Sound->PlaySound(name, server::SoundType::SFX, maxDelay, true);
    }
}

void ConstructionModule::PublishEffect(const std::string& name, float x, float y, float z, float offsetX,
                                       float offsetY, float offsetZ, float scale) const {
    // Effects are decoration: without a bus they are dropped silently and the finish goes on.
    if (_services.Bus == nullptr) {
        return;
    }
    _services.Bus->Publish(server::ParticleEffectMessage(
        _sender, server::ParticleEffectRequest{name, x, y, z, offsetX, offsetY, offsetZ, scale}));
}

void ConstructionModule::ShowPin(world::PinConfig& pin) {
    // The pin module is optional. Without it the construction still runs, but nothing can be
    // clicked on the object.
    if (_pin != nullptr) {
        _pin->ShowPin(pin);
    }
}

void ConstructionModule::HidePin(world::PinConfig& pin) {
    if (_pin != nullptr) {
        _pin->HidePin(pin);
    }
}

} // namespace mirelon::park
