#pragma once

#include "park/managers/CachedParkManager.h"
#include "park/spawning/ParkSpawner.h"
#include "platform/loop/Routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace mirelon::park {

// The park manager of the own park: spawns each park answer's record (see ParkSpawner).
class ParkManager : public CachedParkManager {
public:
    ParkManager(ParkManagerEnvironment& environment, world::IEntityManager& entityManager,
                world::IPathNetwork& pathNetwork, const VOParkTemplate* parkTemplate);
    ~ParkManager() override;

    const SpawnReport& LastSpawn() const { return _spawner.LastReport(); }

protected:
    void HandleChangedPark(std::shared_ptr<VOPark> newPark, std::shared_ptr<VOPark> oldPark,
                           Callback callback, bool toFriend) override;
    void HandleUnlockedPark(std::shared_ptr<VOPark> unlockedPark, std::shared_ptr<VOPark> currentPark,
                            Callback callback) override;
    void DeInitializeSelf() override;

    void StartSpawning(std::shared_ptr<VOPark> record, Callback callback);

private:
    static constexpr const char* AdvisorId = "advisor";
    static constexpr std::uint32_t ParkPathsGroup = 1;

    void SpawnAdvisor();
    void DespawnAdvisor();

    ParkSpawner _spawner;
    std::vector<platform::RoutineHandle> _routines;
};

} // namespace mirelon::park
