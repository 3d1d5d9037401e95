/*
 * Settles how a canvas draws and how large its units are, from its own fields and the canvases
 * above it. Render mode and camera come from the topmost canvas, while order and layer come from
 * the nearest canvas that is a root or overrides sorting. The answers are worked out anew on every
 * call, so moving an object to another parent needs no update here. Enabled canvases stay listed
 * in the scene graph's UiSystem, and the scaler only computes a factor from a screen size.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace mirelon::platform {

void Canvas::SetSortingLayerName(const std::string& name) {
    // A negative position means the name is unknown; the canvas then keeps the layer it had.
    if (Owner().Graph().Extension<UiSystem>().SortingLayerValue(name) < 0) {
        EngineLog::Error("Canvas: no sorting layer \"" + name + "\" (\"" + Owner().Name() + "\")");
        return;
    }
    ChangeField(_sortingLayerName, name);
}

void Canvas::SetScaleFactor(float factor) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        EngineLog::Error("Canvas: refused scale factor " + std::to_string(factor) + " (\"" + Owner().Name() +
                         "\")");
        return;
    }
    ChangeField(_scaleFactor, factor);
}

RenderMode Canvas::EffectiveRenderMode() const {
    const Canvas* root = this;
    while (const Canvas* parent = root->ParentCanvas()) {
        root = parent;
    }
    return root->_renderMode;
}

Camera* Canvas::ViewCamera() const {
    const Canvas* root = this;
    while (const Canvas* parent = root->ParentCanvas()) {
        root = parent;
    }
    if (root->_renderMode == RenderMode::ScreenSpaceOverlay) {
        return nullptr;
    }
    // A world camera object without a Camera component falls through to the main camera.
    if (root->_worldCamera) {
        if (auto* camera = root->_worldCamera->GetComponent<Camera>()) {
            return camera;
        }
    }
    return Camera::Main(Owner().Graph());
}

int Canvas::SortingLayerValue() const {
    // A name that came in through Visit skips the setter's check, so an unknown one counts as
    // layer 0 here.
    return std::max(0, Owner().Graph().Extension<UiSystem>().SortingLayerValue(_sortingLayerName));
}

const Canvas* Canvas::ParentCanvas() const {
    // The search starts at the parent object, since starting at the owner would find this canvas
    // itself.
    const SceneObject* parent = Owner().Parent();
    return parent ? parent->GetComponentInParent<Canvas>(true) : nullptr;
}

bool Canvas::IsRootCanvas() const {
    return ParentCanvas() == nullptr;
}

Canvas& Canvas::RootCanvas() {
    Canvas* root = this;
    while (const Canvas* parent = root->ParentCanvas()) {
        root = const_cast<Canvas*>(parent);
    }
    return *root;
}

int Canvas::EffectiveSortingOrder() const {
    const Canvas* parent = ParentCanvas();
    // The climb ends at the first overriding canvas: a plain canvas inside an overriding one of
    // order 5 draws with 5, whatever the root has. EffectiveSortingLayer stops at the same canvas,
    // so the pair belongs together.
    return parent && !_overrideSorting ? parent->EffectiveSortingOrder() : _sortingOrder;
}

int Canvas::EffectiveSortingLayer() const {
    const Canvas* parent = ParentCanvas();
    return parent && !_overrideSorting ? parent->EffectiveSortingLayer() : SortingLayerValue();
}

Canvas* Canvas::NearestCanvas(const SceneObject& object) {
    return object.GetComponentInParent<Canvas>(true);
}

void Canvas::Awake() {
    if (!(_scaleFactor > 0.0f) || !std::isfinite(_scaleFactor)) {
        EngineLog::Error("Canvas: refused scale factor " + std::to_string(_scaleFactor) + " (\"" +
                         Owner().Name() + "\"), using 1");
        _scaleFactor = 1.0f;
    }
}

void Canvas::OnEnable() {
    auto& canvases = Owner().Graph().Extension<UiSystem>()._canvases;
    // Keeps the list free of duplicates.
    if (std::find(canvases.begin(), canvases.end(), this) == canvases.end()) {
        canvases.push_back(this);
    }
}

void Canvas::OnDisable() {
    std::erase(Owner().Graph().Extension<UiSystem>()._canvases, this);
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    // NaN has to be caught first, because std::clamp would hand it back.
    _match = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f;
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (_scaleMode == ScaleMode::ConstantPixelSize) {
        return _scaleFactor > 0.0f && std::isfinite(_scaleFactor) ? _scaleFactor : 1.0f;
    }
    // Keeps zero, negative and NaN sizes out of the divisions below.
    if (!(_referenceResolution.x > 0.0f) || !(_referenceResolution.y > 0.0f)) {
        return 1.0f;
    }
    const float byWidth = screen.x / _referenceResolution.x;
    const float byHeight = screen.y / _referenceResolution.y;
    switch (_matchMode) {
    case ScreenMatchMode::Expand:
        return std::min(byWidth, byHeight);
    case ScreenMatchMode::Shrink:
        return std::max(byWidth, byHeight);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    // Blending the logarithms keeps a 2x wider and 2x narrower screen symmetric about the reference.
    const float match =
        std::isfinite(_match) ? std::clamp(_match, 0.0f, 1.0f) : 0.0f; // a template may set anything
    // Reference 800x600 on a 1600x600 screen gives 2 by width and 1 by height; Expand takes 1,
    // Shrink 2, and a match of 0.5 gives 2 to the power 0.5, about 1.41.
    const float logScale = std::lerp(std::log2(byWidth), std::log2(byHeight), match);
    return std::exp2(logScale);
}

} // namespace mirelon::platform
