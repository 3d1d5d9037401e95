#pragma once

#include <cstdint>

namespace mirelon::movement {

// Told when an animator state ends.
class IAnimationEventsListener {
public:
    virtual ~IAnimationEventsListener() = default;
    // nameHash: the short name hash of the state that ended.
    virtual void OnAnimationFinished(std::int32_t nameHash) = 0;
};

} // namespace mirelon::movement
