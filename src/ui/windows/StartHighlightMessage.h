#pragma once

#include "kernel/messages/MessageBase.h"
#include "platform/scene/SceneRef.h"
#include "platform/scene/Vector3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::ui {

enum class PositionTweenType : std::int32_t { ForwardLoop = 0, PingPong = 1, Path = 2 };

// Puts the tutorial pointer on a scene object, moving over the screen positions given; the
// guidance area handles it. A lifetime of -1 lasts until an EndHighlightMessage; with a key the
// pointer is remembered as pending until that end carries the same key.
class StartHighlightMessage : public kernel::MessageBase {
public:
    StartHighlightMessage(kernel::SenderRef sender, platform::SceneRef<platform::SceneObject> target,
                          bool isOnUi, std::vector<platform::Vector2> positions, PositionTweenType tweenType,
                          float lifeTime, std::optional<std::string> playerPrefKey)
        : MessageBase(std::move(sender)), _target(std::move(target)), _isOnUi(isOnUi),
          _positions(std::move(positions)), _tweenType(tweenType), _lifeTime(lifeTime),
          _playerPrefKey(std::move(playerPrefKey)) {}
    platform::SceneObject* Target() const { return _target.Get(); }
    bool IsOnUi() const { return _isOnUi; }
    const std::vector<platform::Vector2>& Positions() const { return _positions; }
    PositionTweenType TweenType() const { return _tweenType; }
    float LifeTime() const { return _lifeTime; }
    const std::optional<std::string>& PlayerPrefKey() const { return _playerPrefKey; }

private:
    platform::SceneRef<platform::SceneObject> _target;
    bool _isOnUi;
    std::vector<platform::Vector2> _positions;
    PositionTweenType _tweenType;
    float _lifeTime;
    std::optional<std::string> _playerPrefKey;
};

} // namespace mirelon::ui
