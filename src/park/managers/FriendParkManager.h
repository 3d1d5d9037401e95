#pragma once

#include "park/managers/ParkManager.h"

#include <string>

namespace mirelon::park {

// The park manager of a foreign park: fetches another player's park and spawns it.
class FriendParkManager : public ParkManager {
public:
    FriendParkManager(ParkManagerEnvironment& environment, world::IEntityManager& entityManager,
                      park::IPathNetwork& pathNetwork, const VOParkTemplate* parkTemplate,
                      std::string userId);

    std::string UserId() const override { return _userId; }
    void RefreshPark() override;

private:
    std::string _userId;
};

} // namespace mirelon::park
