#pragma once

#include <memory>

namespace mirelon::platform {

// A non-owning reference to a scene object or component that learns when its target is
// destroyed: it watches the owning object's liveness token, which the graph drops at the moment
// of destruction. A default reference refers to nothing and reports destroyed.
template <class T> class SceneRef {
public:
    SceneRef() = default;
    SceneRef(T* target, std::weak_ptr<const void> alive) : _target(target), _alive(std::move(alive)) {}

    T* Get() const { return _alive.expired() ? nullptr : _target; }
    bool Destroyed() const { return _alive.expired(); }
    explicit operator bool() const { return !Destroyed(); }
    T* operator->() const { return Get(); }

    bool operator==(const SceneRef& other) const { return Get() == other.Get(); }

private:
    T* _target = nullptr;
    std::weak_ptr<const void> _alive;
};

} // namespace mirelon::platform
