/*
 * Decides when an enclosure's cleaning, feeding or playing need is due, raises it on the animals
 * with a pin, and lays it to rest once it is met. The due time is kept in the enclosure's record
 * and compared with the clock on every tick by UpdateSimulation; ResetNeed moves it forward again.
 * SetNeedActive is the single gate for the active flag, so the change message, the footprints and
 * the siblings' refresh all hang on it. Pin clicks come in through CommitPinAction, which opens
 * the need's panel or collects stored XP. The three subclasses supply the record field, the pin
 * and the panel message.
 */
#include "features/enclosures/EnclosureNeedModule.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureNeedMessages.h"
#include "features/enclosures/EnclosureObjectNeedModule.h"
#include "features/enclosures/FootPrints.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "movement/IActorController.h"
#include "movement/IAnimator.h"
#include "movement/PathNetwork.h"
#include "movement/agents/AgentModule.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "platform/loop/Routine.h"
#include "platform/loop/RoutineHost.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/BorderModule.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/PinMessages.h"

#include <algorithm>
#include <string>

namespace mirelon::features {

namespace {

// The text goes into pin names and, in lower case, into icon names as well as logs, so changing a
// word here also changes which icon is asked for. A value outside the three cases gives "?".
const char* NeedName(park::AnimalNeedType type) {
    switch (type) {
    case park::AnimalNeedType::Care:
        return "Care";
    case park::AnimalNeedType::Food:
        return "Food";
    case park::AnimalNeedType::Play:
        return "Play";
    }
    return "?";
}

// Builds the pin from the need's name: Food gives the type "NeedPinFood" and the icon
// "icon_need_food".
world::PinConfig NeedPin(park::AnimalNeedType type, world::PinBaseType base, std::int32_t depth) {
    world::PinConfig pin(std::string("NeedPin") + NeedName(type), base);
    std::string lower = NeedName(type);
    // The lambda takes unsigned char because tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    pin.IconName = "icon_need_" + lower;
    pin.Depth = depth;
    pin.ClickOnPress = true;
    return pin;
}

// For log lines only; an enclosure without an instance id is logged as "?".
std::string EnclosureIdOf(const EnclosureDataProvider& data) {
    return std::string(data.Data().InstanceId.Value().value_or("?"));
}

// Runs detached from the module, which may be destroyed during the two waits. The weak pointer is
// therefore tested before the raw module pointer is touched, and the order of the two conditions
// must stay.
platform::Routine RefreshAfterTwoFrameEnds(std::weak_ptr<bool> alive, EnclosureNeedModule* module) {
    co_await platform::EndOfFrame();
    co_await platform::EndOfFrame();
    if (alive.expired() || module->Owner() == nullptr) {
        co_return;
    }
    // A sibling whose state changes here starts a refresh of its own. The rounds die out because
    // SetNeedActive ignores a value that is already set.
    for (EnclosureNeedModule* sibling : module->Owner()->GetModules<EnclosureNeedModule>()) {
        if (sibling != module) {
            sibling->UpdateSimulation();
        }
    }
}

} // namespace

// The first entry wins if a species lists the need twice. The result points into the species' own
// list, so callers read it at once and don't keep it.
const park::AnimalNeedInfo* NeedInfoOf(const AnimalDataProvider& animal, park::AnimalNeedType need) {
    for (const park::AnimalNeedInfo& info : animal.Template().NeedsInfo) {
        if (info.NeedType == need) {
            return &info;
        }
    }
    return nullptr;
}

// NeedType() is still pure virtual while this constructor runs, so the pin gets a neutral config
// here and each subclass assigns its own in its constructor body.
EnclosureNeedModule::EnclosureNeedModule(EnclosureDataProvider& dataProvider,
                                         EnclosureContainerModule& container, Services services)
    : _needPinConfig("NeedPin", world::PinBaseType::StandardPin), _services(std::move(services)),
      _dataProvider(dataProvider), _container(container) {
    // The handler captures this, so the subscription must end before the module does; Dispose
    // drops the token.
    _subToken = _services.Bus.Subscribe<kernel::HideLoadingScreenMessage>(
        [this](const kernel::HideLoadingScreenMessage& message) {
            if (!message.FromFriend()) {
                return;
            }
            // Set before SetNeedActive so that the announcement it causes is marked silent. If the
            // need was already inactive nothing is announced, and the flag waits for the next
            // change, which is then the silent one.
            _returnFromFriend = true;
            SetNeedActive(false);
        });
}

EnclosureNeedModule::~EnclosureNeedModule() = default;

void EnclosureNeedModule::Dispose() {
    _subToken.Dispose();
}

const std::optional<kernel::EpochTime>& EnclosureNeedModule::DueTime() const {
    return DueField();
}

// An empty due time means that no need is scheduled. With 1 second left the need is not yet due;
// at 0 or with the time already past it is.
bool EnclosureNeedModule::HasNeed() const {
    const std::optional<kernel::EpochTime>& due = DueField();
    return due.has_value() && _services.Clock != nullptr && due->GetRemainingSeconds(*_services.Clock) < 1;
}

// DueField returns a reference into the enclosure's record, so this writes the record itself; an
// empty time unschedules the need. The active flag and the pin are left for the next tick.
void EnclosureNeedModule::SetNeed(std::optional<kernel::EpochTime> time) {
    DueField() = time;
}

// The flag is stored before the hook runs because OnNeedActiveChanged reads it. Setting the same
// value again does nothing, which keeps repeated ticks from announcing a change twice.
void EnclosureNeedModule::SetNeedActive(bool value) {
    if (_needActive == value) {
        return;
    }
    _needActive = value;
    OnNeedActiveChanged();
}

// The given animal only decides the next due time; calming covers every animal in the enclosure.
// With null, no clock or a species without the need the old due time stays, so a need that is
// still due can be raised again by a later tick.
void EnclosureNeedModule::ResetNeed(AnimalDataProvider* animal) {
    if (animal != nullptr && _services.Clock != nullptr) {
        if (const park::AnimalNeedInfo* info = NeedInfoOf(*animal, NeedType())) {
            SetNeed(kernel::EpochTime::FromDelta(info->Duration, *_services.Clock));
        }
    }
    // Animators are touched only when the container reports the animals' visuals ready; the need
    // itself is cleared either way.
    const bool viewsReady = _container.CheckAnimalVisualsState();
    for (AnimalDataProvider* held : _container.GetContainedModules<AnimalDataProvider>()) {
        held->NeedFulfilledInMinigame = false;
        world::GameEntity* entity = held->Owner();
        auto* agent = entity != nullptr ? entity->GetModule<movement::AgentModule>() : nullptr;
        // An animal without an agent has only its minigame flag cleared; the rest needs the
        // agent's controller and minigame state.
        if (agent == nullptr) {
            continue;
        }
        movement::IActorController* controller = agent->Controller();
        if (controller != nullptr && controller->Animator() != nullptr && viewsReady) {
            controller->Animator()->SetBool("Sad", false);
        }
        held->ToggleNeed(NeedType(), false, agent->MinigameInProgress());
    }
    // Called directly because SetNeedActive returns early when the need was never marked active.
    HideNeedPin();
    SetNeedActive(false);
}

// This overload and the one without arguments both end in the virtual pointer version, so the
// cleaning module's footprint removal also runs for them.
void EnclosureNeedModule::ResetNeed(world::GameEntity& animal) {
    ResetNeed(animal.GetModule<AnimalDataProvider>());
}

void EnclosureNeedModule::ResetNeed() {
    const std::vector<AnimalDataProvider*> animals = _container.GetContainedModules<AnimalDataProvider>();
    ResetNeed(animals.empty() ? nullptr : animals.front());
}

// Each pass writes the due time again, so the last animal whose species lists the need decides the
// next one. In an empty enclosure nothing is reset, yet the input mode and the panel are still
// closed.
void EnclosureNeedModule::Accelerate() {
    for (AnimalDataProvider* animal : _container.GetContainedModules<AnimalDataProvider>()) {
        ResetNeed(animal);
    }
    if (kernel::IInputManager* input = _services.Input.Get()) {
        input->StopInputMode(kernel::InputModeStop::Cancel);
    }
    PublishInterface(false);
}

void EnclosureNeedModule::AdvanceSimulation(world::ParkState& /*state*/) {
    UpdateSimulation();
}

// The order of the checks matters: first lower a need that is no longer due, then keep an active
// one's pin up, then offer a new one to the objects, and only then raise it. Each early return
// leaves the state ready for the next tick to try again.
void EnclosureNeedModule::UpdateSimulation() {
    // Visuals that aren't ready count like a need that isn't due: an active need is lowered, and
    // raised again once they are ready.
    if (!HasNeed() || !_container.CheckAnimalVisualsState()) {
        if (_needActive) {
            HideNeedPin();
            SetNeedActive(false);
        }
        return;
    }
    // An active need is not offered to the objects again. Showing the pin on each tick brings it
    // back after a panel that hid it has closed.
    if (_needActive) {
        if (!IsHandlingNeed && _services.Pins != nullptr) {
            _services.Pins->ShowPin(_needPinConfig);
        }
        return;
    }
    world::GameEntity* owner = Owner();
    if (owner == nullptr || owner->EntityComponent() == nullptr) {
        return;
    }
    const std::vector<AnimalDataProvider*> animals = _container.GetContainedModules<AnimalDataProvider>();
    if (animals.empty()) {
        return;
    }
    // One finished animal is enough to go on; the need waits only while every animal is under
    // construction. An animal without an entity or construction module counts as finished.
    const bool allBuilding =
        std::all_of(animals.begin(), animals.end(), [](const AnimalDataProvider* animal) {
            const world::GameEntity* entity = animal->Owner();
            const auto* construction =
                entity != nullptr ? entity->GetModule<world::IConstructionStateModule>() : nullptr;
            return construction != nullptr && construction->UnderConstruction();
        });
    // The objects are asked before any animal is toggled, so a need met by one of them never shows
    // on the animals.
    if (allBuilding || TryHandleByNeedHandler()) {
        return;
    }
    // Done before the XP check, so the animals show their need even while stored XP holds the pin
    // back.
    for (AnimalDataProvider* animal : animals) {
        const auto* agent =
            animal->Owner() != nullptr ? animal->Owner()->GetModule<movement::AgentModule>() : nullptr;
        animal->ToggleNeed(NeedType(), true, agent != nullptr && agent->MinigameInProgress());
    }
    // Only XP stored for this same need blocks the pin. The active flag stays false meanwhile, so
    // the whole path runs again each tick and the pin appears on the first one after the XP is
    // collected.
    for (const IEnclosureNeedXpHolder* holder : XpStack()) {
        if (holder->NeedType() == NeedType()) {
            if (!_heldByXp) {
                platform::EngineLog::Info("[EnclosureNeeds] enclosure " + EnclosureIdOf(_dataProvider) +
                                          ": the " + NeedName(NeedType()) +
                                          " need is due but held back: an object holds " +
                                          std::to_string(holder->Xp()) + " uncollected XP; no pin");
            }
            _heldByXp = true;
            return;
        }
    }
    _heldByXp = false;
    if (_services.Pins != nullptr) {
        _services.Pins->ShowPin(_needPinConfig);
    }
    platform::EngineLog::Info("[EnclosureNeeds] enclosure " + EnclosureIdOf(_dataProvider) + ": the " +
                              NeedName(NeedType()) + " need fell due; pin " + _needPinConfig.PinType +
                              " shown");
    // Comes last, since it announces the change and, for cleaning, lays out the footprints.
    SetNeedActive(true);
}

// Stops at the first object that meets the need, so no second one is used up for it.
// EnclosureObjectNeedModule objects are asked before the other handlers.
bool EnclosureNeedModule::TryHandleByNeedHandler() {
    for (EnclosureObjectNeedModule* object : _container.GetContainedModules<EnclosureObjectNeedModule>()) {
        if (object->HandleEnclosureNeed(*this)) {
            return true;
        }
    }
    for (IEnclosureNeedHandler* handler : _container.GetContainedModules<IEnclosureNeedHandler>()) {
        if (handler->HandleEnclosureNeed(*this)) {
            return true;
        }
    }
    return false;
}

std::vector<IEnclosureNeedXpHolder*> EnclosureNeedModule::XpStack() const {
    std::vector<IEnclosureNeedXpHolder*> stack;
    for (IEnclosureNeedXpHolder* holder : _container.GetContainedModules<IEnclosureNeedXpHolder>()) {
        if (holder->Xp() > 0) {
            stack.push_back(holder);
        }
    }
    return stack;
}

// The silent mark is good for a single announcement: it is read first and cleared after
// publishing.
void EnclosureNeedModule::OnNeedActiveChanged() {
    const bool silent = _returnFromFriend;
    platform::EngineLog::Info("[EnclosureNeeds] enclosure " + EnclosureIdOf(_dataProvider) + ": " +
                              NeedName(NeedType()) + " need " + (_needActive ? "active" : "inactive") +
                              (silent ? " (silent)" : "") + ", change announced");
    _services.Bus.Publish(EnclosureNeedChangedMessage(_sender, _needActive, NeedType(), _container, silent));
    _returnFromFriend = false;
    RefreshSiblingsLater();
}

void EnclosureNeedModule::RefreshSiblingsLater() {
    if (platform::RoutineHost* host = _services.Routines.Get()) {
        host->Start(RefreshAfterTwoFrameEnds(_alive, this));
    }
}

// Pins are recognised by address, not by content, so the caller must pass the very config object
// that was shown. The other pins are hidden whichever one was clicked.
void EnclosureNeedModule::CommitPinAction(world::PinConfig& pinConfig) {
    if (&pinConfig == &_needPinConfig) {
        HideNeedPin();
        PinClicked();
    }
    CollectStackedXp(pinConfig);
    _services.Bus.Publish(world::HideAllPinsMessage(_sender, _services.Pins));
}

// A click on any stacked holder's pin empties the whole stack, whatever need the XP came from.
// Holders with 5, 0 and 10 XP form a stack of two, and one click collects 15.
bool EnclosureNeedModule::CollectStackedXp(world::PinConfig& pinConfig) {
    const std::vector<IEnclosureNeedXpHolder*> stack = XpStack();
    const bool stacked =
        std::any_of(stack.begin(), stack.end(),
                    [&pinConfig](IEnclosureNeedXpHolder* holder) { return &pinConfig == &holder->XpPin(); });
    if (!stacked) {
        return false;
    }
    std::int32_t collected = 0;
    for (IEnclosureNeedXpHolder* holder : stack) {
        // Read before CollectXp, which may empty the holder. The stack is a local list, so it
        // keeps its entries while they are being collected.
        collected += holder->Xp();
        holder->CollectXp();
        holder->UpdatePins();
    }
    if (_services.Pins != nullptr) {
        _services.Pins->HidePin(stack.front()->XpPin());
    }
    platform::EngineLog::Info("[EnclosureNeeds] enclosure " + EnclosureIdOf(_dataProvider) +
                              ": one XP pin click collected " + std::to_string(collected) + " stored XP of " +
                              std::to_string(stack.size()) + " objects");
    return true;
}

void EnclosureNeedModule::HideNeedPin() {
    if (_services.Pins != nullptr) {
        _services.Pins->HidePin(_needPinConfig);
    }
}

// The need may have been met between showing the pin and the click; the click then opens no panel
// and plays no sound.
bool EnclosureNeedModule::PinStillDue() {
    if (HasNeed()) {
        return true;
    }
    HideNeedPin();
    return false;
}

void EnclosureNeedModule::PlayPinSound(bool careStyle) {
    server::ISoundManager* sounds = _services.Sounds.Get();
    if (sounds == nullptr) {
        return;
    }
    if (careStyle) {
        sounds->PlaySound(PinSound, server::SoundType::SFX, 0.1f, true);
    } else {
        sounds->PlaySound(PinSound, server::SoundType::SFX);
    }
}

// Cleaning

EnclosureCareModule::EnclosureCareModule(EnclosureDataProvider& dataProvider,
                                         EnclosureContainerModule& container, Services services)
    : EnclosureNeedModule(dataProvider, container, std::move(services)) {
    _needPinConfig = world::PinConfig("NeedPinCare", world::PinBaseType::EnclosureCarePin);
    _needPinConfig.IconName = "clean_enclosure_2";
    _needPinConfig.Depth = 0;
    _needPinConfig.RemoveOnClick = false;
    _needPinConfig.ClickOnPress = true;
}

std::optional<kernel::EpochTime>& EnclosureCareModule::DueField() const {
    return DataProvider().Data().CareTime;
}

// The base reset runs first, then the footprints go. Accelerate calls this once per animal, so
// receivers must cope with repeated despawn messages.
void EnclosureCareModule::ResetNeed(AnimalDataProvider* animal) {
    EnclosureNeedModule::ResetNeed(animal);
    world::GameEntity* owner = Owner();
    _services.Bus.Publish(DespawnFootPrintsMessage(_sender, owner != nullptr ? owner->shared_from_this()
                                                                             : world::GameEntityPtr()));
    SpawnedFootPrintCells.clear();
}

// The base announces the change before any footprints are laid. Only a raised need acts here;
// ResetNeed clears the cells when the need is met.
void EnclosureCareModule::OnNeedActiveChanged() {
    EnclosureNeedModule::OnNeedActiveChanged();
    world::GameEntity* owner = Owner();
    if (!NeedActive() || owner == nullptr) {
        return;
    }
    // At least five footprints, otherwise one per animal: 3 animals ask for 5, 8 animals for 8.
    // This is the number asked for, not the length of the cell list.
    SpawnedFootPrints = std::max(5, Container().GetAnimalsCount());
    RemovedFootPrints = 0;
    SpawnedFootPrintCells = ChooseCells(SpawnedFootPrints);
    _services.Bus.Publish(SpawnFootPrintsMessage(_sender, owner->shared_from_this(), SpawnedFootPrintCells));
}

std::vector<world::Cell> EnclosureCareModule::ChooseCells(std::int32_t target) const {
    world::GameEntity* owner = Owner();
    if (owner == nullptr) {
        return {};
    }
    const movement::PathNetwork* network = nullptr;
    const world::IEntityManager* entities = nullptr;
    if (park::IInstanceManager* instances = _services.Instances) {
        park::Instance* instance = instances->GetInstanceByGameEntity(*owner);
        // An enclosure found in no instance falls back to the current one, which is asked for only
        // when a current entity manager exists.
        if (instance == nullptr && instances->CurrentEntityManager() != nullptr) {
            instance = &instances->Current();
        }
        if (instance != nullptr) {
            network = dynamic_cast<const movement::PathNetwork*>(&instance->PathNetwork());
            entities = &instance->EntityManager();
        }
    }
    std::vector<world::Cell> inner;
    if (auto* border = owner->GetModule<world::BorderModule>()) {
        // Brings the border up to date before its inner cells are copied, so the footprints follow
        // the enclosure's present shape.
        border->ValidateChunk();
        inner.assign(border->InnerCells().begin(), border->InnerCells().end());
    }
    return ChooseFootPrintCells(FootPrintCandidates(*owner, network, entities), inner, target,
                                _services.Draw);
}

std::int32_t EnclosureCareModule::Draw(std::int32_t n) const {
    return _services.Draw && n > 0 ? _services.Draw(n) : 0;
}

// Only counts and announces; wiping the last footprint does not reset the need here.
void EnclosureCareModule::OnFootPrintRemoved(world::Vector3 position) {
    ++RemovedFootPrints;
    _services.Bus.Publish(FootPrintRemovedMessage(_sender, position));
}

void EnclosureCareModule::PinClicked() {
    if (!PinStillDue()) {
        return;
    }
    PlayPinSound(true);
    PublishInterface(true);
}

void EnclosureCareModule::PublishInterface(bool show) {
    _services.Bus.Publish(kernel::ToggleCareInterfaceMessage(_sender, Owner(), show));
}

// Feeding

EnclosureFeedModule::EnclosureFeedModule(EnclosureDataProvider& dataProvider,
                                         EnclosureContainerModule& container, Services services)
    : EnclosureNeedModule(dataProvider, container, std::move(services)) {
    _needPinConfig = NeedPin(park::AnimalNeedType::Food, world::PinBaseType::StandardPin, 1);
}

std::optional<kernel::EpochTime>& EnclosureFeedModule::DueField() const {
    return DataProvider().Data().FoodTime;
}

void EnclosureFeedModule::PinClicked() {
    if (!PinStillDue()) {
        return;
    }
    PlayPinSound(false);
    PublishInterface(true);
}

// The trough flag is worked out for closing messages too.
void EnclosureFeedModule::PublishInterface(bool show) {
    // A trough in the enclosure is charged in place of feeding the animals.
    bool trough = false;
    for (const park::ParkObjectDataProvider* held :
         Container().GetContainedModules<park::ParkObjectDataProvider>()) {
        // Objects with another kind of template give null and are passed over; one object of the
        // Feeding type is enough.
        const auto* object = dynamic_cast<const park::VOEnclosureObjectTemplate*>(&held->Template());
        trough = trough || (object != nullptr && object->Type == park::EnclosureObjectTypes::Feeding);
    }
    _services.Bus.Publish(kernel::ToggleFeedInterfaceMessage(_sender, show, Owner(), trough));
}

// Playing

EnclosurePlayModule::EnclosurePlayModule(EnclosureDataProvider& dataProvider,
                                         EnclosureContainerModule& container, Services services)
    : EnclosureNeedModule(dataProvider, container, std::move(services)) {
    // Cleaning, feeding and playing use the pin depths 0, 1 and 2, so no two needs of an enclosure
    // share one.
    _needPinConfig = NeedPin(park::AnimalNeedType::Play, world::PinBaseType::StandardPin, 2);
}

std::optional<kernel::EpochTime>& EnclosurePlayModule::DueField() const {
    return DataProvider().Data().PlayTime;
}

void EnclosurePlayModule::PinClicked() {
    if (!PinStillDue()) {
        return;
    }
    PlayPinSound(false);
    PublishInterface(true);
}

void EnclosurePlayModule::PublishInterface(bool show) {
    _services.Bus.Publish(kernel::TogglePlayInterfaceMessage(_sender, Owner(), show));
}

} // namespace mirelon::features
