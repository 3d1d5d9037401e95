/*
 * Runs the mini games with which a player helps a friend in that friend's park. MiniGameInit draws
 * cells, places an object on each and makes their number the number of steps; FinishStep takes an
 * object out and lets UpdateStep count it. The last step sends the finished job and then calls
 * WaitAndFinish, which ends the game and opens the popup for the helped friend. The paid way runs
 * from AccelerateOnClick to FinishAllStepsInstant and sends no job of its own. _finished closes
 * the count until SetGameSteps opens it again, and _spawnedEntities holds the objects still to be
 * done.
 */
#include "social/friends/visit/FriendVisitMiniGame.h"

#include "content/localisation/Loca.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/IUpdater.h"
#include "movement/PathGroups.h"
#include "movement/PathNetwork.h"
#include "movement/agents/AgentModule.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/ISoundManager.h"
#include "server/wallet/IPaymentManager.h"
#include "social/friends/visit/ClickMiniGames.h"
#include "social/friends/visit/FriendHelpedNotification.h"
#include "social/friends/visit/HUDWidgetFriend.h"
#include "ui/widgets/ProgressBar.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityState.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"

#include <algorithm>

namespace mirelon::social {

namespace {

// Gives null without a locator, so a set of services can be built before there is one; the users
// of each pointer check it.
template <class T> T* Get(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

// Where a panel shows its game when it opens.
constexpr platform::Vector3 PanelFocusPoint{56.0f, 40.0f, 0.0f};

} // namespace

MiniGameServices MiniGameServices::FromLocator(kernel::IServiceLocator* locator) {
    MiniGameServices services;
    services.Bus = Get<kernel::IMessageBus>(locator);
    services.Instances = Get<park::IInstanceManager>(locator);
    services.Payment = Get<server::IPaymentManager>(locator);
    services.Input = Get<kernel::IInputManager>(locator);
    services.Sound = Get<server::ISoundManager>(locator);
    services.Routines = Get<platform::RoutineHost>(locator);
    services.Updater = Get<kernel::IUpdater>(locator);
    services.Tweens = Get<platform::TweenManager>(locator);
    services.Anchors = Get<server::IEffectAnchors>(locator);
    services.Help = FriendHelpServices::FromLocator(locator);
    return services;
}

// Plays the effect at the centre of the cells the entity occupies, moved by the offset. An entity
// without a spatial module has no place to show it, so nothing is published.
void PublishMiniGameParticle(kernel::IMessageBus* bus, const kernel::SenderRef& sender,
                             const world::GameEntity& entity, const std::string& effect,
                             platform::Vector3 offset, float scale) {
    const world::ISpatialModule* spatial = entity.Spatial();
    if (bus == nullptr || spatial == nullptr) {
        return;
    }
    float x = 0.0f;
    float y = 0.0f;
    spatial->OccupiedCells().CalcBarycenter(x, y);
    server::ParticleEffectRequest request;
    request.EffectName = effect;
    // Grid y runs along world z.
    request.X = x;
    request.Z = y;
    request.OffsetX = offset.x;
    request.OffsetY = offset.y;
    request.OffsetZ = offset.z;
    request.Scale = scale;
    bus->Publish(server::ParticleEffectMessage(sender, request));
}

// --- BaseFriendVisitMiniGame -------------------------------------------------------------------------

BaseFriendVisitMiniGame::BaseFriendVisitMiniGame() = default;
BaseFriendVisitMiniGame::~BaseFriendVisitMiniGame() = default;

// Looks the services up at the first call and keeps that set from then on. The locator should
// therefore be in place before the first call, or the set kept is one made without it.
const MiniGameServices& BaseFriendVisitMiniGame::Services() {
    if (!_services) {
        _services = MiniGameServices::FromLocator(_serviceLocator);
    }
    return *_services;
}

// For parts inside a panel that have no services of their own: the game is looked for upwards,
// inactive objects included. Null when no game is found above or it has no tween manager.
platform::TweenManager* BaseFriendVisitMiniGame::TweensOf(const platform::SceneObject& insidePanel) {
    auto* game = insidePanel.GetComponentInParent<BaseFriendVisitMiniGame>(true);
    return game != nullptr ? game->Services().Tweens : nullptr;
}

// The screen point of the entity's cell. Without anchors or a spatial module it falls back to a
// default vector, which the caller cannot tell from a real point.
platform::Vector2 BaseFriendVisitMiniGame::GetCollectOriginVector(world::GameEntity& entity) {
    server::IEffectAnchors* anchors = Services().Anchors;
    const world::ISpatialModule* spatial = entity.Spatial();
    if (anchors == nullptr || spatial == nullptr) {
        return {};
    }
    const server::ScreenPoint point =
        anchors->CellToScreenPosition(spatial->GetCell().X(), spatial->GetCell().Y());
    return {point.X, point.Y};
}

void BaseFriendVisitMiniGame::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    // Unlike Services, this fills the set only when there is a locator, so it never stores an
    // empty one. A set already made is left as it is.
    if (!_services && _serviceLocator != nullptr) {
        _services = MiniGameServices::FromLocator(_serviceLocator);
    }
}

void BaseFriendVisitMiniGame::OnAwake() {
    if (_buttonJumpTo != nullptr) {
        _buttonJumpTo->OnClick().AddListener([this] { JumpToOnClick(); });
    }
    if (_buttonAccelerate != nullptr) {
        _buttonAccelerate->OnClick().AddListener([this] { AccelerateOnClick(); });
    }
}

park::Instance* BaseFriendVisitMiniGame::CurrentPark() {
    park::IInstanceManager* instances = Services().Instances;
    // Current returns a reference and so cannot say that there is no park. The entity manager is
    // asked first, and null stands for a missing park.
    if (instances == nullptr || instances->CurrentEntityManager() == nullptr) {
        return nullptr;
    }
    return &instances->Current();
}

void BaseFriendVisitMiniGame::ToggleVisible(bool visible) {
    _visible = visible;
    Owner().SetActive(visible);
    if (_progressBar != nullptr) {
        // The animation is switched off for the reset, so the bar jumps to 0 instead of running
        // backwards from the last game. The former setting is put back afterwards.
        const bool animate = _progressBar->Animate;
        _progressBar->Animate = false;
        _progressBar->CurrentAmount(0.0f);
        _progressBar->Animate = animate;
    }
    if (_buttonAccelerate != nullptr) {
        // OnFinishMiniGame hides this button, so opening the panel has to bring it back for the
        // next game.
        _buttonAccelerate->Owner().SetActive(visible);
    }
    if (visible) {
        Focus(PanelFocusPoint, true);
    }
}

void BaseFriendVisitMiniGame::SetAdvisor(const std::string& textKey) {
    if (_advisorText != nullptr) {
        _advisorText->SetText(content::Loca::Get(textKey));
    }
    if (_advisorImage != nullptr) {
        _advisorImage->SetSprite(AdvisorSprite);
    }
}

// Starts a new count and opens it again after an earlier finish. With n = 0 the game does not end
// here; FinishWithoutSteps can end a game that has nothing to do.
void BaseFriendVisitMiniGame::SetGameSteps(std::int32_t n) {
    _gameStepsMax = n;
    _gameStepsCurrent = 0;
    _finished = false;
    if (_progressBar != nullptr) {
        _progressBar->MaxAmount(static_cast<float>(n));
        _progressBar->CurrentAmount(0.0f);
    }
}

// Counts one step. In a game of 3 the calls bring the count to 1, 2 and 3, and the third sends the
// job and ends the game. Later calls return at once, so these steps send the job only once for
// each SetGameSteps.
void BaseFriendVisitMiniGame::UpdateStep(world::GameEntity&) {
    if (_finished) {
        return;
    }
    _gameStepsCurrent += 1;
    if (_progressBar != nullptr) {
        _progressBar->CurrentAmount(static_cast<float>(_gameStepsCurrent));
    }
    PlaySfx(StepSound);
    platform::EngineLog::Info("[Friends] mini game " + GameName() + ": step " +
                              std::to_string(_gameStepsCurrent) + " of " + std::to_string(_gameStepsMax));
    if (_gameStepsCurrent >= _gameStepsMax) {
        // The job goes out before the popup is asked for, because the popup reads the hearts and
        // looks for the next friend to help when it is filled.
        SendJobDone();
        WaitAndFinish();
    }
}

// Ends the game as if all steps had been done, with the job sent as usual. It does nothing once
// the game is finished, so the help is not reported twice.
void BaseFriendVisitMiniGame::FinishWithoutSteps() {
    if (_finished) {
        return;
    }
    platform::EngineLog::Info("[Friends] no mini game can place anything here: the help counts as done");
    SendJobDone();
    WaitAndFinish();
}

// Needs the visited friend. Without one the game still ends, but nothing is sent, and
// OnFinishMiniGame shows no popup either.
void BaseFriendVisitMiniGame::SendJobDone() {
    if (!Friend) {
        platform::EngineLog::Warning("[Friends] a mini game finished without a visited friend: nothing sent");
        return;
    }
    auto command =
        std::make_shared<FriendJobDoneCommand>(*Friend, GameName(), JumpToPosition(), Services().Help);
    command->Execute();
}

// Also used as the place of the finish effect and of the experience effect. Without the button it
// is a default vector.
platform::Vector3 BaseFriendVisitMiniGame::JumpToPosition() const {
    return _buttonJumpTo != nullptr ? _buttonJumpTo->Owner().Position() : platform::Vector3{};
}

void BaseFriendVisitMiniGame::WaitAndFinish() {
    // Set before the input mode is stopped: if committing a running drag reports one more step,
    // UpdateStep ignores it.
    _finished = true;
    if (kernel::IMessageBus* bus = Services().Bus) {
        const platform::Vector3 at = JumpToPosition();
        server::ParticleEffectRequest effect;
        effect.EffectName = FinishEffect;
        effect.X = at.x;
        effect.Y = at.y;
        effect.Z = at.z;
        effect.Scale = 1.0f;
        bus->Publish(server::ParticleEffectMessage(_sender, effect));
    }
    // Ends a drag still running.
    if (kernel::IInputManager* input = Services().Input) {
        input->StopInputMode(kernel::InputModeStop::Commit);
    }
    OnFinishMiniGame();
}

// The button is hidden first, whatever follows, so a finished game cannot be paid for. The popup
// needs both the bus and the friend.
void BaseFriendVisitMiniGame::OnFinishMiniGame() {
    if (_buttonAccelerate != nullptr) {
        _buttonAccelerate->Owner().SetActive(false);
    }
    kernel::IMessageBus* bus = Services().Bus;
    if (bus == nullptr || !Friend) {
        return;
    }
    // Another player's name goes into the text as plain characters.
    auto data = std::make_shared<FriendHelpedNotificationData>(
        *Friend, kernel::NotificationConfig(FriendHelpedNotificationData::PopupType, {}),
        content::Loca::Get("popup_friend_helped_title"),
        content::Loca::Get("popup_friend_helped_description", "friend",
                           FriendHelpedNotificationData::Shown(*Friend)));
    platform::EngineLog::Info("[Friends] mini game " + GameName() + " finished");
    bus->Publish(kernel::ShowPopupMessage(_sender, FriendHelpedNotificationData::PopupType, data,
                                          {0.0f, true, false}));
}

// Runs when the paid completion reports back. It leaves out SendJobDone, because the paid request
// already counts as the finished game and a second report would count the help twice.
void BaseFriendVisitMiniGame::FinishAllStepsInstant() {
    _gameStepsCurrent = _gameStepsMax;
    if (_progressBar != nullptr) {
        _progressBar->CurrentAmount(static_cast<float>(_gameStepsCurrent));
    }
    WaitAndFinish();
}

void BaseFriendVisitMiniGame::AccelerateOnClick() {
    if (_finished || !Friend) {
        return;
    }
    // The payment may complete after the panel has been destroyed. The reference then gives null
    // and the callback does nothing, where a bare this would dangle.
    const platform::SceneRef<BaseFriendVisitMiniGame> self = platform::RefTo(*this);
    auto request = std::make_shared<CompleteFriendJobsRequest>(
        *Friend,
        [self] {
            if (BaseFriendVisitMiniGame* game = self.Get()) {
                game->FinishAllStepsInstant();
            }
        },
        JumpToPosition(), Services().Help);
    server::IPaymentManager* payment = Services().Payment;
    // The callback holds the request by shared pointer, which keeps it alive while the popup waits
    // for an answer. Nothing is paid before the player confirms and ValidatePrice agrees.
    request->ShowConfirmationPopup(
        content::Loca::Get("popup_friend_help_accelerate_title"),
        content::Loca::Get("popup_friend_help_accelerate_description"),
        [request, payment] {
            // The button closes the popup whether or not the price could be paid.
            if (payment != nullptr && request->ValidatePrice(false)) {
                payment->ExecuteRequest(*request);
            }
        },
        "clean_big", "fast_forward", "", nullptr, "alert_button_yes", false, false, "", "", true);
}

void BaseFriendVisitMiniGame::PlaySfx(const std::string& name) {
    if (server::ISoundManager* sound = Services().Sound) {
        sound->PlaySound(name, server::SoundType::SFX);
    }
}

void BaseFriendVisitMiniGame::Focus(platform::Vector3 target, bool resetRotation) {
    if (kernel::IMessageBus* bus = Services().Bus) {
        bus->Publish(world::FocusTransformMessage(_sender, {target.x, target.y, target.z}, 0.0f, false, true,
                                                  resetRotation));
    }
}

// --- spawning ----------------------------------------------------------------------------------------

std::shared_ptr<world::GameObjectDefinition>
SpawningFriendVisitMiniGame::ObjectDefinition(const std::string& skin) {
    return SkinObjectDefinition(skin);
}

std::shared_ptr<world::GameObjectDefinition> SpawningFriendVisitMiniGame::GetMiniGameObjectDefinition() {
    return ObjectDefinition(PrefabName());
}

// A stroll needs the concrete path network. Without a park, or with another kind of network, make
// is not called and the entity stays where it stands.
void SpawningFriendVisitMiniGame::AddStroll(world::GameEntity& entity, const StrollMaker& make) {
    park::Instance* park = CurrentPark();
    if (auto* network =
            park != nullptr ? dynamic_cast<movement::PathNetwork*>(&park->PathNetwork()) : nullptr) {
        AddStrollingAgent(entity, make(*network), Services().Updater);
    }
}

// Goes through the objects in the order they were placed and moves the camera to the first one
// that passes the test; an empty test accepts the first object. If none passes, the camera stays.
// The view's rotation is kept, while opening the panel resets it.
void SpawningFriendVisitMiniGame::FocusFirstRemaining(
    bool preferFigure, const std::function<bool(const world::GameEntity&)>& waiting) {
    for (const auto& entry : _spawnedEntities) {
        if (!waiting || waiting(*entry.second)) {
            Focus(MiniGameWorldPoint(*entry.second, preferFigure), false);
            return;
        }
    }
}

FreeCellDraw::FreeCellDraw(movement::PathNetwork& network, std::uint32_t group,
                           std::vector<world::CellSet> candidates)
    : _network(network), _group(group), _cells(std::move(candidates)) {
    // _candidates holds pointers into _cells, the form the network takes. _cells must therefore
    // not grow or be replaced after this, or the pointers would dangle.
    _candidates.reserve(_cells.size());
    for (const world::CellSet& set : _cells) {
        _candidates.push_back(&set);
    }
}

// Gives one cell for each call and nothing when the draw is over. The cells given are not
// remembered here, so the same one can come up again; DropObject turns such a repeat away.
std::optional<world::Cell> FreeCellDraw::Next() {
    if (_candidates.empty()) {
        return std::nullopt;
    }
    const std::optional<world::Cell> cell =
        _network.GetRandomFreeCell(static_cast<movement::PathGroups>(_group), std::nullopt, 0,
                                   std::span<const world::CellSet* const>(_candidates));
    // The network can answer with no value or with the empty cell; both mean that no free cell was
    // found and end the draw.
    if (!cell || *cell == world::Cell::Empty()) {
        return std::nullopt;
    }
    return cell;
}

// Makes an entity of one cell, turned by a quarter for each index so that neighbours in the draw
// do not all face the same way: index 1 gives 90, and index 5 gives 450, which looks like 90. The
// spatial module gets only a bare pointer back to the entity that holds it, so the two do not keep
// each other alive.
std::shared_ptr<world::GameEntity> StandingEntity(world::Cell cell, std::int32_t index) {
    auto entity = world::GameEntity::Create();
    auto spatial = std::make_shared<world::SpatialModule>(entity.get());
    entity->SetSpatial(spatial);
    spatial->Init(static_cast<float>(cell.X()), static_cast<float>(cell.Y()), world::CellSet(0, 0, 1, 1));
    spatial->MoveTo(cell);
    // The angle is not reduced: 0, 90, 180, 270, 360 …
    spatial->SetRotation(index * 90);
    return entity;
}

void DrawWith(world::GameEntity& entity, kernel::IMessageBus& bus, const std::string& layer,
              const std::string& visualTemplate) {
    auto renderer = std::make_shared<world::MeshRenderModule>(bus);
    renderer->SetLayer(layer);
    renderer->SetPrefabName(visualTemplate);
    entity.SetRenderer(renderer);
    entity.SetCurrentState(world::GameEntityState::Default);
}

void AddStrollingAgent(world::GameEntity& entity, std::unique_ptr<movement::IAgentBehaviour> behaviour,
                       kernel::IUpdater* updater) {
    std::vector<std::unique_ptr<movement::IAgentBehaviour>> behaviours;
    // A unique_ptr cannot be copied out of an initializer list, so the list is filled by hand and
    // then moved into the module.
    behaviours.push_back(std::move(behaviour));
    entity.AddModule(std::make_shared<movement::AgentModule>(std::move(behaviours), updater));
}

// Builds a definition with a single component, with the skin serving as its id as well. The path
// games read that component's skin back in VisualTemplate to choose what is drawn.
std::shared_ptr<world::GameObjectDefinition> SkinObjectDefinition(const std::string& skin) {
    auto definition = std::make_shared<world::GameObjectDefinition>();
    definition->Id = skin;
    definition->Type = "object";
    auto component = std::make_shared<world::GameObjectDefinition::Component>();
    component->Skin = skin;
    component->Type = "object";
    definition->Components.push_back(std::move(component));
    return definition;
}

void SpawningFriendVisitMiniGame::MiniGameInit() {
    // Only forgets the objects of an earlier game. Taking them out of the park is the work of
    // CleanUp, which has to run first if any are left.
    _spawnedEntities.clear();
    park::Instance* park = CurrentPark();
    auto* network = park != nullptr ? dynamic_cast<movement::PathNetwork*>(&park->PathNetwork()) : nullptr;
    world::EntitySequence added;
    if (network != nullptr) {
        FreeCellDraw draw(*network, PathGroup(), CandidateCells(*park));
        // A cell drawn twice yields nothing but still uses up its attempt.
        std::int32_t i = 0;
        for (std::optional<world::Cell> cell = draw.Next(); cell; cell = draw.Next()) {
            if (auto entity = DropObject(*park, *cell, i)) {
                added.push_back(std::move(entity));
            }
            // The limit counts draws, not objects. With a limit of 5 and one repeated cell, the
            // loop ends after five draws with 4 objects, and the game has 4 steps.
            if (i + 1 >= MaxMiniGameObjects()) {
                break;
            }
            ++i;
        }
    }
    // One message announces all the objects together, after the last was placed. It is sent even
    // when the list is empty.
    if (Services().Bus != nullptr) {
        Services().Bus->Publish(world::EntitiesAddedMessage(_sender, added, RenderLayer()));
    }
    // The steps come from the objects really placed and not from the limit, so the game can always
    // be brought to its end.
    SetGameSteps(static_cast<std::int32_t>(added.size()));
    platform::EngineLog::Info("[Friends] mini game " + GameName() + ": " + std::to_string(added.size()) +
                              " objects placed");
}

// Places one object, or returns null and changes nothing when the cell is taken, the bus is
// missing or there is no definition. All these checks come before the entity is made.
std::shared_ptr<world::GameEntity>
SpawningFriendVisitMiniGame::DropObject(park::Instance& park, world::Cell cell, std::int32_t index) {
    if (std::any_of(_spawnedEntities.begin(), _spawnedEntities.end(),
                    [cell](const auto& entry) { return entry.first == cell; })) {
        return nullptr;
    }
    kernel::IMessageBus* bus = Services().Bus;
    if (bus == nullptr) {
        return nullptr;
    }
    const std::shared_ptr<world::GameObjectDefinition> definition = GetMiniGameObjectDefinition();
    if (definition == nullptr) {
        return nullptr;
    }
    // The index counts draws, while the id below counts objects. If the second of three draws
    // repeats a cell, the objects get the ids ending in 0 and 1 but the angles 0 and 180.
    auto entity = StandingEntity(cell, index);
    // First, so that the object's id is the one the park finds it by. The ids count the objects
    // placed, not the draws, so a game of n objects always has the ids 0 to n - 1.
    entity->AddModule(std::make_shared<MiniGameObjectData>(
        "minigame_" + GameName() + "_" + std::to_string(_spawnedEntities.size()), definition->Id));
    entity->AddModule(definition);
    DrawWith(*entity, *bus, RenderLayer(), VisualTemplate(*definition));
    // The game's own modules go on before the entity joins the park, so the park gets it complete.
    AddModules(*entity);
    park.EntityManager().AddEntity(entity, false);
    _spawnedEntities.emplace_back(cell, entity);
    return entity;
}

// Compares addresses, not ids. An object is no longer held once FinishStep has taken it out, even
// though it stays in the park until the end of the frame.
bool SpawningFriendVisitMiniGame::Holds(const world::GameEntity& entity) const {
    return std::any_of(_spawnedEntities.begin(), _spawnedEntities.end(),
                       [&entity](const auto& entry) { return entry.second.get() == &entity; });
}

// Returns a copy of the list, so a caller can finish steps while looping over it without upsetting
// its own loop.
std::vector<std::shared_ptr<world::GameEntity>> SpawningFriendVisitMiniGame::SpawnedEntities() const {
    std::vector<std::shared_ptr<world::GameEntity>> entities;
    for (const auto& entry : _spawnedEntities) {
        entities.push_back(entry.second);
    }
    return entities;
}

// Finishes one object. It leaves the list before the step is counted, so a second report for the
// same object finds nothing and returns, and one object cannot count twice.
void SpawningFriendVisitMiniGame::FinishStep(world::GameEntity& entity) {
    const auto found = std::find_if(_spawnedEntities.begin(), _spawnedEntities.end(),
                                    [&entity](const auto& entry) { return entry.second.get() == &entity; });
    if (found == _spawnedEntities.end()) {
        return;
    }
    // Copied before the erase, which drops the list's own pointer; the entity has to live on for
    // UpdateStep and the removal.
    std::shared_ptr<world::GameEntity> held = found->second;
    _spawnedEntities.erase(found);
    UpdateStep(*held);
    RemoveAtEndOfFrame(std::move(held));
}

// The object stays in the park until the end of the frame, so code still working on it, such as
// the handler that reported the step, can run to its end.
void SpawningFriendVisitMiniGame::RemoveAtEndOfFrame(std::shared_ptr<world::GameEntity> entity) {
    // The entity is passed as a parameter, not captured. A coroutine keeps its parameters in its
    // own frame, but captures live in the lambda, which is gone when this function returns.
    auto routine = [](std::shared_ptr<world::GameEntity> done) -> platform::Routine {
        co_await platform::EndOfFrame();
        // The entity may have been disposed of during the wait, and then there is nothing left to
        // remove.
        if (!done->Disposed()) {
            done->EntityManager().RemoveEntity(done, false);
        }
    };
    // The shared host is preferred, so that the removal does not hang on this panel; the panel's
    // own routines are the fallback.
    if (platform::RoutineHost* host = Services().Routines) {
        host->Start(routine(std::move(entity)));
    } else {
        StartRoutine(routine(std::move(entity)));
    }
}

void SpawningFriendVisitMiniGame::FinishAllStepsInstant() {
    // The base goes first: it ends the game and stops a running drag, so no drag is still holding
    // an object when the rest are removed.
    BaseFriendVisitMiniGame::FinishAllStepsInstant();
    // The list is emptied before the first removal, so anything that asks Holds or reports a step
    // meanwhile finds no objects left.
    const auto remaining = std::move(_spawnedEntities);
    _spawnedEntities.clear();
    for (const auto& [cell, entity] : remaining) {
        if (!entity->Disposed()) {
            entity->EntityManager().RemoveEntity(entity, false);
        }
    }
}

// Takes the remaining objects out without counting steps or sending a job. The list is empty
// afterwards, so a second call does nothing.
void SpawningFriendVisitMiniGame::CleanUp() {
    for (const auto& [cell, entity] : _spawnedEntities) {
        if (!entity->Disposed()) {
            entity->EntityManager().RemoveEntity(entity, false);
        }
    }
    _spawnedEntities.clear();
}

// Offers the cells of every path in the park; a path without a spatial module has none to give.
// With no paths the draw ends at once and the game gets 0 steps.
std::vector<world::CellSet> OnPathesSpawnedMiniGame::CandidateCells(park::Instance& park) const {
    std::vector<world::CellSet> cells;
    for (const auto& path : park.EntityManager().GetEntitiesOfType(world::GameEntityTypes::PATHS())) {
        if (path != nullptr && path->Spatial() != nullptr) {
            cells.push_back(path->Spatial()->OccupiedCells());
        }
    }
    return cells;
}

std::uint32_t OnPathesSpawnedMiniGame::PathGroup() const {
    return static_cast<std::uint32_t>(movement::PathGroups::ParkPaths);
}

// A definition without components gives an empty name instead of reading past the list.
std::string OnPathesSpawnedMiniGame::VisualTemplate(const world::GameObjectDefinition& definition) {
    return definition.Components.empty() ? std::string() : definition.Components.front()->Skin;
}

std::vector<world::CellSet> InEnclosuresSpawnedMiniGame::CandidateCells(park::Instance& park) const {
    std::vector<world::CellSet> cells;
    for (const auto& enclosure :
         park.EntityManager().GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
        if (enclosure == nullptr || enclosure->Spatial() == nullptr) {
            continue;
        }
        const auto* data = enclosure->GetModule<world::IEnclosureDataProvider>();
        // Water enclosures are left out, and so are those without enclosure data, whose kind
        // cannot be told.
        if (data == nullptr || data->EnclosureType() == "water") {
            continue;
        }
        cells.push_back(enclosure->Spatial()->OccupiedCells());
    }
    return cells;
}

std::uint32_t InEnclosuresSpawnedMiniGame::PathGroup() const {
    return static_cast<std::uint32_t>(movement::PathGroups::Enclosure);
}

// Ignores the definition and draws the game's prefab, so what is seen stays the same even if a
// game overrides its definition.
std::string InEnclosuresSpawnedMiniGame::VisualTemplate(const world::GameObjectDefinition&) {
    return PrefabName();
}

} // namespace mirelon::social
