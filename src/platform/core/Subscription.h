#pragma once

#include <functional>
#include <utility>

namespace mirelon::platform {

// Disposing of a subscription (or destroying it) unsubscribes. Holding the token is what keeps
// a handler alive, so a handler can never outlive the object that owns its token.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> unsubscribe) : _unsubscribe(std::move(unsubscribe)) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : _unsubscribe(std::exchange(other._unsubscribe, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Dispose();
            _unsubscribe = std::exchange(other._unsubscribe, {});
        }
        return *this;
    }
    ~Subscription() { Dispose(); }

    void Dispose() {
        if (auto f = std::exchange(_unsubscribe, {})) {
            f();
        }
    }
    bool Active() const { return static_cast<bool>(_unsubscribe); }

private:
    std::function<void()> _unsubscribe;
};

} // namespace mirelon::platform
