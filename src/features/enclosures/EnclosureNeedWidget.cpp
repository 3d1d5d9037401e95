/*
 * Runs a need panel from opening to payout for one bound enclosure. SetEnclosure stores weak
 * references to the enclosure and its animals, ToggleVisible(true) fills bar and label from the
 * animals' need flags, and UpdateNeedProgress then adds one animal at a time. The step that fills
 * the bar leads through its effect's callback and WaitAndFinish to Finish, which launches the
 * payout effects and commits the input mode. These steps share _currentXp and the bound enclosure,
 * so binding has to come before showing. Effects with a delay run on the scene graph's root, so
 * they do not depend on the panel staying open.
 */
#include "features/enclosures/EnclosureNeedWidget.h"

#include "content/localisation/Loca.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureNeedCommands.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "input/hints/AdvisorHintMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/values/MirelontasticRandomNumbers.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/anim/Animator.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "presentation/camera/CameraMessages.h"
#include "presentation/effects/IEffect.h"
#include "server/wallet/IPaymentManager.h"
#include "ui/binding/RootRoutines.h"
#include "ui/hud/HUDWidget.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/widgets/WorldGUIUtils.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/WeakModule.h"
#include "world/factories/placement/PlacementMessages.h"

#include <string>

namespace mirelon::features {
namespace {

// The first match wins when a template lists the same need twice. The result points into the
// template's own list, so it must not be kept longer than that list.
const park::AnimalNeedInfo* FirstNeedInfo(const AnimalDataProvider& animal, park::AnimalNeedType need) {
    for (const park::AnimalNeedInfo& info : animal.Template().NeedsInfo) {
        if (info.NeedType == need) {
            return &info;
        }
    }
    return nullptr;
}

// The panel animation switches at the end of the frame, on the application's root, so it also
// happens when the panel was deactivated in that frame.
platform::Routine SwitchAnimation(platform::SceneRef<platform::Animator> animator, bool visible) {
    co_await platform::EndOfFrame();
    // The animator can be destroyed during the wait, so the reference is tested after the routine
    // resumes and not before it.
    if (animator.Destroyed()) {
        co_return;
    }
    animator->SetBool("Open", visible);
    animator->SetTrigger("Trigger");
}

// The parameters are taken by value because the routine outlives its caller; the bus is a bare
// pointer and has to outlive the delay. A delay of 0 skips the wait, so the first effect of a
// series is not held back.
platform::Routine PublishLater(kernel::IMessageBus* bus, kernel::SenderRef sender,
                               std::shared_ptr<presentation::IEffect> effect, float delay) {
    if (delay > 0.0f) {
        co_await platform::WaitSeconds(delay);
    }
    bus->Publish(presentation::EffectMessage(sender, std::move(effect)));
}

} // namespace

void EnclosureNeedWidget::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _inputManager = _serviceLocator->GetService<kernel::IInputManager>();
    // Without a global locator the payment manager and the bonus service keep their initial null,
    // which is why Finish tests _xpBonuses before it uses it.
    if (auto* global = kernel::ServiceLocator::Instance()) {
        PaymentManager = global->GetService<server::IPaymentManager>();
        _xpBonuses = global->GetService<INeedXpBonuses>();
    }
    _gameObjectActiveStates.clear();
}

void EnclosureNeedWidget::OnAwake() {
    ViewModelBehavior::OnAwake();
    // The first hide goes through the full hide path. No object state is remembered yet, so no
    // scene object is switched, but the closing animation is started.
    ToggleVisible(false);
}

// After an unbinding with null, GetXp and GetProgress still work on the kept animals, while
// whatever goes through _enclosureEntity falls back: no focus, no premium percent and a default
// cell for the event text. An enclosure without an owner entity clears the animals as well.
void EnclosureNeedWidget::SetEnclosure(EnclosureDataProvider* enclosure) {
    if (enclosure == nullptr) {
        _enclosureEntity.reset();
        return;
    }
    world::GameEntity* entity = enclosure->Owner();
    _enclosureEntity = entity != nullptr ? entity->weak_from_this() : std::weak_ptr<world::GameEntity>();
    _animals.clear();
    if (entity == nullptr) {
        return;
    }
    // The animals are a snapshot of the container at binding time; one that joins later is not
    // counted until SetEnclosure runs again.
    if (auto* container = entity->GetModule<EnclosureContainerModule>()) {
        for (AnimalDataProvider* animal : container->GetContainedModules<AnimalDataProvider>()) {
            if (animal->Owner() != nullptr) {
                _animals.push_back(animal->Owner()->weak_from_this());
            }
        }
    }
}

// The lock ends with this call, so the returned pointer does not keep the enclosure alive. Use it
// within the same step and ask again after a wait.
EnclosureDataProvider* EnclosureNeedWidget::Enclosure() const {
    const std::shared_ptr<world::GameEntity> entity = _enclosureEntity.lock();
    return entity != nullptr ? entity->GetModule<EnclosureDataProvider>() : nullptr;
}

