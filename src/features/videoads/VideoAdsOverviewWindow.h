#pragma once

#include "ui/windows/BaseWindow.h"

#include <cstdint>

namespace mirelon::kernel {
class DateUtils;
class ErrorLogger;
class IGameConstants;
class ILoca;
} // namespace mirelon::kernel
namespace mirelon::platform {
class Button;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::server {
class VideoProof;
}
namespace mirelon::ui {
class ProgressBar;
}

namespace mirelon::features {

class VideoAdsManager;

// The window behind the park's billboard: watch a rewarded video while the day's allowance
// lasts, see the points against those one premium unit needs and redeem them, or wait for the
// countdown to the next video once the allowance is used up.
class VideoAdsOverviewWindow : public ui::BaseWindow {
public:
    void Refresh();
    void OnTimerTick() override;
    void OnVideoAdsLoading(bool isLoading);
    // Bound to the two buttons in the template.
    void WatchVideo();
    void RedeemWatches();
    void VideoWatchedSuccessCallback();
    void VideoWatchedFailedCallback();

    platform::Button* _redeemButton = nullptr;
    platform::Button* _watchButton = nullptr;
    platform::TextLabel* _watchButtonText = nullptr;
    ui::ProgressBar* _watchProgress = nullptr;
    platform::TextLabel* _redeemText = nullptr;
    platform::SceneObject* _timerBase = nullptr;
    platform::TextLabel* _timerText = nullptr;
    platform::SceneObject* _sparkle = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_redeemButton", _redeemButton);
        v("_watchButton", _watchButton);
        v("_watchButtonText", _watchButtonText);
        v("_watchProgress", _watchProgress);
        v("_redeemText", _redeemText);
        v("_timerBase", _timerBase);
        v("_timerText", _timerText);
        v("_sparkle", _sparkle);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void Init() override;
    void DeInit() override;

private:
    std::int32_t PerPremium() const;
    void PointAtRedeemButton();
    void EndRedeemPointer();
    void SetWatchText(const char* key);

    VideoAdsManager* _manager = nullptr;
    const server::VideoProof* _proof = nullptr;
    const kernel::DateUtils* _clock = nullptr;
    const kernel::IGameConstants* _constants = nullptr;
    const kernel::ILoca* _loca = nullptr;
    kernel::ErrorLogger* _errors = nullptr;
};

} // namespace mirelon::features
