/*
 * Shows the video points, the redeem button and either the watch button or the time until the next
 * video. Refresh draws most of it, called by Init and again by the manager's change and loading
 * messages. With no videos left a timer counts down and brings the watch button back. Watching
 * asks the manager for an ad and runs the reward command on success; redeeming goes through the
 * manager and closes the window.
 */
#include "features/videoads/VideoAdsOverviewWindow.h"

#include "features/videoads/VideoAdCommands.h"
#include "features/videoads/VideoAdsManager.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/construction/IVideoAdsManager.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/LocaText.h"
#include "server/util/VideoProof.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/windows/EndHighlightMessage.h"
#include "ui/windows/StartHighlightMessage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace mirelon::features {

namespace {

void Show(platform::SceneObject* object, bool show) {
    if (object != nullptr) {
        object->SetActive(show);
    }
}

// Switches the button's whole object on or off; whether it can be pressed is set separately
// through SetInteractable.
void ShowButton(platform::Button* button, bool show) {
    if (button != nullptr) {
        button->Owner().SetActive(show);
    }
}

} // namespace

void VideoAdsOverviewWindow::RegisterServices() {
    BaseWindow::RegisterServices();
    // The points, the remaining user videos and the next video time are methods of the concrete
    // manager, not of the interface. Another implementation gives null, and Refresh then draws
    // nothing.
    _manager = dynamic_cast<VideoAdsManager*>(_serviceLocator->GetService<park::IVideoAdsManager>());
    _proof = _serviceLocator->GetService<server::VideoProof>();
    _clock = _serviceLocator->GetService<kernel::DateUtils>();
    _constants = _serviceLocator->GetService<kernel::IGameConstants>();
    _loca = _serviceLocator->GetService<kernel::ILoca>();
    _errors = _serviceLocator->GetService<kernel::ErrorLogger>();
}

void VideoAdsOverviewWindow::OnAwake() {
    BaseWindow::OnAwake();
    // The buttons' bubbling actions reach the operations a view model publishes.
    PublishOperation("WatchVideo", [this](const ui::BinderParameters&) { WatchVideo(); });
    PublishOperation("RedeemWatches", [this](const ui::BinderParameters&) { RedeemWatches(); });
}

void VideoAdsOverviewWindow::Init() {
    BaseWindow::Init();
    if (_bus != nullptr) {
        // Subscribed before the Refresh that ends Init, so no change falls between the first
        // drawing and the first message.
        AddSubscribtionForCleanup(
            _bus->Subscribe<VideoAdsChangedMessage>([this](const VideoAdsChangedMessage&) { Refresh(); }));
        AddSubscribtionForCleanup(_bus->Subscribe<VideoAdsLoadingMessage>(
            [this](const VideoAdsLoadingMessage& message) { OnVideoAdsLoading(message.IsLoading); }));
    }
    // The maximum is set only here; Refresh moves just the current amount.
    if (_watchProgress != nullptr) {
        _watchProgress->MaxAmount(static_cast<float>(PerPremium()));
    }
    SetWatchText("videoads_watch_button_text");
    Refresh();
}

std::int32_t VideoAdsOverviewWindow::PerPremium() const {
    const char* key = RedeemVideoPointsCommand::PerPremiumConstant;
    // A missing constant gives 0, and Refresh then takes any points from 0 up as enough.
    return _constants != nullptr && _constants->HasConstant(key)
               ? static_cast<std::int32_t>(_constants->GetNumber(key))
               : 0;
}

void VideoAdsOverviewWindow::SetWatchText(const char* key) {
    if (_watchButtonText != nullptr) {
        _watchButtonText->SetText(server::LocaText(_loca, key));
    }
}

// Runs for every change message, those of each simulation tick included, so its steps have to bear
// repeating; the highlight start or end is published anew each time.
void VideoAdsOverviewWindow::Refresh() {
    if (_manager == nullptr) {
        return;
    }
    const std::int32_t points = _manager->VideoPoints();
    const std::int32_t needed = PerPremium();
    if (_watchProgress != nullptr) {
        _watchProgress->CurrentAmount(static_cast<float>(points));
    }
    // Redeeming needs the points of one unit; the tutorial pointer shows the way to it.
    const bool redeemable = static_cast<float>(points) >= static_cast<float>(needed);
    if (_redeemButton != nullptr) {
        _redeemButton->SetInteractable(redeemable);
        if (redeemable) {
            PointAtRedeemButton();
        } else {
            EndRedeemPointer();
        }
    }
    Show(_sparkle, redeemable);
    const std::int32_t left = _manager->UserVideosLeft();
    // Above 0 shows the watch button and exactly 0 starts the countdown; below 0, possible after a
    // lowered maximum, shows neither.
    ShowButton(_watchButton, left > 0);
    if (_redeemText != nullptr) {
        _redeemText->SetText(server::LocaText(_loca, "videoads_overview_window_redeem_text", "required",
                                              std::to_string(needed)));
    }
    const bool waiting = left == 0;
    Show(_timerBase, waiting);
    if (waiting) {
        // Started before the tick is run by hand, because that tick may find no time left and stop
        // the timer; the other order would leave it running. The direct call also fills in the
        // text at once.
        StartTimer(1.0f);
        OnTimerTick();
    }
}