// Animals that vanished since the binding drop out here, which lowers GetProgress and GetMaxXp
// alike. The order is kept, so front() is the first animal that still exists.
std::vector<AnimalDataProvider*> EnclosureNeedWidget::AnimalDataProviders() const {
    std::vector<AnimalDataProvider*> animals;
    for (const auto& weak : _animals) {
        if (const auto entity = weak.lock()) {
            if (auto* animal = entity->GetModule<AnimalDataProvider>()) {
                animals.push_back(animal);
            }
        }
    }
    return animals;
}

EnclosureNeedModule* EnclosureNeedWidget::HandledNeedModule() const {
    return _flaggedModule.lock().get();
}

std::int32_t EnclosureNeedWidget::GetProgress() const {
    std::int32_t satisfied = 0;
    for (const AnimalDataProvider* animal : AnimalDataProviders()) {
        // A need that is missing from the map counts as satisfied, just like one stored as false:
        // three animals with true, false and no entry give 2.
        const auto it = animal->ActiveNeeds().find(NeedType());
        if (it == animal->ActiveNeeds().end() || !it->second) {
            ++satisfied;
        }
    }
    return satisfied;
}

// One animal's value stands for the whole enclosure, since GetMaxXp multiplies it by the number of
// animals: 5 XP and 4 animals make 20.
std::int32_t EnclosureNeedWidget::GetXp() const {
    const std::vector<AnimalDataProvider*> animals = AnimalDataProviders();
    if (animals.empty()) {
        return 0;
    }
    const park::AnimalNeedInfo* info = FirstNeedInfo(*animals.front(), NeedType());
    return info != nullptr ? info->Xp : 0;
}

std::int32_t EnclosureNeedWidget::GetMaxXp() const {
    return GetXp() * static_cast<std::int32_t>(AnimalDataProviders().size());
}

// The label does not follow _currentXp by itself, so each change of it has to be followed by this
// call. The maximum is worked out anew each time.
void EnclosureNeedWidget::SetLabel() {
    if (_xpLabel != nullptr) {
        _xpLabel->SetText(std::to_string(_currentXp) + "/" + std::to_string(GetMaxXp()));
    }
}

// _flaggedModule remembers a single module, so the panel has to be hidden before it is shown for
// another enclosure.
void EnclosureNeedWidget::FlagNeedModule(bool visible) {
    // Whatever was flagged at the last show is cleared on every hide, bound or not, so no module
    // keeps its pin hidden after its panel closed.
    if (!visible) {
        if (const std::shared_ptr<EnclosureNeedModule> flagged = _flaggedModule.lock()) {
            flagged->IsHandlingNeed = false;
        }
        _flaggedModule.reset();
        return;
    }
    const std::shared_ptr<world::GameEntity> entity = _enclosureEntity.lock();
    if (entity == nullptr) {
        return;
    }
    // The first module of the panel's need type is flagged and the search ends there. If none
    // matches, nothing is flagged and HandledNeedModule stays null.
    for (EnclosureNeedModule* module : entity->GetModules<EnclosureNeedModule>()) {
        if (module->NeedType() == NeedType()) {
            module->IsHandlingNeed = true;
            _flaggedModule = world::WeakModule(*entity, module);
            return;
        }
    }
}

void EnclosureNeedWidget::ToggleVisible(bool visible) {
    if (visible) {
        for (platform::SceneObject* object : _hideOnShow) {
            if (object == nullptr) {
                continue;
            }
            // try_emplace keeps the state recorded first. On a second show without a hide between,
            // the object is already inactive, and overwriting would store false and leave it
            // hidden after the panel closes.
            _gameObjectActiveStates.try_emplace(object, object->ActiveSelf());
            object->SetActive(false);
        }
    } else {
        // The recorded state is restored instead of a plain true, so an object that was inactive
        // before the show stays inactive. The map holds bare pointers, so the objects have to
        // exist until the hide.
        for (const auto& [object, active] : _gameObjectActiveStates) {
            object->SetActive(active);
        }
        _gameObjectActiveStates.clear();
    }
    if (ContainerAnimator != nullptr) {
        ui::StartRootRoutine(Owner().Graph(), SwitchAnimation(platform::RefTo(*ContainerAnimator), visible));
    }
    FlagNeedModule(visible);
    if (visible) {
        const std::int32_t xp = GetXp();
        if (ProgressBar != nullptr) {
            // Animation is off for the reset alone, so the bar jumps to empty. The fill further
            // down then starts from 0 with the bar's own setting back in force.
            const bool animate = ProgressBar->Animate;
            ProgressBar->Animate = false;
            ProgressBar->CurrentAmount(0);
            ProgressBar->Animate = animate;
        }
        const std::shared_ptr<world::GameEntity> entity = _enclosureEntity.lock();
        if (FocusesOnShow() && entity != nullptr && entity->Spatial() != nullptr && _bus != nullptr) {
            const world::CellSet& cells = entity->Spatial()->OccupiedCells();
            _bus->Publish(world::FocusTransformMessage(_sender, cells.CalcBarycenter(), 0.0f, true, true,
                                                       false, cells.Bounds()));
        }
        if (ProgressBar != nullptr) {
            // The bar counts animals and the label counts XP. With 4 animals of 5 XP each and one
            // already satisfied, the bar stands at 1 of 4 and the label at 5/20.
            ProgressBar->MaxAmount(static_cast<float>(AnimalDataProviders().size()));
            ProgressBar->CurrentAmount(static_cast<float>(GetProgress()));
        }
        _currentXp = GetProgress() * xp;
        SetLabel();
    } else if (_bus != nullptr) {
        // A hide leaves _currentXp and the bar as they are; the next show sets both again.
        _bus->Publish(presentation::UnfocusMessage(_sender));
        _bus->Publish(input::HideAdvisorHintMessage(_sender, std::nullopt, false));
    }
    _visible = visible;
}

