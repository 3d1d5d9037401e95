/*
 * Fetches another player's complete park and passes it on as a changed park, so the spawning
 * inherited from ParkManager serves visits too.
 */
#include "park/managers/FriendParkManager.h"

#include "park/managers/ParkManagerEnvironment.h"
#include "park/managers/ParkService.h"

namespace mirelon::park {

FriendParkManager::FriendParkManager(ParkManagerEnvironment& environment,
                                     world::IEntityManager& entityManager, park::IPathNetwork& pathNetwork,
                                     const VOParkTemplate* parkTemplate, std::string userId)
    : ParkManager(environment, entityManager, pathNetwork, parkTemplate), _userId(std::move(userId)) {
    // Turns off the video billboard as well as the reward popups, since SpawnVideoAdsScreen and
    // OnSimulation both test this flag.
    _offersSupportRewards = false;
}

void FriendParkManager::RefreshPark() {
    BeginRefresh();
    _environment.Park.GetCompleteParkOfUser(
        _userId, Guarded([this](const GetCompleteParkOfUserResponse& answer) {
            // Wraps the answer in the type the shared handler expects; only NewPark is filled in.
            GetChangedParkOfUserResponse changed;
            changed.NewPark = answer.Park;
            getChangedParkOfUser_OnComplete(changed, true);
        }),
        // A visit whose park never comes must not leave the switch waiting.
        Guarded([this](const kernel::WebError& error) { OnError(error); }));
}

} // namespace mirelon::park
