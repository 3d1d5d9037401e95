#pragma once

#include "kernel/messages/MessageBase.h"

#include <utility>
#include <vector>

namespace mirelon::platform {
class Component;
}

namespace mirelon::presentation {

// Starts photo mode: the interface hides, and either the picture is taken at once or the photo
// controls are shown. componentsToHide: UI components whose objects are hidden as well (a
// window's own close and photo buttons); may be empty.
class StartPhotoModeMessage : public kernel::MessageBase {
public:
    StartPhotoModeMessage(kernel::SenderRef sender, bool takeImmediatePic,
                          std::vector<platform::Component*> componentsToHide = {})
        : MessageBase(std::move(sender)), TakeImmediatePic(takeImmediatePic),
          ComponentsToHide(std::move(componentsToHide)) {}
    bool TakeImmediatePic;
    std::vector<platform::Component*> ComponentsToHide;
};

// Ends photo mode (the photo popup sends it when it closes).
class EndPhotoModeMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::presentation
