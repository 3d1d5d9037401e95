#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"

#include <any>

namespace mirelon::input {
class DragDropManager;
}
namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::ui::dragdrop {

class BubblingAction;

// A UI drop target: while a drag with a data provider runs and its dragged thing is accepted, a
// drop sends the action's operation name up to the view models with that thing, and hovering
// shows the highlight.
class DropHandlerBase : public platform::Component,
                        public platform::IDropHandler,
                        public platform::IPointerEnterHandler,
                        public platform::IPointerExitHandler {
public:
    void Awake() override;
    void OnDrop(platform::PointerEventData& eventData) override;
    void OnPointerEnter(platform::PointerEventData& eventData) override;
    void OnPointerExit(platform::PointerEventData& eventData) override;

    BubblingAction* Action = nullptr;
    // Hidden until an accepted drag hovers over the target; may be absent.
    platform::SceneObject* DragDropHighlighting = nullptr;
    // None: the locator's, or the scene's.
    input::DragDropManager* Manager = nullptr;

    template <class V> void Visit(V& v) {
        v("Action", Action);
        v("DragDropHighlighting", DragDropHighlighting);
    }

protected:
    virtual void InternalDrop(platform::PointerEventData&) {}
    virtual void InternalPointerEnter(platform::PointerEventData&) {}
    virtual void InternalPointerExit(platform::PointerEventData&) {}
    // Whether the running drag's thing is of the target's type and may be dropped here.
    virtual bool Accepts(const std::any& source) = 0;

private:
    // The running drag's thing when it is accepted here, else null.
    const std::any* AcceptedSource();
    void ShowHighlight(bool show);

    std::any _source;
};

// The drop target for dragged things of type T (as held in the drag's source).
template <class T> class DropHandler : public DropHandlerBase {
protected:
    virtual bool MayDrop(const T&) { return true; }

private:
    bool Accepts(const std::any& source) final {
        const T* typed = std::any_cast<T>(&source);
        return typed != nullptr && MayDrop(*typed);
    }
};

} // namespace mirelon::ui::dragdrop
