#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/UiTypes.h"

#include <string>

namespace mirelon::platform {

class SceneObject;
class UiSystem;

// A surface the UI is drawn on. A root canvas (no canvas above it) covers the screen; a nested
// canvas draws with its parent's order unless it overrides sorting.
class Canvas : public Component {
public:
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) { _overrideSorting = value; }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    const std::string& SortingLayerName() const { return _sortingLayerName; }
    // An unknown layer name is refused with an error line (see UiSystem::AddSortingLayer).
    void SetSortingLayerName(const std::string& name);
    // The sorting layer's position in the UiSystem's list.
    int SortingLayerValue() const;
    SceneObject* WorldCamera() const { return _worldCamera; }
    void SetWorldCamera(SceneObject* camera) { _worldCamera = camera; }
    float ScaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float factor) { _scaleFactor = factor; }

    bool IsRootCanvas() const;
    Canvas& RootCanvas();
    // The order and layer it draws with: its own when root or overriding, else its parent canvas's.
    int EffectiveSortingOrder() const;
    int EffectiveSortingLayer() const;
    // The rectangle on screen.
    UiRect PixelRect() const;

    // The canvas at or above the object, or null.
    static Canvas* NearestCanvas(const SceneObject& object);

    template <class V> void Visit(V& v) {
        v("overrideSorting", _overrideSorting);
        v("sortingOrder", _sortingOrder);
        v("sortingLayerName", _sortingLayerName);
        v("worldCamera", _worldCamera);
        v("scaleFactor", _scaleFactor);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    const Canvas* ParentCanvas() const;

    bool _overrideSorting = false;
    int _sortingOrder = 0;
    std::string _sortingLayerName = "Default";
    SceneObject* _worldCamera = nullptr;
    float _scaleFactor = 1.0f;
};

} // namespace mirelon::platform
