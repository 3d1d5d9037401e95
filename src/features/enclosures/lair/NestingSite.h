#pragma once

#include "platform/scene/Component.h"

#include <memory>

namespace mirelon::platform {
class SceneObject;
class Tween;
class TweenManager;
} // namespace mirelon::platform

namespace mirelon::features {

// The nest in a lair's view: its eggs show while the enclosure breeds (growing in), and shake
// once the babies are ready.
class NestingSiteComponent : public platform::Component {
public:
    static constexpr float GrowSeconds = 0.5f;

    platform::SceneObject* Eggs = nullptr;

    template <class V> void Visit(V& v) { v("Eggs", Eggs); }

    void SetEggs(bool active, bool isFinished);
    bool EggsShown() const { return _active; }
    bool Shaking() const { return _shaking; }

private:
    platform::TweenManager* Tweens() const;

    bool _active = false;
    bool _shaking = false;
    std::shared_ptr<platform::Tween> _shake;
};

} // namespace mirelon::features
