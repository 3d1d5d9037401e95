/*
 * Places the children of row, column and grid groups, resizes a rectangle to its group's preferred
 * size, and combines canvas group flags up the parent chain. Arrange and SetLayout both take their
 * children from LayoutChildren, work out offsets from the top left of the padded area with y
 * downwards, and hand them to Place, which converts them to anchored positions. Preferred sums the
 * same child list without placing anything, and ContentSizeFitter::Fit applies a group's wanted
 * size to the rectangle on its own object.
 */
#include "platform/ui/Layout.h"

#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace mirelon::platform {
namespace {

// 0, 0.5 or 1 of the slack along each axis for an alignment (y measured downwards).
Vector2 AlignmentFraction(TextAnchor anchor) {
    // Relies on the anchors being numbered row by row from the upper left, three to a row. Index 5
    // gives 5 % 3 = 2 and 5 / 3 = 1, so {1, 0.5}: right and middle.
    const int index = static_cast<int>(anchor);
    return {static_cast<float>(index % 3) / 2.0f, static_cast<float>(index / 3) / 2.0f};
}

} // namespace

// Collects the children that take part, in child order, each with the size it asks for. Inactive
// children, those without a RectTransform and those whose enabled element opts out take no space
// and are not moved.
std::vector<LayoutGroup::Child> LayoutGroup::LayoutChildren(bool controlWidth, bool controlHeight) const {
    std::vector<Child> children;
    for (SceneObject* child : Owner().Children()) {
        if (!child->ActiveSelf()) {
            continue;
        }
        auto* rect = child->GetComponent<RectTransform>();
        if (!rect) {
            continue;
        }
        const auto* element = child->GetComponent<LayoutElement>();
        if (element && element->Enabled() && element->IgnoreLayout()) {
            continue;
        }
        Vector2 size = rect->SizeDelta();
        Vector2 minSize;
        // On a controlled axis the child's current size must not count, because the group itself
        // wrote it in an earlier pass. The size then comes from the layout element, or stays 0
        // without one.
        if (controlWidth) {
            size.x = 0.0f;
        }
        if (controlHeight) {
            size.y = 0.0f;
        }
        if (element && element->Enabled()) {
            // A negative preferred size means none is set and leaves the size as it was; 0 is a
            // real preference. The minimum wins over both: a preferred 80 with a minimum of 100
            // gives 100.
            size.x = element->PreferredWidth() >= 0.0f ? element->PreferredWidth() : size.x;
            size.y = element->PreferredHeight() >= 0.0f ? element->PreferredHeight() : size.y;
            minSize = {std::max(0.0f, element->MinWidth()), std::max(0.0f, element->MinHeight())};
            size = {std::max(size.x, minSize.x), std::max(size.y, minSize.y)};
        }
        children.push_back({rect, size, minSize});
    }
    return children;
}

// The group's size less its padding. It goes negative when the padding is larger than the
// rectangle, so callers clamp the free space they derive from it.
Vector2 LayoutGroup::InnerSize() const {
    const auto* rect = Owner().GetComponent<RectTransform>();
    const Vector2 size = rect ? rect->Size() : Vector2{};
    return {size.x - static_cast<float>(_padding.left + _padding.right),
            size.y - static_cast<float>(_padding.top + _padding.bottom)};
}

Vector2 LayoutGroup::AlignmentOffset(Vector2 used) const {
    const Vector2 fraction = AlignmentFraction(_childAlignment);
    const Vector2 slack = InnerSize() - used;
    // Content larger than the group has its slack clamped to 0, so it starts at the top left and
    // overflows to the right and down. With 200 inside and 140 used, centring gives 60 * 0.5 = 30.
    return {std::max(0.0f, slack.x) * fraction.x, std::max(0.0f, slack.y) * fraction.y};
}

// Expects an offset without padding, since it adds the padding of the parent's group itself.
void LayoutGroup::Place(RectTransform& child, Vector2 offset, Vector2 size) {
    const auto* parent =
        child.Owner().Parent() ? child.Owner().Parent()->GetComponent<LayoutGroup>() : nullptr;
    const RectOffset padding = parent ? parent->_padding : RectOffset{};
    // With both anchors on the parent's top left corner, the size delta is the size itself and
    // positions count from that corner, however the child was anchored before.
    child.SetAnchorMin({0.0f, 1.0f});
    child.SetAnchorMax({0.0f, 1.0f});
    child.SetSizeDelta(size);
    const Vector2 pivot = child.Pivot();
    const float left = static_cast<float>(padding.left) + offset.x;
    const float top = static_cast<float>(padding.top) + offset.y;
    // The anchored position is that of the pivot, and y points up, hence the negated top. With
    // left 30, top 5, size 100 by 40 and a centred pivot, the result is (80, -25).
    child.SetAnchoredPosition({left + pivot.x * size.x, -(top + (1.0f - pivot.y) * size.y)});
}

