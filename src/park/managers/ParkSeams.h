#pragma once

#include "platform/loop/Routine.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mirelon::park {

class VOPark;
class IParkTemplate;

// The terrain service, as far as the park managers bind it to a park and the placement rules ask
// it about a cell.
class ITerrainManager {
public:
    virtual ~ITerrainManager() = default;
    virtual void SetPark(const std::shared_ptr<VOPark>& park, const IParkTemplate* parkTemplate) = 0;
    // Grid coordinates.
    virtual bool IsCellWater(std::int32_t x, std::int32_t y) const = 0;
};

// The park-area service, as far as the park managers bind it to a park and the placement rules ask
// it about a cell.
class IExtensionManager {
public:
    virtual ~IExtensionManager() = default;
    virtual void SetPark(const std::shared_ptr<VOPark>& park, const IParkTemplate* parkTemplate) = 0;
    virtual bool IsPositionUnlocked(std::int32_t x, std::int32_t y) const = 0;
};

// What the park layer needs of the scene root: its routine host, the end of the manifest phase,
// scene loading and the frame clock of its timing lines.
class IParkHost {
public:
    virtual ~IParkHost() = default;
    virtual platform::RoutineHandle StartRoutine(platform::Routine routine) = 0;
    virtual bool ManifestLoadingFinished() const = 0;
    virtual void LoadScene(const std::string& scene) = 0;
    virtual void ReleaseUnusedAssets() = 0;
    virtual double RealTimeSinceStartup() const = 0;
    virtual std::uint64_t FrameCount() const = 0;
};

// The loading screen of a park switch (the UI shows it; until there is one the switch logs it).
class IParkSwitchLoadingScreen {
public:
    virtual ~IParkSwitchLoadingScreen() = default;
    virtual void ParkSwitchLoadingScreen(const IParkTemplate* parkTemplate) = 0;
};

} // namespace mirelon::park
