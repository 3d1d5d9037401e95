/*
 * Gives an animal its behaviour on top of its stored record: gender, youth, needs, looks, movement
 * and the commands that place, update or remove it. The record's AdultTime decides youth: while it
 * is set the animal is a baby, and the render state follows from it. UpdateSimulation retries a
 * sad pose that could not be played and then checks the youth, which asks for BabyWindow once the
 * time is over. Growing up itself is a separate step, a coroutine that clears AdultTime, waits for
 * the adult model and then refreshes view and animations. Missing services or a missing owner
 * mostly turn a method into a no-op or a default value.
 */
#include "features/enclosures/AnimalDataProvider.h"

#include "kernel/messages/Navigate.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/INavigator.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/MirelontasticRandomNumbers.h"
#include "movement/IActorController.h"
#include "movement/IAnimator.h"
#include "movement/Path.h"
#include "movement/actors/BaseActorController.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/FollowPathJob.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IParkManager.h"
#include "park/instances/Instance.h"
#include "park/objects/CreateEntityCommands.h"
#include "park/placement/UpdateEntityCommands.h"
#include "park/records/AnimalNeedType.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/records/VOParkTemplate.h"
#include "park/records/WarehouseProductInfo.h"
#include "platform/core/Log.h"
#include "presentation/SceneVisual.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/AnimalRenderState.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/GameEntityState.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IRenderModule.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/SoundModule.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/seams/IGameEntityView.h"

#include <algorithm>
#include <stdexcept>

