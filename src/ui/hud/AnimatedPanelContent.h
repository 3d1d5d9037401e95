#pragma once

#include "platform/scene/Component.h"

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::ui {

// A panel's animation shows and hides its content: the events "ShowContent" and "HideContent" of
// the panel's animator switch the content object on and off.
class AnimatedPanelContent : public platform::Component {
public:
    platform::SceneObject* _content = nullptr;

    template <class V> void Visit(V& v) { v("_content", _content); }

    void Awake() override;
};

} // namespace mirelon::ui