platform::Vector3 EnclosureNeedWidget::LabelScreenPosition(bool useUiCamera) const {
    if (_xpLabel == nullptr) {
        return {};
    }
    const platform::Vector2 point = ui::WorldGUIUtils::WorldToScreenPosition(
        Owner().Graph(), _xpLabel->Owner().Position(), "UI_Ingame", useUiCamera);
    return {point.x, point.y, 0.0f};
}

// Expects one call for each newly satisfied animal. Label and bar move on at once, while the XP
// effect is still on its way to the label.
void EnclosureNeedWidget::UpdateNeedProgress(platform::Vector3 position) {
    const std::int32_t xp = GetXp();
    _currentXp += xp;
    SetLabel();
    if (ProgressBar != nullptr) {
        ProgressBar->CurrentAmount(ProgressBar->CurrentAmount() + 1);
    }
    // The start is a world point and has to be converted to the screen, whereas the label's own
    // position serves as the target unconverted.
    const platform::Vector2 from =
        ui::WorldGUIUtils::WorldToScreenPosition(Owner().Graph(), position, "UI_Ingame");
    const platform::Vector3 to = _xpLabel != nullptr ? _xpLabel->Owner().Position() : platform::Vector3{};
    auto effect = std::make_shared<presentation::CollectEffect>(
        "xp_big", platform::Vector3{from.x, from.y, 0.0f}, to, xp, "CollectEffect", false, StepEffectSeconds,
        "", 5, presentation::CollectEffect::DropTypes::None);
    // Only the step that fills the bar starts the finish, once its XP has landed on the label.
    if (ProgressBar != nullptr && ProgressBar->CurrentAmount() >= ProgressBar->MaxAmount()) {
        // The panel may be gone when the effect lands, so the callback holds a scene reference and
        // tests it. With 4 animals, 3 of them satisfied at the show, the first step reaches 4 of 4
        // and gets this callback. Without a bar no finish starts here.
        platform::SceneRef<EnclosureNeedWidget> self = platform::RefTo(*this);
        effect->SetOnDoneCallback([self, xp] {
            if (!self.Destroyed()) {
                self->WaitAndFinish(xp, FinishDelaySeconds);
            }
        });
    }
    if (_bus != nullptr) {
        _bus->Publish(presentation::EffectMessage(_sender, std::move(effect)));
    }
}

void EnclosureNeedWidget::WaitAndFinish(std::int32_t xp, float delay) {
    _finish = StartRoutine(Finish(xp, delay));
}

