#pragma once

#include "ui/windows/BaseWindow.h"

namespace mirelon::platform {
class Animator;
class Button;
} // namespace mirelon::platform

namespace mirelon::ui {

// The opening letter of a new game.
class IntroWindow : public BaseWindow {
public:
    // Bound to the continue button.
    void TriggerNextAnimation();
    // Bound to an animation event.
    void FadeButtonOut();
    void PlayCloseSound() override {}

    platform::Button* _button = nullptr;
    platform::Animator* _fakeButton = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_button", _button);
        v("_fakeButton", _fakeButton);
    }

protected:
    void OnAwake() override;
    void Init() override;
};

} // namespace mirelon::ui
