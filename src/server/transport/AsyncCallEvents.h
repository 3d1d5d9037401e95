#pragma once

#include "platform/core/Subscription.h"
#include "server/transport/WebError.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace mirelon::server {

// The handler lists of a call object, compiled once here instead of in every includer of
// AsyncCall.h (most of the client's services hold call objects). The result travels type-erased;
// AsyncCall<T> restores its type on both sides.
class AsyncCallEvents {
public:
    AsyncCallEvents();
    ~AsyncCallEvents();
    AsyncCallEvents(const AsyncCallEvents&) = delete;
    AsyncCallEvents& operator=(const AsyncCallEvents&) = delete;

    [[nodiscard]] platform::Subscription SubscribeComplete(std::function<void(const void*)> handler);
    [[nodiscard]] platform::Subscription SubscribeTaken(std::function<void(void*)> handler);
    [[nodiscard]] platform::Subscription SubscribeError(std::function<void(const WebError&)> handler);

    void RaiseComplete(const void* result) const;
    void RaiseTaken(void* result) const;
    void RaiseError(const WebError& error) const;
    std::size_t TakenCount() const;

private:
    struct Lists;
    std::unique_ptr<Lists> _lists;
};

} // namespace mirelon::server
