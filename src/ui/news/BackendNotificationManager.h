#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "park/simulation/SimulationSeams.h"
#include "platform/core/Subscription.h"
#include "platform/loop/Routine.h"
#include "server/account/BackendNotifications.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::content {
class MirelonTextureCache;
}
namespace mirelon::kernel {
class IErrorReportSink;
class ILoadingScreen;
class INotificationData;
} // namespace mirelon::kernel
namespace mirelon::platform {
class Texture;
}
namespace mirelon::server {
class UserService;
}

namespace mirelon::ui {

class FullscreenPopupNotificationData;
class INewsHost;

// The server's news and adverts as popups: every notification not seen since the app started
// becomes one popup request; the requests are released one at a time, the first 2 s after the
// loading screen has gone and each further one 0.8 s after a popup has closed. Closing a popup
// marks its notification fetched on the server.
//
// Unlike a literal reading: requests not yet released stay when a new answer arrives (their ids
// are known, so they would not come again this run); every advert of an answer waits for its own
// image; the image cache is listened to once, not once per advert.
class BackendNotificationManager : public kernel::InitializableService,
                                   public server::IBackendNotificationManager,
                                   public park::IServerNotifications {
public:
    static constexpr float FirstReleaseDelay = 2.0f;
    static constexpr float NextReleaseDelay = 0.8f;
    static constexpr const char* NewsPopup = "NewsNotification";
    static constexpr const char* AdvertPopup = "FullscreenPopupNotification";
    static constexpr const char* AdvertCache = "Fullscreen";

    using Inject =
        kernel::Inject<kernel::IMessageBus, server::UserService, kernel::Later<INewsHost>,
                       kernel::Later<kernel::ILoadingScreen>, kernel::Later<content::MirelonTextureCache>,
                       kernel::Later<kernel::IErrorReportSink>>;
    BackendNotificationManager(kernel::IMessageBus& bus, server::UserService& userService,
                               kernel::Later<INewsHost> host,
                               kernel::Later<kernel::ILoadingScreen> loadingScreen,
                               kernel::Later<content::MirelonTextureCache> imageCache,
                               kernel::Later<kernel::IErrorReportSink> errors);
    ~BackendNotificationManager() override;

    void SetNotificationFetched(const kernel::MongoId& id) override;
    void SetNotificationFetched(const kernel::MongoId& id,
                                const std::optional<std::map<std::string, nlohmann::json>>& param) override;
    void SetNotificationFetched(const kernel::MongoId& id,
                                const std::optional<std::map<std::string, nlohmann::json>>& param,
                                server::NotificationFetchedHandler onFetched) override;
    void SetNotificationFetched_OnComplete(const kernel::MongoId& id) override;
    bool HasNewsToShow() const override { return !_messagesToPublish.empty(); }

    // Asks the server for the list (the park simulator's refresh).
    void GetNotifications() override;

    void getNotifications_OnComplete(const server::GetNotificationsResponse& response);

    // A request waiting to be released.
    struct Pending {
        std::string PopupType;
        std::shared_ptr<kernel::INotificationData> Data;
    };
    const std::vector<Pending>& MessagesToPublish() const { return _messagesToPublish; }
    // Adverts waiting for their images.
    const std::vector<std::shared_ptr<FullscreenPopupNotificationData>>& WaitingAdverts() const {
        return _waitingAdverts;
    }
    const std::vector<std::string>& KnownIds() const { return _knownIDs; }

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override { IsInitializedSelf(false); }

private:
    void AddStandardNews(const server::VOBackendNotification& notification);
    std::shared_ptr<FullscreenPopupNotificationData>
    CreateFullscreenPopup(const server::VOBackendNotification& notification);
    void BuildFullscreenPopup(const std::shared_ptr<FullscreenPopupNotificationData>& advert);
    void OnImageDownloaded(const std::string& url, const std::shared_ptr<platform::Texture>& image);
    void ReleaseAdvert(const std::shared_ptr<FullscreenPopupNotificationData>& advert,
                       std::shared_ptr<const platform::Texture> image);
    void StartRelease(float delay);
    platform::Routine PublishNotifications(float delay, std::weak_ptr<bool> alive);
    bool LoadingScreenVisible() const;
    std::string CdnUrl() const;

    server::UserService& _userService;
    kernel::Later<INewsHost> _host;
    kernel::Later<kernel::ILoadingScreen> _loadingScreen;
    kernel::Later<content::MirelonTextureCache> _imageCache;
    kernel::Later<kernel::IErrorReportSink> _errors;
    kernel::MessageSender _sender{this};
    std::vector<std::string> _knownIDs;
    std::map<std::string, server::NotificationFetchedHandler> _fetchedHandlers;
    std::vector<Pending> _messagesToPublish;
    std::vector<std::shared_ptr<FullscreenPopupNotificationData>> _waitingAdverts;
    platform::Subscription _answers;
    platform::Subscription _downloads;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace mirelon::ui
