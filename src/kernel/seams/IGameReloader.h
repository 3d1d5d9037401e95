#pragma once

namespace mirelon::kernel {

// The scene root's restart of the game, which the error popup's button asks for.
class IGameReloader {
public:
    virtual ~IGameReloader() = default;
    virtual void ReloadGame(bool forceDeinitialize) = 0;
};

} // namespace mirelon::kernel