void VideoAdsOverviewWindow::DeInit() {
    BaseWindow::DeInit();
    // The pointer was started by a message, so it takes another message to end it when the window
    // goes.
    EndRedeemPointer();
}

void VideoAdsOverviewWindow::PointAtRedeemButton() {
    if (_bus != nullptr && _redeemButton != nullptr) {
        _bus->Publish(ui::StartHighlightMessage(_sender, _redeemButton->Owner().Ref(), true, {},
                                                ui::PositionTweenType::ForwardLoop, -1.0f, std::nullopt));
    }
}

void VideoAdsOverviewWindow::EndRedeemPointer() {
    if (_bus != nullptr && _redeemButton != nullptr) {
        _bus->Publish(ui::EndHighlightMessage(_redeemButton->Owner().Ref(), _sender, true, std::nullopt));
    }
}

void VideoAdsOverviewWindow::OnTimerTick() {
    BaseWindow::OnTimerTick();
    if (_manager == nullptr || _clock == nullptr) {
        return;
    }
    // A video at second 1,000 and a clock at 80,000 leave 87,400 - 80,000 = 7,400 seconds; a time
    // already past counts as 0.
    const double remaining = std::max(0.0, _manager->NextVideoTime(false) - kernel::EpochTime::NOW(*_clock));
    if (remaining > 0) {
        if (_timerText != nullptr) {
            using Unit = kernel::DateUtils::TimeUnitVisibility;
            _timerText->SetText(
                server::LocaText(_loca, "video_ads_cooldown_text", "time",
                                 kernel::DateUtils::TimeSpanString(remaining, Unit::Auto, Unit::Auto,
                                                                   Unit::Auto, Unit::Auto, -10)));
        }
        return;
    }
    // The button returns without a new count of the videos left: the manager drops an entry only
    // once it is older than 24 hours, so its count can still be 0 at this moment.
    StopTimer();
    ShowButton(_watchButton, true);
    Show(_timerBase, false);
}

void VideoAdsOverviewWindow::OnVideoAdsLoading(bool isLoading) {
    // Loading blocks only the press; whether the button is visible is still decided by Refresh
    // below.
    if (_watchButton != nullptr) {
        _watchButton->SetInteractable(!isLoading);
    }
    SetWatchText(isLoading ? "videoads_watch_loading" : "videoads_watch_button_text");
    Refresh();
}

void VideoAdsOverviewWindow::WatchVideo() {
    if (_manager == nullptr) {
        return;
    }
    // The answer is not used: a refused request calls neither callback and leaves the window as it
    // was.
    _manager->ShowVideoAd([this] { VideoWatchedSuccessCallback(); },
                          [this] { VideoWatchedFailedCallback(); });
}

void VideoAdsOverviewWindow::VideoWatchedSuccessCallback() {
    // The command takes all three by reference, so a null one has to stop here.
    if (_manager == nullptr || _proof == nullptr || _clock == nullptr) {
        platform::EngineLog::Warning(
            "[Video Ads] a watched video without manager, proof or clock earns nothing");
        return;
    }
    std::make_shared<ReceiveVideoAdRewardsCommand>(*_manager, *_proof, *_clock)->Execute();
}

void VideoAdsOverviewWindow::VideoWatchedFailedCallback() {
    // Reported to the server with the session's other warnings.
    if (_errors != nullptr) {
        _errors->LogError(platform::LogType::Warning, "Watching Video failed !!!", "");
    } else {
        platform::EngineLog::Warning("Watching Video failed !!!");
    }
}

void VideoAdsOverviewWindow::RedeemWatches() {
    if (_manager != nullptr) {
        // The points are not compared here; Refresh makes the button pressable only when they
        // suffice.
        _manager->RedeemVideoPoints();
    }
    Close(CloseType::NeverAnimate, false);
}

} // namespace mirelon::features
