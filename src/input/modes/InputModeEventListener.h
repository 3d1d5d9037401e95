#pragma once

#include "movement/IAnimationEventsListener.h"
#include "platform/core/Subscription.h"
#include "platform/scene/Component.h"

namespace mirelon::kernel {
class IInputManager;
}

namespace mirelon::input {

// Ends the rotation lock of a placement: whichever state of its object's animator ends, a running
// move mode stops rotating. It hears the animator on its own object from its start.
class InputModeEventListener : public platform::Component, public movement::IAnimationEventsListener {
public:
    // Before the component starts; without it the switchboard comes from the locator.
    void Connect(kernel::IInputManager* input) { _input = input; }

    void OnStart() override;
    void OnDestroy() override;
    void OnAnimationFinished(std::int32_t nameHash) override;

private:
    kernel::IInputManager* _input = nullptr;
    platform::Subscription _stateFinished;
};

} // namespace mirelon::input