// Lays the children along one main axis, each in a slot of its size plus an equal share of free
// space, and aligns each one separately on the cross axis. The lambdas main and cross pick the
// component, so one code path serves rows and columns.
void HorizontalOrVerticalLayoutGroup::Arrange(bool horizontal) {
    const auto children = LayoutChildren(_childControlWidth, _childControlHeight);
    if (children.empty()) {
        return;
    }
    const Vector2 inner = InnerSize();
    const bool controlMain = horizontal ? _childControlWidth : _childControlHeight;
    const bool controlCross = horizontal ? _childControlHeight : _childControlWidth;
    const bool expandMain = horizontal ? _childForceExpandWidth : _childForceExpandHeight;
    const bool expandCross = horizontal ? _childForceExpandHeight : _childForceExpandWidth;
    const auto main = [&](Vector2 v) { return horizontal ? v.x : v.y; };
    const auto cross = [&](Vector2 v) { return horizontal ? v.y : v.x; };

    // There is one gap fewer than there are children; the return for an empty list above keeps
    // this unsigned subtraction from wrapping.
    float used = _spacing * static_cast<float>(children.size() - 1);
    for (const Child& child : children) {
        used += main(child.size);
    }
    // Force expand shares the free space among the children: controlled children grow by it,
    // the others keep their size and are spread over it.
    const float extra =
        expandMain ? std::max(0.0f, main(inner) - used) / static_cast<float>(children.size()) : 0.0f;
    float crossUsed = 0.0f;
    for (const Child& child : children) {
        crossUsed = std::max(crossUsed, cross(child.size));
    }
    // When expansion hands out free space the total equals the inner size, so the main-axis slack
    // is 0 and the first slot starts at the edge.
    const float totalMain = used + extra * static_cast<float>(children.size());
    const Vector2 align =
        AlignmentOffset(horizontal ? Vector2{totalMain, crossUsed} : Vector2{crossUsed, totalMain});
    const Vector2 fraction = AlignmentFraction(ChildAlignment());

    float position = horizontal ? align.x : align.y;
    for (const Child& child : children) {
        float mainSize = main(child.size);
        const float slot = mainSize + extra;
        // A controlled child fills its slot; others keep their size and are aligned inside it.
        // With 320 inside, three children of 60 and gaps of 10, extra is 40 and each slot 100, so
        // an uncontrolled centred child sits 20 into its slot.
        if (controlMain) {
            mainSize = slot;
        }
        float crossSize = cross(child.size);
        const float crossSpace = cross(inner);
        // Stretching across needs both flags; with control alone the child gets the size from its
        // layout element.
        if (controlCross && expandCross) {
            crossSize = crossSpace;
        }
        const float crossFraction = horizontal ? fraction.y : fraction.x;
        // Uses the child's own cross size, not the largest one, so children of different sizes
        // each line up with the group's edge or centre.
        const float crossOffset = std::max(0.0f, crossSpace - crossSize) * crossFraction;
        const float mainOffset = position + (slot - mainSize) * (horizontal ? fraction.x : fraction.y);
        const Vector2 offset =
            horizontal ? Vector2{mainOffset, crossOffset} : Vector2{crossOffset, mainOffset};
        const Vector2 size = horizontal ? Vector2{mainSize, controlCross ? crossSize : child.size.y}
                                        : Vector2{controlCross ? crossSize : child.size.x, mainSize};
        Place(*child.rect, offset, size);
        position += slot + _spacing;
    }
}

// Answers with the current size, for which ContentSizeFitter::Fit works out no change.
Vector2 LayoutGroup::PreferredSize() const {
    const auto* rect = Owner().GetComponent<RectTransform>();
    return rect ? rect->Size() : Vector2{};
}

// Sums sizes and gaps along the main axis, takes the largest across, then adds padding. Children
// of 50 by 20 and 70 by 30 in a row with a gap of 10 and padding of 5 on every side want 140 by
// 40. Without children only the padding remains.
Vector2 HorizontalOrVerticalLayoutGroup::Preferred(bool horizontal) const {
    const auto children = LayoutChildren(_childControlWidth, _childControlHeight);
    float main = children.empty() ? 0.0f : _spacing * static_cast<float>(children.size() - 1);
    float cross = 0.0f;
    for (const Child& child : children) {
        main += horizontal ? child.size.x : child.size.y;
        cross = std::max(cross, horizontal ? child.size.y : child.size.x);
    }
    const RectOffset padding = Padding();
    const auto width = static_cast<float>(padding.left + padding.right);
    const auto height = static_cast<float>(padding.top + padding.bottom);
    return horizontal ? Vector2{main + width, cross + height} : Vector2{cross + width, main + height};
}

