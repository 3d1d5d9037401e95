/*
 * Drives the opening letter through its animator triggers and two sounds. OnAwake makes the steps
 * callable by name, Init starts the animator and the sounds, and TriggerNextAnimation also ends
 * the tutorial highlight on the button.
 */
#include "ui/windows/IntroWindow.h"

#include "kernel/services/IMessageBus.h"
#include "platform/anim/Animator.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"
#include "server/seams/ISoundManager.h"
#include "ui/windows/EndHighlightMessage.h"

namespace mirelon::ui {

void IntroWindow::OnAwake() {
    BaseWindow::OnAwake();
    RegisterMethod("TriggerNextAnimation",
                   [this](const platform::MethodArgument&) { TriggerNextAnimation(); });
    RegisterMethod("FadeButtonOut", [this](const platform::MethodArgument&) { FadeButtonOut(); });
    // Offers the same step a second time, as an operation; FadeButtonOut is registered as a method
    // only.
    PublishOperation("TriggerNextAnimation", [this](const BinderParameters&) { TriggerNextAnimation(); });
}

void IntroWindow::Init() {
    BaseWindow::Init();
    if (auto* animator = WindowAnimator()) {
        animator->SetEnabled(true);
    }
    if (_soundManager != nullptr) {
        _soundManager->PlaySound("grab_foley_paper_item_pick_rus", server::SoundType::SFX);
        _soundManager->PlaySound("writing_pen", server::SoundType::SFX);
    }
}

void IntroWindow::TriggerNextAnimation() {
    if (auto* animator = WindowAnimator()) {
        animator->SetTrigger("opener");
    }
    // Without a button there is no target to name, so the trigger still fires but no message goes
    // out.
    if (_bus != nullptr && _button != nullptr) {
        _bus->Publish(EndHighlightMessage(_button->Owner().Ref(), _sender, false, std::nullopt));
    }
}

void IntroWindow::FadeButtonOut() {
    if (_fakeButton != nullptr) {
        _fakeButton->SetTrigger("fadeOut");
    }
}

} // namespace mirelon::ui
