#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::input {

// The modes that work on many cells or objects at once and pay in fuel (the terrain brush and the
// bulldozer); the ground button panel drives them.
class IGroundInputMode {
public:
    virtual ~IGroundInputMode() = default;
    // Commits the mode as if stopped with commit.
    virtual void ForwardCommitInternal() = 0;
    virtual void ForwardCancelInternal() = 0;
    // Switches between marking and moving the camera; true when marking is now on.
    virtual bool ToggleCameraMode() = 0;
    // True when the move mode is now on; modes without one answer false.
    virtual bool ToggleMoveMode() = 0;
    // The fuel price of the work so far.
    virtual std::int32_t GetPriceAmount() const = 0;
    // Empty for none.
    virtual std::string GetAmountText() const = 0;
    virtual bool IsDragging() const = 0;
    // The marked entities.
    virtual std::vector<std::shared_ptr<world::GameEntity>> GetEntities() const = 0;
};

// The bulldozer's own part of the panel: its move mode and turning the selection.
class IBulldozerGroundInputMode : public IGroundInputMode {
public:
    virtual bool MoveModeActive() const = 0;
    virtual void SpinSelected(std::int32_t degrees, bool clockwise) = 0;
};

// The terrain brush's own part of the panel: the terrain kind it paints.
class ITerrainGroundInputMode : public IGroundInputMode {
public:
    virtual void SetActiveTerrain(const std::string& terrainId) = 0;
};

// The enclosure play, feed and care modes: they bring their own interface, so a ground panel they
// replace leaves the context menu alone.
class IEnclosureInterfaceInputMode {
public:
    virtual ~IEnclosureInterfaceInputMode() = default;
};

} // namespace mirelon::input
