#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "presentation/texts/TextEffectBehavior.h"
#include "presentation/texts/TextEffectMessages.h"
#include "world/grid/Cell.h"

#include <deque>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mirelon::park {
class IInstanceManager;
}
namespace mirelon::platform {
class IFrameLoop;
class RectTransform;
} // namespace mirelon::platform

namespace mirelon::presentation {

struct TextEffectEnvironment {
    kernel::IMessageBus& Bus;
    platform::IFrameLoop& Loop; // game time
    park::IInstanceManager* Instances = nullptr;
    platform::RectTransform* RootCanvasRect = nullptr;
    TextProjection Projection;
};

// Queues floating texts per cell and releases at most one per cell every PauseTime seconds of
// game time, the first at once; texts of a park other than the one shown start hidden, and a
// park switch hides or shows them all. The texts are built under this component's object.
class TextEffectManager : public platform::Component {
public:
    static constexpr double PauseTime = 0.8;

    // The manager's start: texts requested before it are not shown.
    void Configure(TextEffectEnvironment environment);
    void EnqueueMessage(TextEffectData data);
    void OnUpdate(float dt) override;
    // The texts alive now, in spawn order.
    std::vector<TextEffectBehavior*> Texts() const;

private:
    void SpawnMessage(const TextEffectData& data);

    std::optional<TextEffectEnvironment> _env;
    std::vector<std::pair<world::Cell, std::deque<TextEffectData>>> _queues;
    std::unordered_map<world::Cell, double> _times;
    std::vector<platform::SceneRef<platform::SceneObject>> _texts;
    std::vector<kernel::MessageSubscriptionToken> _tokens;
};

} // namespace mirelon::presentation
