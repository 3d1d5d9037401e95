#pragma once

#include "kernel/services/ServiceManager.h"
#include "park/land/VOTerrainTemplate.h"
#include "park/records/GetGamePrototypesResponse.h"
#include "park/records/ParkResponses.h"
#include "park/records/VOParkHolder.h"
#include "park/simulation/ParkState.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::server {
class IRemoteServices;
}

namespace mirelon::park {

// The answer of "getCompleteParkOfUser": another player's park.
struct GetCompleteParkOfUserResponse {
    std::shared_ptr<VOPark> Park;
    template <class V> void Visit(V& v) { v("Park", Park, SharedParkJson{}); }
};

// The answer of "getForeignParkStateByUserId": the visitor counts of a park.
struct GetParkStateResponse {
    std::int32_t park_id = 0;
    std::int32_t visitors_total = 0;
    std::int32_t visitors_max = 0;
    std::int32_t visitors_current = 0;
    std::int32_t visitors_very_happy = 0;
    std::int32_t visitors_happy = 0;
    std::int32_t visitors_neutral = 0;
    std::int32_t visitors_sad = 0;
    std::int32_t visitors_angry = 0;
    template <class V> void Visit(V& v) {
        v("park_id", park_id);
        v("visitors_total", visitors_total);
        v("visitors_max", visitors_max);
        v("visitors_current", visitors_current);
        v("visitors_very_happy", visitors_very_happy);
        v("visitors_happy", visitors_happy);
        v("visitors_neutral", visitors_neutral);
        v("visitors_sad", visitors_sad);
        v("visitors_angry", visitors_angry);
    }
};

// The remote service "park": the prototypes and the park calls of the park managers, and the
// one park holder with every park record of the player.
class ParkService : public server::BaseService {
public:
    using Inject = kernel::Inject<server::IRemoteServices>;
    explicit ParkService(server::IRemoteServices& remoting);
    ~ParkService() override;

    VOParkHolder& VoParkHolder() { return _holder; }
    const VOParkHolder& VoParkHolder() const { return _holder; }

    // Each queues one request; the answer reaches every handler of the call object's events.
    void GetTerrain();
    void GetEmployeeTeams();

    // Each sends one request; the answer (or failure) reaches only the handlers given here, once.
    void GetGamePrototypes(const std::string& checksum,
                           std::function<void(const GetGamePrototypesResponse&)> onComplete,
                           std::function<void(const server::WebError&)> onError);
    void ChangeParkOfUser(const std::string& userId, const std::string& currentTemplateId,
                          const std::string& wantedTemplateId,
                          std::function<void(const GetChangedParkOfUserResponse&)> onComplete,
                          std::function<void(const server::WebError&)> onError);
    void ChangeToUnlockedParkOfUser(const std::string& userId, const std::string& currentTemplateId,
                                    const std::string& wantedTemplateId,
                                    std::function<void(const GetUnlockedParkOfUserResponse&)> onComplete,
                                    std::function<void(const server::WebError&)> onError);
    void GetAllParksOfUser(const std::string& userId,
                           std::function<void(const GetAllParksOfUserResponse&)> onComplete,
                           std::function<void(const server::WebError&)> onError);
    void GetCompleteParkOfUser(const std::string& userId,
                               std::function<void(const GetCompleteParkOfUserResponse&)> onComplete,
                               std::function<void(const server::WebError&)> onError);

    server::CorvaneJsonCall<GetGamePrototypesResponse> getGamePrototypes;
    // Declared for the server's protocol; the client does not issue them.
    server::CorvaneJsonCall<world::ParkStateData> getParkSimulation;
    server::CorvaneJsonCall<GetParkStateResponse> getParkState;
    server::CorvaneJsonCall<std::vector<VOEmployeeTeamTemplate>> getEmployeeTeams;
    server::CorvaneJsonCall<std::vector<VOTerrainTemplate>> getTerrain;
    server::CorvaneJsonCall<GetChangedParkOfUserResponse> changeParkOfUser;
    server::CorvaneJsonCall<GetUnlockedParkOfUserResponse> changeToUnlockedParkOfUser;
    server::CorvaneJsonCall<GetAllParksOfUserResponse> getAllParksOfUser;
    server::CorvaneJsonCall<GetCompleteParkOfUserResponse> getCompleteParkOfUser;

private:
    park::VOParkHolder _holder;
};

} // namespace mirelon::park
