/*
 * Runs the play minigame of an enclosure. A toggle message opens the panel, which spawns a toy,
 * starts the input mode and sends the animals after the toy. The mode turns presses and clicks
 * into kicks and announces them over the message bus; the panel hears this, counts the kick,
 * advances the progress and routes the animals to the toy's new cell. Both sides rely on the toy's
 * target cell, so it has to be chosen before a kick is announced. Hiding the panel destroys the
 * toy and settles whether the need stays due.
 */
#include "features/enclosures/play/EnclosurePlayWidget.h"

#include "content/localisation/Loca.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureNeedCommands.h"
#include "features/enclosures/EnclosureNeedMessages.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "features/enclosures/play/SheepToy.h"
#include "input/hints/AdvisorHintMessages.h"
#include "input/modes/InputManager.h"
#include "input/placement/PlacementZoom.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "movement/IActorController.h"
#include "movement/IAnimator.h"
#include "movement/Path.h"
#include "movement/PathNetwork.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/FollowPathJob.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/records/AnimalNeedType.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/camera/CameraMessages.h"
#include "presentation/effects/Effects.h"
#include "presentation/effects/IEffect.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/ISoundManager.h"
#include "server/seams/Settings.h"
#include "server/wallet/IPaymentManager.h"
#include "ui/pins/PinUIRenderManager.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/windows/EndHighlightMessage.h"
#include "ui/windows/StartHighlightMessage.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/grid/CellExtensions.h"

#include <cmath>

