#pragma once

#include "kernel/services/GameConstantKeys.h"
#include "ui/popups/BaseNotification.h"

#include <memory>

namespace mirelon::kernel {
class DateUtils;
class IGameConstants;
} // namespace mirelon::kernel
namespace mirelon::platform {
class Button;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::server {
class VideoProof;
} // namespace mirelon::server

namespace mirelon::park {
class ConstructionModule;
class IVideoAdsManager;
} // namespace mirelon::park
namespace mirelon::features {

// The acceleration choice of a construction: a video that takes the game constant
// "bonus_video_ad_acceleration_time_minutes" off the timer (disabled once no bonus video is left
// today), or the paid finish at the price of the time left now. Either closes the popup; a site
// that finished while it was open is left alone.
class AccelerateConstructionNotification : public ui::BaseNotification {
public:
    static constexpr const char* MinutesConstant = kernel::constkeys::BonusVideoAdAccelerationTimeMinutes;

    void AccelerateWithVideoAd();
    void FinishConstruction();
    void VideoWatchedSuccessCallback();
    void VideoWatchedFailedCallback();

    // Set in the popup template.
    platform::Button* _accelerateButton = nullptr;
    platform::Button* _finishButton = nullptr;
    platform::TextLabel* _accelerateDescription = nullptr;
    platform::TextLabel* _finishPriceText = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_accelerateButton", _accelerateButton);
        v("_finishButton", _finishButton);
        v("_accelerateDescription", _accelerateDescription);
        v("_finishPriceText", _finishPriceText);
    }

protected:
    void RegisterServices() override;
    void Init() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    // The module while its object lives; null once it is gone.
    park::ConstructionModule* Module() const;
    float Minutes() const;
    void EnableButtons(bool enabled);

    std::weak_ptr<park::ConstructionModule> _constructionModule;
    park::IVideoAdsManager* _videoAdsManager = nullptr;
    const server::VideoProof* _proof = nullptr;
    kernel::IGameConstants* _constants = nullptr;
    const kernel::DateUtils* _clock = nullptr;
    int _videoListener = 0;
    int _finishListener = 0;
};

} // namespace mirelon::features
