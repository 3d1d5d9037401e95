#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/UiTypes.h"

#include <vector>

namespace mirelon::platform {

class RectTransform;
class SceneObject;

// Sizes a layout group gives a child instead of its own rectangle's; -1 leaves one unset.
class LayoutElement : public Component {
public:
    bool IgnoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool ignore) { ChangeField(_ignoreLayout, ignore); }
    float MinWidth() const { return _minWidth; }
    void SetMinWidth(float width) { ChangeField(_minWidth, width); }
    float MinHeight() const { return _minHeight; }
    void SetMinHeight(float height) { ChangeField(_minHeight, height); }
    float PreferredWidth() const { return _preferredWidth; }
    void SetPreferredWidth(float width) { ChangeField(_preferredWidth, width); }
    float PreferredHeight() const { return _preferredHeight; }

    template <class V> void Visit(V& v) {
        v("ignoreLayout", _ignoreLayout);
        v("minWidth", _minWidth);
        v("minHeight", _minHeight);
        v("preferredWidth", _preferredWidth);
        v("preferredHeight", _preferredHeight);
    }

private:
    bool _ignoreLayout = false;
    float _minWidth = -1.0f;
    float _minHeight = -1.0f;
    float _preferredWidth = -1.0f;
    float _preferredHeight = -1.0f;
};

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    friend bool operator==(const RectOffset&, const RectOffset&) = default;

    template <class V> void Visit(V& v) {
        v("left", left);
        v("right", right);
        v("top", top);
        v("bottom", bottom);
    }
};

// Places the active children of its rectangle (those without LayoutElement::IgnoreLayout) in
// the UI pass of every frame, or at once through UiSystem::ForceRebuildLayoutImmediate. Children
// get anchors and pivot at their upper-left corner, measured from the group's upper-left corner.
class LayoutGroup : public Component {
public:
    RectOffset Padding() const { return _padding; }
    void SetPadding(RectOffset padding) { ChangeField(_padding, padding); }
    TextAnchor ChildAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor alignment) { ChangeField(_childAlignment, alignment); }

    // Places the children now.
    virtual void SetLayout() = 0;
    // The size that holds every child with the padding; the rectangle's own size by default.
    virtual Vector2 PreferredSize() const;

    template <class V> void Visit(V& v) {
        v("padding", _padding);
        v("childAlignment", _childAlignment);
    }

protected:
    struct Child {
        RectTransform* rect;
        Vector2 size; // preferred: the layout element's, else the rectangle's own
        Vector2 minSize;
    };
    // With controlWidth or controlHeight the group sets that size, so the child's own rectangle
    // does not count: its preferred size is the layout element's (else its minimum, else 0).
    std::vector<Child> LayoutChildren(bool controlWidth = false, bool controlHeight = false) const;
    Vector2 InnerSize() const;
    // Places a child's upper-left corner at offset (x right, y down from the group's upper-left
    // corner, inside the padding) with the given size.
    static void Place(RectTransform& child, Vector2 offset, Vector2 size);
    // Where a block of used size sits in the space available: 0, half or all of the slack.
    Vector2 AlignmentOffset(Vector2 used) const;

private:
    RectOffset _padding;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) { ChangeField(_spacing, spacing); }
    bool ChildControlWidth() const { return _childControlWidth; }
    void SetChildControlWidth(bool control) { ChangeField(_childControlWidth, control); }
    void SetChildForceExpandWidth(bool expand) { ChangeField(_childForceExpandWidth, expand); }

    template <class V> void Visit(V& v) {
        LayoutGroup::Visit(v);
        v("spacing", _spacing);
        v("childControlWidth", _childControlWidth);
        v("childControlHeight", _childControlHeight);
        v("childForceExpandWidth", _childForceExpandWidth);
        v("childForceExpandHeight", _childForceExpandHeight);
    }

protected:
    void Arrange(bool horizontal);
    Vector2 Preferred(bool horizontal) const;

private:
    float _spacing = 0.0f;
    bool _childControlWidth = false;
    bool _childControlHeight = false;
    bool _childForceExpandWidth = false;
    bool _childForceExpandHeight = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void SetLayout() override { Arrange(true); }
    Vector2 PreferredSize() const override { return Preferred(true); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void SetLayout() override { Arrange(false); }
    Vector2 PreferredSize() const override { return Preferred(false); }
};

// Sizes its rectangle to the preferred size of the layout group on the same object, along the
// axes it fits, right after the group placed its children: a scroll view's content then grows
// with its list.
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained = 0, PreferredSize = 1 };

    void SetVerticalFit(FitMode mode) { ChangeField(_verticalFit, mode); }
    // Resizes the rectangle now; nothing without an enabled layout group.
    void Fit();

    template <class V> void Visit(V& v) {
        v("horizontalFit", _horizontalFit);
        v("verticalFit", _verticalFit);
    }

private:
    FitMode _horizontalFit = FitMode::Unconstrained;
    FitMode _verticalFit = FitMode::Unconstrained;
};

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Children in cells of one size, filled along the start axis from the start corner.
class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 CellSize() const { return _cellSize; }
    void SetCellSize(Vector2 size) { ChangeField(_cellSize, size); }
    Vector2 Spacing() const { return _spacing; }
    void SetSpacing(Vector2 spacing) { ChangeField(_spacing, spacing); }
    GridCorner StartCorner() const { return _startCorner; }
    void SetStartCorner(GridCorner corner) { ChangeField(_startCorner, corner); }
    void SetStartAxis(GridAxis axis) { ChangeField(_startAxis, axis); }
    void SetConstraint(GridConstraint constraint) { ChangeField(_constraint, constraint); }
    // At least 1.
    void SetConstraintCount(int count) { ChangeField(_constraintCount, count < 1 ? 1 : count); }

    void SetLayout() override;

    template <class V> void Visit(V& v) {
        LayoutGroup::Visit(v);
        v("cellSize", _cellSize);
        v("spacing", _spacing);
        v("startCorner", _startCorner);
        v("startAxis", _startAxis);
        v("constraint", _constraint);
        v("constraintCount", _constraintCount);
    }

private:
    Vector2 _cellSize{100.0f, 100.0f};
    Vector2 _spacing;
    GridCorner _startCorner = GridCorner::UpperLeft;
    GridAxis _startAxis = GridAxis::Horizontal;
    GridConstraint _constraint = GridConstraint::Flexible;
    int _constraintCount = 2;
};

// Children are seen (drawn and hit) only inside this object's rectangle.
class Mask : public Component {
public:
    bool ShowMaskGraphic() const { return _showMaskGraphic; }
    void SetShowMaskGraphic(bool show) { ChangeField(_showMaskGraphic, show); }

    template <class V> void Visit(V& v) { v("showMaskGraphic", _showMaskGraphic); }

private:
    bool _showMaskGraphic = true;
};

// Alpha, interactability and ray-cast blocking for a whole subtree, multiplied and combined with
// the groups above unless IgnoreParentGroups.
class CanvasGroup : public Component {
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { ChangeField(_interactable, interactable); }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { ChangeField(_blocksRaycasts, blocks); }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }

    // The combined values for an object, from every enabled group at or above it.
    static bool InteractableAt(const SceneObject& object);
    static bool BlocksRaycastsAt(const SceneObject& object);

    template <class V> void Visit(V& v) {
        v("alpha", _alpha);
        v("interactable", _interactable);
        v("blocksRaycasts", _blocksRaycasts);
        v("ignoreParentGroups", _ignoreParentGroups);
    }

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

} // namespace mirelon::platform
