#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "park/construction/ConstructionSeams.h"
#include "park/managers/CachedParkManager.h"
#include "park/spawning/ParkSpawner.h"
#include "platform/loop/Routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace mirelon::park {

class ParkBackendSimulationMessage;

// The park manager of the own park: spawns each park answer's record (see ParkSpawner) and
// offers the support rewards of the simulation answers, each once per run in a reward popup.
class ParkManager : public CachedParkManager {
public:
    ParkManager(ParkManagerEnvironment& environment, world::IEntityManager& entityManager,
                park::IPathNetwork& pathNetwork, const VOParkTemplate* parkTemplate);
    ~ParkManager() override;

    const SpawnReport& LastSpawn() const { return _spawner.LastReport(); }

    static constexpr const char* RewardPopup = "RewardNotification";

protected:
    void HandleChangedPark(std::shared_ptr<VOPark> newPark, std::shared_ptr<VOPark> oldPark,
                           Callback callback, bool toFriend) override;
    void HandleUnlockedPark(std::shared_ptr<VOPark> unlockedPark, std::shared_ptr<VOPark> currentPark,
                            Callback callback) override;
    void DeInitializeSelf() override;

    void StartSpawning(std::shared_ptr<VOPark> record, Callback callback);

    // A foreign park's manager leaves the support rewards to the own park's.
    bool _offersSupportRewards = true;

private:
    static constexpr const char* AdvisorId = "advisor";
    static constexpr const char* VideoBillboardId = "video_billboard";
    static constexpr std::int32_t VideoBillboardX = 22;
    static constexpr std::int32_t VideoBillboardY = 34;
    static constexpr std::uint32_t ParkPathsGroup = 1;

    void SpawnAdvisor();
    // Once per start, in the own park only.
    void SpawnVideoAdsScreen();
    void DespawnAdvisor();
    void OnSimulation(const ParkBackendSimulationMessage& message);
    void OfferSupportReward(std::shared_ptr<SupportRewardTemplate> reward);

    ParkSpawner _spawner;
    std::vector<platform::RoutineHandle> _routines;
    kernel::MessageSubscriptionToken _simulation;
    kernel::MessageSubscriptionToken _allCores;
    std::shared_ptr<world::GameEntity> _videoBillboard;
};

} // namespace mirelon::park
