#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/core/Subscription.h"
#include "platform/scene/Component.h"

#include <string>
#include <vector>

namespace mirelon::platform {
class IFrameLoop;
}
namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::content {

// Spins over a park object whose visual asset is loading, turned away from the main camera, and
// removes its own object when the asset named AwaitingName has been stored, has failed for good,
// or the app is reloaded.
class WorldSpaceLoadIndicator : public platform::Component {
public:
    static constexpr float DegreesPerSecond = -70.0f;
    static constexpr const char* IndicatorPath = "Canvas/Indicator";

    WorldSpaceLoadIndicator(kernel::IMessageBus& bus, platform::IFrameLoop& loop, std::string awaitingName);

    void Awake() override;
    void OnDestroy() override;

    const std::string& AwaitingName() const { return _awaitingName; }

private:
    void Spin(float dt);
    void DestroySelf();

    kernel::IMessageBus& _bus;
    platform::IFrameLoop& _loop;
    std::string _awaitingName;
    float _angle = 0.0f;
    std::vector<kernel::MessageSubscriptionToken> _subscriptions;
    platform::Subscription _frame;
};

} // namespace mirelon::content
