#pragma once

#include "server/transport/WebError.h"

#include <functional>
#include <utility>

namespace mirelon::server {

// Holds a completion and an error handler (each may be empty) and fires them when asked, as a
// stand-in for a call whose answer is produced locally.
template <class T> class AsyncCallStub {
public:
    AsyncCallStub(std::function<void(const T&)> onComplete, std::function<void(const WebError&)> onError)
        : _onComplete(std::move(onComplete)), _onError(std::move(onError)) {}

    void FireResult(const T& result) const {
        if (_onComplete) {
            _onComplete(result);
        }
    }
    void FireError(const WebError& error) const {
        if (_onError) {
            _onError(error);
        }
    }

private:
    std::function<void(const T&)> _onComplete;
    std::function<void(const WebError&)> _onError;
};

} // namespace mirelon::server
