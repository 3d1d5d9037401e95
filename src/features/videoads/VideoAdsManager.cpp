/*
 * Keeps two rolling 24-hour lists of watched videos and the video points, and passes ad requests
 * to the wrapper. Lists and points arrive with the user-data message and are written back into
 * that user record after changes made here. Once initialised, each simulation tick expires both
 * lists and announces it. A watched video takes the same path: appended, counted, then expired,
 * written back and announced.
 */
#include "features/videoads/VideoAdsManager.h"

#include "features/videoads/IVideoAdBonusItems.h"
#include "features/videoads/VideoAdCommands.h"
#include "features/videoads/VideoAdService.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "kernel/values/DateUtils.h"
#include "park/simulation/SimulationMessages.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "server/wallet/IBalanceProvider.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace mirelon::features {

namespace {

constexpr double kDaySeconds = 24.0 * 60.0 * 60.0;

// A missing service or key gives 0, meaning no allowance rather than an unlimited one.
std::int32_t Maximum(const kernel::IGameConstants* constants, const char* key) {
    return constants != nullptr && constants->HasConstant(key)
               ? static_cast<std::int32_t>(constants->GetNumber(key))
               : 0;
}

} // namespace

VideoAdsManager::VideoAdsManager(kernel::IMessageBus& bus, const kernel::DateUtils* clock,
                                 kernel::Later<kernel::IGameConstants> constants,
                                 kernel::Later<VideoAdService> ads,
                                 kernel::Later<server::IBalanceProvider> wallet,
                                 kernel::Later<features::IVideoAdBonusItems> bonusItems)
    : InitializableService(bus), _clock(clock), _constants(constants), _ads(ads), _wallet(wallet),
      _bonusItems(bonusItems) {
    // Subscribed at construction and not in InitializeSelf, so user data that arrives before
    // initialisation is not lost.
    _userData = bus.Subscribe<server::UserDataReceivedMessage>(
        [this](const server::UserDataReceivedMessage& message) { OnUserData(message.UserData()); });
}

VideoAdsManager::~VideoAdsManager() = default;

void VideoAdsManager::InitializeSelf() {
    IsInitializedSelf(true);
    kernel::Logger::Log("[Video Ads] intialized video ads manager", kernel::LogLevel::Trace);
    // Each call publishes VideoAdsChangedMessage even when nothing was dropped, so subscribers
    // have to cope with two messages a tick.
    AddSubscribtionForCleanup(_bus->Subscribe<park::SimTickMessage>([this](const park::SimTickMessage&) {
        ExpireTrackedVideos(true);
        ExpireTrackedVideos(false);
    }));
}

void VideoAdsManager::DeInitializeSelf() {
    IsInitializedSelf(false);
}

void VideoAdsManager::OnUserData(const std::shared_ptr<server::User>& user) {
    if (user == nullptr) {
        return;
    }
    // The new record replaces the local lists and points outright. Nothing is published here;
    // after initialisation the next tick announces the new values.
    _user = user;
    _userVideos = user->VideoAds();
    _bonusVideos = user->BonusVideoAds();
    _videoPoints = user->VideoAdPoints();
    const kernel::IGameConstants* constants = _constants.Get();
    _maxUserVideos = Maximum(constants, kernel::constkeys::VideoadsDaily);
    _maxBonusVideos = Maximum(constants, kernel::constkeys::BonusVideoadsDaily);
}

kernel::EpochTime VideoAdsManager::Now() const {
    return _clock != nullptr ? kernel::EpochTime(_clock->MirelonDateTimeUtcNow()) : kernel::EpochTime(0);
}

std::int32_t VideoAdsManager::UserVideosLeft() const {
    // The size is made signed first, so the result can fall below zero instead of wrapping: 3
    // videos leave 2 of 5, and -1 when the maximum drops to 2.
    return _maxUserVideos - static_cast<std::int32_t>(_userVideos.size());
}

std::int32_t VideoAdsManager::BonusVideosLeft() const {
    return _maxBonusVideos - static_cast<std::int32_t>(_bonusVideos.size());
}

bool VideoAdsManager::MayShowAd() const {
    const VideoAdService* ads = _ads.Get();
    return ads != nullptr && ads->AdReady();
}

bool VideoAdsManager::AdsDisabled() const {
    const VideoAdService* ads = _ads.Get();
    return ads == nullptr || ads->AdsDisabled;
}

