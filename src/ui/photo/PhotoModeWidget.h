#pragma once

#include "kernel/messages/MessageSender.h"
#include "platform/scene/SceneRef.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/photo/PhotoModeNotificationData.h"

#include <memory>
#include <vector>

namespace mirelon::kernel {
class IInputManager;
class ILoca;
} // namespace mirelon::kernel
namespace mirelon::platform {
class Component;
class IShareSheet;
class SceneGraph;
class SceneObject;
class Texture;
} // namespace mirelon::platform

namespace mirelon::ui {

class PhotoShareInputMode;

// The HUD's photo mode: hides the interface, shows the shutter and cancel controls (or takes the
// picture at once), flashes, captures the screen and shows it in the photo popup, from which the
// picture is shared through the phone's share sheet.
class PhotoModeWidget : public ViewModelBehavior {
public:
    static constexpr const char* ShareFileName = "Image.png";
    static constexpr float FlashSeconds = 0.1f;

    PhotoModeWidget();
    ~PhotoModeWidget() override;

    // The HUD's widget (one per scene), or null.
    static PhotoModeWidget* Find(const platform::SceneGraph& graph);

    void StartPhotoMode(bool takeImmediatePic, std::vector<platform::Component*> componentsToHide);
    // texture, when given, replaces the last picture. Photo mode ends whatever the share sheet does.
    void ShareScreenshot(std::shared_ptr<platform::Texture> texture);
    // One frame later, so the frame that asked is drawn as it was.
    void ToggleUi(bool visible);
    // The shutter button.
    void OnPhotoButtonClicked();
    // The cancel button.
    void OnCancel();

    const std::shared_ptr<platform::Texture>& LastPicture() const { return _texture; }

    // Set in the scene.
    std::vector<platform::SceneObject*> _UiToHide;
    std::vector<platform::SceneObject*> _UiToHideIfNotImmediate;
    platform::SceneObject* _photoUiContainer = nullptr;
    platform::SceneObject* _flash = nullptr;

    template <class V> void Visit(V& v) {
        v("_UiToHide", _UiToHide);
        v("_UiToHideIfNotImmediate", _UiToHideIfNotImmediate);
        v("_photoUiContainer", _photoUiContainer);
        v("_flash", _flash);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void Init() override;
    // The widget's own clean-up: it ends photo mode and keeps the widget's subscriptions, so
    // photo mode can start again after a share or a cancel.
    void DeInit() override;
    void OnDestroy() override;

private:
    void EndPhotoMode();
    void StopCurrentInputMode();
    void SetShown(platform::SceneObject* object, bool shown);
    static platform::Routine ToggleUiAfterFrame(platform::SceneRef<PhotoModeWidget> self, bool visible);
    platform::Routine Flash();
    platform::Routine Capture();

    kernel::IInputManager* _inputManager = nullptr;
    platform::IShareSheet* _shareSheet = nullptr;
    const kernel::ILoca* _loca = nullptr;
    std::unique_ptr<PhotoShareInputMode> _inputMode;
    std::shared_ptr<platform::Texture> _texture;
    std::shared_ptr<const CapturedSprite> _sprite;
    std::vector<platform::SceneRef<platform::SceneObject>> _componentsToHide;
    bool _takeImmediatePic = false;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::ui
