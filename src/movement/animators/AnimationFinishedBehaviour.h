#pragma once

#include "movement/IAnimationEventsListener.h"
#include "platform/core/Subscription.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mirelon::movement {

// Reports the end of an animator state to whoever listens on the animator's object: the
// IAnimationEventsListener there (an actor controller), or, while there is none, the method
// "OnAnimationFinished" (argument: the state's name hash) on the object and its ancestors. Each
// exit is reported exactly once, by one of the two ways. Sits on the object of the animator whose
// states it watches. The listener is looked up on every exit rather than cached: a removed
// component is freed at the end of its frame, and a cached pointer would outlive it.
class AnimationFinishedBehaviour : public platform::Component {
public:
    // The states it is attached to; empty: every state.
    void States(std::vector<std::string> states);
    const std::vector<std::string>& States() const { return _states; }

    // What a state exit runs; public for animators that report exits themselves.
    void OnStateExit(std::int32_t nameHash);

    template <class V> void Visit(V& v) { v("states", _states); }

    void OnEnable() override;
    void OnDisable() override;

private:
    bool IsAttachedTo(std::int32_t nameHash) const;

    std::vector<std::string> _states;
    platform::Subscription _exits;
};

} // namespace mirelon::movement
