#pragma once

#include "kernel/services/ServiceManager.h"
#include "platform/core/Event.h"
#include "platform/device/DeviceInfo.h"
#include "server/account/BackendNotifications.h"
#include "server/account/LoginRecords.h"
#include "server/account/SystemLog.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::server {

class GetLoginRewardTemplatesResponse;
class TreasureChestTemplatesResponse;
class User;
class VOCalendarMonth;
class VOLevelTemplate;

// What the client tells the server about itself with a login.
struct ClientDescription {
    platform::DeviceInfo Device;
    // Two-letter code of the device language, used when a caller gives none.
    std::string DeviceLanguage = "en";
};

// The remote service "user": login, the player record and the templates fetched with it.
class UserService : public BaseService {
public:
    using Inject = kernel::Inject<IRemoteServices, ClientDescription>;
    UserService(IRemoteServices& remoting, ClientDescription* client);
    ~UserService() override;

    void LoginAction(const std::string& uniqueIdentifier);
    void LoginActionSteam(const std::string& ticket, const std::string& userName);
    void AdjustData(const std::string& campaign, const std::string& adId);
    void GetUser();
    void GetTips();
    void GetLoginRewards();
    void GetCalendarRewards();
    void GetSystemlog(std::int64_t timestamp, std::int32_t count);
    void GetImportantLinks();
    void GetTreasureChestTemplates();
    void GetStatisticField(const std::string& fieldName);
    void DeleteOwnAccount(const std::string& token);
    // The server's notifications, through a batch command; the answer is raised with
    // OnGetNotificationsComplete.
    void GetNotifications();
    // param: none sends null.
    void SetNotificationFetched(const kernel::MongoId& id,
                                std::optional<std::map<std::string, nlohmann::json>> param);

    // language: empty for the device language.
    PlayerInfos GetClientInfo(const std::string& language = {}) const;
    std::string GetPlattform() const;
    // "google" for the Google Play store, otherwise the store's own name.
    std::string GetClientStore() const;

    CorvaneJsonCall<LoginActionResponse> loginAction;
    CorvaneJsonCall<LoginActionResponse> loginActionSteam;
    CorvaneJsonCall<server::AdjustData> adjustData;
    CorvaneJsonCall<User> getUser;
    CorvaneJsonCall<nlohmann::json> getTips;
    CorvaneJsonCall<GetLoginRewardTemplatesResponse> getLoginRewardTemplates;
    CorvaneJsonCall<std::vector<VOCalendarMonth>> getCalendarRewardTemplates;
    CorvaneJsonCall<std::vector<VOSystemlogEntry>> getSystemlog;
    CorvaneJsonCall<std::vector<std::string>> getImportantLinks;
    CorvaneJsonCall<TreasureChestTemplatesResponse> getTreasureChestTemplates;
    CorvaneJsonCall<std::int32_t> getStatisticField;
    CorvaneJsonCall<bool> deleteOwnAccount;
    platform::Event<const GetNotificationsResponse&> OnGetNotificationsComplete;

private:
    ClientDescription _client;
};

// The level table, also on "user".
class LevelService : public BaseService {
public:
    using Inject = kernel::Inject<IRemoteServices>;
    explicit LevelService(IRemoteServices& remoting);

    // Sends "getLevels" without parameters (the start-up sends one empty text instead).
    void GetLevels();

    CorvaneJsonCall<std::vector<VOLevelTemplate>> getLevels;
};

} // namespace mirelon::server
