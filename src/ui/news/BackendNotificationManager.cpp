/*
 * Turns the server's notification list into popup requests and publishes them one by one on the
 * message bus. News goes straight into the queue, while an advert is held back until the image
 * cache has its texture. Queueing and publishing are separate: an answer from the server, the
 * loading screen going away or a popup closing starts a routine on the host, which publishes at
 * most one request. Handlers for fetched notifications are kept by id and run when the completion
 * is reported.
 */
#include "ui/news/BackendNotificationManager.h"

#include "content/cache/MirelonTextureCache.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoadingScreen.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "server/account/UserService.h"
#include "ui/news/AssetPath.h"
#include "ui/news/BackendNotificationData.h"
#include "ui/news/NewsHost.h"
#include "ui/popups/PopupMessages.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <utility>

namespace mirelon::ui {
namespace {

constexpr const char* Tag = "[Notifications] ";

// A parameter as text: a text as it stands, another scalar as its JSON form; none when absent,
// null or not a scalar.
std::optional<std::string> ParamText(const nlohmann::json& params, const char* key) {
    const auto it = params.find(key);
    if (it == params.end() || it->is_null() || it->is_object() || it->is_array()) {
        return std::nullopt;
    }
    // dump() would put quotes around a text, so only other scalars go through it: 12 gives "12"
    // and true gives "true".
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// "enddate": Unix seconds as a number or a numeric text.
std::optional<kernel::EpochTime> EndDate(const nlohmann::json& params) {
    const auto it = params.find("enddate");
    if (it == params.end()) {
        return std::nullopt;
    }
    std::int64_t seconds = 0;
    bool read = false;
    if (it->is_number_integer()) {
        seconds = it->get<std::int64_t>();
        read = true;
    } else if (it->is_number_float()) {
        // The fraction is cut off: 1700000000.9 gives 1700000000.
        seconds = static_cast<std::int64_t>(it->get<double>());
        read = true;
    } else if (it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        // The whole text has to be the number. "1700000000" is read, while "1700000000s", a
        // leading space or an empty text counts as not read.
        read = error == std::errc() && end == text.data() + text.size();
    }
    if (!read) {
        platform::EngineLog::Warning(std::string(Tag) + "an advert's \"enddate\" is not a number: " +
                                     platform::LogExcerpt(it->dump()));
        return std::nullopt;
    }
    // An end date that EpochTime refuses costs the advert only its date; the exception does not
    // reach the loop over the server's answer.
    try {
        return kernel::EpochTime(seconds);
    } catch (const std::out_of_range&) {
        platform::EngineLog::Warning(std::string(Tag) + "an advert's \"enddate\" is out of range");
        return std::nullopt;
    }
}

} // namespace

// The Later dependencies are kept unresolved and looked up at each use, where a null from Get() is
// handled.
BackendNotificationManager::BackendNotificationManager(kernel::IMessageBus& bus,
                                                       server::UserService& userService,
                                                       kernel::Later<INewsHost> host,
                                                       kernel::Later<kernel::ILoadingScreen> loadingScreen,
                                                       kernel::Later<content::MirelonTextureCache> imageCache,
                                                       kernel::Later<kernel::IErrorReportSink> errors)
    : InitializableService(bus), _userService(userService), _host(host), _loadingScreen(loadingScreen),
      _imageCache(imageCache), _errors(errors) {}

// Destroying _alive expires the weak pointers held by release routines that are still waiting,
// which is how they know not to touch this object.
BackendNotificationManager::~BackendNotificationManager() = default;

void BackendNotificationManager::InitializeSelf() {
    // Reassigned, not added: a second initialisation (after a reload) listens once as well.
    _answers = _userService.OnGetNotificationsComplete.Subscribe(
        [this](const server::GetNotificationsResponse& response) { getNotifications_OnComplete(response); });
    if (auto* cache = _imageCache.Get()) {
        _downloads = cache->EventFileDownloaded.Subscribe(
            [this](const std::string& url, const std::shared_ptr<platform::Texture>& image) {
                OnImageDownloaded(url, image);
            });
    }
    // This starts a release even with an empty queue; PublishNotifications then ends at once.
    AddSubscribtionForCleanup(_bus->Subscribe<kernel::LoadingScreenHiddenMessage>(
        [this](const auto&) { StartRelease(FirstReleaseDelay); }));
    // The message carries no filter here, so the closing of other popups moves the queue on as
    // well.
    AddSubscribtionForCleanup(_bus->Subscribe<PopupClosedMessage>([this](const auto&) {
        if (!_messagesToPublish.empty()) {
            StartRelease(NextReleaseDelay);
        }
    }));
    IsInitializedSelf(true);
}

void BackendNotificationManager::GetNotifications() {
    _userService.GetNotifications();
}

void BackendNotificationManager::SetNotificationFetched(const kernel::MongoId& id) {
    _userService.SetNotificationFetched(id, std::nullopt);
}

void BackendNotificationManager::SetNotificationFetched(
    const kernel::MongoId& id, const std::optional<std::map<std::string, nlohmann::json>>& param) {
    _userService.SetNotificationFetched(id, param);
}

void BackendNotificationManager::SetNotificationFetched(
    const kernel::MongoId& id, const std::optional<std::map<std::string, nlohmann::json>>& param,
    server::NotificationFetchedHandler onFetched) {
    // With a null id nothing is sent and the handler is dropped without being called.
    if (id.IsNull()) {
        return;
    }
    // Stored before the request goes out, so that a completion reported during the call already
    // finds it. A second request for the same id replaces the earlier handler.
    _fetchedHandlers[id.ToString()] = std::move(onFetched);
    _userService.SetNotificationFetched(id, param);
}

void BackendNotificationManager::SetNotificationFetched_OnComplete(const kernel::MongoId& id) {
    if (id.IsNull()) {
        return;
    }
    const auto it = _fetchedHandlers.find(id.ToString());
    if (it == _fetchedHandlers.end()) {
        return;
    }
    // The handler is taken out of the map before it runs. It runs once at most, and it may
    // register a new handler for the same id without that one being erased afterwards.
    auto handler = std::move(it->second);
    _fetchedHandlers.erase(it);
    if (handler) {
        handler();
    }
}

void BackendNotificationManager::getNotifications_OnComplete(
    const server::GetNotificationsResponse& response) {
    kernel::Logger::Log("notifications received - Waiting for player to start game", kernel::LogLevel::Log);
    for (const server::VOBackendNotification& notification : response) {
        if (notification.Id.IsNull()) {
            continue;
        }
        const std::string id = notification.Id.ToString();
        if (std::find(_knownIDs.begin(), _knownIDs.end(), id) != _knownIDs.end()) {
            continue;
        }
        // Recorded before the type is looked at, so a notification of another type, or one
        // rejected below, is not examined again when a later answer repeats it.
        _knownIDs.push_back(id);
        if (notification.Type >= 181 && notification.Type <= 183) {
            AddStandardNews(notification);
        } else if (notification.Type == 184) {
            if (auto* cache = _imageCache.Get()) {
                cache->LoadCache(AdvertCache);
            }
            if (auto advert = CreateFullscreenPopup(notification)) {
                // Added to the waiting list before the image is asked for, because ReleaseAdvert
                // takes it out again, and with a cached image that happens inside the next call.
                _waitingAdverts.push_back(advert);
                BuildFullscreenPopup(advert);
            }
        }
    }
    // While the loading screen is up, its hidden message starts the release instead. This stands
    // after the loop so that the sort by priority sees everything this answer has queued.
    if (!LoadingScreenVisible()) {
        StartRelease(0.0f);
    }
}

void BackendNotificationManager::AddStandardNews(const server::VOBackendNotification& notification) {
    const nlohmann::json& params = notification.Params;
    const auto title = ParamText(params, "title");
    const auto body = ParamText(params, "body");
    const auto link = ParamText(params, "advert_linktarget");
    // All three texts must be there, but an empty one passes, since ParamText gives none only for
    // an absent, null or non-scalar value.
    if (!title || !body || !link) {
        platform::EngineLog::Warning(std::string(Tag) + "news " + notification.Id.ToString() +
                                     " lacks \"title\", \"body\" or \"advert_linktarget\" and is not shown");
        return;
    }
    // Paths only: the view puts the asset host in front. A path that is not a plain one is none.
    const auto image = ParamText(params, "advert_background");
    const auto deco = ParamText(params, "background");
    std::string imagePath = image ? AssetPath(*image).value_or("") : "";
    // A refused image path is only logged: the news is still queued, with an empty path. A refused
    // decoration path becomes empty without a log entry.
    if (image && imagePath.empty()) {
        platform::EngineLog::Warning(std::string(Tag) + "news " + notification.Id.ToString() +
                                     " names an image that is not a plain path: " + *image);
    }
    auto data = std::make_shared<NewsNotificationData>(kernel::NotificationConfig(NewsPopup, {}), *title,
                                                       *body, notification.Id, *link, std::move(imagePath),
                                                       deco ? AssetPath(*deco).value_or("") : "");
    data->SpecialType = ParamText(params, "special_type");
    _messagesToPublish.push_back({NewsPopup, std::move(data)});
}

// Builds the advert's data without its texture, or returns null when it can't be shown. The two
// failures differ: missing parameters mark the notification as fetched on the server, an unusable
// address does not.
std::shared_ptr<FullscreenPopupNotificationData>
BackendNotificationManager::CreateFullscreenPopup(const server::VOBackendNotification& notification) {
    const nlohmann::json& params = notification.Params;
    const std::string id = notification.Id.ToString();
    platform::EngineLog::Info("[Fullscreen] create " + id +
                              " with params: " + platform::LogExcerpt(params.dump()));
    const auto background = ParamText(params, "background");
    const auto image = ParamText(params, "advert_background");
    // Of "background" only the presence counts here; the image address is made from
    // "advert_background".
    if (!background || !image) {
        SetNotificationFetched(notification.Id);
        if (auto* errors = _errors.Get()) {
            errors->ThrowException(platform::LogType::Error, "Advert has no title, background or link!", "",
                                   0);
        }
        return nullptr;
    }
    const auto path = AssetPath(*image);
    const std::string cdn = CdnUrl();
    if (!path || cdn.empty()) {
        // Not marked fetched: a later run with a sound address may still show it.
        platform::EngineLog::Warning("[Fullscreen] " + id + ": no image address from \"" + *image +
                                     "\" on the asset host \"" + cdn + "\"");
        return nullptr;
    }
    // Only the integer 1 switches the end date on; true, 1.0 and the text "1" leave it off.
    const auto ending = params.find("is_ending");
    const bool showEnddate =
        ending != params.end() && ending->is_number_integer() && ending->get<std::int64_t>() == 1;
    // The title is optional and is only searched for the marker; without a title the advert does
    // not count as generated.
    const auto title = ParamText(params, "title");
    const bool autoGenerated = title && title->find("[payment-event]") != std::string::npos;
    return std::make_shared<FullscreenPopupNotificationData>(
        kernel::NotificationConfig(AdvertPopup, {}), showEnddate, notification.Id, EndDate(params),
        ParamText(params, "advert_linktarget").value_or(""), autoGenerated, cdn + *path);
}

// Releases the advert at once when its image is cached. Otherwise it asks for a download and
// leaves the advert in _waitingAdverts, where OnImageDownloaded finds it by its address.
void BackendNotificationManager::BuildFullscreenPopup(
    const std::shared_ptr<FullscreenPopupNotificationData>& advert) {
    if (advert == nullptr || advert->ImageURL.empty()) {
        return;
    }
    auto* cache = _imageCache.Get();
    if (cache == nullptr) {
        platform::EngineLog::Warning("[Fullscreen] no image cache: advert " + advert->Id.ToString() +
                                     " waits");
        return;
    }
    if (auto image = cache->TryGetCachedEntity(advert->ImageURL)) {
        ReleaseAdvert(advert, std::move(image));
        return;
    }
    platform::EngineLog::Info("[Fullscreen] id: " + advert->Id.ToString() + " download texture " +
                              advert->ImageURL);
    cache->DownloadToCache(advert->ImageURL);
}

void BackendNotificationManager::OnImageDownloaded(const std::string& url,
                                                   const std::shared_ptr<platform::Texture>& image) {
    // Without a texture the adverts for this address stay in the waiting list.
    if (image == nullptr) {
        return;
    }
    // Every advert waiting for this address, in the order they came.
    std::vector<std::shared_ptr<FullscreenPopupNotificationData>> ready;
    // Collected first and released in a second loop, because ReleaseAdvert erases from
    // _waitingAdverts and would invalidate this loop's iterators. The copies also keep the adverts
    // alive meanwhile.
    for (const auto& advert : _waitingAdverts) {
        if (advert->ImageURL == url) {
            ready.push_back(advert);
        }
    }
    for (const auto& advert : ready) {
        ReleaseAdvert(advert, image);
    }
}

// Moves an advert from the waiting list to the queue with its texture set. It publishes nothing
// itself; the request goes out with a later release.
void BackendNotificationManager::ReleaseAdvert(const std::shared_ptr<FullscreenPopupNotificationData>& advert,
                                               std::shared_ptr<const platform::Texture> image) {
    platform::EngineLog::Info("[Fullscreen] show " + advert->Id.ToString() + " with texture " +
                              advert->ImageURL);
    advert->Texture = std::move(image);
    _messagesToPublish.push_back({AdvertPopup, advert});
    std::erase(_waitingAdverts, advert);
}

bool BackendNotificationManager::LoadingScreenVisible() const {
    const kernel::ILoadingScreen* screen = _loadingScreen.Get();
    // No loading screen object counts as not visible, so an answer is then released without delay.
    return screen != nullptr && screen->IsVisible();
}

std::string BackendNotificationManager::CdnUrl() const {
    const INewsHost* host = _host.Get();
    // An empty result makes CreateFullscreenPopup give the advert up for this run.
    return host != nullptr ? host->CdnUrl() : std::string();
}

void BackendNotificationManager::StartRelease(float delay) {
    INewsHost* host = _host.Get();
    // Without a host the requests stay queued, and the next trigger tries again.
    if (host == nullptr) {
        platform::EngineLog::Warning(std::string(Tag) + "no application root to release the news on");
        return;
    }
    host->StartRoutine(PublishNotifications(delay, _alive));
}

// Publishes the front request after the delay. The weak pointer is passed by value so that it
// lives in the coroutine's frame and can be asked even when the manager is gone.
platform::Routine BackendNotificationManager::PublishNotifications(float delay, std::weak_ptr<bool> alive) {
    if (_messagesToPublish.empty()) {
        co_return;
    }
    // Highest priority first; the stable sort keeps equal ones in order of arrival, so priorities
    // 1, 5, 1 become 5, then the two 1s as they came. The data is dereferenced unchecked, so
    // whatever is queued must carry popup fields. A request added during the wait below goes to
    // the back until the next release sorts again.
    std::stable_sort(
        _messagesToPublish.begin(), _messagesToPublish.end(), [](const Pending& a, const Pending& b) {
            return ReadPopupFields(a.Data.get())->Priority > ReadPopupFields(b.Data.get())->Priority;
        });
    if (delay > 0.0f) {
        co_await platform::WaitSeconds(delay);
    }
    // expired() must be tested first, since reading the queue of a destroyed manager would be
    // undefined. The queue is tested again because another release may have emptied it during the
    // wait.
    if (alive.expired() || _messagesToPublish.empty()) {
        co_return;
    }
    Pending next = std::move(_messagesToPublish.front());
    // Removed before publishing, so that a subscriber reacting to the message sees a queue without
    // this request and can't cause it to be sent twice.
    _messagesToPublish.erase(_messagesToPublish.begin());
    _bus->Publish(kernel::ShowPopupMessage(_sender, next.PopupType, std::move(next.Data)));
}

} // namespace mirelon::ui
