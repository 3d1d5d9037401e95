#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/scene/Component.h"

#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::ui {

// On the UI root under which windows live: whenever a window or popup opens or closes, only the
// swipe lists of the topmost window keep their input.
class ReliableSwipeControlSystem : public platform::Component {
public:
    // Read by nothing; the scenes set it.
    platform::SceneObject* PopUpsParent = nullptr;

    void RefreshSwipes();
    void DisableAllSwipes();

    // The subscriptions last as long as the component.
    void Awake() override;

    template <class V> void Visit(V& v) { v("PopUpsParent", PopUpsParent); }

private:
    kernel::IMessageBus* _bus = nullptr;
    std::vector<kernel::MessageSubscriptionToken> _subscriptions;
};

} // namespace mirelon::ui
