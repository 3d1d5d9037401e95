#pragma once

#include "kernel/services/MessageSubscriptionToken.h"

#include <functional>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::content {

// Made for each visit to another player's park: the first time the loading screen is hidden
// with the own park shown again, the assets no scene object uses any more are released, once.
class FriendAssetsHandler {
public:
    FriendAssetsHandler(kernel::IMessageBus& bus, std::function<bool()> ownParkShown,
                        std::function<void()> releaseUnusedAssets);

    bool Done() const { return _done; }

private:
    void OnHideLoadingScreen();

    std::function<bool()> _ownParkShown;
    std::function<void()> _releaseUnusedAssets;
    kernel::MessageSubscriptionToken _token;
    bool _done = false;
};

} // namespace mirelon::content
