#pragma once

#include "park/land/IExtensionManager.h"
#include "park/land/ITerrainManager.h"
#include "platform/loop/Routine.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::park {

class IParkTemplate;

// Gives the park's video-ad billboard its pin and its video-ad module (video-ads area); without
// one no billboard is placed.
class IVideoAdBillboard {
public:
    virtual ~IVideoAdBillboard() = default;
    virtual void AddModules(world::GameEntity& billboard) const = 0;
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

// The loading screen of a park switch; nothing registers one, so a switch logs it instead.
class IParkSwitchLoadingScreen {
public:
    virtual ~IParkSwitchLoadingScreen() = default;
    virtual void ParkSwitchLoadingScreen(const IParkTemplate* parkTemplate) = 0;
};

} // namespace mirelon::park
