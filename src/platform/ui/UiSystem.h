#pragma once

#include "platform/core/Subscription.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Vector3.h"
#include "platform/ui/UiTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::platform {

class BaseRaycaster;
class Canvas;
class EventSystem;
class Graphic;
class RectTransform;
class SceneGraph;
class SceneObject;
class Selectable;

enum class CanvasUpdate { Prelayout, Layout, PostLayout, PreRender, LatePreRender };

// An element that takes part in the canvases' update: registered for a rebuild, it is called once
// for every stage in the next UI pass, then told that layout and graphics are complete.
class ICanvasElement {
public:
    virtual ~ICanvasElement() = default;
    virtual void Rebuild(CanvasUpdate stage) = 0;
    virtual void LayoutComplete() {}
    virtual void GraphicUpdateComplete() {}
};

// A graphic as the ray caster and the snapshot see it: in drawing order.
struct DrawnGraphic {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr; // nearest canvas
    int sortingLayer = 0;
    int sortingOrder = 0;
    int depth = 0;      // drawing position within the canvas order: later is on top
    UiRect rect;        // on screen
    float alpha = 1.0f; // of the canvas groups above
};

// The UI toolkit's shared state, one per scene graph (`graph.Extension<UiSystem>()`): the screen,
// the sorting layers, the canvases, the current event system, and the UI pass that runs in the
// LateUpdate stage — root canvases sized to the screen, rectangles placed, layout groups laid out,
// labels updated, registered canvas elements rebuilt. A root canvas is laid out only when
// something in its tree changed since its last layout (SceneObject::TreeStamp), and then only the
// part that changed (the objects' own stamps); the pass's own placements count as changes, so a
// layout that moves something is redone until it settles.
class UiSystem {
public:
    explicit UiSystem(SceneGraph& graph);
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    SceneGraph& Graph() const { return _graph; }
    // The graph's Screen (platform/scene/Screen.h), which cameras project onto.
    Vector2 ScreenSize() const;
    void SetScreenSize(Vector2 size);

    // "Default" is layer 0; later ones draw above earlier ones.
    void AddSortingLayer(std::string name);
    // -1 for an unknown name.
    int SortingLayerValue(std::string_view name) const;

    const std::vector<Canvas*>& Canvases() const { return _canvases; }
    const std::vector<BaseRaycaster*>& Raycasters() const { return _raycasters; }
    // Every enabled selectable whose object is active, in the order they were enabled.
    const std::vector<Selectable*>& Selectables() const;
    EventSystem* CurrentEventSystem() const { return _eventSystem; }

    // Runs the UI pass now over every root canvas, changed or not (the engine's force-update of
    // canvases).
    void ForceUpdateCanvases();
    // Lays out the rectangle's subtree now.
    void ForceRebuildLayoutImmediate(RectTransform& rect);

    // Every graphic of the active, enabled canvases that is active and enabled, bottom first.
    // Kept until a canvas's tree, the canvases, a canvas's view camera or the screen change; valid
    // until the next call.
    const std::vector<DrawnGraphic>& DrawOrder() const;
    // The positions in DrawOrder() of the graphics whose screen rectangle contains the point,
    // bottom first: the graphic ray casters of one pass share one scan of the order. Valid until
    // the next call of either.
    const std::vector<std::uint32_t>& DrawnAt(Vector2 point) const;

private:
    friend class BaseRaycaster;
    friend class Canvas;
    friend class EventSystem;
    friend class Selectable;

    // Listing by index: a rebuild that disables and enables thousands of buttons stays linear.
    void ListSelectable(Selectable& selectable);
    void UnlistSelectable(Selectable& selectable);
    void CompactSelectables() const;

    void LayoutSubtree(SceneObject& object);
    // Lays out what changed in the subtree since the tree-change count since.
    void LayoutChanged(SceneObject& object, std::uint64_t since);
    void RunPass(bool everyCanvas);
    bool DrawOrderCurrent() const;
    void BuildDrawOrder() const;

    // What the kept draw order was made from.
    struct CanvasStamp {
        const Canvas* canvas = nullptr;
        const SceneObject* root = nullptr;
        std::uint64_t stamp = 0;
    };
    struct CanvasView {
        const Canvas* canvas = nullptr; // a root canvas that was walked
        const Camera* camera = nullptr;
        CameraView view;
    };

    SceneGraph& _graph;
    std::vector<std::string> _sortingLayers{"Default"};
    std::vector<Canvas*> _canvases;
    std::vector<BaseRaycaster*> _raycasters;
    // Disabled ones leave a null behind until the list is next read or half of it is holes.
    mutable std::vector<Selectable*> _selectables;
    mutable std::size_t _selectableHoles = 0;
    EventSystem* _eventSystem = nullptr;
    std::vector<ICanvasElement*> _elements;
    Subscription _pass;
    mutable std::vector<DrawnGraphic> _drawn;
    mutable bool _drawnKept = false;
    mutable std::vector<CanvasStamp> _drawnCanvases;
    mutable std::vector<CanvasView> _drawnViews;
    mutable Vector2 _drawnScreen;
    mutable std::size_t _drawnLayers = 0;
    mutable std::vector<std::uint32_t> _drawnAt; // DrawnAt's answer for _drawnAtPoint
    mutable Vector2 _drawnAtPoint;
    mutable bool _drawnAtKept = false;
};

} // namespace mirelon::platform
