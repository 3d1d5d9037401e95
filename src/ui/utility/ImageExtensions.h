#pragma once

#include "kernel/packages/IHasIcon.h"

#include <functional>
#include <string>

namespace mirelon::platform {
class BuiltInResources;
class Image;
} // namespace mirelon::platform

namespace corvane::services::utility {

class ImageExtensions {
public:
    // Puts the icon's sprite from its sheet (an app resource) into the image: nothing without
    // image, icon or icon name; no sprite when the sheet has none of that name (logged). The
    // callback gets the image's sprite name afterwards.
    static void LoadSprite(const mirelon::platform::BuiltInResources& resources,
                           mirelon::platform::Image* image, const core::IHasIcon* icon,
                           const std::function<void(const std::string& sprite)>& callback = {});
};

} // namespace corvane::services::utility
