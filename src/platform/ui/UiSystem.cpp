#include "platform/ui/UiSystem.h"

#include "platform/core/Log.h"
#include "platform/loop/GuardedCall.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mirelon::platform {

UiSystem::UiSystem(SceneGraph& graph) : _graph(graph) {
    _pass = graph.Loop().OnStage(FrameStage::LateUpdate, [this] { RunPass(false); });
}

Vector2 UiSystem::ScreenSize() const {
    return _graph.Extension<Screen>().Size();
}

void UiSystem::SetScreenSize(Vector2 size) {
    _graph.Extension<Screen>().SetSize(size);
}

void UiSystem::AddSortingLayer(std::string name) {
    if (SortingLayerValue(name) < 0) {
        _sortingLayers.push_back(std::move(name));
    }
}

int UiSystem::SortingLayerValue(std::string_view name) const {
    auto it = std::find(_sortingLayers.begin(), _sortingLayers.end(), name);
    return it == _sortingLayers.end() ? -1 : static_cast<int>(it - _sortingLayers.begin());
}

void UiSystem::ForceUpdateCanvases() {
    RunPass(true);
}

void UiSystem::ForceRebuildLayoutImmediate(RectTransform& rect) {
    LayoutSubtree(rect.Owner());
}

namespace {

enum LayoutRole : std::uint8_t { NoRole = 0, HasRect = 1, HasLayoutGroup = 2, HasLabel = 4, HasFitter = 8 };

// What the layout pass does with a component, by its class: worked out once per class, so the
// pass over thousands of objects that take no part in layout (pin views, effects) costs a table
// look-up per component instead of three casts.
std::uint8_t RolesOf(const Component& component) {
    thread_local std::unordered_map<const std::type_info*, std::uint8_t> roles;
    const std::type_info& type = typeid(component);
    const auto found = roles.find(&type);
    if (found != roles.end()) {
        return found->second;
    }
    std::uint8_t role = NoRole;
    role |= dynamic_cast<const RectTransform*>(&component) != nullptr ? HasRect : NoRole;
    role |= dynamic_cast<const LayoutGroup*>(&component) != nullptr ? HasLayoutGroup : NoRole;
    role |= dynamic_cast<const TextLabel*>(&component) != nullptr ? HasLabel : NoRole;
    role |= dynamic_cast<const ContentSizeFitter*>(&component) != nullptr ? HasFitter : NoRole;
    roles.emplace(&type, role);
    return role;
}

std::uint8_t RolesOf(const SceneObject& object) {
    thread_local std::vector<Component*> components;
    components.clear();
    object.AppendComponents(components);
    std::uint8_t roles = NoRole;
    for (const Component* component : components) {
        roles |= RolesOf(*component);
    }
    return roles;
}

} // namespace

