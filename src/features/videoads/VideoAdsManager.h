#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "kernel/values/EpochTime.h"
#include "park/construction/IVideoAdsManager.h"
#include "platform/loop/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class IGameConstants;
} // namespace mirelon::kernel
namespace mirelon::server {
class IBalanceProvider;
class User;
} // namespace mirelon::server

namespace mirelon::features {
class IVideoAdBonusItems;
} // namespace mirelon::features

namespace mirelon::features {

class VideoAdService;

// The daily allowances or the video points changed.
class VideoAdsChangedMessage : public kernel::MessageBase {
public:
    explicit VideoAdsChangedMessage(kernel::SenderRef sender) : MessageBase(std::move(sender)) {}
};

// The manager waits for an ad to load (true) or stopped waiting (false).
class VideoAdsLoadingMessage : public kernel::MessageBase {
public:
    VideoAdsLoadingMessage(kernel::SenderRef sender, bool isLoading)
        : MessageBase(std::move(sender)), IsLoading(isLoading) {}
    bool IsLoading;
};

// The daily video allowances: user videos (from the park's billboard, each earning a point) and
// bonus videos (the other features' own rewards), each a rolling 24-hour window of the times the
// player record lists, and the videos themselves through the ad wrapper. The lists are written
// back into the player record, so its other readers see them.
class VideoAdsManager : public kernel::InitializableService, public park::IVideoAdsManager {
public:
    static constexpr const char* OverviewWindow = "VideoAdsOverviewWindow";

    using Inject =
        kernel::Inject<kernel::IMessageBus, kernel::Optional<kernel::DateUtils>,
                       kernel::Later<kernel::IGameConstants>, kernel::Later<VideoAdService>,
                       kernel::Later<server::IBalanceProvider>, kernel::Later<features::IVideoAdBonusItems>>;
    // Without a clock every time is the epoch; without constants the maxima are 0; without the
    // wrapper no ad is ever ready; without a wallet redeemed units are lost (logged); without the
    // store no bonus items come with them.
    VideoAdsManager(kernel::IMessageBus& bus, const kernel::DateUtils* clock,
                    kernel::Later<kernel::IGameConstants> constants, kernel::Later<VideoAdService> ads,
                    kernel::Later<server::IBalanceProvider> wallet = {},
                    kernel::Later<features::IVideoAdBonusItems> bonusItems = {});
    ~VideoAdsManager() override;

    std::int32_t VideoPoints() const { return _videoPoints; }
    // Also written into the player record.
    void VideoPoints(std::int32_t points);
    // The maximum minus the videos of the last 24 hours; negative when the maximum was lowered.
    std::int32_t UserVideosLeft() const;
    std::int32_t BonusVideosLeft() const override;
    // A refused request (one pending, an ad showing, ads disabled) calls neither callback and
    // answers false.
    bool ShowVideoAd(std::function<void()> onSuccess, std::function<void()> onFailed) override;
    // For a caller that wants to wait for an ad: announces the loading, checks once a real second
    // for a loaded ad, at most ten times, then shows it with the callback or gives up.
    platform::Routine WaitForInitializationAndShowAd(std::function<void()> callback);
    void ShowAdsWindow();
    // Executes RedeemVideoPointsCommand.
    void RedeemVideoPoints();
    bool MayShowAd() const override;
    // The wrapper refuses every request.
    bool AdsDisabled() const;
    // The first time of that list plus 24 hours; now for an empty list.
    kernel::EpochTime NextVideoTime(bool isBonus) const;
    void VideoWatched(bool isBonus) override;
    // Drops the entries older than 24 hours (one exactly 24 hours old stays) and announces the
    // change.
    void ExpireTrackedVideos(bool isBonus);

    // The player record's lists, points and the maxima of the constants.
    void OnUserData(const std::shared_ptr<server::User>& user);

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    kernel::EpochTime Now() const;
    std::vector<kernel::EpochTime>& List(bool isBonus) { return isBonus ? _bonusVideos : _userVideos; }
    void WriteBack(bool isBonus);

    const kernel::DateUtils* _clock;
    kernel::Later<kernel::IGameConstants> _constants;
    kernel::Later<VideoAdService> _ads;
    kernel::Later<server::IBalanceProvider> _wallet;
    kernel::Later<features::IVideoAdBonusItems> _bonusItems;
    std::shared_ptr<server::User> _user;
    std::vector<kernel::EpochTime> _userVideos;
    std::vector<kernel::EpochTime> _bonusVideos;
    std::int32_t _videoPoints = 0;
    std::int32_t _maxUserVideos = 0;
    std::int32_t _maxBonusVideos = 0;
    kernel::MessageSubscriptionToken _userData;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
