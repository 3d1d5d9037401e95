/*
 * Carries the highlighted object, a destroy flag and an optional key from the publisher to the
 * guidance area, with getters but no setters.
 */
#pragma once

#include "kernel/messages/MessageBase.h"
#include "platform/scene/SceneRef.h"

#include <optional>
#include <string>
#include <utility>

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::ui {

// Ends the tutorial highlight on a scene object; the guidance area handles it.
class EndHighlightMessage : public kernel::MessageBase {
public:
    EndHighlightMessage(platform::SceneRef<platform::SceneObject> target, kernel::SenderRef sender,
                        bool destroy, std::optional<std::string> playerPrefKey)
        : MessageBase(std::move(sender)), _target(std::move(target)), _destroy(destroy),
          _playerPrefKey(std::move(playerPrefKey)) {}
    // Resolves the reference at the moment of the call, not when the message was built.
    platform::SceneObject* Target() const { return _target.Get(); }
    bool Destroy() const { return _destroy; }
    const std::optional<std::string>& PlayerPrefKey() const { return _playerPrefKey; }

private:
    platform::SceneRef<platform::SceneObject> _target;
    bool _destroy;
    // Pairs with the key of a StartHighlightMessage; std::nullopt means no key, as IntroWindow
    // sends it.
    std::optional<std::string> _playerPrefKey;
};

} // namespace mirelon::ui
