/*
 * Runs a photo session: hides the interface, flashes, captures the screen and publishes the popup
 * that shows the picture. StartPhotoMode opens the session, and the shutter, or an immediate
 * start, leads through Flash to Capture. The session ends through EndPhotoModeMessage, the cancel
 * button or a finished share, which bring the interface back. The immediate flag and the list of
 * components to hide are kept for the whole session, because the hiding and showing happen a frame
 * after they are requested.
 */
#include "ui/photo/PhotoModeWidget.h"

#include "input/modes/InputManager.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/assets/Asset.h"
#include "platform/assets/PngWriter.h"
#include "platform/core/Log.h"
#include "platform/device/ShareSheet.h"
#include "platform/scene/KeptComponent.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ScreenCapture.h"
#include "platform/ui/UiSystem.h"
#include "presentation/photo/PhotoModeMessages.h"
#include "ui/binding/RootRoutines.h"
#include "ui/photo/PhotoShareInputMode.h"

#include <exception>

namespace mirelon::ui {

// Defined here, where PhotoShareInputMode is a complete type, as the owning pointer to the input
// mode needs it for deletion.
PhotoModeWidget::PhotoModeWidget() = default;
PhotoModeWidget::~PhotoModeWidget() = default;

PhotoModeWidget* PhotoModeWidget::Find(const platform::SceneGraph& graph) {
    return platform::FindKeptComponent<PhotoModeWidget>(graph);
}

void PhotoModeWidget::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    if (_serviceLocator != nullptr) {
        _inputManager = _serviceLocator->GetService<kernel::IInputManager>();
        _shareSheet = _serviceLocator->GetService<platform::IShareSheet>();
        _loca = _serviceLocator->GetService<kernel::ILoca>();
    }
}

void PhotoModeWidget::OnAwake() {
    RegisterMethod("OnPhotoButtonClicked",
                   [this](const platform::MethodArgument&) { OnPhotoButtonClicked(); });
    RegisterMethod("OnCancel", [this](const platform::MethodArgument&) { OnCancel(); });
    // What the shutter's and the cancel button's bubbling actions reach.
    PublishOperation("OnPhotoButtonClicked", [this](const BinderParameters&) { OnPhotoButtonClicked(); });
    PublishOperation("OnCancel", [this](const BinderParameters&) { OnCancel(); });
    // The shutter controls start hidden, whatever the template says, until StartPhotoMode shows
    // them.
    SetShown(_photoUiContainer, false);
}

void PhotoModeWidget::Init() {
    ViewModelBehavior::Init();
    if (_bus == nullptr) {
        return;
    }
    AddSubscribtionForCleanup(_bus->Subscribe<presentation::StartPhotoModeMessage>(
        [this](const presentation::StartPhotoModeMessage& message) {
            StartPhotoMode(message.TakeImmediatePic, message.ComponentsToHide);
        }));
    // Published by the photo popup's Close. The controls need no hiding at that point, because
    // Flash did so before the picture was taken.
    AddSubscribtionForCleanup(
        _bus->Subscribe<presentation::EndPhotoModeMessage>([this](const presentation::EndPhotoModeMessage&) {
            ToggleUi(true);
            StopCurrentInputMode();
        }));
}

void PhotoModeWidget::OnDestroy() {
    // The switchboard borrows the mode: it must not outlive the widget there.
    if (auto* input = dynamic_cast<input::InputManager*>(_inputManager); input != nullptr && _inputMode) {
        input->ForgetInputMode(*_inputMode);
    }
    ViewModelBehavior::OnDestroy();
}

