#pragma once

#include "kernel/services/ServiceManager.h"
#include "park/records/GetGamePrototypesResponse.h"
#include "park/records/ParkResponses.h"
#include "park/records/VOParkHolder.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

#include <memory>
#include <string>

namespace mirelon::server {
class IRemoteServices;
}

namespace mirelon::park {

// The answer of "getCompleteParkOfUser": another player's park.
struct GetCompleteParkOfUserResponse {
    std::shared_ptr<VOPark> Park;
    template <class V> void Visit(V& v) { v("Park", Park, SharedParkJson{}); }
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
    server::CorvaneJsonCall<GetChangedParkOfUserResponse> changeParkOfUser;
    server::CorvaneJsonCall<GetUnlockedParkOfUserResponse> changeToUnlockedParkOfUser;
    server::CorvaneJsonCall<GetAllParksOfUserResponse> getAllParksOfUser;
    server::CorvaneJsonCall<GetCompleteParkOfUserResponse> getCompleteParkOfUser;

private:
    park::VOParkHolder _holder;
};

} // namespace mirelon::park
