/*
 * Runs the popup that shortens a construction, either by a video or by a paid finish.
 * RegisterServices looks up the services, Init attaches the two button handlers, and ProcessData
 * takes the construction from the popup data and fills in texts and button states. The
 * construction is held weakly and looked up again for each action, since it may finish or vanish
 * while the popup or the video is showing. Both actions disable the buttons and close the popup
 * before they do anything else.
 */
#include "features/buildings/AccelerateConstructionNotification.h"

#include "kernel/seams/ILoca.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "park/construction/AccelerateConstructionCommand.h"
#include "park/construction/AccelerateConstructionNotificationData.h"
#include "park/construction/AccelerateConstructionRequest.h"
#include "park/construction/ConstructionModule.h"
#include "park/construction/IVideoAdsManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/LocaText.h"
#include "server/util/VideoProof.h"
#include "world/entities/GameEntity.h"

#include <cmath>
#include <memory>
#include <string>

namespace mirelon::features {

void AccelerateConstructionNotification::RegisterServices() {
    BaseNotification::RegisterServices();
    // Without a locator the service pointers stay null. The methods below test them before use, so
    // the popup still opens, with the video button disabled.
    if (_serviceLocator != nullptr) {
        _videoAdsManager = _serviceLocator->GetService<park::IVideoAdsManager>();
        _proof = _serviceLocator->GetService<server::VideoProof>();
        _constants = _serviceLocator->GetService<kernel::IGameConstants>();
        _clock = _serviceLocator->GetService<kernel::DateUtils>();
    }
}

void AccelerateConstructionNotification::Init() {
    BaseNotification::Init();
    // A listener number of 0 means not attached yet. The test keeps a repeated Init from adding a
    // second handler, which would run the action twice for one click.
    if (_accelerateButton != nullptr && _videoListener == 0) {
        _videoListener = _accelerateButton->OnClick().AddListener([this] { AccelerateWithVideoAd(); });
    }
    if (_finishButton != nullptr && _finishListener == 0) {
        _finishListener = _finishButton->OnClick().AddListener([this] { FinishConstruction(); });
    }
}

void AccelerateConstructionNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = dynamic_cast<const park::AccelerateEntityConstructionNotificationData*>(_data.get());
    // Data of another type gives a null cast and so an empty weak pointer. This also drops the
    // construction of an earlier use, so the popup never acts on a stale one.
    _constructionModule =
        data != nullptr ? data->ConstructionModule : std::weak_ptr<park::ConstructionModule>();
    const kernel::ILoca* loca =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoca>() : nullptr;
    const bool videosLeft = _videoAdsManager != nullptr && _videoAdsManager->BonusVideosLeft() >= 1;
    if (_accelerateDescription != nullptr) {
        // The text shows whole minutes, rounded down, while the command later gets the unrounded
        // number: a constant of 7.5 reads as "7" but is passed on as 7.5.
        _accelerateDescription->SetText(
            videosLeft ? server::LocaText(loca, "popup_accelerate_construction_videoad_text", "timeBonus",
                                          std::to_string(static_cast<long long>(std::floor(Minutes()))))
                       : server::LocaText(loca, "popup_accelerate_construction_videoad_not_ready"));
    }
    if (_accelerateButton != nullptr) {
        _accelerateButton->SetInteractable(videosLeft);
    }
    // Needed because both actions switch the buttons off through EnableButtons, and nothing else
    // here switches them on again.
    if (_finishButton != nullptr) {
        _finishButton->SetInteractable(true);
    }
    if (_finishPriceText != nullptr) {
        const park::ConstructionModule* module = Module();
        const auto price =
            module != nullptr ? park::AccelerateConstructionRequest::CalcPrice(*module) : std::nullopt;
        // With no construction or no price the label is cleared rather than left with an old
        // amount.
        _finishPriceText->SetText(price ? std::to_string(price->Price()) : std::string());
    }
}

void AccelerateConstructionNotification::AccelerateWithVideoAd() {
    // Disabled first, so a second tap while the popup closes cannot start another video.
    EnableButtons(false);
    Close();
    if (_videoAdsManager == nullptr) {
        return;
    }
    _videoAdsManager->ShowVideoAd([this] { VideoWatchedSuccessCallback(); },
                                  [this] { VideoWatchedFailedCallback(); });
}

void AccelerateConstructionNotification::VideoWatchedSuccessCallback() {
    park::ConstructionModule* module = Module();
    // The video takes time, so the construction is checked afresh: if it is gone or has no seconds
    // left, no acceleration is sent.
    if (module == nullptr || module->RemainingSeconds() <= 0 || _videoAdsManager == nullptr ||
        _proof == nullptr || _clock == nullptr) {
        return;
    }
    std::make_shared<park::AccelerateConstructionCommand>(*module, *_videoAdsManager, *_proof, *_clock,
                                                          Minutes())
        ->Execute();
}

void AccelerateConstructionNotification::VideoWatchedFailedCallback() {
    platform::EngineLog::Warning("Watching Video failed !!!");
}

void AccelerateConstructionNotification::FinishConstruction() {
    EnableButtons(false);
    Close();
    // The price label was filled when the popup opened, but the construction may have completed
    // since. Nothing is bought once the remaining time has reached zero.
    if (park::ConstructionModule* module = Module(); module != nullptr && module->RemainingSeconds() > 0) {
        module->BuyAccelerateConstruction();
    }
}

park::ConstructionModule* AccelerateConstructionNotification::Module() const {
    // The shared pointer from lock ends with this statement, so the result does not keep the
    // construction alive. Callers fetch it anew for each use and do not store it.
    return _constructionModule.lock().get();
}

float AccelerateConstructionNotification::Minutes() const {
    // A missing service or constant counts as 0 minutes, and the constant is read only after it is
    // known to exist.
    if (_constants == nullptr || !_constants->HasConstant(MinutesConstant)) {
        return 0.0f;
    }
    return _constants->GetNumber(MinutesConstant);
}

void AccelerateConstructionNotification::EnableButtons(bool enabled) {
    for (platform::Button* button : {_accelerateButton, _finishButton}) {
        if (button != nullptr) {
            button->SetInteractable(enabled);
        }
    }
}

} // namespace mirelon::features
