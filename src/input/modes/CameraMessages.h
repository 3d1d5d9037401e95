#pragma once

#include "presentation/camera/CameraMessages.h"

namespace mirelon::input {

// The camera's messages live with the camera, which sits below the input layer; the input modes
// publish and hear the very same types.
using presentation::ContextMenuClosedMessage;
using presentation::ContextMenuOpenedMessage;
using presentation::RotateCameraMessage;
using presentation::ToString;
using presentation::UnfocusMessage;
using presentation::ZoomCameraMessage;
using presentation::ZoomType;

} // namespace mirelon::input
