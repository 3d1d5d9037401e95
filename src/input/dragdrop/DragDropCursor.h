#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"

#include <vector>

namespace mirelon::platform {
class Animator;
class ComponentRegistry;
class ParticleSystem;
class Image;
} // namespace mirelon::platform

namespace mirelon::input {

class DragDropManager;

// The object that follows the finger during a drag (one template per cursor type).
class DragDropCursor : public platform::Component,
                       public platform::IBeginDragHandler,
                       public platform::IDragHandler,
                       public platform::IEndDragHandler {
public:
    platform::Image* DragDropIcon = nullptr;
    DragDropManager* Manager = nullptr;
    platform::Animator* _animator = nullptr;

    bool Active() const { return _active; }
    // Bound in the templates: deactivates and destroys the cursor's object.
    void Destroy();

    void Awake() override;
    void OnStart() override;
    void OnBeginDrag(platform::PointerEventData& eventData) override;
    void OnDrag(platform::PointerEventData& eventData) override;
    void OnEndDrag(platform::PointerEventData& eventData) override;

    template <class V> void Visit(V& v) {
        v("DragDropIcon", DragDropIcon);
        v("_animator", _animator);
    }

protected:
    void SetAnimatorActive(bool active) const;

    std::vector<platform::ParticleSystem*> _particleSystems;
    bool _active = true;
};

// The care cursor takes over a drag that started on another object when the finger enters it.
class EnclosureCareDragDropCursor : public DragDropCursor, public platform::IPointerEnterHandler {
public:
    void OnStart() override;
    void OnDrag(platform::PointerEventData& eventData) override;
    void OnPointerEnter(platform::PointerEventData& eventData) override;
};

class EnclosureFeedDragDropCursor : public DragDropCursor {};

// The standalone input module with one addition: a placement started from a drag (a product card
// dropped on the park) can ask that the drag continue on the module's own object, the receiver of
// park drags, under the same finger.
class CustomInputModule : public platform::StandaloneInputModule {
public:
    bool TriggerOverrideDrag = false;

    // Sets the flag on the graph's module; false without one.
    static bool RequestDragOverride(const platform::SceneObject& anyObject);

    template <class V> void Visit(V&) {}

protected:
    void ProcessDrag(platform::PointerEventData& data) override;
};

// Registers the drag-and-drop classes that templates name.
void RegisterDragDropComponents(platform::ComponentRegistry& registry);

} // namespace mirelon::input
