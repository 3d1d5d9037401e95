#pragma once

#include "platform/scene/Vector3.h"

namespace mirelon::presentation {

// What the park camera needs of the park's pointer input (the input layer implements it): the
// view's ground point, moving the rig so a point is at the screen centre, and its state.
class IParkViewInput {
public:
    virtual ~IParkViewInput() = default;
    // The ground point (y = 0) at the screen centre.
    virtual platform::Vector3 GetCurrentWorldViewPosition() const = 0;
    virtual void FocusWorldPosition(platform::Vector3 position, float yOffset, bool tween) = 0;
    virtual bool ContextMenuOpen() const = 0;
    // True while the input's own focus tween runs.
    virtual bool Tweening() const = 0;
    // Stops a coasting scroll.
    virtual void ResetInertiaScrolling() = 0;
};

// The pet input mode as the camera sees it: zooming keeps the petted animal in view.
class IPetCameraFocus {
public:
    virtual ~IPetCameraFocus() = default;
    virtual void Focus(bool tween) = 0;
    virtual void SetCameraZoomed(bool zoomed) = 0;
};

} // namespace mirelon::presentation