namespace mirelon::features {
namespace {

constexpr const char* Tag = "[Playing] ";

// The cast gives null for a null handle as well as for a handle of another type, so one check
// covers both cases.
world::GameEntity* EntityOf(kernel::IEntityHandle* handle) {
    return dynamic_cast<world::GameEntity*>(handle);
}

EnclosurePlayModule* PlayModuleOf(const world::GameEntity* entity) {
    return entity != nullptr ? entity->GetModule<EnclosurePlayModule>() : nullptr;
}

std::vector<AnimalDataProvider*> AnimalsIn(world::GameEntity& enclosure) {
    auto* container = enclosure.GetModule<EnclosureContainerModule>();
    return container != nullptr ? container->GetContainedModules<AnimalDataProvider>()
                                : std::vector<AnimalDataProvider*>{};
}

// Follows the chain from animal to entity, agent, controller and animator. A gap at any link gives
// null, which the callers take as an animal with nothing to animate.
movement::IAnimator* AnimatorOf(AnimalDataProvider& animal) {
    world::GameEntity* entity = animal.Owner();
    auto* agent = entity != nullptr ? entity->GetModule<movement::AgentModule>() : nullptr;
    movement::IActorController* actor = agent != nullptr ? agent->Controller() : nullptr;
    return actor != nullptr ? actor->Animator() : nullptr;
}

void Cheer(AnimalDataProvider& animal) {
    if (movement::IAnimator* animator = AnimatorOf(animal)) {
        animator->SetBool("Sad", false);
        animator->SetTrigger("Happy");
    }
}

// Looks the service up at each call instead of keeping a pointer to it; null when there is no
// locator.
template <class T> T* FromLocator() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

// The using declaration gives ShowConfirmationPopup public access here, so that the panel can open
// the popup on the request itself.
class PlayAcceleration : public AccelerateEnclosurePlayRequest {
public:
    using AccelerateEnclosurePlayRequest::AccelerateEnclosurePlayRequest;
    using AccelerateEnclosurePlayRequest::ShowConfirmationPopup;
};

} // namespace

// --- EnclosurePlayInputMode ---

EnclosurePlayInputMode::EnclosurePlayInputMode(kernel::IMessageBus* messageBus, SheepToyComponent& toy,
                                               server::ISoundManager* soundManager)
    : _messageBus(messageBus), _sheepToy(platform::RefTo(toy)), _soundManager(soundManager) {
    // The enclosure is held weakly and the toy through a scene reference, so the mode has to look
    // both up again at each use and cope with their absence.
    if (EnclosureDataProvider* enclosure = toy.Enclosure(); enclosure != nullptr && enclosure->Owner()) {
        _enclosure = enclosure->Owner()->weak_from_this();
    }
    SetPinsShown(false);
}

// The container belongs to the pin manager, not to the mode, so hiding it in the constructor has
// to be matched by a commit or a cancel, both of which show it again.
void EnclosurePlayInputMode::SetPinsShown(bool shown) {
    if (auto* pins = ui::PinUIRenderManager::Instance()) {
        if (pins->PinContainer != nullptr) {
            pins->PinContainer->SetActive(shown);
        }
    }
}

EnclosurePlayModule* EnclosurePlayInputMode::PlayModule() const {
    const std::shared_ptr<world::GameEntity> entity = _enclosure.lock();
    return PlayModuleOf(entity.get());
}

bool EnclosurePlayInputMode::IsHotZone(input::Cell cell) {
    const SheepToyComponent* toy = _sheepToy.Get();
    if (toy == nullptr) {
        return false;
    }
    const platform::Vector3 a = toy->Owner().Position();
    const platform::Vector3 b = world::CellExtensions::ToWorldPos(cell);
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz <= HotZoneSqr;
}

void EnclosurePlayInputMode::SetDown(bool down, input::Cell cell, bool, bool) {
    if (down) {
        // A press outside the zone clears the cell, so that a leftover from an earlier swipe
        // cannot turn this release into a kick.
        _referenceCell = IsHotZone(cell) ? std::optional<input::Cell>(cell) : std::nullopt;
        return;
    }
    // Releasing over the pressed cell gives a zero vector, which ClickSheepToy answers with a
    // random cell. The reference cell stays set on purpose: OnClicked reads it to tell that this
    // gesture has kicked already.
    if (_referenceCell) {
        ClickSheepToy(world::CellExtensions::ToWorldPos(cell) -
                      world::CellExtensions::ToWorldPos(*_referenceCell));
    }
}

void EnclosurePlayInputMode::OnClicked(input::Cell) {
    // A release near the toy has kicked already.
    if (_referenceCell) {
        _referenceCell.reset();
    } else {
        ClickSheepToy({});
    }
    if (_soundManager != nullptr) {
        _soundManager->PlaySound(KickSound, server::SoundType::SFX);
    }
}

void EnclosurePlayInputMode::ClickSheepToy(platform::Vector3 direction) {
    SheepToyComponent* toy = _sheepToy.Get();
    if (toy == nullptr) {
        return;
    }
    // Tested against a tiny threshold rather than zero, as so short a vector gives no usable
    // heading.
    const float lengthSqr = direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
    if (lengthSqr < 1e-10f) {
        toy->FindRandomFreeCell();
    } else {
        toy->FindCellInDirection(direction);
    }
    toy->MoveToTarget();
    // Without a target cell there is no effect to place, yet the kick is still announced below and
    // counts as a play.
    if (toy->TargetCell) {
        if (auto* bus = FromLocator<kernel::IMessageBus>()) {
            bus->Publish(presentation::EffectMessage(
                _sender, std::make_shared<presentation::ParticleEffect>(
                             world::CellExtensions::ToWorldPos(*toy->TargetCell), platform::Vector3{},
                             KickEffect, platform::Vector3{0.0f, 0.1f, 0.0f}, platform::Vector3{}, nullptr,
                             platform::Vector3{1.0f, 1.0f, 1.0f})));
        }
    }
    // Announced last, because the panel's handler reads the toy's target cell to route the
    // animals. The message names the enclosure's first animal, or null when the enclosure is empty
    // or gone.
    if (_messageBus != nullptr) {
        AnimalDataProvider* first = nullptr;
        if (const std::shared_ptr<world::GameEntity> entity = _enclosure.lock()) {
            const std::vector<AnimalDataProvider*> animals = AnimalsIn(*entity);
            first = animals.empty() ? nullptr : animals.front();
        }
        _messageBus->Publish(AnimalPlayedMessage(_sender, first));
    }
}

void EnclosurePlayInputMode::CommitInternal() {
    _running = false;
    EnclosurePlayModule* play = PlayModule();
    const std::shared_ptr<world::GameEntity> entity = _enclosure.lock();
    auto* enclosure = entity != nullptr ? entity->GetModule<EnclosureDataProvider>() : nullptr;
    // With no need due, or with the enclosure gone, nothing is sent, but the pins still come back
    // below.
    if (play != nullptr && enclosure != nullptr && play->HasNeed()) {
        play->HideNeedPin();
        const server::CommandResult result = std::make_shared<EnclosurePlayCommand>(*enclosure)->Execute();
        platform::EngineLog::Info(std::string(Tag) + "three kicks: playWithAnimals " +
                                  (result.Ok() ? std::string("sent") : "refused: " + result.Reason()));
    }
    SetPinsShown(true);
}

void EnclosurePlayInputMode::CancelInternal() {
    _running = false;
    SetPinsShown(true);
}

// --- EnclosurePlayWidget ---

EnclosurePlayWidget::~EnclosurePlayWidget() {
    // The switchboard must never call a mode that has gone.
    if (_mode != nullptr && _mode->Running()) {
        if (auto* input = dynamic_cast<input::InputManager*>(_inputManager)) {
            input->ForgetInputMode(*_mode);
        }
    }
}

void EnclosurePlayWidget::OnAwake() {
    EnclosureNeedWidget::OnAwake();
    PublishOperation("OnCancel", [this](const ui::BinderParameters&) { OnCancel(); });
    PublishOperation("Accelerate", [this](const ui::BinderParameters&) { Accelerate(); });
}

void EnclosurePlayWidget::Init() {
    EnclosureNeedWidget::Init();
    if (_bus == nullptr) {
        return;
    }
    // Both handlers capture this panel, so the subscriptions are registered for cleanup and must
    // not outlive it. Without a bus the panel neither opens by message nor counts kicks.
    AddSubscribtionForCleanup(_bus->Subscribe<kernel::TogglePlayInterfaceMessage>(
        [this](const kernel::TogglePlayInterfaceMessage& m) { OnToggleInterface(m); }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<AnimalPlayedMessage>([this](const AnimalPlayedMessage& m) { OnPlayed(m); }));
}

EnclosurePlayModule* EnclosurePlayWidget::PlayModule() const {
    const EnclosureDataProvider* enclosure = Enclosure();
    return PlayModuleOf(enclosure != nullptr ? enclosure->Owner() : nullptr);
}

void EnclosurePlayWidget::OnToggleInterface(const kernel::TogglePlayInterfaceMessage& message) {
    world::GameEntity* target = EntityOf(message.Enclosure());
    const EnclosureDataProvider* shown = Enclosure();
    // A hide request that names an enclosure closes the panel only if that enclosure is the one
    // shown, matched by id; a request for another one leaves the running game alone. Show
    // requests, and hide requests that name none, go on to the lines below.
    if (IsVisible() && !message.Show() && target != nullptr && shown != nullptr) {
        const auto* named = target->GetModule<EnclosureDataProvider>();
        if (named == nullptr || named->Id() != shown->Id()) {
            return;
        }
        if (_inputManager != nullptr) {
            _inputManager->StopInputMode(kernel::InputModeStop::Cancel);
        }
        ToggleVisible(false);
        return;
    }
    SetEnclosure(target != nullptr ? target->GetModule<EnclosureDataProvider>() : nullptr);
    ToggleVisible(message.Show());
}

// Hiding undoes what showing set up, and both reset the count. On showing, the toy comes first,
// because the input mode is built on it and WalkToToy reads its target cell. An animal's current
// job is cancelled before its new one is added. If no toy could be spawned the panel still opens,
// but no mode starts and no animal is sent walking.
void EnclosurePlayWidget::ToggleVisible(bool visible) {
    EnclosureNeedWidget::ToggleVisible(visible);
    _clicksDone = 0;
    if (!visible) {
        // The pointer has to end while the toy still exists, since its highlight is addressed
        // through the toy's own object.
        EndPointer();
        if (SheepToyComponent* toy = _currentSheepToy.Get()) {
            Owner().Graph().Destroy(toy->Owner());
        }
        _currentSheepToy = {};
        // A missing bar counts as not full, so the need then stays due.
        const bool full = ProgressBar != nullptr && ProgressBar->CurrentAmount() >= ProgressBar->MaxAmount();
        for (AnimalDataProvider* animal : AnimalDataProviders()) {
            if (movement::AgentModule* agent = animal->Owner()->GetModule<movement::AgentModule>()) {
                agent->MinigameInProgress(false);
            }
            // A play left short keeps the need due.
            animal->ToggleNeed(park::AnimalNeedType::Play, !full, false);
        }
        // Reverts the camera only if ZoomAndHint found auto zoom switched on; otherwise the
        // player's own view is left as it is.
        if (_zoomEnabled && _bus != nullptr) {
            _bus->Publish(presentation::ZoomCameraMessage(_sender, presentation::ZoomType::REVERT, 0.7f, true,
                                                          platform::Vector3{}, true));
        }
        _zoomEnabled = false;
        return;
    }
    SheepToyComponent* toy = SpawnSheepToy();
    _currentSheepToy = toy != nullptr ? platform::RefTo(*toy) : platform::SceneRef<SheepToyComponent>{};
    if (toy != nullptr) {
        // The new mode first, so the switchboard still reaches the old one to cancel it.
        auto mode =
            std::make_unique<EnclosurePlayInputMode>(_bus, *toy, FromLocator<server::ISoundManager>());
        // Any manager other than an input::InputManager, or none, fails the cast; the mode is then
        // kept but not started.
        if (auto* input = dynamic_cast<input::InputManager*>(_inputManager)) {
            input->StartInputMode(*mode);
        }
        _mode = std::move(mode);
    }
    if (ProgressBar != nullptr) {
        ProgressBar->MaxAmount(static_cast<float>(Plays));
        ProgressBar->CurrentAmount(0.0f);
    }
    _pointer = StartRoutine(TutorialPointer());
    for (AnimalDataProvider* animal : AnimalDataProviders()) {
        if (movement::IAnimator* animator = AnimatorOf(*animal)) {
            animator->SetBool("Sad", false);
        }
        if (movement::AgentModule* agent = animal->Owner()->GetModule<movement::AgentModule>()) {
            agent->MinigameInProgress(true);
            agent->CancelCurrentJob();
        }
        WalkToToy(*animal);
    }
    ZoomAndHint();
    platform::EngineLog::Info(
        std::string(Tag) + "panel open: " + std::to_string(AnimalDataProviders().size()) +
        " animals chase the " + (toy != nullptr && toy->Height() > 1.0f ? "duck" : "sheep"));
}

// Spawns the duck for enclosures of type "water" and the sheep for the others. Init has to come
// before the search for a free cell, as it tells the toy which enclosure it is in. An object
// without a toy component is destroyed rather than left in the scene.
SheepToyComponent* EnclosurePlayWidget::SpawnSheepToy() {
    EnclosureDataProvider* enclosure = Enclosure();
    if (enclosure == nullptr) {
        return nullptr;
    }
    const std::string& name = enclosure->EnclosureType() == "water" ? _duckToyPrefab : _sheepToyPrefab;
    platform::SceneObject* object = Owner().Graph().Instantiate(name);
    auto* toy = object != nullptr ? object->GetComponentInChildren<SheepToyComponent>(true) : nullptr;
    if (toy == nullptr) {
        platform::EngineLog::Warning(std::string(Tag) + "no toy template \"" + name + "\"");
        if (object != nullptr) {
            Owner().Graph().Destroy(*object);
        }
        return nullptr;
    }
    toy->Init(*enclosure);
    toy->FindRandomFreeCell();
    world::Cell at = toy->TargetCell.value_or(world::Cell());
    // With no free cell the toy is merely placed at the centre of the enclosure's ground.
    // TargetCell stays empty, so WalkToToy sends no animal until a kick finds a cell.
    if (!toy->TargetCell && enclosure->Owner() != nullptr && enclosure->Owner()->Spatial() != nullptr) {
        at = enclosure->Owner()->Spatial()->OccupiedCells().CenterCell();
    }
    object->SetPosition(world::CellExtensions::ToWorldPos(at));
    return toy;
}

// Routes one animal to the toy's target cell, not to the toy's present position, so that it heads
// for where the kick leads even while the toy is still moving.
void EnclosurePlayWidget::WalkToToy(AnimalDataProvider& animal) {
    const SheepToyComponent* toy = _currentSheepToy.Get();
    world::GameEntity* entity = animal.Owner();
    auto* agent = entity != nullptr ? entity->GetModule<movement::AgentModule>() : nullptr;
    if (toy == nullptr || agent == nullptr || !toy->TargetCell) {
        return;
    }
    const world::Vector3 at = animal.ActorPosition();
    // World x and z become the cell's two coordinates with the fraction cut off; the way back adds
    // 0.5 to aim at the middle of a cell. An animal at x 12.8 and z 7.3 starts from cell (12, 7),
    // and a route node (12, 7) becomes the point 12.5, 7.5.
    const world::Cell from = world::Cell::GetCell(static_cast<std::int64_t>(std::trunc(at.x)),
                                                  static_cast<std::int64_t>(std::trunc(at.z)));
    movement::Path path;
    if (auto* instances = FromLocator<park::IInstanceManager>()) {
        park::Instance* instance = instances->GetInstanceByGameEntity(*entity);
        // An entity that belongs to no instance falls back to the current one. Current() returns a
        // reference and cannot report absence, so the entity manager is checked first.
        if (instance == nullptr && instances->CurrentEntityManager() != nullptr) {
            instance = &instances->Current();
        }
        if (auto* network = instance != nullptr
                                ? dynamic_cast<movement::PathNetwork*>(&instance->PathNetwork())
                                : nullptr) {
            for (const movement::RouteNode& node :
                 network->FindPath(from, *toy->TargetCell, movement::PathGroups::Enclosure)) {
                path.JoinFront({static_cast<float>(node.X) + 0.5f, 0.0f, static_cast<float>(node.Y) + 0.5f});
            }
        }
    }
    // The job owns the path for as long as the actor walks it; no route walks an empty one.
    agent->AddBehaviourJob(
        std::make_shared<movement::FollowPathJob>(std::move(path), false, nullptr, nullptr, true), true);
}

void EnclosurePlayWidget::ZoomAndHint() {
    const auto* settings = _serviceLocator->GetService<server::ISettingsManager>();
    const int strength = input::AutoZoomStrength(settings);
    // Kept beyond this call: ToggleVisible reads the flag on hiding to decide whether the camera
    // has to be reverted.
    _zoomEnabled = strength != 0;
    const EnclosureDataProvider* enclosure = Enclosure();
    const world::GameEntity* entity = enclosure != nullptr ? enclosure->Owner() : nullptr;
    if (_bus == nullptr) {
        return;
    }
    // The strength is divided by 3 for the camera, so a setting of 1 gives about 0.33 and 3 gives
    // 1.0.
    if (_zoomEnabled && entity != nullptr && entity->Spatial() != nullptr) {
        _bus->Publish(presentation::ZoomCameraMessage(
            _sender, presentation::ZoomType::FIXEDVALUE, static_cast<float>(strength) / 3.0f, true,
            entity->Spatial()->OccupiedCells().CalcBarycenter(), true));
    }
    const auto record = settings != nullptr ? settings->Settings() : nullptr;
    // Only a settings record that asks for it suppresses the hint; with no record at hand the hint
    // is shown.
    if (record != nullptr && record->HideAdvisorHints()) {
        return;
    }
    if (_advisorContainer != nullptr) {
        _advisorContainer->SetActive(true);
    }
    _bus->Publish(
        input::ShowAdvisorHintMessage(_sender, input::AdvisorHintConfig(Hint, content::Loca::Get(Hint))));
}

// Waits five seconds in steps of one, checking before each step and once after the last whether
// the panel is still visible. A panel that stays closed thus ends the routine at its next step
// instead of after the full wait.
platform::Routine EnclosurePlayWidget::TutorialPointer() {
    for (std::int32_t wait = 0;; ++wait) {
        if (!IsVisible()) {
            co_return;
        }
        if (wait == PointerWaits) {
            break;
        }
        co_await platform::WaitSeconds(PointerWaitSeconds);
    }
    // The toy is fetched only after the wait, as it may have been destroyed meanwhile. A player
    // who has kicked by now needs no pointer.
    const SheepToyComponent* toy = _currentSheepToy.Get();
    if (_clicksDone == 0 && toy != nullptr && toy->OffsetGameObject != nullptr && _bus != nullptr) {
        _bus->Publish(ui::StartHighlightMessage(_sender, toy->OffsetGameObject->Ref(), false, {},
                                                ui::PositionTweenType::ForwardLoop, -1.0f, std::nullopt));
    }
}

// Sent whether or not the highlight was ever started, since the panel keeps no record of that.
void EnclosurePlayWidget::EndPointer() {
    const SheepToyComponent* toy = _currentSheepToy.Get();
    if (toy != nullptr && toy->OffsetGameObject != nullptr && _bus != nullptr) {
        _bus->Publish(ui::EndHighlightMessage(toy->OffsetGameObject->Ref(), _sender, true, std::nullopt));
    }
}

// Relies on _clicksDone already including the present kick. With 5 XP per animal and 2 animals the
// total is 10 and a third is 3 after integer division: kicks one and two give 3 each, and kick
// three gives 10 - 3 * 2 = 4, so the rounding loss is made good. Multiplying before dividing
// matters too, as 5 / 3 * 2 would give a third of only 2.
std::int32_t EnclosurePlayWidget::GetXp() const {
    const std::int32_t third =
        EnclosureNeedWidget::GetXp() * static_cast<std::int32_t>(AnimalDataProviders().size()) / Plays;
    if (_clicksDone <= Plays - 1) {
        return third;
    }
    return GetMaxXp() - third * (_clicksDone - 1);
}

std::int32_t EnclosurePlayWidget::GetMaxXp() const {
    return EnclosureNeedWidget::GetXp() * static_cast<std::int32_t>(AnimalDataProviders().size());
}

// The animal named in the message is not used: while the panel is visible, any play message counts
// as a kick. A fourth kick still ends the pointer but earns nothing, which keeps GetXp within its
// three shares.
void EnclosurePlayWidget::OnPlayed(const AnimalPlayedMessage&) {
    if (!IsVisible()) {
        return;
    }
    EndPointer();
    if (_clicksDone < Plays) {
        const SheepToyComponent* toy = _currentSheepToy.Get();
        UpdateNeedProgress(toy != nullptr ? toy->Owner().Position() : platform::Vector3{});
    }
}

void EnclosurePlayWidget::UpdateNeedProgress(platform::Vector3 position) {
    // Counted before the base method runs, so that GetXp and GetProgress describe this kick to
    // whoever asks during that call. Counted afterwards, the third kick would still be valued at a
    // plain third.
    ++_clicksDone;
    EnclosureNeedWidget::UpdateNeedProgress(position);
    const std::vector<AnimalDataProvider*> animals = AnimalDataProviders();
    for (AnimalDataProvider* animal : animals) {
        if (movement::AgentModule* agent = animal->Owner()->GetModule<movement::AgentModule>()) {
            agent->MinigameInProgress(true);
            // The job under way leads to the toy's previous cell, so it is cancelled and the actor
            // halted before the new route is added.
            agent->CancelCurrentJob();
            if (movement::IActorController* actor = agent->Controller()) {
                actor->StopMove();
            }
        }
        WalkToToy(*animal);
    }
    platform::EngineLog::Info(std::string(Tag) + "kick " + std::to_string(_clicksDone) + " of " +
                              std::to_string(Plays) + ": " + std::to_string(CurrentXp()) + "/" +
                              std::to_string(GetMaxXp()) + " XP");
    // The cheer is kept for a full bar; without a bar the method ends here too.
    if (ProgressBar == nullptr || ProgressBar->CurrentAmount() < ProgressBar->MaxAmount()) {
        return;
    }
    for (AnimalDataProvider* animal : animals) {
        Cheer(*animal);
        animals.front()->PlaySound();
    }
}

void EnclosurePlayWidget::OnCancel() {
    ToggleVisible(false);
    if (_inputManager != nullptr) {
        _inputManager->StopInputMode(kernel::InputModeStop::Cancel);
    }
}

// Pays to complete the play instead of kicking. It does nothing unless the need is due, and
// nothing is bought before the player confirms the popup.
void EnclosurePlayWidget::Accelerate() {
    EnclosurePlayModule* play = PlayModule();
    if (play == nullptr || !play->HasNeed()) {
        return;
    }
    auto request = std::make_shared<PlayAcceleration>(*play);
    // The popup may be answered after the panel has gone, so the callback holds a scene reference
    // and tests it first. Its own copy of the request keeps that object alive until then.
    const platform::SceneRef<EnclosurePlayWidget> self = platform::RefTo(*this);
    request->ShowConfirmationPopup(
        content::Loca::Get("accelerate_play_popup_title"), content::Loca::Get("accelerate_play_popup_text"),
        [self, request] {
            EnclosurePlayWidget* panel = self.Get();
            // The price is checked at the moment of confirmation, since what was affordable when
            // the popup opened may no longer be.
            if (panel == nullptr || !request->ValidatePrice(false) || panel->PaymentManager == nullptr) {
                return;
            }
            panel->PaymentManager->ExecuteRequest(*request);
            // Uses the whole sum rather than GetXp, which would give one kick's share.
            panel->FlyXpToHud(panel->GetMaxXp());
            for (AnimalDataProvider* animal : panel->AnimalDataProviders()) {
                Cheer(*animal);
            }
        },
        "toy_big", "fast_forward", "", nullptr, "alert_button_yes", false, false, "", "", true);
}

park::AnimalNeedType EnclosurePlayWidget::NeedType() const {
    return park::AnimalNeedType::Play;
}

} // namespace mirelon::features
