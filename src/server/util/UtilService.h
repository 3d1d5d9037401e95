#pragma once

#include "kernel/services/GameConstants.h"
#include "kernel/services/ServiceManager.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/MirelontasticRandomNumbers.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::server {

// One server-defined local-notification template.
struct VOPushNotificationConfigTemplate {
    std::string Id;
    std::string Title;
    std::string Text;
    std::int32_t HoursAfterLogin = 0;
    std::int32_t MaxLevel = 0;
    std::optional<kernel::EpochTime> StartTime;
    std::optional<std::string> CustomIcon;

    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("Title", Title);
        v("Text", Text);
        v("hours_after_logout", HoursAfterLogin);
        v("max_lvl", MaxLevel);
        v("start_time", StartTime);
        v("customicon", CustomIcon);
    }
};

// The server's general-purpose service "util". Consumers attach their handlers to a call object
// and then ask for the request; every attached handler receives every reply of that call.
class UtilService : public BaseService, public kernel::IGameConstantsSource {
public:
    using Inject = kernel::Inject<IRemoteServices>;
    explicit UtilService(IRemoteServices& remoting);
    ~UtilService() override;

    void GetGameConstantsTable() override;
    void GetLocalization(const std::string& hash, const std::string& language);
    // Sent as [chunkSize, nextChunk, checkSum, language]: the checksum goes before the language.
    void GetLocalizationPart(std::int32_t chunkSize, std::int32_t nextChunk, const std::string& language,
                             const std::optional<std::string>& checkSum);
    void GetLanguageSelection();
    void GetRandomNumbersConfig();
    void GetRandomSeed();
    void GetPushNotificationConfig();
    void IsIntern();

    std::pair<platform::Subscription, platform::Subscription>
    AttachGameConstantsTable(std::function<void(const kernel::GetGameConstantsTableResponse&)> onComplete,
                             std::function<void(const WebError&)> onError) override;

    CorvaneJsonCall<kernel::GetGameConstantsTableResponse> getGameConstantsTable;
    // The localisation records belong to the content area; they arrive here as JSON.
    CorvaneJsonCall<nlohmann::json> getLocalization;
    CorvaneJsonCall<nlohmann::json> getLocalizationPart;
    CorvaneJsonCall<std::vector<std::string>> getLanguageSelection;
    CorvaneJsonCall<kernel::RandomNumberConfig> getRandomNumbersConfig;
    CorvaneJsonCall<std::int32_t> getRandomSeed;
    CorvaneJsonCall<std::vector<VOPushNotificationConfigTemplate>> getPushNotificationConfig;
    CorvaneJsonCall<std::string> getClientVersion;
    CorvaneJsonCall<bool> isIntern;
};

} // namespace mirelon::server