void ContentSizeFitter::Fit() {
    auto* rect = Owner().GetComponent<RectTransform>();
    const LayoutGroup* group = nullptr;
    // The first enabled group on the object decides; a disabled one is passed over.
    for (const LayoutGroup* candidate : Owner().GetComponents<LayoutGroup>()) {
        if (candidate->Enabled()) {
            group = candidate;
            break;
        }
    }
    if (rect == nullptr || group == nullptr) {
        return;
    }
    const Vector2 wanted = group->PreferredSize();
    const Vector2 size = rect->Size();
    Vector2 delta = rect->SizeDelta();
    // The size delta moves the size one for one, also for a stretched rectangle.
    if (_horizontalFit == FitMode::PreferredSize) {
        // Adds the difference instead of assigning the wanted size, because a stretched
        // rectangle's delta is relative to its parent. A delta of -20 with a size of 180 and 200
        // wanted becomes 0.
        delta.x += wanted.x - size.x;
    }
    if (_verticalFit == FitMode::PreferredSize) {
        delta.y += wanted.y - size.y;
    }
    const Vector2 current = rect->SizeDelta();
    // Differences of up to 0.01 count as rounding and leave the rectangle untouched.
    if (std::abs(delta.x - current.x) > 0.01f || std::abs(delta.y - current.y) > 0.01f) {
        rect->SetSizeDelta(delta);
    }
}

// Settles the number of columns and rows, then gives every child the cell size, whatever size
// LayoutChildren reported for it.
void GridLayoutGroup::SetLayout() {
    const auto children = LayoutChildren();
    if (children.empty()) {
        return;
    }
    const Vector2 inner = InnerSize();
    const int count = static_cast<int>(children.size());
    const auto fit = [](float space, float cell, float spacing) {
        // n cells need n * cell + (n - 1) * spacing, which is why one spacing is added to the
        // space. A width of 320 with cells of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001
        // keeps such an exact fit from rounding down to 2, and a space that is too small still
        // gets one cell.
        return std::max(1, static_cast<int>(std::floor((space + spacing + 0.001f) / (cell + spacing))));
    };
    int columns = 1;
    int rows = 1;
    if (_constraint == GridConstraint::FixedColumnCount) {
        columns = _constraintCount;
        // Division rounded up, so a part-filled row counts: 7 children in 3 columns take 3 rows.
        rows = (count + columns - 1) / columns;
    } else if (_constraint == GridConstraint::FixedRowCount) {
        rows = _constraintCount;
        columns = (count + rows - 1) / rows;
    } else if (_startAxis == GridAxis::Horizontal) {
        // Capped at the child count so that alignment sees only occupied columns: two children
        // with room for five are centred as a pair.
        columns = std::min(count, fit(inner.x, _cellSize.x, _spacing.x));
        rows = (count + columns - 1) / columns;
    } else {
        rows = std::min(count, fit(inner.y, _cellSize.y, _spacing.y));
        columns = (count + rows - 1) / rows;
    }
    const Vector2 used{static_cast<float>(columns) * _cellSize.x +
                           static_cast<float>(columns - 1) * _spacing.x,
                       static_cast<float>(rows) * _cellSize.y + static_cast<float>(rows - 1) * _spacing.y};
    const Vector2 start = AlignmentOffset(used);
    const bool fromRight = _startCorner == GridCorner::UpperRight || _startCorner == GridCorner::LowerRight;
    const bool fromBottom = _startCorner == GridCorner::LowerLeft || _startCorner == GridCorner::LowerRight;
    for (int i = 0; i < count; ++i) {
        // The start axis is the one that fills first. With three cells along it, child 5 lands in
        // column 2, row 1 when horizontal, and in column 1, row 2 when vertical.
        int column = _startAxis == GridAxis::Horizontal ? i % columns : i / rows;
        int row = _startAxis == GridAxis::Horizontal ? i / columns : i % rows;
        // Starting from the right or the bottom mirrors the index, so the gap of a part-filled row
        // or column ends up away from the start corner.
        if (fromRight) {
            column = columns - 1 - column;
        }
        if (fromBottom) {
            row = rows - 1 - row;
        }
        const Vector2 offset{start.x + static_cast<float>(column) * (_cellSize.x + _spacing.x),
                             start.y + static_cast<float>(row) * (_cellSize.y + _spacing.y)};
        Place(*children[static_cast<std::size_t>(i)].rect, offset, _cellSize);
    }
}

void CanvasGroup::SetAlpha(float alpha) {
    ChangeField(_alpha, std::clamp(alpha, 0.0f, 1.0f));
}

namespace {
// Calls f for the enabled groups on the object and then on its ancestors, nearest object first. A
// group that ignores its parents is still visited itself, but ends the walk there. The same flag
// on a disabled group has no effect.
template <class F> void ForEachGroup(const SceneObject& object, F&& f) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (!group->Enabled()) {
                continue;
            }
            f(*group);
            if (group->IgnoreParentGroups()) {
                return;
            }
        }
    }
}
} // namespace

// A single group that is not interactable is enough to switch off everything below it, up to a
// group that ignores its parents. An object with no enabled group on its chain is interactable.
bool CanvasGroup::InteractableAt(const SceneObject& object) {
    bool interactable = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { interactable = interactable && g.Interactable(); });
    return interactable;
}

// Follows the same rule as InteractableAt, but for a separate flag, so a group can be
// non-interactable and still block raycasts.
bool CanvasGroup::BlocksRaycastsAt(const SceneObject& object) {
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { blocks = blocks && g.BlocksRaycasts(); });
    return blocks;
}

} // namespace mirelon::platform
