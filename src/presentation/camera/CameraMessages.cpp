/*
 * Builds the zoom message and logs its type by name as it is constructed, so each request leaves a
 * trace even if the camera ignores it.
 */
#include "presentation/camera/CameraMessages.h"

#include "platform/core/Log.h"

#include <string>

namespace mirelon::presentation {

const char* ToString(ZoomType type) {
    switch (type) {
    case ZoomType::FIXEDVALUE:
        return "FIXEDVALUE";
    case ZoomType::REVERT:
        return "REVERT";
    }
    // Reached by a value cast from outside the enumerators; the log line still gets a valid
    // string.
    return "unknown";
}

ZoomCameraMessage::ZoomCameraMessage(kernel::SenderRef sender, ZoomType type, float newZoom, bool tween,
                                     platform::Vector3 focusTarget, bool setLastZoom)
    : MessageBase(std::move(sender)), Type(type), NewZoomValue(newZoom), Tween(tween),
      FocusTarget(focusTarget), SetLastZoom(setLastZoom) {
    platform::EngineLog::Info(std::string("Zoom zoom zoom ") + ToString(type));
}

} // namespace mirelon::presentation
