#include "platform/ui/Canvas.h"

#include "platform/core/Log.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace mirelon::platform {

void Canvas::SetSortingLayerName(const std::string& name) {
    if (Owner().Graph().Extension<UiSystem>().SortingLayerValue(name) < 0) {
        EngineLog::Error("Canvas: no sorting layer \"" + name + "\" (\"" + Owner().Name() + "\")");
        return;
    }
    _sortingLayerName = name;
}

int Canvas::SortingLayerValue() const {
    return std::max(0, Owner().Graph().Extension<UiSystem>().SortingLayerValue(_sortingLayerName));
}

const Canvas* Canvas::ParentCanvas() const {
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
    return parent && !_overrideSorting ? parent->EffectiveSortingOrder() : _sortingOrder;
}

int Canvas::EffectiveSortingLayer() const {
    const Canvas* parent = ParentCanvas();
    return parent && !_overrideSorting ? parent->EffectiveSortingLayer() : SortingLayerValue();
}

UiRect Canvas::PixelRect() const {
    if (const auto* rect = Owner().GetComponent<RectTransform>()) {
        return rect->WorldRect();
    }
    const Vector2 screen = Owner().Graph().Extension<UiSystem>().ScreenSize();
    return {0, 0, screen.x, screen.y};
}

Canvas* Canvas::NearestCanvas(const SceneObject& object) {
    return object.GetComponentInParent<Canvas>(true);
}

void Canvas::OnEnable() {
    auto& canvases = Owner().Graph().Extension<UiSystem>()._canvases;
    if (std::find(canvases.begin(), canvases.end(), this) == canvases.end()) {
        canvases.push_back(this);
    }
}

void Canvas::OnDisable() {
    std::erase(Owner().Graph().Extension<UiSystem>()._canvases, this);
}

} // namespace mirelon::platform
