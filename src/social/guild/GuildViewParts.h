#pragma once

#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"

#include <functional>
#include <string>
#include <utility>

namespace mirelon::social::guildviews {

// The guild views' controls are optional in their templates: each step skips a missing one.

inline void SetActive(platform::SceneObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

inline void SetText(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

inline void SetSprite(platform::Image* image, const std::string& sprite) {
    if (image != nullptr) {
        image->SetSprite(sprite);
    }
}

inline void OnClick(platform::Button* button, std::function<void()> action) {
    if (button != nullptr) {
        button->OnClick().AddListener(std::move(action));
    }
}

} // namespace mirelon::social::guildviews
