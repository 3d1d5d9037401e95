/*
 * Turns park answers into a spawned park and simulation answers into reward popups. A changed or
 * unlocked park first runs through the base class, then its record goes to the spawner as a
 * routine on the host, and the spawner's completion hook brings in the advisor. Two bus
 * subscriptions drive the rest: one places the video billboard once all cores are initialised, the
 * other offers support rewards. Running routines and both handlers point back at this manager, so
 * the destructor stops the routines and the popup's close handler checks that the manager still
 * lives.
 */
#include "park/managers/ParkManager.h"

#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/seams/IPopupManager.h"
#include "kernel/services/IMessageBus.h"
#include "park/construction/FetchSupportRewardCommand.h"
#include "park/factories/CharacterFactories.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/IInstanceManager.h"
#include "park/managers/ParkManagerEnvironment.h"
#include "park/managers/ParkSeams.h"
#include "park/records/VOPark.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "platform/core/Log.h"
#include "platform/json/Reader.h"
#include "server/seams/IAction.h"
#include "server/seams/RewardNotificationData.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/factories/SimpleGameEntityFactory.h"

#include <algorithm>
#include <exception>
#include <string>

namespace mirelon::park {

ParkManager::ParkManager(ParkManagerEnvironment& environment, world::IEntityManager& entityManager,
                         park::IPathNetwork& pathNetwork, const VOParkTemplate* parkTemplate)
    : CachedParkManager(environment, entityManager, pathNetwork, parkTemplate),
      _spawner(environment, entityManager) {
    _simulation = environment.Bus.Subscribe<ParkBackendSimulationMessage>(
        [this](const ParkBackendSimulationMessage& message) { OnSimulation(message); });
    // The billboard waits for this message because SpawnVideoAdsScreen looks up its factories when
    // it runs and places nothing if one is absent.
    _allCores = environment.Bus.Subscribe<kernel::AllCoresInitializedMessage>(
        [this](const kernel::AllCoresInitializedMessage&) { SpawnVideoAdsScreen(); });
}

ParkManager::~ParkManager() {
    // A routine still running would resume into this manager.
    for (platform::RoutineHandle& routine : _routines) {
        routine.Stop();
    }
}

void ParkManager::HandleChangedPark(std::shared_ptr<VOPark> newPark, std::shared_ptr<VOPark> oldPark,
                                    Callback callback, bool toFriend) {
    // A second reference to the record, because newPark is moved into the base call and would be
    // empty by the time spawning starts. The callback is copied there for the same reason and
    // moved only at its last use.
    std::shared_ptr<VOPark> spawned = newPark;
    CachedParkManager::HandleChangedPark(std::move(newPark), std::move(oldPark), callback, toFriend);
    StartSpawning(std::move(spawned), std::move(callback));
}

void ParkManager::HandleUnlockedPark(std::shared_ptr<VOPark> unlockedPark,
                                     std::shared_ptr<VOPark> currentPark, Callback callback) {
    std::shared_ptr<VOPark> spawned = unlockedPark;
    CachedParkManager::HandleUnlockedPark(std::move(unlockedPark), std::move(currentPark), callback);
    StartSpawning(std::move(spawned), std::move(callback));
}

void ParkManager::StartSpawning(std::shared_ptr<VOPark> record, Callback callback) {
    // Drops the handles of finished routines, since nothing else shrinks the list. Running ones
    // must stay for the destructor to stop: with one finished and one running, the list goes from
    // two to one here and back to two after the push.
    std::erase_if(_routines, [](const platform::RoutineHandle& routine) { return !routine.Running(); });
    ParkSpawner::Hooks hooks;
    // Passed as a function, not a value, so the spawner sees whichever park is bound when it asks,
    // even if that changed after the spawn began.
    hooks.BoundPark = [this] { return _parkData; };
    hooks.Callback = std::move(callback);
    // Left to the completion hook because StartRoutine can return while the spawn is still under
    // way, and the advisor needs path cells to stand on.
    hooks.Completed = [this] { SpawnAdvisor(); };
    _routines.push_back(_environment.Host.StartRoutine(_spawner.Spawn(std::move(record), std::move(hooks))));
}

void ParkManager::DeInitializeSelf() {
    CachedParkManager::DeInitializeSelf();
    DespawnAdvisor();
}

// The advisor walks the park's paths from a random path cell connected to the entrance. A park
// without the advisor's definition has no advisor (logged once per spawn).
void ParkManager::SpawnAdvisor() {
    IFactoryManager* factories = _environment.Factory.Get();
    // An absent factory manager, advisor factory or instance manager ends the method without a log
    // line; only exceptions from the steps below are logged.
    auto* advisors = factories != nullptr ? factories->GetFactory<AdvisorFactory>() : nullptr;
    if (advisors == nullptr || _environment.Instances == nullptr) {
        return;
    }
    try {
        Instance& current = _environment.Instances->Current();
        std::shared_ptr<world::GameEntity> advisor =
            advisors->CreateEntity(AdvisorId, &current.PathNetwork(), nullptr);
        current.EntityManager().AddEntity(advisor, true);
        advisors->MoveCharacterToRandomPathCell(*advisor, ParkPathsGroup);
        _advisorEntity = std::move(advisor);
    } catch (const std::exception& e) {
        platform::EngineLog::Warning(std::string("[Park] no advisor: ") + e.what());
    }
}

// The billboard takes no cells: it stands over whatever lies at its cell.
void ParkManager::SpawnVideoAdsScreen() {
    world::SimpleGameEntityFactory* plain = _environment.PlainEntities.Get();
    const IVideoAdBillboard* billboard = _environment.Billboard.Get();
    IFactoryManager* factories = _environment.Factory.Get();
    // The last test makes a repeated message harmless. An attempt that fails before the entity is
    // stored leaves _videoBillboard null, so a later message tries again.
    if (!_offersSupportRewards || plain == nullptr || billboard == nullptr || factories == nullptr ||
        _videoBillboard != nullptr) {
        return;
    }
    try {
        std::shared_ptr<world::GameEntity> entity = plain->CreateEntity(VideoBillboardId);
        // The definition, the position and the video-ad modules are all set before AddEntity, so
        // the entity manager receives a finished entity.
        entity->AddModule(factories->GetGameObjectDefinition("building", VideoBillboardId));
        entity->Spatial()->MoveTo(world::Cell::GetCell(VideoBillboardX, VideoBillboardY));
        billboard->AddModules(*entity);
        _entityManager.AddEntity(entity, true);
        _videoBillboard = std::move(entity);
        platform::EngineLog::Info("[Park] video billboard placed at " + std::to_string(VideoBillboardX) +
                                  "," + std::to_string(VideoBillboardY));
    } catch (const std::exception& e) {
        platform::EngineLog::Warning(std::string("[Park] no video billboard: ") + e.what());
    }
}

void ParkManager::OnSimulation(const ParkBackendSimulationMessage& message) {
    if (!_offersSupportRewards || !message.HasSimulation() || !message.Simulation().Rewards()) {
        return;
    }
    for (const nlohmann::json& record : *message.Simulation().Rewards()) {
        auto reward = std::make_shared<SupportRewardTemplate>();
        // The try covers a single record, so a bad one costs only itself: of three records with an
        // unreadable second, the first and third are still considered.
        try {
            platform::json::Read(record, *reward);
        } catch (const std::exception& e) {
            platform::EngineLog::Warning(std::string("[SupportReward] unreadable reward skipped: ") +
                                         e.what());
            continue;
        }
        // Looked up again for each reward, because an offer made earlier in this loop may have
        // changed which popups are open.
        const kernel::IPopupManager* popups = _environment.Popups.Get();
        const bool rewardPopupOpen = popups != nullptr && popups->IsAnyPopupActive(true) &&
                                     popups->CheckIfPopupOfTypeIsOpen(RewardPopup);
        // A reward passed over because a reward popup is open is not noted as granted, so a later
        // simulation answer can still offer it.
        if (reward->Fetched || rewardPopupOpen ||
            std::find(AlreadyGrantedRewardsInSession.begin(), AlreadyGrantedRewardsInSession.end(),
                      reward->Id) != AlreadyGrantedRewardsInSession.end()) {
            continue;
        }
        // Noted before the offer and regardless of whether the popup is ever closed. If one answer
        // lists the same id twice, the first is offered and the second is skipped by the search
        // above.
        AlreadyGrantedRewardsInSession.push_back(reward->Id);
        OfferSupportReward(std::move(reward));
    }
}

void ParkManager::OfferSupportReward(std::shared_ptr<SupportRewardTemplate> reward) {
    std::vector<std::shared_ptr<server::IVisualizableAction>> actions;
    if (server::IActionFactory* factory = _environment.Actions.Get()) {
        for (const nlohmann::json& record : reward->Actions) {
            // Records for which the factory returns null are left out. With no factory the list
            // stays empty and the popup is still published.
            if (auto action = factory->CreateAction(record)) {
                actions.push_back(std::move(action));
            }
        }
    }
    const kernel::ILoca* loca = _environment.Loca.Get();
    // Without the text service the key itself is shown in place of the translated text.
    const std::string text = loca != nullptr ? loca->Get("button_redeem_rewards") : "button_redeem_rewards";
    auto data = std::make_shared<server::RewardNotificationData>(kernel::NotificationConfig(RewardPopup, {}),
                                                                 text, text, std::move(actions), 1.0f);
    // The popup may outlive the manager (a reload); a reward claimed then is offered again next run.
    data->OnClose = [alive = std::weak_ptr<bool>(_alive), reward] {
        if (alive.expired() || reward->Fetched) {
            return;
        }
        std::make_shared<FetchSupportRewardCommand>(*reward)->Execute();
        // Makes a second close send nothing. The flag lives on this record only; a later
        // simulation answer is read into a new one, so repeated offers are stopped by the id list
        // in OnSimulation.
        reward->Fetched = true;
    };
    kernel::MessageSender sender{this};
    _environment.Bus.Publish(
        kernel::ShowPopupMessage(sender, RewardPopup, std::move(data),
                                 {.Delay = 1.0f, .DoublicatsOfTypeAllowed = true, .ForceOpen = false}));
}

// Can be called repeatedly: the pointer is cleared at the end, even when there is no instance
// manager to remove the entity from.
void ParkManager::DespawnAdvisor() {
    if (_advisorEntity == nullptr) {
        return;
    }
    if (_environment.Instances != nullptr) {
        _environment.Instances->Current().EntityManager().RemoveEntity(_advisorEntity, false);
    }
    _advisorEntity.reset();
}

} // namespace mirelon::park
