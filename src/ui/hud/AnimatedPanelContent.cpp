/*
 * Registers two named methods that switch the content object; the pointer is read at call time, so
 * without content a call does nothing.
 */
#include "ui/hud/AnimatedPanelContent.h"

#include "platform/scene/SceneObject.h"

namespace mirelon::ui {

void AnimatedPanelContent::Awake() {
    RegisterMethod("ShowContent", [this](const platform::MethodArgument&) {
        if (_content != nullptr) {
            _content->SetActive(true);
        }
    });
    RegisterMethod("HideContent", [this](const platform::MethodArgument&) {
        if (_content != nullptr) {
            _content->SetActive(false);
        }
    });
}

} // namespace mirelon::ui
