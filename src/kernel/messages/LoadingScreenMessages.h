#pragma once

#include "kernel/messages/MessageBase.h"

#include <utility>

namespace mirelon::kernel {

// The player left the start-up loading screen, or a park-switch loading screen was hidden.
class LoadingScreenHiddenMessage : public MessageBase {
public:
    using MessageBase::MessageBase;
};

// A request to hide the loading screen (after a park switch, among others). FromFriend: asked by
// the friend-helped popup on the return from a visit, which also asks for a simulation tick.
class HideLoadingScreenMessage : public MessageBase {
public:
    explicit HideLoadingScreenMessage(SenderRef sender, bool fromFriend = false)
        : MessageBase(std::move(sender)), _fromFriend(fromFriend) {}
    bool FromFriend() const { return _fromFriend; }
    void FromFriend(bool value) { _fromFriend = value; }

private:
    bool _fromFriend;
};

} // namespace mirelon::kernel
