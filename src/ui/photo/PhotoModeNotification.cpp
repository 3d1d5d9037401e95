/*
 * Shows a captured photo and lets the player share it or take another. The popup holds no capture
 * logic: sharing and new photos go to the PhotoModeWidget found in the scene graph, and closing
 * publishes EndPhotoModeMessage, on which the widget restores the interface. ProcessData resets
 * the state of the previous photo, and that state then decides what the two buttons do.
 */
#include "ui/photo/PhotoModeNotification.h"

#include "input/hints/AdvisorHintMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/assets/Asset.h"
#include "platform/core/Log.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"
#include "presentation/photo/PhotoModeMessages.h"
#include "presentation/photo/PhotoSharedCommand.h"
#include "ui/binding/RootRoutines.h"
#include "ui/photo/PhotoModeNotificationData.h"
#include "ui/photo/PhotoModeWidget.h"

#include <cmath>

namespace mirelon::ui {

void PhotoModeNotification::OnAwake() {
    BaseNotification::OnAwake();
    RegisterMethod("OnShareButtonClicked",
                   [this](const platform::MethodArgument&) { OnShareButtonClicked(); });
    RegisterMethod("OnNewPhotoButtonClicked",
                   [this](const platform::MethodArgument&) { OnNewPhotoButtonClicked(); });
    // The same two handlers are offered both as named methods and as published operations, so
    // either way of binding a button reaches them.
    PublishOperation("OnShareButtonClicked", [this](const BinderParameters&) { OnShareButtonClicked(); });
    PublishOperation("OnNewPhotoButtonClicked",
                     [this](const BinderParameters&) { OnNewPhotoButtonClicked(); });
}

void PhotoModeNotification::Init() {
    BaseNotification::Init();
    const platform::Vector2 screen = Owner().Graph().Extension<platform::Screen>().Size();
    // The frame keeps the screen's proportions at a fixed height; halves round to even.
    const float width = std::nearbyint(screen.x / screen.y * FrameHeight);
    if (_screenshotContainer != nullptr) {
        _screenshotContainer->SetSizeDelta({width, FrameHeight});
    }
    if (_popupBackground != nullptr) {
        _popupBackground->SetSizeDelta({width + BackgroundExtraWidth, BackgroundHeight});
    }
    if (_bus != nullptr) {
        _bus->Publish(input::HideAdvisorHintMessage(_sender, std::nullopt, false));
    }
}

void PhotoModeNotification::ProcessData(const PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    // The cast gives null for absent data as well as for data of another type, so one test covers
    // both.
    const auto* data = dynamic_cast<const PhotoModeNotificationData*>(_data.get());
    if (data == nullptr || !data->ScreenshotSprite) {
        platform::EngineLog::Error("Tried to load a picture but the screenshot is missing!");
        return;
    }
    // May be null. The widget then shares the picture it captured last, which is the usual case
    // for photos it took itself.
    _texture = data->Texture;
    // Reset on each fill, so that the first share of every new photo is reported again.
    _photoShareCount = 0;
    _tookImmediatePic = data->TookImmediatePic;
    if (_screenShot != nullptr && data->ScreenshotSprite->Image) {
        _screenShot->SetSprite(data->ScreenshotSprite->Image->Name());
    }
    if (_shareButtonText != nullptr) {
        const auto* loca =
            _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoca>() : nullptr;
        _shareButtonText->SetText(loca != nullptr ? loca->Get("photo_mode_button_share")
                                                  : "photo_mode_button_share");
    }
    // A photo from the booster window cannot be retaken here, so the new photo button goes and the
    // share button moves from x 560 to x 242. Only x is changed; the template's y stays.
    if (_newPhotoButton != nullptr) {
        _newPhotoButton->Owner().SetActive(!data->Booster);
    }
    if (_shareButtonLayoutGroup != nullptr) {
        if (auto* rect = _shareButtonLayoutGroup->Owner().GetComponent<platform::RectTransform>()) {
            platform::Vector2 position = rect->AnchoredPosition();
            position.x = data->Booster ? BoosterShareButtonX : ShareButtonX;
            rect->SetAnchoredPosition(position);
        }
    }
    // Started after the button has been shown or hidden and moved, so the groups lay out the final
    // state.
    StartRootRoutine(Owner().Graph(), RelayoutButtons(platform::RefTo(*this)));
}

platform::Routine PhotoModeNotification::RelayoutButtons(platform::SceneRef<PhotoModeNotification> self) {
    // Switching the groups off for a frame makes them lay the buttons out anew.
    co_await platform::EndOfFrame();
    // The popup is looked up again after each wait, and no plain pointer is kept across one,
    // because it may be destroyed between frames.
    if (PhotoModeNotification* popup = self.Get()) {
        for (platform::LayoutGroup* group :
             {popup->_newPhotoButtonLayoutGroup, popup->_shareButtonLayoutGroup}) {
            if (group != nullptr) {
                group->SetEnabled(false);
            }
        }
    }
    co_await platform::EndOfFrame();
    if (PhotoModeNotification* popup = self.Get()) {
        for (platform::LayoutGroup* group :
             {popup->_newPhotoButtonLayoutGroup, popup->_shareButtonLayoutGroup}) {
            if (group != nullptr) {
                group->SetEnabled(true);
            }
        }
    }
}

void PhotoModeNotification::OnShareButtonClicked() {
    // Only the first click finds the count at 0 and sends the command. The count rises even when
    // no widget is found below, so a failed first attempt is not reported a second time.
    if (_photoShareCount < 1) {
        std::make_shared<presentation::PhotoSharedCommand>()->Execute();
    }
    ++_photoShareCount;
    if (PhotoModeWidget* widget = PhotoModeWidget::Find(Owner().Graph())) {
        widget->ShareScreenshot(_texture);
    } else {
        platform::EngineLog::Error("Tried to share a picture but there is no photo mode widget!");
    }
}

void PhotoModeNotification::OnNewPhotoButtonClicked() {
    // An immediate picture had no shutter screen to go back to, so this button simply ends photo
    // mode through the full Close.
    if (_tookImmediatePic) {
        Close();
        return;
    }
    if (PhotoModeWidget* widget = PhotoModeWidget::Find(Owner().Graph())) {
        widget->StartPhotoMode(false, {});
    }
    // Calls the base version on purpose: this class's Close would publish EndPhotoModeMessage, and
    // the widget would stop the input mode and show the interface of the session just started.
    BaseNotification::Close();
}

void PhotoModeNotification::Close() {
    if (_bus != nullptr) {
        // The widget answers this by showing the interface again and stopping the input mode.
        // Every way of closing that should end photo mode must come through here.
        _bus->Publish(presentation::EndPhotoModeMessage(_sender));
    }
    BaseNotification::Close();
}

} // namespace mirelon::ui
