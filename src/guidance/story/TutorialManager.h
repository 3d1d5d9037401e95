#pragma once

#include "kernel/messages/MessageSender.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "platform/scene/Vector3.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/windows/StartHighlightMessage.h"

#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class IKeyValueStore;
class RectTransform;
class SceneObject;
} // namespace mirelon::platform
namespace mirelon::ui {
class EndHighlightMessage;
}

namespace mirelon::guidance {

// The marker a pointing request leaves on its target: what the pointer does there.
class TutorialComponent : public platform::Component {
public:
    bool OnUI = false;
    // None: the pointer pulses; two or more points: it moves between the first and the last.
    std::optional<std::vector<platform::Vector2>> Positions;
    ui::PositionTweenType TweenType = ui::PositionTweenType::ForwardLoop;
};

class ITutorialManager {
public:
    virtual ~ITutorialManager() = default;
    virtual void Highlight(TutorialComponent& marker) = 0;
};

// The one tutorial pointer: each StartHighlightMessage points it at its target (replacing what it
// pointed at), an EndHighlightMessage or the request's lifetime (real time) hides it again.
class TutorialManager : public ui::ViewModelBehavior, public ITutorialManager {
public:
    static constexpr const char* PendingPointer = "pending_tutorial_pointer_";
    static constexpr float MoveSeconds = 0.85f;
    static constexpr float ForwardLoopSeconds = 3.0f;

    // The pointer's rectangle, a child of the interface.
    platform::RectTransform* _pointer = nullptr;
    float pointerOffset = 10.0f;

    template <class V> void Visit(V& v) {
        v("_pointer", _pointer);
        v("pointerOffset", pointerOffset);
    }

    void Highlight(TutorialComponent& marker) override;
    const TutorialComponent* Current() const { return _current.Get(); }
    bool PointerShown() const;
    bool Pulsing() const { return _isPointing && _pulsing; }

protected:
    void OnAwake() override;
    void Init() override;
    void OnUpdate(float dt) override;

private:
    void OnStartHighlight(const ui::StartHighlightMessage& message);
    void OnEndHighlight(const ui::EndHighlightMessage& message);
    void EndPointing();
    void StartPathMovement(const TutorialComponent& marker);
    void MoveOnce(platform::Vector2 from, platform::Vector2 to);
    platform::Vector2 DirectionOffset() const;
    void Show(bool shown);
    platform::Routine EndAfter(float realSeconds);
    platform::Routine RepeatForward(platform::Vector2 from, platform::Vector2 to);
    platform::Routine Pulse();
    platform::Routine PingPong(platform::Vector2 from, platform::Vector2 to);

    platform::SceneRef<TutorialComponent> _current;
    platform::IKeyValueStore* _store = nullptr;
    platform::RoutineHandle _lifetime;
    platform::RoutineHandle _motion;
    bool _isPointing = false;
    bool _pulsing = false;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::guidance
