#pragma once

#include "platform/loop/Routine.h"

namespace mirelon::platform {
class SceneGraph;
}

namespace mirelon::content {

// What the content layer needs of the scene root: its routine host, the device's graphics
// mode, the scene, and the end of the manifest phase.
class IContentHost {
public:
    virtual ~IContentHost() = default;
    virtual platform::RoutineHandle StartRoutine(platform::Routine routine) = 0;
    virtual bool LowGraphicsMode() const = 0;
    virtual platform::SceneGraph& Scene() = 0;
    // Sets the kernel's ManifestLoadingFinished flag and tells the IManifestPhaseListener, when
    // one is registered.
    virtual void ManifestPhaseFinished() = 0;
};

// Implemented by the park layer: at the end of the manifest phase the current park is
// refreshed when its prototypes are complete.
class IManifestPhaseListener {
public:
    virtual ~IManifestPhaseListener() = default;
    virtual void OnManifestPhaseFinished() = 0;
};

} // namespace mirelon::content