void UiSystem::LayoutSubtree(SceneObject& object) {
    if (!object.ActiveSelf()) {
        return;
    }
    const std::uint8_t roles = RolesOf(object);
    if ((roles & HasRect) != 0) {
        if (auto* rect = object.GetComponent<RectTransform>()) {
            rect->SyncOwnTransform();
        }
    }
    if ((roles & HasLayoutGroup) != 0) {
        for (LayoutGroup* group : object.GetComponents<LayoutGroup>()) {
            if (group->Enabled()) {
                GuardedCall("layout", [&] { group->SetLayout(); });
            }
        }
    }
    if ((roles & HasFitter) != 0) {
        for (ContentSizeFitter* fitter : object.GetComponents<ContentSizeFitter>()) {
            if (fitter->Enabled()) {
                GuardedCall("content size fit", [&] { fitter->Fit(); });
            }
        }
    }
    if ((roles & HasLabel) != 0) {
        for (TextLabel* label : object.GetComponents<TextLabel>()) {
            if (label->Enabled()) {
                GuardedCall("label update", [&] { label->ApplyChanges(); });
            }
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        SceneObject& child = *object.Child(i);
        if (child.ActiveSelf()) {
            LayoutSubtree(child);
        } else if ((roles & HasRect) != 0) {
            // An inactive child is placed in its parent's rectangle, not laid out.
            if (const auto* rect = child.GetComponent<RectTransform>()) {
                rect->SyncTransform();
            }
        }
    }
}

// What a whole layout of the subtree would redo, and only that: the layout of an object reads its
// own values, its parent's rectangle and, for a layout group or fitter, its children. So an object
// that changed is laid out with its subtree, as is a group or fitter whose children changed; an
// object that only moved is placed again alone, since nothing below reads where it stands. The
// stamps are read as the walk goes, so what the layout itself changes further on is laid out in
// the same pass, as a whole layout would, and what it changes behind the walk in the next one.
void UiSystem::LayoutChanged(SceneObject& object, std::uint64_t since) {
    if (!object.ActiveSelf()) {
        return;
    }
    if (object.OwnChangeStamp() > since) {
        LayoutSubtree(object);
        return;
    }
    const std::uint8_t roles = RolesOf(object);
    if ((roles & (HasLayoutGroup | HasFitter)) != 0 && object.ChildChangeStamp() > since) {
        LayoutSubtree(object);
        return;
    }
    if ((roles & HasRect) != 0 && object.MoveStamp() > since) {
        if (auto* rect = object.GetComponent<RectTransform>()) {
            rect->SyncOwnTransform();
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        SceneObject& child = *object.Child(i);
        if (child.SubtreeStamp() <= since) {
            continue;
        }
        if (child.ActiveSelf()) {
            LayoutChanged(child, since);
        } else if ((roles & HasRect) != 0) {
            if (const auto* rect = child.GetComponent<RectTransform>()) {
                rect->SyncTransform();
            }
        }
    }
}

namespace {

// A change of an object above the canvas (its rectangle, say) reaches the whole canvas; a move
// does not.
bool ChangedAbove(const SceneObject& canvasObject, std::uint64_t since) {
    for (const SceneObject* o = canvasObject.Parent(); o; o = o->Parent()) {
        if (o->OwnChangeStamp() > since) {
            return true;
        }
    }
    return false;
}

} // namespace

void UiSystem::RunPass(bool everyCanvas) {
    for (Canvas* canvas : std::vector<Canvas*>(_canvases)) {
        if (!canvas->IsRootCanvas() || !canvas->IsActiveAndEnabled()) {
            continue;
        }
        auto* rect = canvas->Owner().GetComponent<RectTransform>();
        if (rect && canvas->GetRenderMode() == RenderMode::ScreenSpaceOverlay) {
            const Vector2 screen = ScreenSize();
            for (const CanvasScaler* scaler : canvas->Owner().GetComponents<CanvasScaler>()) {
                if (scaler->Enabled()) {
                    canvas->SetScaleFactor(scaler->ComputeScaleFactor(screen));
                    break;
                }
            }
            // A root overlay covers the screen with its lower-left corner at (0, 0), in canvas
            // units that its scale turns back into pixels.
            const float factor = canvas->ScaleFactor();
            rect->SetPivot({0.5f, 0.5f});
            rect->SetSizeDelta(screen * (1.0f / factor));
            // Placing the root re-places its whole subtree, thousands of pins on the pin canvas.
            // Rectangles place their subtrees as their values change, so once the tree has been
            // laid out, what changed in it is placed again by the layout below.
            const SceneObject& placedRoot = canvas->Owner().Root();
            if (everyCanvas || canvas->_laidOutRoot != &placedRoot ||
                !(rect->AnchoredPosition() == screen * 0.5f)) {
                rect->SetAnchoredPosition(screen * 0.5f);
            }
            canvas->Owner().SetLocalScale({factor, factor, factor});
        }
        // Read after the sizing, which counts as a change when it changed something; the layout's
        // own placements move the stamp again, so a layout that moved anything runs once more.
        const SceneObject& root = canvas->Owner().Root();
        const std::uint64_t stamp = root.TreeStamp();
        const bool laidOut = !everyCanvas && canvas->_laidOutRoot == &root;
        if (laidOut && canvas->_laidOutStamp == stamp) {
            continue;
        }
        const std::uint64_t since = canvas->_laidOutStamp;
        canvas->_laidOutRoot = &root;
        canvas->_laidOutStamp = stamp;
        if (laidOut && !ChangedAbove(canvas->Owner(), since)) {
            if (canvas->Owner().SubtreeStamp() > since) {
                LayoutChanged(canvas->Owner(), since);
            }
        } else {
            LayoutSubtree(canvas->Owner());
        }
    }
    const auto elements = std::exchange(_elements, {});
    for (const CanvasUpdate stage : {CanvasUpdate::Prelayout, CanvasUpdate::Layout, CanvasUpdate::PostLayout,
                                     CanvasUpdate::PreRender, CanvasUpdate::LatePreRender}) {
        for (ICanvasElement* element : elements) {
            GuardedCall("canvas element", [&] { element->Rebuild(stage); });
        }
    }
    for (ICanvasElement* element : elements) {
        GuardedCall("canvas element", [&] { element->LayoutComplete(); });
    }
    for (ICanvasElement* element : elements) {
        GuardedCall("canvas element", [&] { element->GraphicUpdateComplete(); });
    }
}

namespace {

UiRect Intersect(const UiRect& a, const UiRect& b) {
    const float x0 = std::max(a.XMin(), b.XMin());
    const float y0 = std::max(a.YMin(), b.YMin());
    const float x1 = std::min(a.XMax(), b.XMax());
    const float y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The screen rectangle of a rectangle: its world corners for an overlay, their projection through
// the camera otherwise; none when a corner lies behind the camera's near plane.
std::optional<UiRect> ScreenRect(const RectTransform& rect, const Camera* camera) {
    if (!camera) {
        return rect.WorldRect();
    }
    float x0 = std::numeric_limits<float>::max();
    float y0 = x0;
    float x1 = -x0;
    float y1 = -x0;
    for (const Vector3& corner : rect.GetWorldCorners()) {
        const Vector3 p = camera->WorldToScreenPoint(corner);
        if (p.z < camera->NearClipPlane()) {
            return std::nullopt;
        }
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return UiRect{x0, y0, x1 - x0, y1 - y0};
}

// What a root canvas's walk made, kept for the next: its graphics in drawing order and, for every
// object walked, where its subtree's graphics lie and what it was walked with. A subtree that did
// not change since (its stamps, those of the objects above it, what it inherits) is copied
// instead of walked, so a moving element re-walks only its own chain.
struct KeptWalk {
    struct Entry {
        std::uint32_t offset = 0; // from its parent's first graphic
        std::uint32_t count = 0;  // graphics of its subtree
        std::uint64_t stamp = 0;  // its SubtreeStamp when walked
        std::uint64_t walk = 0;   // the walk that placed it
        const Canvas* canvas = nullptr;
        UiRect clip;
        float alpha = 1.0f;
    };
    const Canvas* canvas = nullptr;
    const SceneObject* owner = nullptr;
    std::uint64_t treeAt = 0;      // the graph's tree-change count when walked
    std::uint64_t transformAt = 0; // and its transform count
    const Camera* camera = nullptr;
    CameraView view;
    std::uint64_t walk = 0;
    std::vector<DrawnGraphic> drawn;
    std::unordered_map<const SceneObject*, Entry> entries;
};

// The kept walks, per root canvas, and what they all depend on.
struct KeptWalks {
    explicit KeptWalks(SceneGraph& /*graph*/) {}
    std::vector<KeptWalk> walks;
    Vector2 screen;
    std::size_t layers = 0;
};

struct Walker {
    std::vector<DrawnGraphic>& out;
    KeptWalk& kept;
    const std::vector<DrawnGraphic>& last; // the previous walk's graphics
    const Camera* camera = nullptr;        // of the root canvas being walked
    std::uint64_t walk = 0;
    std::size_t placed = 0; // entries this walk placed

    // parentBegin: where the parent's graphics start in out; lastParentBegin: where they started in
    // the previous walk, or None when the parent was not placed by it or changed since.
    static constexpr std::size_t None = std::numeric_limits<std::size_t>::max();

    void Walk(SceneObject& object, Canvas* canvas, UiRect clip, float alpha, std::size_t parentBegin,
              std::size_t lastParentBegin) {
        if (!object.ActiveSelf()) {
            return;
        }
        const std::size_t begin = out.size();
        KeptWalk::Entry& entry = kept.entries[&object];
        std::size_t lastBegin = None;
        if (lastParentBegin != None && entry.walk == kept.walk && entry.walk != 0) {
            lastBegin = lastParentBegin + entry.offset;
        }
        if (lastBegin != None && entry.stamp == object.SubtreeStamp() && entry.stamp <= kept.treeAt &&
            entry.canvas == canvas && entry.clip == clip && entry.alpha == alpha &&
            lastBegin + entry.count <= last.size()) {
            const auto from = last.begin() + static_cast<std::ptrdiff_t>(lastBegin);
            out.insert(out.end(), from, from + entry.count);
            entry.offset = static_cast<std::uint32_t>(begin - parentBegin);
            entry.walk = walk;
            ++placed;
            return;
        }
        const UiRect inherited = clip;
        const float inheritedAlpha = alpha;
        const Canvas* inheritedCanvas = canvas;
        if (auto* own = object.GetComponent<Canvas>()) {
            if (!own->Enabled()) {
                ++placed;
                entry = {static_cast<std::uint32_t>(begin - parentBegin),
                         0,
                         object.SubtreeStamp(),
                         walk,
                         inheritedCanvas,
                         inherited,
                         inheritedAlpha};
                return; // a disabled canvas shows nothing of its subtree
            }
            canvas = own;
        }
        for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
            if (group->Enabled()) {
                alpha = group->IgnoreParentGroups() ? group->Alpha() : alpha * group->Alpha();
            }
        }
        const auto* rect = object.GetComponent<RectTransform>();
        const auto* mask = object.GetComponent<Mask>();
        const bool masking = mask && mask->Enabled() && rect;
        const std::optional<UiRect> onScreen = rect ? ScreenRect(*rect, camera) : std::nullopt;
        for (Graphic* graphic : object.GetComponents<Graphic>()) {
            if (!graphic->Enabled() || !onScreen || (masking && !mask->ShowMaskGraphic())) {
                continue;
            }
            DrawnGraphic drawn;
            drawn.graphic = graphic;
            drawn.canvas = canvas;
            drawn.sortingLayer = canvas->EffectiveSortingLayer();
            drawn.sortingOrder = canvas->EffectiveSortingOrder();
            drawn.rect = Intersect(*onScreen, clip);
            drawn.alpha = alpha;
            out.push_back(drawn);
        }
        if (masking) {
            clip = onScreen ? Intersect(clip, *onScreen) : UiRect{};
        }
        // The children's rectangles follow this object's own: when it changed, none is copied.
        const bool unchanged = object.OwnChangeStamp() <= kept.treeAt && object.MoveStamp() <= kept.treeAt;
        const std::size_t childrenLast = unchanged ? lastBegin : None;
        for (std::size_t i = 0; i < object.ChildCount(); ++i) {
            Walk(*object.Child(i), canvas, clip, alpha, begin, childrenLast);
        }
        ++placed;
        entry = {static_cast<std::uint32_t>(begin - parentBegin),
                 static_cast<std::uint32_t>(out.size() - begin),
                 object.SubtreeStamp(),
                 walk,
                 inheritedCanvas,
                 inherited,
                 inheritedAlpha};
    }
};

std::int64_t SortKey(const DrawnGraphic& drawn) {
    // Layer first, then order, both signed: the order is moved into 0 .. 2^32 - 1.
    return static_cast<std::int64_t>(drawn.sortingLayer) * 4294967296LL +
           (static_cast<std::int64_t>(drawn.sortingOrder) + 2147483648LL);
}

// A stable sort by sorting layer, then sorting order. A frame's draw order holds thousands of
// graphics under a handful of keys, mostly in order already, so each graphic goes straight to its
// key's place; many distinct keys fall back to a merge sort.
void SortBySorting(std::vector<DrawnGraphic>& drawn) {
    constexpr std::size_t FewKeys = 64;
    struct Bucket {
        std::int64_t key = 0;
        std::size_t count = 0;
    };
    std::vector<Bucket> buckets;
    bool sorted = true;
    std::size_t last = 0;
    for (const DrawnGraphic& d : drawn) {
        const std::int64_t key = SortKey(d);
        if (!buckets.empty() && buckets[last].key == key) {
            ++buckets[last].count;
            continue;
        }
        sorted = sorted && (buckets.empty() || buckets[last].key < key);
        const auto found =
            std::find_if(buckets.begin(), buckets.end(), [key](const Bucket& b) { return b.key == key; });
        if (found != buckets.end()) {
            last = static_cast<std::size_t>(found - buckets.begin());
            ++found->count;
            continue;
        }
        if (buckets.size() == FewKeys) {
            std::stable_sort(drawn.begin(), drawn.end(), [](const DrawnGraphic& a, const DrawnGraphic& b) {
                return SortKey(a) < SortKey(b);
            });
            return;
        }
        last = buckets.size();
        buckets.push_back({key, 1});
    }
    if (sorted) {
        return;
    }
    std::vector<Bucket> byKey = buckets;
    std::sort(byKey.begin(), byKey.end(), [](const Bucket& a, const Bucket& b) { return a.key < b.key; });
    std::size_t next = 0;
    for (Bucket& bucket : byKey) {
        bucket.count = std::exchange(next, next + bucket.count); // now where the key starts
    }
    std::vector<DrawnGraphic> out(drawn.size());
    for (const DrawnGraphic& d : drawn) {
        const std::int64_t key = SortKey(d);
        const auto at = std::lower_bound(byKey.begin(), byKey.end(), key,
                                         [](const Bucket& b, std::int64_t k) { return b.key < k; });
        out[at->count++] = d;
    }
    drawn = std::move(out);
}

} // namespace

const std::vector<DrawnGraphic>& UiSystem::DrawOrder() const {
    if (!DrawOrderCurrent()) {
        BuildDrawOrder();
    }
    return _drawn;
}

const std::vector<std::uint32_t>& UiSystem::DrawnAt(Vector2 point) const {
    const std::vector<DrawnGraphic>& order = DrawOrder();
    if (_drawnAtKept && _drawnAtPoint == point) {
        return _drawnAt;
    }
    _drawnAt.clear();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i].rect.Contains(point)) {
            _drawnAt.push_back(static_cast<std::uint32_t>(i));
        }
    }
    _drawnAtPoint = point;
    _drawnAtKept = true;
    return _drawnAt;
}

