#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/UiTypes.h"

#include <cstdint>
#include <string>

namespace mirelon::platform {

class Camera;
class SceneObject;
class UiSystem;

// ScreenSpaceOverlay: a root canvas covers the screen, its units are pixels divided by the scale
// factor. WorldSpace: the canvas is a rectangle in the scene, placed and sized by its own
// transform, and seen through its world camera (the main camera when it has none).
enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

// A surface the UI is drawn on. A root canvas (no canvas above it) covers the screen; a nested
// canvas draws with its parent's order unless it overrides sorting.
class Canvas : public Component {
public:
    RenderMode GetRenderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode) { ChangeField(_renderMode, mode); }
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) { ChangeField(_overrideSorting, value); }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { ChangeField(_sortingOrder, order); }
    const std::string& SortingLayerName() const { return _sortingLayerName; }
    // An unknown layer name is refused with an error line (see UiSystem::AddSortingLayer).
    void SetSortingLayerName(const std::string& name);
    // The sorting layer's position in the UiSystem's list.
    int SortingLayerValue() const;
    void SetWorldCamera(SceneObject* camera) { ChangeField(_worldCamera, camera); }
    // Canvas units per screen pixel of a root overlay canvas; a canvas scaler sets it each UI pass.
    // Not positive or not finite: refused with an error line.
    float ScaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float factor);
    // The root canvas's mode: a nested canvas is drawn as its root is.
    RenderMode EffectiveRenderMode() const;
    // What a world-space canvas is seen through: the world camera's Camera, else the main camera;
    // null for an overlay (its units are screen pixels already) or when there is no camera.
    Camera* ViewCamera() const;

    bool IsRootCanvas() const;
    Canvas& RootCanvas();
    // The order and layer it draws with: its own when root or overriding, else its parent canvas's.
    int EffectiveSortingOrder() const;
    int EffectiveSortingLayer() const;

    // The canvas at or above the object, or null.
    static Canvas* NearestCanvas(const SceneObject& object);

    template <class V> void Visit(V& v) {
        v("renderMode", _renderMode);
        v("overrideSorting", _overrideSorting);
        v("sortingOrder", _sortingOrder);
        v("sortingLayerName", _sortingLayerName);
        v("worldCamera", _worldCamera);
        v("scaleFactor", _scaleFactor);
    }

    // A scale factor read from a template that is not positive becomes 1, with an error line.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiSystem;

    const Canvas* ParentCanvas() const;

    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    bool _overrideSorting = false;
    int _sortingOrder = 0;
    std::string _sortingLayerName = "Default";
    SceneObject* _worldCamera = nullptr;
    float _scaleFactor = 1.0f;
    // The tree the UI pass last laid this canvas out in, and that tree's stamp then.
    const SceneObject* _laidOutRoot = nullptr;
    std::uint64_t _laidOutStamp = 0;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// Sets the scale factor of the root overlay canvas on its object once every UI pass, before the
// canvas is sized: a constant factor, or one that fits a reference resolution to the screen.
class CanvasScaler : public Component {
public:
    void SetUiScaleMode(ScaleMode mode) { _scaleMode = mode; }
    float ScaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float factor) { _scaleFactor = factor; }
    void SetReferenceResolution(Vector2 resolution) { _referenceResolution = resolution; }
    void SetScreenMatchMode(ScreenMatchMode mode) { _matchMode = mode; }
    // 0 fits the width, 1 the height, in between a logarithmic blend; clamped to 0..1.
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match);

    // The factor for a screen of that size. A constant factor or a reference size that is not
    // positive gives 1.
    float ComputeScaleFactor(Vector2 screen) const;

    template <class V> void Visit(V& v) {
        v("uiScaleMode", _scaleMode);
        v("scaleFactor", _scaleFactor);
        v("referenceResolution", _referenceResolution);
        v("screenMatchMode", _matchMode);
        v("matchWidthOrHeight", _match);
    }

private:
    ScaleMode _scaleMode = ScaleMode::ConstantPixelSize;
    float _scaleFactor = 1.0f;
    Vector2 _referenceResolution{800.0f, 600.0f};
    ScreenMatchMode _matchMode = ScreenMatchMode::MatchWidthOrHeight;
    float _match = 0.0f;
};

} // namespace mirelon::platform
