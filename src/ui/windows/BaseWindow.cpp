/*
 * Runs a window's opening and closing through animator triggers and ends each close with a
 * Navigate request on the bus. An animated close takes two passes through Close: the first fires
 * the trigger and stores the history flag, and the second, made when the animation reports its
 * end, publishes the request. The closed flag lets one request through per Init, and the
 * animator's enabled state decides whether triggers have any effect.
 */
#include "ui/windows/BaseWindow.h"

#include "kernel/messages/Navigate.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/IParticleSystem.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "server/seams/ISoundManager.h"

namespace mirelon::ui {

void BaseWindow::OnAwake() {
    if (auto* animator = Owner().GetComponent<platform::Animator>()) {
        _animator = platform::RefTo(*animator);
    }
    // What templates bind to buttons and animation events.
    RegisterMethod("OnCloseAnimationFinished",
                   [this](const platform::MethodArgument&) { OnCloseAnimationFinished(); });
    RegisterMethod("TriggerParticles", [this](const platform::MethodArgument&) { TriggerParticles(); });
    RegisterMethod("OnCloseClicked", [this](const platform::MethodArgument&) { OnCloseClicked(); });
    PublishOperation("OnCloseClicked", [this](const BinderParameters&) { OnCloseClicked(); });
}

void BaseWindow::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _soundManager = _serviceLocator->GetService<server::ISoundManager>();
}

void BaseWindow::Init() {
    ViewModelBehavior::Init();
    // Rearms Close for a window that is used again; left true, it would make each later close
    // return at once.
    _closed = false;
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<kernel::CloseCurrentWindowMessage>(
            [this](const kernel::CloseCurrentWindowMessage& message) { OnCloseMessage(message); }));
    }
}

void BaseWindow::DeInit() {
    WindowTransitionValue(WindowTransition::Reset);
    ViewModelBehavior::DeInit();
}

void BaseWindow::Open() {
    if (!AnimationsEnabled) {
        return;
    }
    // Close and ImmidiateClose leave the animator disabled, and WindowTransitionValue ignores a
    // disabled one, so enabling has to come before the trigger.
    if (auto* animator = _animator.Get()) {
        animator->SetEnabled(true);
    }
    WindowTransitionValue(WindowTransition::AnimatedOpen);
}

void BaseWindow::OnCloseMessage(const kernel::CloseCurrentWindowMessage& /*message*/) {
    Close(CloseType::NeverAnimate, false);
}

void BaseWindow::OnReopenMessage(const kernel::ReopenWindowMessage& message) {
    Owner().SetActive(true);
    if (message.FadeIn()) {
        Open();
    }
}

void BaseWindow::OnCloseClicked() {
    PlayCloseSound();
    Close(CloseType::NeverAnimate, false);
}

void BaseWindow::PlayCloseSound() {
    if (_soundManager != nullptr) {
        _soundManager->PlaySound("button_tap_2_appsgamesui", server::SoundType::SFX);
    }
}

void BaseWindow::Close(CloseType closeType, bool deleteHistory) {
    if (_closed) {
        return;
    }
    // With Unspecified, AnimationsEnabled decides; the other two types override it. The closed
    // flag stays false on this path, because the call at the animation's end must still get past
    // the check above.
    if (closeType == CloseType::AlwaysAnimate ||
        (AnimationsEnabled && closeType != CloseType::NeverAnimate)) {
        _closeDeletesHistory = deleteHistory;
        if (auto* animator = _animator.Get(); animator != nullptr && !animator->Enabled()) {
            animator->SetEnabled(true);
        }
        WindowTransitionValue(WindowTransition::AnimatedClose);
        return;
    }
    // Set before publishing, so a close that arrives while the request is being handled does not
    // send a second one.
    _closed = true;
    _closeDeletesHistory = false;
    if (auto* animator = _animator.Get()) {
        animator->SetEnabled(false);
    }
    if (_bus == nullptr) {
        platform::EngineLog::Warning("No bus to send the close request of " + WindowType());
        return;
    }
    _bus->Publish(kernel::Navigate(_sender, WindowType(), kernel::NavigateAction::Close,
                                   {.Mode = kernel::WindowMode::FullyModal,
                                    .ShowFadeIn = false,
                                    .ShowAdvisor = false,
                                    .StartNewTracking = false,
                                    .Tracking = true,
                                    .DeleteHistory = deleteHistory,
                                    .ShowNextWindowInHistory = true,
                                    .ForceWindowClose = true}));
}

void BaseWindow::OnCloseAnimationFinished() {
    // NeverAnimate keeps this from starting the animation again. The stored flag is passed by
    // value, so Close can clear it and still send the right one.
    Close(CloseType::NeverAnimate, _closeDeletesHistory);
}

void BaseWindow::WindowTransitionValue(WindowTransition transition) {
    auto* animator = _animator.Get();
    if (animator == nullptr || !animator->Enabled()) {
        return;
    }
    switch (transition) {
    case WindowTransition::Reset:
        animator->SetTrigger("Reset");
        return;
    case WindowTransition::AnimatedOpen:
        animator->SetTrigger("Open");
        return;
    case WindowTransition::AnimatedClose:
        animator->SetTrigger("Close");
        return;
    }
}

// Leaves the closed flag alone and publishes nothing, since the navigator already knows about this
// close.
void BaseWindow::ImmidiateClose() {
    Owner().SetActive(false);
    if (auto* animator = _animator.Get()) {
        animator->SetEnabled(false);
    }
}

void BaseWindow::TriggerParticles() {
    platform::EngineLog::Warning("Animating particles!");
    if (_particleEffects.empty()) {
        return;
    }
    // A null entry plays nothing but still uses up its turn, as the index moves on below.
    if (platform::SceneObject* effect = _particleEffects[_particleIndex]) {
        effect->SetActive(true);
        for (platform::IParticleSystem* particles :
             effect->GetComponentsInChildren<platform::IParticleSystem>(true)) {
            particles->Play();
        }
    }
    // Stopping at the last entry keeps the index in range: three effects play as 0, 1, 2, 2. Init
    // does not reset it, so a reopened window carries on from there.
    if (_particleIndex + 1 < _particleEffects.size()) {
        ++_particleIndex;
    }
}

} // namespace mirelon::ui