bool UiSystem::DrawOrderCurrent() const {
    if (!_drawnKept || _drawnCanvases.size() != _canvases.size() || _drawnLayers != _sortingLayers.size() ||
        !(_drawnScreen == ScreenSize())) {
        return false;
    }
    // The same canvases in unchanged trees: each stamp is unique, so a canvas freed and another
    // made at its address cannot match.
    for (std::size_t i = 0; i < _canvases.size(); ++i) {
        const CanvasStamp& kept = _drawnCanvases[i];
        const SceneObject& root = _canvases[i]->Owner().Root();
        if (kept.canvas != _canvases[i] || kept.root != &root || kept.stamp != root.TreeStamp()) {
            return false;
        }
    }
    for (const CanvasView& kept : _drawnViews) {
        const Camera* camera = kept.canvas->ViewCamera();
        if (camera != kept.camera || (camera && !(camera->View() == kept.view))) {
            return false;
        }
    }
    return true;
}

void UiSystem::BuildDrawOrder() const {
    _drawnAtKept = false;
    _drawn.clear();
    _drawnCanvases.clear();
    _drawnViews.clear();
    for (const Canvas* canvas : _canvases) {
        const SceneObject& root = canvas->Owner().Root();
        _drawnCanvases.push_back({canvas, &root, root.TreeStamp()});
    }
    auto& keep = _graph.Extension<KeptWalks>();
    if (!(keep.screen == ScreenSize()) || keep.layers != _sortingLayers.size()) {
        keep.walks.clear();
        keep.screen = ScreenSize();
        keep.layers = _sortingLayers.size();
    }
    std::vector<KeptWalk> walks;
    constexpr float big = std::numeric_limits<float>::max() / 4.0f;
    for (Canvas* canvas : _canvases) {
        if (!canvas->IsRootCanvas() || !canvas->IsActiveAndEnabled()) {
            continue;
        }
        const Camera* camera = canvas->ViewCamera();
        const CameraView view = camera ? camera->View() : CameraView{};
        _drawnViews.push_back({canvas, camera, view});
        if (canvas->GetRenderMode() == RenderMode::WorldSpace && !camera) {
            continue; // nothing sees it
        }
        SceneObject& owner = canvas->Owner();
        auto found = std::find_if(keep.walks.begin(), keep.walks.end(),
                                  [&](const KeptWalk& w) { return w.canvas == canvas && w.owner == &owner; });
        KeptWalk kept;
        if (found != keep.walks.end()) {
            kept = std::move(*found);
            keep.walks.erase(found);
        }
        // Copies are made only from a walk with the same view, with nothing above the canvas moved.
        const bool reusable = kept.walk != 0 && kept.camera == camera && (!camera || kept.view == view) &&
                              !owner.MovedSince(kept.transformAt);
        if (!reusable) {
            kept.entries.clear();
        }
        std::vector<DrawnGraphic> out;
        out.reserve(kept.drawn.size());
        const std::uint64_t walk = kept.walk + 1;
        Walker walker{out, kept, kept.drawn, camera, walk};
        walker.Walk(owner, canvas, {-big, -big, 2 * big, 2 * big}, 1.0f, 0, reusable ? 0 : Walker::None);
        kept.canvas = canvas;
        kept.owner = &owner;
        kept.camera = camera;
        kept.view = view;
        kept.walk = walk;
        kept.treeAt = _graph.TreeChangeCount();
        kept.transformAt = _graph.TransformCount();
        // Objects destroyed since leave their entries behind: drop them now and then (inside the
        // subtrees copied, those dropped are made again by their next walk).
        if (kept.entries.size() > 2 * walker.placed + 1024) {
            std::erase_if(kept.entries, [walk](const auto& e) { return e.second.walk != walk; });
        }
        kept.drawn = std::move(out);
        _drawn.insert(_drawn.end(), kept.drawn.begin(), kept.drawn.end());
        walks.push_back(std::move(kept));
    }
    keep.walks = std::move(walks);
    int depth = 0;
    for (DrawnGraphic& drawn : _drawn) {
        drawn.depth = depth++;
    }
    SortBySorting(_drawn);
    _drawnScreen = ScreenSize();
    _drawnLayers = _sortingLayers.size();
    _drawnKept = true;
}

const std::vector<Selectable*>& UiSystem::Selectables() const {
    if (_selectableHoles > 0) {
        CompactSelectables();
    }
    return _selectables;
}

void UiSystem::ListSelectable(Selectable& selectable) {
    if (selectable._listedAt == Selectable::NotListed) {
        selectable._listedAt = _selectables.size();
        _selectables.push_back(&selectable);
    }
}

void UiSystem::UnlistSelectable(Selectable& selectable) {
    if (selectable._listedAt == Selectable::NotListed) {
        return;
    }
    _selectables[selectable._listedAt] = nullptr;
    selectable._listedAt = Selectable::NotListed;
    ++_selectableHoles;
    if (_selectableHoles * 2 > _selectables.size()) {
        CompactSelectables();
    }
}

void UiSystem::CompactSelectables() const {
    std::size_t kept = 0;
    for (Selectable* selectable : _selectables) {
        if (selectable != nullptr) {
            selectable->_listedAt = kept;
            _selectables[kept++] = selectable;
        }
    }
    _selectables.resize(kept);
    _selectableHoles = 0;
}

} // namespace mirelon::platform
