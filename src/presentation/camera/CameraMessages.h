#pragma once

#include "kernel/messages/MessageBase.h"
#include "platform/scene/Vector3.h"

#include <cstdint>
#include <utility>

namespace mirelon::presentation {

// FIXEDVALUE zooms to the carried value; REVERT returns to the zoom remembered before.
enum class ZoomType : std::int32_t { FIXEDVALUE = 0, REVERT = 1 };
const char* ToString(ZoomType type);

// Zooms the park camera (every sender asks for a tween). A zero FocusTarget means none.
class ZoomCameraMessage : public kernel::MessageBase {
public:
    // Writes an engine log line naming the type, so a zoom that goes wrong can be traced.
    ZoomCameraMessage(kernel::SenderRef sender, ZoomType type, float newZoom, bool tween,
                      platform::Vector3 focusTarget, bool setLastZoom);
    ZoomType Type;
    float NewZoomValue;
    bool Tween;
    platform::Vector3 FocusTarget;
    bool SetLastZoom;
};

// Turns the park camera about a ground point by an angle in degrees, in steps.
class RotateCameraMessage : public kernel::MessageBase {
public:
    RotateCameraMessage(kernel::SenderRef sender, platform::Vector3 rotationPoint, float rotationAngle)
        : MessageBase(std::move(sender)), RotationPoint(rotationPoint), RotationAngle(rotationAngle) {}
    platform::Vector3 RotationPoint;
    float RotationAngle;
};

// Releases the input lock of a locking camera focus.
class UnfocusMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// A context menu opened or closed: rotation is locked while one is open. The ground input buttons
// also send the closing one when they hide; harmless while no menu is open.
class ContextMenuOpenedMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};
class ContextMenuClosedMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// The camera zoomed while a context menu is open: the menu follows its entity on screen again.
class ReFocusContextMenuMessage : public kernel::MessageBase {
public:
    ReFocusContextMenuMessage(kernel::SenderRef sender, bool tween)
        : MessageBase(std::move(sender)), Tween(tween) {}
    bool Tween;
};

} // namespace mirelon::presentation
