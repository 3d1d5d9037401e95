#pragma once

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "ui/binding/ViewModelBehavior.h"

namespace mirelon::ui::testing {

// The settings window's avatar cells belong to the friends area, above this layer; its tests load
// the shipped template with a plain view under the cell's class name.
struct AvatarCellStandIn : ViewModelBehavior {
    platform::Image* _avatarImage = nullptr;
    platform::Image* _avatarHighlight = nullptr;
    template <class V> void Visit(V& v) {
        v("_avatarImage", _avatarImage);
        v("_avatarHighlight", _avatarHighlight);
    }
};

inline void StandInForAvatarCells(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<AvatarCellStandIn>(registry, "AvatarViewModel");
}

} // namespace mirelon::ui::testing
