#pragma once

#include <cstdint>
#include <functional>

namespace mirelon::park {

// The rewarded-video service (boosters and ads area).
class IVideoAdsManager {
public:
    virtual ~IVideoAdsManager() = default;
    // An ad is loaded and ready.
    virtual bool MayShowAd() const = 0;
    // Bonus videos left today: the daily maximum minus those watched.
    virtual std::int32_t BonusVideosLeft() const = 0;
    // Shows a rewarded video and calls one of the two when it ends. False when the request was
    // refused (one pending, an ad showing, ads disabled): then neither is called.
    virtual bool ShowVideoAd(std::function<void()> onSuccess, std::function<void()> onFailed) = 0;
    // Records one watched video; a bonus video counts against the daily limit.
    virtual void VideoWatched(bool isBonus) = 0;
};

} // namespace mirelon::park
