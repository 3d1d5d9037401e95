#pragma once

namespace mirelon::kernel {

class IUpdatable;

// Holds borrowed updatables: an updatable must leave (RemoveUpdatable) before it is destroyed.
class IUpdater {
public:
    virtual ~IUpdater() = default;
    virtual void AddUpdatable(IUpdatable* updatable) = 0;
    virtual void RemoveUpdatable(IUpdatable* updatable) = 0;
    virtual void Update(float dtime, bool calledFromBackground) = 0;
};

} // namespace mirelon::kernel
