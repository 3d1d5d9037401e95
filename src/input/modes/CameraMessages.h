#pragma once

#include "kernel/messages/MessageBase.h"
#include "platform/scene/Vector3.h"

#include <cstdint>
#include <utility>

namespace mirelon::input {

// Turns the park camera about a ground point by an angle in degrees.
class RotateCameraMessage : public kernel::MessageBase {
public:
    RotateCameraMessage(kernel::SenderRef sender, platform::Vector3 rotPoint, float rotationAngle)
        : MessageBase(std::move(sender)), RotationPoint(rotPoint), RotationAngle(rotationAngle) {}
    platform::Vector3 RotationPoint;
    float RotationAngle;
};

// FIXEDVALUE zooms to the carried value; REVERT returns to the zoom remembered before.
enum class ZoomType : std::int32_t { FIXEDVALUE = 0, REVERT = 1 };

const char* ToString(ZoomType type);

// Zooms the park camera to a value, or back to the zoom remembered before.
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

// Releases the input lock of a locking camera focus.
class UnfocusMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

class ContextMenuOpenedMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// Also sent by the ground input buttons when they hide; harmless while no menu is open.
class ContextMenuClosedMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::input
