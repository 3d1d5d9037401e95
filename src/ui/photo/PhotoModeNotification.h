#pragma once

#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"
#include "ui/popups/BaseNotification.h"

#include <memory>

namespace mirelon::platform {
class Button;
class Image;
class LayoutGroup;
class RectTransform;
class TextLabel;
class Texture;
} // namespace mirelon::platform

namespace mirelon::ui {

// The photo popup: the picture, a share button and a button for a new photo. The first share
// from one popup is reported to the server; later shares from it only open the share sheet.
class PhotoModeNotification : public BaseNotification {
public:
    static constexpr float FrameHeight = 790.0f;
    static constexpr float BackgroundExtraWidth = 376.0f;
    static constexpr float BackgroundHeight = 1272.0f;
    static constexpr float ShareButtonX = 560.0f;
    static constexpr float BoosterShareButtonX = 242.0f;

    void OnShareButtonClicked();
    void OnNewPhotoButtonClicked();
    // Ends photo mode, then closes.
    void Close() override;

    // Set in the popup template.
    platform::Image* _screenShot = nullptr;
    platform::RectTransform* _screenshotContainer = nullptr;
    platform::RectTransform* _popupBackground = nullptr;
    platform::TextLabel* _shareButtonText = nullptr;
    platform::Button* _newPhotoButton = nullptr;
    platform::LayoutGroup* _newPhotoButtonLayoutGroup = nullptr;
    platform::LayoutGroup* _shareButtonLayoutGroup = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_screenShot", _screenShot);
        v("_screenshotContainer", _screenshotContainer);
        v("_popupBackground", _popupBackground);
        v("_shareButtonText", _shareButtonText);
        v("_newPhotoButton", _newPhotoButton);
        v("_newPhotoButtonLayoutGroup", _newPhotoButtonLayoutGroup);
        v("_shareButtonLayoutGroup", _shareButtonLayoutGroup);
    }

protected:
    void OnAwake() override;
    void Init() override;
    void ProcessData(const PopupFields& fields) override;

private:
    static platform::Routine RelayoutButtons(platform::SceneRef<PhotoModeNotification> self);

    std::shared_ptr<platform::Texture> _texture;
    int _photoShareCount = 0;
    bool _tookImmediatePic = false;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::ui