void PhotoModeWidget::SetShown(platform::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

void PhotoModeWidget::StopCurrentInputMode() {
    if (_inputManager != nullptr) {
        _inputManager->StopInputMode(kernel::InputModeStop::Commit);
    }
}

void PhotoModeWidget::StartPhotoMode(bool takeImmediatePic,
                                     std::vector<platform::Component*> componentsToHide) {
    // Stored before any ToggleUi, since the routine started there reads the flag only at the end
    // of the frame.
    _takeImmediatePic = takeImmediatePic;
    _componentsToHide.clear();
    for (platform::Component* component : componentsToHide) {
        if (component != nullptr) {
            // Kept as references to the owning objects rather than raw pointers: an object
            // destroyed during the session then resolves to null, which SetShown ignores.
            _componentsToHide.push_back(component->Owner().Ref());
        }
    }
    // An immediate picture shows no controls and starts no input mode. The interface is gone by
    // the end of this frame, before the flash is over and the capture begins.
    if (takeImmediatePic) {
        ToggleUi(false);
        OnPhotoButtonClicked();
        return;
    }
    if (auto* input = dynamic_cast<input::InputManager*>(_inputManager)) {
        // Created once and used again for later sessions; the input manager only borrows it.
        if (!_inputMode) {
            _inputMode = std::make_unique<PhotoShareInputMode>();
        }
        input->StartInputMode(*_inputMode);
    } else {
        platform::EngineLog::Warning("PhotoModeWidget: no input switchboard to hold the park still");
    }
    SetShown(_photoUiContainer, true);
    ToggleUi(false);
}

void PhotoModeWidget::ToggleUi(bool visible) {
    // Started on the scene root, not on this widget: DeInit requests the interface back and then
    // stops all of the widget's own routines, which would otherwise end this one before it ran.
    StartRootRoutine(Owner().Graph(), ToggleUiAfterFrame(platform::RefTo(*this), visible));
}

platform::Routine PhotoModeWidget::ToggleUiAfterFrame(platform::SceneRef<PhotoModeWidget> self,
                                                      bool visible) {
    co_await platform::EndOfFrame();
    PhotoModeWidget* widget = self.Get();
    if (widget == nullptr) {
        co_return;
    }
    for (platform::SceneObject* object : widget->_UiToHide) {
        widget->SetShown(object, visible);
    }
    // An immediate picture leaves these objects alone both when hiding and when showing, so the
    // flag must keep its value until the session's interface has been restored.
    if (!widget->_takeImmediatePic) {
        for (platform::SceneObject* object : widget->_UiToHideIfNotImmediate) {
            widget->SetShown(object, visible);
        }
    }
    for (const auto& object : widget->_componentsToHide) {
        widget->SetShown(object.Get(), visible);
    }
}

void PhotoModeWidget::OnPhotoButtonClicked() {
    SetShown(_flash, true);
    StartRoutine(Flash());
}

// Leaves the flash up for FlashSeconds, then removes it together with the controls, so that
// neither appears in the picture. Capture waits for one more frame end so that their removal has
// been drawn.
platform::Routine PhotoModeWidget::Flash() {
    co_await platform::WaitSeconds(FlashSeconds);
    SetShown(_flash, false);
    SetShown(_photoUiContainer, false);
    StartRoutine(Capture());
}

platform::Routine PhotoModeWidget::Capture() {
    // The frame without interface, flash and controls is drawn by now.
    co_await platform::EndOfFrame();
    platform::SceneGraph& graph = Owner().Graph();
    // Kept in the widget too, so that ShareScreenshot can be called with a null texture and still
    // find this picture.
    _texture = platform::CaptureScreen(graph, &graph.Extension<platform::UiSystem>());
    auto sprite = std::make_shared<CapturedSprite>();
    sprite->Image = _texture;
    _sprite = sprite;

    // Without a localisation service the key itself is shown instead of a text.
    const auto text = [this](const char* key) {
        return _loca != nullptr ? _loca->Get(key) : std::string(key);
    };
    auto data = std::make_shared<PhotoModeNotificationData>(
        kernel::NotificationConfig("PhotoModeNotification", {}), text("popup_photo_mode_title"),
        text("popup_photo_mode_description"), true, std::nullopt, "char_advisor_big");
    // Texture is left unset, so the popup later passes null and the widget shares the picture it
    // has just stored.
    data->ScreenshotSprite = _sprite;
    data->Booster = false;
    // Tells the popup whether its new photo button closes or starts another session.
    data->TookImmediatePic = _takeImmediatePic;
    if (_bus != nullptr) {
        _bus->Publish(
            kernel::ShowPopupMessage(_sender, "PhotoModeNotification", data,
                                     {.Delay = 0.0f, .DoublicatsOfTypeAllowed = true, .ForceOpen = false}));
    }
}

void PhotoModeWidget::ShareScreenshot(std::shared_ptr<platform::Texture> texture) {
    // A given texture replaces the stored one; null means the last capture.
    if (texture) {
        _texture = std::move(texture);
    }
    // Covers the PNG encoding as well as the share sheet, so a failure in either still reaches
    // DeInit below.
    try {
        if (_texture && _shareSheet != nullptr) {
            _shareSheet->Share({{ShareFileName, "image/png", platform::EncodePng(*_texture)}}, "");
        } else if (_texture) {
            platform::EngineLog::Error("Tried to share a picture but there is no share sheet!");
        } else {
            platform::EngineLog::Error("Tried to share a picture but the screenshot is missing!");
        }
    } catch (const std::exception& error) {
        // A refused share (no permission, nothing to share with) still ends photo mode.
        platform::EngineLog::Warning(std::string("Sharing the photo failed: ") + error.what());
    }
    // Hides the controls, shows the interface and stops the input mode.
    DeInit();
}

void PhotoModeWidget::EndPhotoMode() {
    SetShown(_photoUiContainer, false);
    ToggleUi(true);
    StopCurrentInputMode();
}

void PhotoModeWidget::OnCancel() {
    DeInit();
}

// EndPhotoMode comes before StopAllRoutines and still takes effect, as its routine runs on the
// scene root. Stopping the widget's own routines ends a Flash or Capture that is still waiting, so
// cancelling during the flash brings up no popup afterwards.
void PhotoModeWidget::DeInit() {
    ViewModelBehavior::DeInit();
    EndPhotoMode();
    StopAllRoutines();
}

} // namespace mirelon::ui