bool VideoAdsManager::ShowVideoAd(std::function<void()> onSuccess, std::function<void()> onFailed) {
    VideoAdService* ads = _ads.Get();
    const bool requested = ads != nullptr && ads->RequestVideoAd(std::move(onSuccess), std::move(onFailed));
    kernel::Logger::Log(requested ? "[Video Ads] try showing ad" : "[Video Ads] ad request refused",
                        kernel::LogLevel::Trace);
    return requested;
}

platform::Routine VideoAdsManager::WaitForInitializationAndShowAd(std::function<void()> callback) {
    kernel::Logger::Log("[Video Ads] start waiting for ads", kernel::LogLevel::Trace);
    // The first check comes before any wait. Count runs from 0 to 10, so up to ten one-second
    // waits lie between eleven checks; no load is started here.
    for (int count = 0;; ++count) {
        const VideoAdService* ads = _ads.Get();
        const bool ready = ads != nullptr && ads->AdReady();
        if (ready || count > 9) {
            // Sent both before showing and on giving up, so a window with its loading text up gets
            // its button back either way.
            _bus->Publish(VideoAdsLoadingMessage(_sender, false));
            if (ready) {
                kernel::Logger::Log("[Video Ads] ads ready, show it!", kernel::LogLevel::Trace);
                // The answer is ignored and no failure callback is given, so a refused or failed
                // ad ends without the caller hearing of it.
                ShowVideoAd(std::move(callback), nullptr);
            } else {
                kernel::Logger::Log("[Video Ads] waited max, ads still not loaded", kernel::LogLevel::Trace);
            }
            co_return;
        }
        _bus->Publish(VideoAdsLoadingMessage(_sender, true));
        co_await platform::WaitRealSeconds(1.0f);
    }
}

void VideoAdsManager::ShowAdsWindow() {
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::FullyModal;
    options.Tracking = true;
    options.DeleteHistory = false;
    options.ShowNextWindowInHistory = true;
    options.ForceWindowClose = true;
    _bus->Publish(kernel::Navigate(_sender, OverviewWindow, kernel::NavigateAction::Show, options));
}

void VideoAdsManager::VideoPoints(std::int32_t points) {
    _videoPoints = points;
    if (_user != nullptr) {
        _user->VideoAdPoints(points);
    }
}

void VideoAdsManager::RedeemVideoPoints() {
    std::make_shared<RedeemVideoPointsCommand>(*this, _constants.Get(), _wallet.Get(), _bonusItems.Get())
        ->Execute();
}

kernel::EpochTime VideoAdsManager::NextVideoTime(bool isBonus) const {
    const std::vector<kernel::EpochTime>& list = isBonus ? _bonusVideos : _userVideos;
    if (list.empty()) {
        return Now();
    }
    // VideoWatched appends at the end, so the front is the oldest entry as long as the player
    // record's list is in time order. An entry at second 1,000 gives 87,400.
    kernel::EpochTime next = list.front();
    next.Add(kDaySeconds);
    return next;
}

void VideoAdsManager::VideoWatched(bool isBonus) {
    // Appended before the expiry below, which writes the list back and announces it; the points
    // are raised before it for the same reason.
    List(isBonus).push_back(Now());
    if (!isBonus) {
        ++_videoPoints;
        if (_user != nullptr) {
            _user->VideoAdPoints(_videoPoints);
        }
    }
    ExpireTrackedVideos(isBonus);
}

void VideoAdsManager::ExpireTrackedVideos(bool isBonus) {
    kernel::EpochTime cutoff = Now();
    // With now at 100,000 the cutoff is 13,600: an entry at 13,599 goes, one at 13,600 stays.
    cutoff.Add(-kDaySeconds);
    std::erase_if(List(isBonus), [&cutoff](const kernel::EpochTime& time) { return time < cutoff; });
    // Runs even when nothing was dropped, since VideoWatched relies on it to store its new entry,
    // and before the message so that subscribers read a current record.
    WriteBack(isBonus);
    _bus->Publish(VideoAdsChangedMessage(_sender));
}

void VideoAdsManager::WriteBack(bool isBonus) {
    if (_user == nullptr) {
        return;
    }
    if (isBonus) {
        _user->BonusVideoAds(_bonusVideos);
    } else {
        _user->VideoAds(_userVideos);
    }
}

} // namespace mirelon::features
