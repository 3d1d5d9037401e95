/*
 * Waits on the message bus for a hidden loading screen and runs the release callback the first
 * time the own park is shown. Messages that come before that change nothing, and the handler goes
 * on listening.
 */
#include "content/resources/FriendAssetsHandler.h"

#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/IMessageBus.h"

namespace mirelon::content {

FriendAssetsHandler::FriendAssetsHandler(kernel::IMessageBus& bus, std::function<bool()> ownParkShown,
                                         std::function<void()> releaseUnusedAssets)
    : _ownParkShown(std::move(ownParkShown)), _releaseUnusedAssets(std::move(releaseUnusedAssets)) {
    _token = bus.Subscribe<kernel::HideLoadingScreenMessage>([this](const auto&) { OnHideLoadingScreen(); });
}

void FriendAssetsHandler::OnHideLoadingScreen() {
    if (_done || !_ownParkShown()) {
        return;
    }
    _releaseUnusedAssets();
    // Set only after the release has returned, so a release that throws is tried again at the next
    // message.
    _done = true;
    _token = {};
}

} // namespace mirelon::content