namespace mirelon::features {

namespace {

// These are the spellings used in the record. They are compared exactly, so "Male" with a capital
// letter counts as unreadable.
constexpr const char* Male = "male";
constexpr const char* Female = "female";
constexpr const char* HappyAnimation = "Happy";

// Disposal is checked as well as the lock, since a disposed entity can still be locked while
// someone else holds a shared pointer to it.
AnimalDataProvider* AnimalOf(const std::weak_ptr<world::GameEntity>& held) {
    const world::GameEntityPtr entity = held.lock();
    return entity != nullptr && !entity->Disposed() ? entity->GetModule<AnimalDataProvider>() : nullptr;
}

// Cheers the animal of the entity, when it is still there.
void CheerLater(const std::weak_ptr<world::GameEntity>& entityRef) {
    if (const world::GameEntityPtr entity = entityRef.lock()) {
        if (auto* animal = entity->GetModule<AnimalDataProvider>()) {
            // Called from the callbacks of a walking job, so the cheer is added without asking to
            // cancel the job in progress.
            animal->Cheer(false);
        }
    }
}

} // namespace

std::string_view TypeString(AnimalGender gender) {
    return gender == AnimalGender::Male ? Male : Female;
}

// Throws on other text, so a caller with unchecked input must compare first, as GetGender does.
AnimalGender AnimalGenderFromString(std::string_view text) {
    if (text == Male) {
        return AnimalGender::Male;
    }
    if (text == Female) {
        return AnimalGender::Female;
    }
    throw std::invalid_argument("\"" + std::string(text) + "\" is no animal gender");
}

AnimalDataProvider::AnimalDataProvider(park::VOAnimalTemplate& templ, park::VOAnimal& animal,
                                       Services services)
    : TypedParkObjectDataProvider(templ, animal, world::GameEntityTypes::ANIMALS(),
                                  {CreateActionName, UpdateActionName, RemoveActionName}),
      _services(std::move(services)), _activeNeeds{{park::AnimalNeedType::Care, false},
                                                   {park::AnimalNeedType::Food, false},
                                                   {park::AnimalNeedType::Play, false}} {
    // Matched by the decrement in the destructor, so the counter follows the animals constructed
    // here that still exist.
    ++_instanceCount;
    // An animal whose youth ended before it was constructed can ask for its BabyWindow right away,
    // provided the services are already there.
    CheckYouth();
}

AnimalDataProvider::~AnimalDataProvider() {
    --_instanceCount;
}

// The record stores "no enclosure" as an empty string. This method and SetEnclosureInstanceId
// translate between that and an empty optional, so callers need not know the convention.
std::optional<std::string> AnimalDataProvider::EnclosureInstanceId() const {
    if (Data().EnclosureInstanceId.empty()) {
        return std::nullopt;
    }
    return Data().EnclosureInstanceId;
}

void AnimalDataProvider::SetEnclosureInstanceId(std::optional<std::string> id) {
    Data().EnclosureInstanceId = id.value_or(std::string());
}

// Does nothing unless the current input mode is a park input component, and then just for a view
// whose actor is a BaseActorController.
void AnimalDataProvider::RefreshAnimations() {
    world::GameEntity* owner = Owner();
    kernel::IInputManager* input = _services.Input.Get();
    if (owner == nullptr || input == nullptr ||
        dynamic_cast<kernel::IParkInputComponent*>(input->GetCurrentInputMode()) == nullptr) {
        return;
    }
    world::IGameEntityView* view = owner->EntityComponent();
    auto* actor = view != nullptr ? dynamic_cast<movement::BaseActorController*>(view->Actor()) : nullptr;
    if (actor != nullptr) {
        // The two calls belong together: a start without its end would leave the animal in the
        // context menu pose.
        actor->StartContextMenuPose(false);
        actor->EndContextMenuPose(false);
    }
}

// Although const, this repairs the record: an unreadable gender is replaced by a valid one and
// stored, so the next call returns the same answer without drawing again.
AnimalGender AnimalDataProvider::GetGender() const {
    const std::string& gender = Data().Gender;
    if (gender == Male || gender == Female) {
        return AnimalGenderFromString(gender);
    }
    // value_or evaluates its argument first, so a random number is drawn even when the enclosure
    // already decides the gender.
    const AnimalGender given = BalancedGender().value_or(GetRandomGender());
    // gender refers into the record, so the warning has to be written before the record is changed
    // below. The text is cut to 32 characters to keep a damaged record from flooding the log.
    platform::EngineLog::Warning("Animal " + std::string(Data().InstanceId.Value().value_or("(no id)")) +
                                 " has the gender \"" + gender.substr(0, 32) +
                                 "\", neither male nor female; it is " + std::string(TypeString(given)) +
                                 " now");
    Data().Gender = TypeString(given);
    return given;
}

// A draw of exactly 0.5 is male and 0.51 is female. Without a random source the draw is 0, so the
// result is male.
AnimalGender AnimalDataProvider::GetRandomGender() const {
    const float draw = _services.Random ? _services.Random() : 0.0f;
    return draw <= 0.5f ? AnimalGender::Male : AnimalGender::Female;
}

// Proposes the gender that is rarer among the other animals of the enclosure, or nothing when
// there is no enclosure, no container module or no animal in it.
std::optional<AnimalGender> AnimalDataProvider::BalancedGender() const {
    const world::GameEntityPtr enclosure = EnclosureEntity();
    const auto* container =
        enclosure != nullptr ? enclosure->GetModule<world::IEnclosureContainerModule>() : nullptr;
    if (container == nullptr) {
        return std::nullopt;
    }
    bool containsAnimals = false;
    int males = 0;
    int females = 0;
    for (const world::GameEntityPtr& entity : container->ContainedEntities()) {
        const auto* other = entity ? entity->GetModule<AnimalDataProvider>() : nullptr;
        if (other == nullptr) {
            continue;
        }
        containsAnimals = true;
        // The animal itself proves that the enclosure holds animals but is not counted. Alone in
        // its enclosure it therefore gets 0 against 0, which is male.
        if (other == this) {
            continue;
        }
        // Reads the raw text instead of calling GetGender, which would come back to BalancedGender
        // for an unreadable record; two such animals in one enclosure would then call each other
        // without end.
        males += other->Data().Gender == Male ? 1 : 0;
        females += other->Data().Gender == Female ? 1 : 0;
    }
    if (!containsAnimals) {
        return std::nullopt;
    }
    // With 2 males and 1 female the answer is female; a tie such as 1 and 1 goes to male.
    return males > females ? AnimalGender::Female : AnimalGender::Male;
}

// Outside an enclosure the gender is random, inside it is balanced. When the enclosure gives no
// proposal the stored gender stays, and the closing GetGender settles it if it is unreadable.
AnimalGender AnimalDataProvider::ChooseNextGender() {
    if (EnclosureEntity() == nullptr) {
        Data().Gender = TypeString(GetRandomGender());
    } else if (const std::optional<AnimalGender> balanced = BalancedGender()) {
        Data().Gender = TypeString(*balanced);
    }
    return GetGender();
}

bool AnimalDataProvider::IsInNativePark() const {
    const park::IInstanceManager* instances = _services.Instances.Get();
    // The current entity manager is checked before Current() is called further down, so the order
    // of these steps matters.
    if (instances == nullptr || instances->CurrentEntityManager() == nullptr) {
        return false;
    }
    const park::VOParkTemplate* templ = instances->Current().ParkManager().Template();
    if (templ == nullptr) {
        return false;
    }
    const std::vector<park::ParkType>& parks = Template().BuffedParks;
    return std::find(parks.begin(), parks.end(), templ->Type()) != parks.end();
}

std::int32_t AnimalDataProvider::BonusOnly(std::int32_t base, const char* constant) const {
    const kernel::IGameConstants* constants = _services.Constants.Get();
    if (constants == nullptr || !constants->HasConstant(constant)) {
        return 0;
    }
    // The constant holds just the extra percent, while the helper is given the full figure: 25
    // goes in as 125. The cast drops any fraction before 100 is added.
    const auto percent = static_cast<std::int32_t>(constants->GetNumber(constant)) + 100;
    return kernel::PercentUtil::GetBonusOnly(base, percent);
}

std::int32_t AnimalDataProvider::GetParkXpBonus(std::int32_t baseXp) const {
    return BonusOnly(baseXp, ParkXpBonusConstant);
}

std::int32_t AnimalDataProvider::GetParkBreedingBonus(std::int32_t basePercent) const {
    return BonusOnly(basePercent, ParkBreedingBonusConstant);
}

float AnimalDataProvider::CurrentMoodFactor() const {
    if (AverageNeed > 0.75f) {
        return 2.0f;
    }
    if (AverageNeed > 0.5f) {
        return 1.0f;
    }
    if (AverageNeed > 0.25f) {
        return 0.5f;
    }
    return 0.1f;
}

void AnimalDataProvider::ToggleGender() {
    // Whatever is not exactly "male" becomes male, so an unreadable gender is valid after one
    // toggle.
    Data().Gender = Data().Gender == Male ? Female : Male;
}

// No time and no clock both give 0, which reads as "over". Callers that pass the number on clamp
// it at 0 themselves.
std::int64_t AnimalDataProvider::RemainingSeconds(const std::optional<kernel::EpochTime>& time) const {
    if (!time || _services.Clock == nullptr) {
        return 0;
    }
    return time->GetRemainingSeconds(*_services.Clock);
}

// Also true for an adult, which has no AdultTime, and when there is no clock. Callers that mean a
// baby ready to grow up check IsBaby as well.
bool AnimalDataProvider::YouthEnded() const {
    return RemainingSeconds(Data().AdultTime) < 1;
}

void AnimalDataProvider::ExtendBabyTime() {
    park::VOAnimal& record = Data();
    // Counted before the clock is checked, so the extension is recorded even when the new time
    // cannot be worked out.
    record.AdultTimeExtended = record.AdultTimeExtended.value_or(0) + 1;
    if (_services.Clock == nullptr) {
        return;
    }
    // The new duration is added to what is left: with 30 left and a GrowDuration of 600 the time
    // ends 630 from now. The clamp makes a time that has already passed count as 0, giving the
    // full 600.
    const std::int64_t left = std::max<std::int64_t>(RemainingSeconds(record.AdultTime), 0);
    record.AdultTime = kernel::EpochTime::FromDelta(left + Template().GrowDuration, *_services.Clock);
}

bool AnimalDataProvider::IsAnimalGrownUp() const {
    // Read through the render module's visual, which the renderer clears when it destroys one, so
    // a model being replaced is never read.
    const world::GameEntity* owner = Owner();
    const auto* mesh =
        owner != nullptr ? dynamic_cast<const world::MeshRenderModule*>(owner->Renderer()) : nullptr;
    const auto* visual =
        mesh != nullptr ? dynamic_cast<presentation::SceneVisual*>(mesh->PrefabInstance()) : nullptr;
    const auto* actor = visual != nullptr
                            ? visual->Owner().GetComponentInChildren<movement::BaseActorController>(true)
                            : nullptr;
    // The adult model is recognised by an actor name without "_baby", and its animator must exist
    // too. A null anywhere along the way gives false, so GrowUp keeps waiting while the model is
    // being replaced.
    return actor != nullptr && actor->Animator() != nullptr &&
           actor->Owner().Name().find("_baby") == std::string::npos;
}

platform::Routine AnimalDataProvider::GrowAnimal() {
    world::GameEntity* owner = Owner();
    // Passes a weak reference because the coroutine can outlive the animal. Without an owner the
    // reference is empty and GrowUp ends at once.
    return GrowUp(owner != nullptr ? owner->weak_from_this() : std::weak_ptr<world::GameEntity>());
}

// Works from the weak reference alone, which is taken by value so that it lives in the coroutine's
// own frame, and not from members of this object.
platform::Routine AnimalDataProvider::GrowUp(std::weak_ptr<world::GameEntity> held) {
    if (AnimalDataProvider* animal = AnimalOf(held)) {
        animal->BecomeAdult();
    } else {
        co_return;
    }
    // A vanished animal also ends the wait; otherwise the routine would go on polling for a model
    // that never comes.
    auto adultShown = platform::WaitUntil([held] {
        const AnimalDataProvider* animal = AnimalOf(held);
        return animal == nullptr || animal->IsAnimalGrownUp();
    });
    co_await adultShown;
    // Looked up again because the pointer from before the wait may no longer be valid.
    AnimalDataProvider* animal = AnimalOf(held);
    if (animal == nullptr) {
        co_return;
    }
    // The view is refreshed first, since RefreshAnimations reaches the actor through that same
    // view.
    if (auto* view = dynamic_cast<world::GameEntityComponent*>(animal->Owner()->EntityComponent())) {
        view->RefreshComponents();
    }
    animal->RefreshAnimations();
}

void AnimalDataProvider::BecomeAdult() {
    // Has to come first: the render state is built from IsBaby, which reads this field, so the
    // other order would ask for the baby model again.
    Data().AdultTime.reset();
    UpdateRendererState();
    world::GameEntity* owner = Owner();
    const auto* definition = owner != nullptr ? owner->GetModule<world::GameObjectDefinition>() : nullptr;
    // The spatial module is set up anew with the cell from the record and the occupation of the
    // definition; without an occupation it stays as it was.
    if (definition != nullptr && definition->Occupation && owner->Spatial() != nullptr) {
        owner->Spatial()->Init(static_cast<float>(Data().cell_x()), static_cast<float>(Data().cell_y()),
                               *definition->Occupation);
    }
}

std::optional<std::string> AnimalDataProvider::GetRenderState() const {
    return world::AnimalRenderState(Data().VariantId, Template().Id, IsBaby(), _services.LowGraphics);
}

void AnimalDataProvider::UpdateRendererState() {
    world::GameEntity* owner = Owner();
    if (owner == nullptr || owner->CurrentState() != world::GameEntityState::Default) {
        return;
    }
    // During construction the render state is left alone, so the animal's normal looks do not
    // replace what is shown for the building phase.
    if (const auto* construction = owner->GetModule<world::IConstructionStateModule>();
        construction != nullptr && construction->UnderConstruction()) {
        return;
    }
    SetRendererState(GetRenderState());
}

void AnimalDataProvider::SetRendererState(const std::optional<std::string>& state) {
    world::GameEntity* owner = Owner();
    world::IRenderModule* renderer = owner != nullptr ? owner->Renderer() : nullptr;
    // CheckYouth comes here repeatedly for a baby; comparing first means the renderer is told
    // about real changes alone.
    if (renderer != nullptr && renderer->State() != state) {
        renderer->SetState(state);
    }
}

movement::AgentModule* AnimalDataProvider::Agent() const {
    world::GameEntity* owner = Owner();
    return owner != nullptr ? owner->GetModule<movement::AgentModule>() : nullptr;
}

// False means that there is no controller yet and the caller should try again later. A controller
// without an animator still counts as done, so it is not retried.
bool AnimalDataProvider::PlaySad() {
    movement::AgentModule* agent = Agent();
    movement::IActorController* controller = agent != nullptr ? agent->Controller() : nullptr;
    if (controller == nullptr) {
        return false;
    }
    if (movement::IAnimator* animator = controller->Animator()) {
        animator->SetBool("Sad", true);
        animator->SetTrigger("TriggerSad");
    }
    return true;
}

void AnimalDataProvider::ToggleNeed(park::AnimalNeedType needType, bool needActive,
                                    bool playMinigameInProgress) {
    // The need is recorded before the checks, so HasActiveNeed is right even when a minigame holds
    // back the sad pose.
    _activeNeeds[needType] = needActive;
    if (playMinigameInProgress || NeedFulfilledInMinigame || !HasActiveNeed()) {
        return;
    }
    if (!PlaySad()) {
        // Leaves the pose to UpdateSimulation, which tries again until the agent has a controller.
        _needActivation = true;
    }
}

void AnimalDataProvider::UpdateSimulation() {
    const park::IInstanceManager* instances = _services.Instances.Get();
    // In a park that is not the player's own neither the pose nor the youth is advanced. A missing
    // instance manager counts as the own park here and in CheckYouth.
    if (instances != nullptr && !instances->IsOwn()) {
        return;
    }
    // The flag falls only after PlaySad has found a controller, so a failed attempt is repeated at
    // the next update.
    if (_needActivation && PlaySad()) {
        _needActivation = false;
    }
    CheckYouth();
}

void AnimalDataProvider::CheckYouth() {
    const park::IInstanceManager* instances = _services.Instances.Get();
    if ((instances != nullptr && !instances->IsOwn()) || !IsBaby()) {
        return;
    }
    const kernel::INavigator* navigator = _services.Navigator.Get();
    kernel::IMessageBus* bus = _services.Bus.Get();
    const std::string id(Data().InstanceId.Value().value_or("(no id)"));
    // The window must be neither open nor queued, or each further update would ask for another one
    // while the player has not yet answered the first.
    if (YouthEnded() && navigator != nullptr && bus != nullptr && !navigator->IsWindowOpen(BabyWindow) &&
        !navigator->IsWindowOfTypeInQueue(BabyWindow)) {
        // A request for a window the client cannot make fails in the navigator as an error, and
        // this one would be repeated on every tick: without the window it is told once.
        if (!navigator->HasWindowType(BabyWindow)) {
            // The flag limits the warning to once per animal object, while the render state is
            // still kept up to date on each pass.
            if (!_youthWindowMissingTold) {
                _youthWindowMissingTold = true;
                platform::EngineLog::Warning("[Animals] animal " + id +
                                             " has grown up, but there is no BabyWindow to show it in");
            }
            UpdateRendererState();
            return;
        }
        platform::EngineLog::Info("[Animals] animal " + id + " has grown up: BabyWindow asked for");
        auto action = std::make_shared<BabyWindowAction>();
        action->Animal = this;
        kernel::NavigateOptions options;
        options.Mode = kernel::WindowMode::FullyModal;
        options.TypedWindowAction = action;
        options.ShowFadeIn = true;
        options.ShowAdvisor = true;
        options.DeleteHistory = false;
        bus->Publish(kernel::Navigate(_sender, BabyWindow, kernel::NavigateAction::Show, options));
    }
    // Asking for the window does not make the animal an adult: AdultTime is still set, so the
    // baby's render state stays until BecomeAdult clears it.
    UpdateRendererState();
}

bool AnimalDataProvider::HasActiveNeed() const {
    return std::any_of(_activeNeeds.begin(), _activeNeeds.end(),
                       [](const auto& need) { return need.second; });
}

world::Vector3 AnimalDataProvider::ActorPosition() const {
    movement::AgentModule* agent = Agent();
    movement::IActorController* controller = agent != nullptr ? agent->Controller() : nullptr;
    // Without a controller the result is a default Vector3, which a caller cannot tell from a real
    // position with the same values.
    return controller != nullptr ? controller->GetPosition() : world::Vector3{};
}

void AnimalDataProvider::Cheer(bool cancelCurrent) {
    if (movement::AgentModule* agent = Agent()) {
        agent->AddBehaviourJob(
            std::make_shared<movement::SpecialAnimationJob>(HappyAnimation, nullptr, nullptr), cancelCurrent);
    }
}

std::string AnimalDataProvider::SpeciesSound() const {
    std::string name = Template().Id;
    if (name.empty()) {
        return {};
    }
    const std::string prefix = "animal_";
    // Removes the prefix wherever it occurs: "animal_lion" becomes "lion_sound", and so does
    // "animal_animal_lion". The search resumes at the place of the cut, because the rest of the
    // name has moved up to it.
    for (std::size_t at = name.find(prefix); at != std::string::npos; at = name.find(prefix, at)) {
        name.erase(at, prefix.size());
    }
    return name + "_sound";
}

void AnimalDataProvider::PlaySound() const {
    world::GameEntity* entity = Owner();
    auto* sounds = entity != nullptr ? entity->GetModule<world::SoundModule>() : nullptr;
    if (sounds != nullptr) {
        sounds->PlaySound(server::PlaySoundRequest(SpeciesSound(), server::SoundType::Dino, 0.5f, false));
    }
}

void AnimalDataProvider::WalkThenCheer(std::vector<world::Vector3> points) {
    movement::AgentModule* agent = Agent();
    if (agent == nullptr) {
        return;
    }
    movement::Path path;
    for (const world::Vector3& point : points) {
        path.JoinBack(point);
    }
    std::weak_ptr<world::GameEntity> entity = Owner()->weak_from_this();
    // Both callbacks lead to the cheer, so it follows whichever of the two the job calls. They
    // hold the entity weakly, as the walk may end after the animal has gone.
    auto job = std::make_shared<movement::FollowPathJob>(
        std::move(path), false, [entity] { CheerLater(entity); }, [entity] { CheerLater(entity); }, true);
    // The old movement is stopped, the running job cancelled and the waiting ones cleared before
    // the walk is added; jobs left in the queue could otherwise still run after it.
    if (movement::IActorController* controller = agent->Controller()) {
        controller->StopMove();
    }
    agent->CancelCurrentJob();
    agent->BehaviorJobs().clear();
    agent->AddBehaviourJob(std::move(job), true);
}

// Describes the animal for the warehouse by the first case that fits: unfinished, on breeding
// cooldown, baby, then adult. The order matters, since each case returns and leaves out the
// details of those after it.
std::optional<park::WarehouseProductInfo> AnimalDataProvider::GetWarehouseProductInfo() const {
    const park::VOAnimal& record = Data();
    park::WarehouseProductInfo info;
    info.Type = park::ProductInfoType::AnimalUserProductInfo;
    if (record.Completion.has_value()) {
        // An animal with a completion time is reported as frozen and nothing more, without its
        // level or shine.
        info.Frozen = true;
        return info;
    }
    info.Level(record.Level);
    info.Shiny = record.Shiny;
    // A cooldown with less than one second left counts as over, and the checks below then decide.
    if (const std::int64_t cooldown = RemainingSeconds(record.BreedingCooldown); cooldown >= 1) {
        info.BreedingCooldownLeft = cooldown;
        return info;
    }
    if (IsBaby()) {
        info.Baby = true;
        info.AdultTimeLeft = std::max<std::int64_t>(RemainingSeconds(record.AdultTime), 0);
        return info;
    }
    // A shiny animal keeps its flag (and its level) in the warehouse whatever its level.
    if (record.Level < 2 && !record.Shiny) {
        // A plain adult of level 1 has nothing worth keeping and gets no info, while one of level
        // 2 goes on with its level filled in.
        return std::nullopt;
    }
    return info;
}

std::shared_ptr<server::AbstractCommand>
AnimalDataProvider::CreateEntityCommand(const park::IPlaceableProduct& product,
                                        park::IWarehouseStack* stack) {
    // The enclosure is found by the cell the animal stands on, not by the id in its record, and it
    // may be null when it is passed on.
    const world::GameEntityPtr enclosure = park::EnclosureAtCellOf(Owner());
    return std::make_shared<park::CreateAnimalInEnclosureCommand>(product, *this, enclosure, stack);
}

std::shared_ptr<server::AbstractCommand> AnimalDataProvider::UpdateEntityCommand() {
    return std::make_shared<park::UpdateEnclosureMemberCommand>(
        UpdateActionName, *this, park::UpdateEnclosureMemberCommand::Member::Animal);
}

// The variant passed in is ignored in favour of the one in the record, so callers such as
// OnSellConfirmed can leave it empty.
std::shared_ptr<server::AbstractCommand> AnimalDataProvider::RemoveEntityCommand(RemovalCallback callback,
                                                                                 std::optional<std::string>) {
    const world::GameEntityPtr enclosure = EnclosureEntity();
    if (world::GameEntity* owner = Owner(); enclosure != nullptr && owner != nullptr) {
        if (auto* container = enclosure->GetModule<world::IEnclosureContainerModule>()) {
            // Happens as soon as the command is made, not when it is executed, so a caller should
            // ask for the command just when it means to run it.
            container->UnregisterContainedEntity(owner->shared_from_this());
        }
    }
    return TypedParkObjectDataProvider::RemoveEntityCommand(std::move(callback), Data().VariantId);
}

std::int32_t AnimalDataProvider::Popularity() const {
    return Template().Popularity;
}

std::int32_t AnimalDataProvider::MaxRoommates() const {
    return Template().MaxMates;
}

std::int32_t AnimalDataProvider::NeededSpace() const {
    return Template().NeededSpace;
}

std::string AnimalDataProvider::AllowedEnclosureType() const {
    return Template().AllowedEnclosureType;
}

std::string AnimalDataProvider::AnimalTemplateId() const {
    return Template().Id;
}

bool AnimalDataProvider::IsBaby() const {
    // The mere presence of the time makes a baby, even when it lies in the past; YouthEnded tells
    // whether it has run out.
    return Data().AdultTime.has_value();
}

} // namespace mirelon::features
