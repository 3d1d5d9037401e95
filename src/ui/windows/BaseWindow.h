#pragma once

#include "kernel/messages/BaseWindowAction.h"
#include "kernel/messages/MessageSender.h"
#include "platform/scene/SceneRef.h"
#include "ui/binding/ViewModelBehavior.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::kernel {
class CloseCurrentWindowMessage;
class ReopenWindowMessage;
} // namespace mirelon::kernel
namespace mirelon::platform {
class Animator;
class SceneObject;
} // namespace mirelon::platform
namespace mirelon::server {
class ISoundManager;
}

namespace mirelon::ui {

// Base of every full-screen window. It opens and closes through its animator's triggers, asks
// the navigator to close it with a close request, and closes on CloseCurrentWindowMessage while
// it is enabled. A window is found by its registered class name, which is its window type.
class BaseWindow : public ViewModelBehavior {
public:
    enum class WindowTransition : std::int32_t { Reset = 0, AnimatedOpen = 1, AnimatedClose = 2 };
    enum class CloseType : std::int32_t { Unspecified = 0, NeverAnimate = 1, AlwaysAnimate = 2 };

    virtual void Open();
    virtual void OnCloseMessage(const kernel::CloseCurrentWindowMessage& message);
    virtual void OnReopenMessage(const kernel::ReopenWindowMessage& message);
    // Runs whenever a window action is handed over.
    virtual void WindowActionInit() {}
    // The navigator calls it right after activating the window; the base plays the opening.
    virtual void SpecialInit() { Open(); }
    virtual void OnCloseClicked();
    // Animated unless NeverAnimate, or unless animations are off and the type is Unspecified;
    // an animated close sends its close request when the animation ends.
    virtual void Close(CloseType closeType, bool deleteHistory);
    virtual void PlayCloseSound();
    // Plays the next particle effect; the last one replays once they are used up.
    virtual void TriggerParticles();

    // Fires the animator's trigger only while it exists and is enabled.
    void WindowTransitionValue(WindowTransition transition);
    // Closes at once without a message; the navigator uses it for the windows a show replaces.
    void ImmidiateClose();
    // The end of the closing animation.
    void OnCloseAnimationFinished();

    // The window's class as the navigator and requests name it.
    std::string WindowType() const { return ClassName(); }

    // Set by the navigator before every opening (and on the template before a first instance).
    bool AnimationsEnabled = false;
    std::vector<platform::SceneObject*> _particleEffects;

    template <class V> void Visit(V& v) {
        v("_particleEffects", _particleEffects);
        v("AnimationsEnabled", AnimationsEnabled);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void Init() override;
    void DeInit() override;

    platform::Animator* WindowAnimator() const { return _animator.Get(); }

    server::ISoundManager* _soundManager = nullptr;
    kernel::MessageSender _sender{this};

private:
    std::size_t _particleIndex = 0;
    platform::SceneRef<platform::Animator> _animator;
    bool _closed = false;
    // The deleteHistory of the animated close waiting for its animation's end.
    bool _closeDeletesHistory = false;
};

// A window that takes a parameter object. The navigator hands it the request's action (none
// included) before the window is enabled.
class IWindowActionProvider {
public:
    virtual ~IWindowActionProvider() = default;
    // None passes as none; an action of another class throws std::invalid_argument.
    virtual void SetWindowAction(std::shared_ptr<kernel::BaseWindowAction> action) = 0;
    // Whether SetWindowAction would take the action (none is always taken).
    virtual bool Accepts(const kernel::BaseWindowAction* action) const = 0;
};

template <class T> class WindowWithAction : public BaseWindow, public IWindowActionProvider {
public:
    static_assert(std::is_base_of_v<kernel::BaseWindowAction, T>,
                  "window actions derive from BaseWindowAction");

    void SetWindowAction(std::shared_ptr<kernel::BaseWindowAction> action) override {
        if (!Accepts(action.get())) {
            throw std::invalid_argument("The window action handed to " + WindowType() +
                                        " is of another class");
        }
        SetWindowAction(std::static_pointer_cast<T>(std::move(action)));
    }
    void SetWindowAction(std::shared_ptr<T> action) {
        _windowAction = std::move(action);
        WindowActionInit();
    }
    bool Accepts(const kernel::BaseWindowAction* action) const override {
        return action == nullptr || dynamic_cast<const T*>(action) != nullptr;
    }

protected:
    std::shared_ptr<T> _windowAction;
};

} // namespace mirelon::ui
