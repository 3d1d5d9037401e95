/*
 * Turns account requests into calls on the remote service named "user". The constructor binds each
 * call member to this service and a remote method name, and the request methods hand that member
 * and their arguments to SendRequest. The two notification methods go another way: they execute
 * commands that travel in the batch queue. The login and campaign requests also carry a
 * PlayerInfos, built from the device description in _client. LevelService does the same for the
 * level table, with a call of its own.
 */
#include "server/account/UserService.h"

#include "server/account/RewardTemplates.h"
#include "server/account/User.h"
#include "server/account/VOLevelTemplate.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

#include <memory>

namespace mirelon::server {

// Copies the client description, so the pointer is not needed afterwards; with null a default one
// is used, whose language is "en".
UserService::UserService(IRemoteServices& remoting, ClientDescription* client)
    : BaseService(remoting, "user"), loginAction(*this, "loginAction", {.ShowWaitingCursor = true}),
      loginActionSteam(*this, "loginActionSteam", {.ShowWaitingCursor = true}),
      adjustData(*this, "adjustData", {.ShowWaitingCursor = true}),
      getUser(*this, "getUser", {.ShowWaitingCursor = true}),
      getTips(*this, "getTips", {.ShowWaitingCursor = true}),
      getLoginRewardTemplates(*this, "getLoginRewardTemplates", {.ShowWaitingCursor = true}),
      getCalendarRewardTemplates(*this, "getCalendarRewardTemplates", {.ShowWaitingCursor = true}),
      getSystemlog(*this, "getSystemlog", {.ShowWaitingCursor = true}),
      getImportantLinks(*this, "getImportantLinks", {.ShowWaitingCursor = true}),
      getTreasureChestTemplates(*this, "getTreasureChestTemplates", {.ShowWaitingCursor = true}),
      getStatisticField(*this, "getStatisticField", {.ShowWaitingCursor = true}),
      deleteOwnAccount(*this, "deleteOwnAccount", {.ShowWaitingCursor = true}),
      _client(client != nullptr ? *client : ClientDescription{}) {}

UserService::~UserService() = default;

void UserService::LoginAction(const std::string& uniqueIdentifier) {
    SendRequest(loginAction, uniqueIdentifier, GetClientInfo());
}

void UserService::LoginActionSteam(const std::string& ticket, const std::string& userName) {
    // The client info stays the second argument, as in LoginAction; the user name follows it.
    SendRequest(loginActionSteam, ticket, GetClientInfo(), userName);
}

void UserService::AdjustData(const std::string& campaign, const std::string& adId) {
    // The server:: qualifier is needed: inside the class, plain AdjustData names this method, not
    // the payload type.
    SendRequest(adjustData, server::AdjustData(campaign, adId), GetClientInfo());
}

void UserService::GetUser() {
    SendRequest(getUser);
}
void UserService::GetTips() {
    SendRequest(getTips);
}
void UserService::GetLoginRewards() {
    SendRequest(getLoginRewardTemplates);
}
void UserService::GetCalendarRewards() {
    SendRequest(getCalendarRewardTemplates);
}
void UserService::GetSystemlog(std::int64_t timestamp, std::int32_t count) {
    SendRequest(getSystemlog, timestamp, count);
}
void UserService::GetImportantLinks() {
    SendRequest(getImportantLinks);
}
void UserService::GetTreasureChestTemplates() {
    SendRequest(getTreasureChestTemplates);
}
void UserService::GetStatisticField(const std::string& fieldName) {
    SendRequest(getStatisticField, fieldName);
}
void UserService::DeleteOwnAccount(const std::string& token) {
    SendRequest(deleteOwnAccount, token);
}
void UserService::GetNotifications() {
    // Execute throws std::logic_error for a command without a std::shared_ptr owner; the batch
    // entry then keeps it alive past this line.
    std::make_shared<GetNotificationsCommand>()->Execute();
}
void UserService::SetNotificationFetched(const kernel::MongoId& id,
                                         std::optional<std::map<std::string, nlohmann::json>> param) {
    std::make_shared<SetNotificationFetchedCommand>(id, std::move(param))->Execute();
}

PlayerInfos UserService::GetClientInfo(const std::string& language) const {
    // With DeviceLanguage "de", an empty argument yields "de" and "fr" yields "fr".
    return PlayerInfos(_client.Device.appVersion, language.empty() ? _client.DeviceLanguage : language,
                       GetPlattform(), _client.Device.model, _client.Device.operatingSystem,
                       GetClientStore());
}

std::string UserService::GetPlattform() const {
    return _client.Device.platform;
}

std::string UserService::GetClientStore() const {
    // The comparison is exact: "GooglePlay" becomes "google", while "googleplay" or an empty name
    // passes unchanged.
    return _client.Device.storeName == "GooglePlay" ? "google" : _client.Device.storeName;
}

LevelService::LevelService(IRemoteServices& remoting)
    : BaseService(remoting, "user"), getLevels(*this, "getLevels", {.ShowWaitingCursor = true}) {}

void LevelService::GetLevels() {
    SendRequest(getLevels);
}

} // namespace mirelon::server