// The xp argument is just a switch: 0 skips the payout effects, while the amounts come from
// _currentXp as it stands after the delay. The particle burst and the commit follow in either
// case, also when no animal is left.
platform::Routine EnclosureNeedWidget::Finish(std::int32_t xp, float delay) {
    co_await platform::WaitSeconds(delay);
    // The animals are fetched after the wait because the list holds bare pointers. No further wait
    // follows, so they are not carried over a suspension.
    const std::vector<AnimalDataProvider*> animals = AnimalDataProviders();
    if (xp != 0 && !animals.empty()) {
        AnimalDataProvider& first = *animals.front();
        platform::Vector3 spawn = LabelScreenPosition(true);
        float effectDelay = 0.0f;
        CreateXpCollectEffect(_currentXp, presentation::CollectEffect::DropTypes::None, spawn, effectDelay);
        const std::int32_t eventXp =
            _xpBonuses != nullptr ? _xpBonuses->GetAnimalNeedBonusXp(_currentXp, first.Template(), NeedType())
                                  : 0;
        // The bonus can reach 1 only through _xpBonuses, so the service is known to be present
        // inside this block.
        if (eventXp >= 1) {
            CreateXpCollectEffect(eventXp, presentation::CollectEffect::DropTypes::Event, spawn, effectDelay);
            const std::int32_t percent = _xpBonuses->GetAnimalNeedBonusPercent(first.Template(), NeedType());
            world::Cell centre;
            if (const auto entity = _enclosureEntity.lock();
                entity != nullptr && entity->Spatial() != nullptr) {
                centre = entity->Spatial()->OccupiedCells().CenterCell();
            }
            if (_bus != nullptr) {
                _bus->Publish(park::ShowTextEffectMessageMessage(
                    _sender,
                    content::Loca::Get("xp_event_bonus_texteffect", "percent", std::to_string(percent)),
                    {0.8f, 0.32f, 0.94f, 1.0f}, centre, "", false));
            }
        }
        // The event bonus joins the base for the bonuses below. With 20 XP and an event bonus of
        // 4, the park and premium bonuses are both worked out from 24; the park bonus itself is
        // not added to that base.
        _currentXp += eventXp;
        if (first.IsInNativePark()) {
            const std::int32_t parkXp = first.GetParkXpBonus(_currentXp);
            if (parkXp >= 1) {
                CreateXpCollectEffect(parkXp, presentation::CollectEffect::DropTypes::Park, spawn,
                                      effectDelay);
            }
        }
        if (_xpBonuses != nullptr) {
            const EnclosureDataProvider* enclosure = Enclosure();
            const std::optional<std::int32_t> percent =
                enclosure != nullptr ? _xpBonuses->PremiumNeedXpPercent(enclosure->EnclosureType())
                                     : std::nullopt;
            if (percent) {
                // GetBonusOnly is given the total percentage, so a premium bonus of 50 percent is
                // passed as 150.
                const std::int32_t premiumXp = kernel::PercentUtil::GetBonusOnly(_currentXp, *percent + 100);
                if (premiumXp >= 1) {
                    CreateXpCollectEffect(premiumXp, presentation::CollectEffect::DropTypes::PremiumAccount,
                                          spawn, effectDelay);
                }
            }
        }
    }
    if (_bus != nullptr) {
        platform::Vector3 at;
        if (_xpLabel != nullptr && _xpLabel->Owner().Parent() != nullptr) {
            at = _xpLabel->Owner().Parent()->Position();
        }
        _bus->Publish(presentation::EffectMessage(
            _sender, std::make_shared<presentation::ParticleEffect>(
                         at, platform::Vector3{}, "PinClickedParticleEffectBig", platform::Vector3{},
                         platform::Vector3{}, nullptr, platform::Vector3{})));
    }
    // The commit comes last, so the steps above have read the enclosure and _currentXp before the
    // mode ends.
    if (_inputManager != nullptr) {
        _inputManager->StopInputMode(kernel::InputModeStop::Commit);
    }
}

// spawn and delay are advanced for the caller, which fans out a series: three effects start at x,
// x + 250 and x + 500 after 0, 0.1 and 0.2 seconds. Without a HUD the target stays at the origin.
void EnclosureNeedWidget::CreateXpCollectEffect(std::int32_t xp,
                                                presentation::CollectEffect::DropTypes dropType,
                                                platform::Vector3& spawn, float& delay) {
    platform::Vector3 target;
    if (const ui::HUDWidget* hud = ui::HUDWidget::Instance(Owner().Graph())) {
        const server::ScreenPoint point = hud->XpTargetPosition();
        target = {point.X, point.Y, 0.0f};
    }
    auto effect = std::make_shared<presentation::CollectEffect>("xp_big", spawn, target, xp, "CollectEffect",
                                                                false, FinishEffectSeconds, "", 5, dropType);
    spawn.x += FinishEffectSpacing;
    if (_bus != nullptr) {
        // Started on the root, because an effect that still waits for its delay would otherwise
        // depend on a panel that the commit may close.
        ui::StartRootRoutine(Owner().Graph(), PublishLater(_bus, _sender, std::move(effect), delay));
    }
    delay += FinishEffectInterval;
}

// Uses its own start point and delay, so it does not shift the series of a finish, and it leaves
// _currentXp untouched.
void EnclosureNeedWidget::FlyXpToHud(std::int32_t xp) {
    platform::Vector3 spawn = LabelScreenPosition(true);
    float delay = 0.0f;
    CreateXpCollectEffect(xp, presentation::CollectEffect::DropTypes::None, spawn, delay);
}

void EnclosureNeedWidget::PlayParticleEffects() {
    for (platform::ParticleSystem* particles :
         Owner().GetComponentsInChildren<platform::ParticleSystem>(true)) {
        particles->Play(true);
    }
}

} // namespace mirelon::features
