/*
 * Binds each typed call object to its method name on the remote service "park" and sends the
 * requests. Terrain and employee teams go out without handlers, so their answers arrive through
 * the call object's events. The other requests take a completion and an error handler and pass
 * through one helper, which hands both to the call object along with the parameters.
 */
#include "park/managers/ParkService.h"

#include "park/records/AnimalNeedInfo.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkTemplate.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::park {
namespace {

// T is deduced from the call object and from onComplete, and the two must agree, so a handler for
// another answer type does not compile. The parameters are forwarded in the order written by the
// caller.
template <class T, class... Params>
void Send(server::CorvaneJsonCall<T>& call, std::function<void(const T&)> onComplete,
          std::function<void(const server::WebError&)> onError, const Params&... parameters) {
    call.Call(std::move(onComplete), std::move(onError), parameters...);
}

} // namespace

// The base class is constructed before the members, so each call object can take *this. The
// strings are the server's names and may differ from the member's, as with getParkState.
// Simulation and park state are the two calls that do not ask for the waiting cursor.
ParkService::ParkService(server::IRemoteServices& remoting)
    : BaseService(remoting, "park"),
      getGamePrototypes(*this, "getGamePrototypes", {.ShowWaitingCursor = true}),
      getParkSimulation(*this, "getParkSimulation"), getParkState(*this, "getForeignParkStateByUserId"),
      getEmployeeTeams(*this, "getEmployeeTeams", {.ShowWaitingCursor = true}),
      getTerrain(*this, "getTerrain", {.ShowWaitingCursor = true}),
      changeParkOfUser(*this, "changeParkOfUser", {.ShowWaitingCursor = true}),
      changeToUnlockedParkOfUser(*this, "changeToUnlockedParkOfUser", {.ShowWaitingCursor = true}),
      getAllParksOfUser(*this, "getAllParksOfUser", {.ShowWaitingCursor = true}),
      getCompleteParkOfUser(*this, "getCompleteParkOfUser", {.ShowWaitingCursor = true}) {}

ParkService::~ParkService() = default;

// Takes no handler, so whoever needs the answer should be subscribed to the call object's events
// before calling.
void ParkService::GetTerrain() {
    server::SendRequest(getTerrain);
}

void ParkService::GetEmployeeTeams() {
    server::SendRequest(getEmployeeTeams);
}

void ParkService::GetGamePrototypes(const std::string& checksum,
                                    std::function<void(const GetGamePrototypesResponse&)> onComplete,
                                    std::function<void(const server::WebError&)> onError) {
    Send(getGamePrototypes, std::move(onComplete), std::move(onError), checksum);
}

// All three ids are plain strings, so the compiler does not notice a swap: the order is user,
// current template, wanted template.
void ParkService::ChangeParkOfUser(const std::string& userId, const std::string& currentTemplateId,
                                   const std::string& wantedTemplateId,
                                   std::function<void(const GetChangedParkOfUserResponse&)> onComplete,
                                   std::function<void(const server::WebError&)> onError) {
    Send(changeParkOfUser, std::move(onComplete), std::move(onError), userId, currentTemplateId,
         wantedTemplateId);
}

// Takes the same ids in the same order as ChangeParkOfUser, but its answer type differs, so the
// handlers of the two are not interchangeable.
void ParkService::ChangeToUnlockedParkOfUser(
    const std::string& userId, const std::string& currentTemplateId, const std::string& wantedTemplateId,
    std::function<void(const GetUnlockedParkOfUserResponse&)> onComplete,
    std::function<void(const server::WebError&)> onError) {
    Send(changeToUnlockedParkOfUser, std::move(onComplete), std::move(onError), userId, currentTemplateId,
         wantedTemplateId);
}

void ParkService::GetAllParksOfUser(const std::string& userId,
                                    std::function<void(const GetAllParksOfUserResponse&)> onComplete,
                                    std::function<void(const server::WebError&)> onError) {
    Send(getAllParksOfUser, std::move(onComplete), std::move(onError), userId);
}

// The id names the player whose park is wanted; FriendParkManager passes the visited player's.
void ParkService::GetCompleteParkOfUser(const std::string& userId,
                                        std::function<void(const GetCompleteParkOfUserResponse&)> onComplete,
                                        std::function<void(const server::WebError&)> onError) {
    Send(getCompleteParkOfUser, std::move(onComplete), std::move(onError), userId);
}

} // namespace mirelon::park
