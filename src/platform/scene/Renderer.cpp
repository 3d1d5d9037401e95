#include "platform/scene/Renderer.h"

#include "platform/loop/GuardedCall.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace mirelon::platform {

// The enabled renderers of a graph and the pass that checks them once a frame, after late update.
// The pass keeps each renderer's world box until its object moves, and bins the boxes in a grid.
// A renderer is re-tested only when its world box changed (it sits under an object that moved, or
// was set or enabled since), or when a camera's view changed (or the cameras themselves did). A
// view change of one camera alone re-tests only the renderers whose answer it may change: those of
// the grid cells whose bounds lie across the old or the new view's edges, or inside one and
// outside the other.
struct RendererVisibility {
    // What the pass keeps of a renderer between tests.
    struct Kept {
        // The world box (centre and three half-axes), while the object's transform stamp stands.
        Vector3 centre;
        Vector3 ax;
        Vector3 ay;
        Vector3 az;
        std::uint64_t boxAt = 0; // the graph's transform count when the box was made
        std::uint64_t dueIn = 0; // the pass that last took it among its renderers to test
        std::int32_t cell = -1;  // the grid cell, or -1 for none
        std::uint32_t slot = 0;  // place among the cell's renderers
        bool boxKnown = false;   // cleared when the centre or size is set
        bool binned = false;     // in a cell or among the loose ones
    };

    explicit RendererVisibility(SceneGraph& graph) : graph(graph) {
        pass = graph.Loop().OnStage(FrameStage::LateUpdate, [this] { Run(); });
    }

    struct Eye {
        const Camera* camera;
        CameraView view;
        int cullingMask;
        friend bool operator==(const Eye&, const Eye&) = default;
    };

    std::vector<Eye> Eyes() const {
        std::vector<Eye> eyes;
        for (const Camera* camera : Camera::AllCameras(graph)) {
            eyes.push_back({camera, camera->View(), camera->CullingMask()});
        }
        return eyes;
    }

    Kept& KeptOf(const Renderer& renderer) { return kept[renderer._kept]; }

    void Keep(Renderer& renderer) {
        if (freeKept.empty()) {
            renderer._kept = static_cast<std::uint32_t>(kept.size());
            kept.emplace_back();
            return;
        }
        renderer._kept = freeKept.back();
        freeKept.pop_back();
        kept[renderer._kept] = Kept{};
    }

    void Forget(Renderer& renderer) {
        Kept& k = KeptOf(renderer);
        if (k.binned) {
            Unbin(renderer, k);
        }
        freeKept.push_back(renderer._kept);
    }

    // The box's world centre and half-axes: its local-to-world map is affine, so these give all
    // eight corners. Kept until the object or an ancestor moves, or the box is set. A renderer
    // that did not come through the queue has not moved (every move queues the renderers under
    // it), unless the pass dropped the moved objects to test everything.
    void RefreshBox(const Renderer& renderer, Kept& k, bool mayHaveMoved) const {
        const SceneObject& owner = renderer.Owner();
        if (k.boxKnown && !(mayHaveMoved && owner.MovedSince(k.boxAt))) {
            return;
        }
        k.boxKnown = true;
        k.boxAt = graph.TransformCount();
        const Vector3 c = renderer.Center();
        const Vector3 h = renderer.Size() * 0.5f;
        const Vector3 centre = owner.TransformPoint(c);
        k.centre = centre;
        k.ax = owner.TransformPoint({c.x + h.x, c.y, c.z}) - centre;
        k.ay = owner.TransformPoint({c.x, c.y + h.y, c.z}) - centre;
        k.az = owner.TransformPoint({c.x, c.y, c.z + h.z}) - centre;
    }

    static std::array<Vector3, 8> Corners(const Kept& k) {
        std::array<Vector3, 8> corners;
        for (int i = 0; i < 8; ++i) {
            corners[static_cast<std::size_t>(i)] = k.centre + k.ax * ((i & 1) ? 1.0f : -1.0f) +
                                                   k.ay * ((i & 2) ? 1.0f : -1.0f) +
                                                   k.az * ((i & 4) ? 1.0f : -1.0f);
        }
        return corners;
    }

    // Conservative, as culling is: a box reaching across a camera's plane counts as seen. A box
    // is seen when some corner lies between the clip planes and, unless some corner lies behind
    // the near plane, the rectangle around the corners' viewport points meets the screen.
    static bool SeesCorners(const CameraView& view, const std::array<Vector3, 8>& corners) {
        float x0 = 2.0f;
        float x1 = -1.0f;
        float y0 = 2.0f;
        float y1 = -1.0f;
        bool before = false;
        bool behind = false;
        bool beyond = true;
        for (const Vector3& corner : corners) {
            const Vector3 v = view.WorldToViewportPoint(corner);
            if (v.z < view.nearClipPlane) {
                behind = true;
                continue;
            }
            before = true;
            beyond = beyond && v.z > view.farClipPlane;
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
        if (!before || beyond) {
            return false;
        }
        return behind || (x1 >= 0.0f && x0 <= 1.0f && y1 >= 0.0f && y0 <= 1.0f);
    }

    // The same answer from the box's centre and half-axes in the camera's space, without
    // projecting the corners: with every corner in front of the near plane, the corners' viewport
    // rectangle reaches past an edge exactly when the box reaches past that edge's plane, and how
    // far the box reaches along a plane's normal is the sum of its half-axes' lengths along it.
    // Close to the eye (where a corner's depth may be 0) and for boxes or views that are not
    // finite, the corners are projected.
    static bool Sees(const CameraView& view, const Kept& k) {
        const float nearPlane = view.nearClipPlane;
        const float farPlane = view.farClipPlane;
        const float hx = view.halfExtent.x;
        const float hy = view.halfExtent.y;
        const Vector3 c = view.inverseRotation * (k.centre - view.position);
        const Vector3 a = view.inverseRotation * k.ax;
        const Vector3 b = view.inverseRotation * k.ay;
        const Vector3 d = view.inverseRotation * k.az;
        const float all = c.x + c.y + c.z + a.x + a.y + a.z + b.x + b.y + b.z + d.x + d.y + d.z + hx + hy;
        if (!(nearPlane > 1e-3f) || !(hx > 0.0f) || !(hy > 0.0f) || !std::isfinite(all)) {
            return SeesCorners(view, Corners(k));
        }
        const float depth = std::fabs(a.z) + std::fabs(b.z) + std::fabs(d.z);
        if (c.z + depth < nearPlane) {
            return false; // wholly behind the near plane
        }
        if (c.z - depth < nearPlane) {
            // Across the near plane: seen when some corner lies between the clip planes.
            for (int i = 0; i < 8; ++i) {
                const float z =
                    c.z + ((i & 1) ? a.z : -a.z) + ((i & 2) ? b.z : -b.z) + ((i & 4) ? d.z : -d.z);
                if (z >= nearPlane && z <= farPlane) {
                    return true;
                }
            }
            return false;
        }
        if (c.z - depth > farPlane) {
            return false;
        }
        // The side planes: x = ±hx·z and y = ±hy·z, or x = ±hx and y = ±hy when orthographic.
        const float w = view.orthographic ? 0.0f : 1.0f;
        const float one = view.orthographic ? 1.0f : 0.0f;
        const auto reach = [](float a, float b, float d) {
            return std::fabs(a) + std::fabs(b) + std::fabs(d);
        };
        const auto side = [&](float cc, float ca, float cb, float cd, float cz, float za, float zb, float zd,
                              float half) {
            const float ends = half * (w * cz + one);
            const float low = cc + ends + reach(ca + half * w * za, cb + half * w * zb, cd + half * w * zd);
            const float high = cc - ends - reach(ca - half * w * za, cb - half * w * zb, cd - half * w * zd);
            return low >= 0.0f && high <= 0.0f;
        };
        return side(c.x, a.x, b.x, d.x, c.z, a.z, b.z, d.z, hx) &&
               side(c.y, a.y, b.y, d.y, c.z, a.z, b.z, d.z, hy);
    }

    // Makes the renderer's box and cell current and gives what the cameras now see of it, without
    // telling its handlers.
    bool Test(Renderer& renderer, const std::vector<Eye>& eyes, bool mayHaveMoved = true) {
        renderer._tested = true;
        Kept& k = KeptOf(renderer);
        RefreshBox(renderer, k, mayHaveMoved);
        Bin(renderer, k);
        const int layer = renderer.Owner().Layer();
        if (k.cell >= 0) {
            cells[static_cast<std::size_t>(k.cell)].members[k.slot].layer = layer;
        }
        return std::any_of(eyes.begin(), eyes.end(),
                           [&](const Eye& eye) { return eye.camera->Sees(layer) && Sees(eye.view, k); });
    }

    // The grid: cells of the ground (x, z) holding the renderers whose box centre lies in them,
    // each with bounds that hold all its boxes (they only grow, so they stay conservative).
    // Boxes too big for a cell, or not finite, are in no cell and always tested.
    static constexpr float CellSize = 32.0f;
    static constexpr float MaxCellExtent = 4 * CellSize;
    enum class Side : std::uint8_t { Inside, Outside, Across };
    struct Cell {
        Vector3 lo;
        Vector3 hi;
        struct Member {
            Renderer* renderer;
            int layer; // its object's layer when tested
        };
        std::vector<Member> members;
        bool sideKnown = false; // side holds the cell's bounds against lastEyes[sideEye]
        Side side = Side::Across;
        std::size_t sideEye = 0;
    };

    static Vector3 Extent(const Kept& k) {
        const auto abs3 = [](Vector3 v) { return Vector3{std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; };
        return abs3(k.ax) + abs3(k.ay) + abs3(k.az);
    }

    void Unbin(Renderer& renderer, Kept& k) {
        k.binned = false;
        if (k.cell < 0) {
            std::erase(loose, &renderer);
            return;
        }
        std::vector<Cell::Member>& members = cells[static_cast<std::size_t>(k.cell)].members;
        const Cell::Member last = members.back();
        members[k.slot] = last;
        KeptOf(*last.renderer).slot = k.slot;
        members.pop_back();
        k.cell = -1;
    }

    void Bin(Renderer& renderer, Kept& k) {
        const Vector3 e = Extent(k);
        const Vector3 c = k.centre;
        const bool fits = std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) &&
                          e.x <= MaxCellExtent && e.y <= MaxCellExtent && e.z <= MaxCellExtent &&
                          std::fabs(c.x) < 1e6f && std::fabs(c.z) < 1e6f;
        std::int32_t index = -1;
        if (fits) {
            const auto key =
                (static_cast<std::int64_t>(std::floor(c.x / CellSize)) << 32) ^
                static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(c.z / CellSize)));
            auto [at, made] = cellAt.try_emplace(key, static_cast<std::int32_t>(cells.size()));
            if (made) {
                cells.push_back({c - e, c + e, {}, false, Side::Across, 0});
            }
            index = at->second;
        }
        if (!k.binned || k.cell != index) {
            if (k.binned) {
                Unbin(renderer, k);
            }
            k.binned = true;
            k.cell = index;
            if (index < 0) {
                loose.push_back(&renderer);
                return;
            }
            std::vector<Cell::Member>& members = cells[static_cast<std::size_t>(index)].members;
            k.slot = static_cast<std::uint32_t>(members.size());
            members.push_back({&renderer, renderer.Owner().Layer()});
        }
        if (index < 0) {
            return;
        }
        Cell& cell = cells[static_cast<std::size_t>(index)];
        const Vector3 lo = c - e;
        const Vector3 hi = c + e;
        if (lo.x < cell.lo.x || lo.y < cell.lo.y || lo.z < cell.lo.z || hi.x > cell.hi.x ||
            hi.y > cell.hi.y || hi.z > cell.hi.z) {
            cell.lo = {std::min(cell.lo.x, lo.x), std::min(cell.lo.y, lo.y), std::min(cell.lo.z, lo.z)};
            cell.hi = {std::max(cell.hi.x, hi.x), std::max(cell.hi.y, hi.y), std::max(cell.hi.z, hi.z)};
            cell.sideKnown = false;
        }
    }

    // Where a cell's bounds lie against a view, with a margin, so that Inside means every box in
    // them is seen by Sees and Outside that none is.
    static Side SideOf(const CameraView& view, Vector3 lo, Vector3 hi) {
        constexpr float margin = 1e-3f;
        const float depthMargin = 1e-3f + 1e-5f * std::fabs(view.farClipPlane);
        if (!(view.nearClipPlane > 1e-2f)) {
            return Side::Across; // the perspective divide is not safe this close
        }
        bool inside = true;
        bool allBehind = true;
        bool allBeyond = true;
        bool allBefore = true;
        bool left = true;
        bool right = true;
        bool below = true;
        bool above = true;
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
            const Vector3 v = view.WorldToViewportPoint(corner);
            const bool before = v.z >= view.nearClipPlane + depthMargin;
            allBefore = allBefore && before;
            allBehind = allBehind && v.z < view.nearClipPlane - depthMargin;
            allBeyond = allBeyond && v.z > view.farClipPlane + depthMargin;
            inside = inside && before && v.z <= view.farClipPlane - depthMargin && v.x >= margin &&
                     v.x <= 1.0f - margin && v.y >= margin && v.y <= 1.0f - margin;
            left = left && v.x < -margin;
            right = right && v.x > 1.0f + margin;
            below = below && v.y < -margin;
            above = above && v.y > 1.0f + margin;
        }
        if (inside) {
            return Side::Inside;
        }
        if (allBehind || allBeyond || (allBefore && (left || right || below || above))) {
            return Side::Outside;
        }
        return Side::Across;
    }

    // The one camera whose view alone changed (the same cameras and masks, the others' views
    // kept), or none.
    std::optional<std::size_t> OnlyOneViewMoved(const std::vector<Eye>& eyes) const {
        if (eyes.size() != lastEyes.size()) {
            return std::nullopt;
        }
        std::optional<std::size_t> moved;
        for (std::size_t i = 0; i < eyes.size(); ++i) {
            if (eyes[i].camera != lastEyes[i].camera || eyes[i].cullingMask != lastEyes[i].cullingMask) {
                return std::nullopt;
            }
            if (!(eyes[i].view == lastEyes[i].view)) {
                if (moved) {
                    return std::nullopt;
                }
                moved = i;
            }
        }
        return moved;
    }

    // Adds the renderer to this pass's list unless it is there already.
    void TakeDue(Renderer* renderer, std::vector<Renderer*>& due) {
        Kept& k = KeptOf(*renderer);
        if (k.dueIn != passes) {
            k.dueIn = passes;
            due.push_back(renderer);
        }
    }

    // Adds the renderers of the cells the view change may concern, and those in no cell.
    void ConcernedByViewChange(std::size_t eye, const CameraView& now, std::vector<Renderer*>& due) {
        const CameraView& was = lastEyes[eye].view;
        for (Renderer* renderer : loose) {
            TakeDue(renderer, due);
        }
        // A cell that stays inside or outside keeps its answers, but not for a renderer whose
        // layer changed since it was tested: while no layer changed, its renderers are not looked at.
        const bool layersChanged = graph.RendererLayerChangeCount() != layersSeen;
        layersSeen = graph.RendererLayerChangeCount();
        for (Cell& cell : cells) {
            if (cell.members.empty()) {
                continue;
            }
            const Side before =
                cell.sideKnown && cell.sideEye == eye ? cell.side : SideOf(was, cell.lo, cell.hi);
            const Side after = SideOf(now, cell.lo, cell.hi);
            cell.side = after;
            cell.sideEye = eye;
            cell.sideKnown = true;
            const bool concerned = before == Side::Across || before != after;
            if (!concerned && !layersChanged) {
                continue;
            }
            for (const Cell::Member& member : cell.members) {
                if (concerned || member.renderer->Owner().Layer() != member.layer) {
                    TakeDue(member.renderer, due);
                }
            }
        }
    }

    void Queue(Renderer& renderer) {
        if (!renderer._queued) {
            renderer._queued = true;
            queued.push_back(&renderer);
        }
    }

    // Every renderer under the objects that moved since the last call joins the queue.
    void QueueMoved() {
        for (SceneObject* object : graph.TakeMovedObjects()) {
            QueueSubtree(*object);
        }
    }

    void QueueSubtree(const SceneObject& object) {
        if (object.RenderersInSubtree() == 0) {
            return;
        }
        for (Component* component : object.Components()) {
            if (auto* renderer = dynamic_cast<Renderer*>(component); renderer && renderer->_registered) {
                Queue(*renderer);
            }
        }
        for (const SceneObject* child : object.Children()) {
            QueueSubtree(*child);
        }
    }

    static void SortByOrder(std::vector<Renderer*>& list) {
        std::sort(list.begin(), list.end(),
                  [](const Renderer* a, const Renderer* b) { return a->_order < b->_order; });
    }

    // The queue's renderers in the pass's order, taken out of it.
    std::vector<Renderer*> TakeQueued() {
        std::vector<Renderer*> taken = std::exchange(queued, {});
        for (Renderer* renderer : taken) {
            renderer->_queued = false;
        }
        std::erase_if(taken, [](const Renderer* r) { return !r->_registered; });
        SortByOrder(taken);
        return taken;
    }

    void Run() {
        ++passes;
        std::vector<Eye> eyes = Eyes();
        const bool viewChanged = eyes != lastEyes;
        bool everything = retestAll || viewChanged;
        const std::optional<std::size_t> movedEye = retestAll ? std::nullopt : OnlyOneViewMoved(eyes);
        const bool onlyTheView = viewChanged && movedEye.has_value();
        retestAll = false;
        std::vector<Renderer*> due;
        std::size_t fromQueue = 0; // the first renderers of due; the rest are due to the view alone
        bool inOrder = true;
        if (everything && !onlyTheView) {
            // Every renderer is tested: the moved objects need no walk.
            graph.TakeMovedObjects();
            for (Renderer* renderer : std::exchange(queued, {})) {
                renderer->_queued = false;
            }
            due = renderers; // a copy: handlers may enable or disable renderers
            for (Cell& cell : cells) {
                cell.sideKnown = false;
            }
            layersSeen = graph.RendererLayerChangeCount();
        } else {
            QueueMoved();
            due = TakeQueued();
            fromQueue = due.size();
            if (onlyTheView) {
                for (Renderer* renderer : due) {
                    KeptOf(*renderer).dueIn = passes;
                }
                ConcernedByViewChange(*movedEye, eyes[*movedEye].view, due);
                inOrder = false;
                everything = false; // the rest keep their answers
            }
        }
        lastEyes = eyes;
        // Renderers enabled during the pass wait for the next one.
        const std::uint64_t lastOrder = orders;
        // The answers first; then, in the pass's order, the few that changed tell their handlers.
        std::vector<Renderer*> changed;
        for (std::size_t i = 0; i < due.size(); ++i) {
            Renderer* renderer = due[i];
            const bool mayHaveMoved = !onlyTheView || i < fromQueue;
            if (renderer->_registered && Test(*renderer, eyes, mayHaveMoved) != renderer->IsVisible()) {
                changed.push_back(renderer);
            }
        }
        SortByOrder(changed);
        for (Renderer* renderer : changed) {
            if (!renderer->_registered) {
                continue;
            }
            renderer->SetVisible(!renderer->IsVisible());
            // While the handlers change nothing the pass looks at, the answers taken stand.
            QueueMoved();
            if (queued.empty() && Eyes() == eyes) {
                continue;
            }
            // Else the pass goes on one renderer at a time, as each answer may change the next.
            if (!inOrder) {
                SortByOrder(due);
            }
            const std::size_t at =
                static_cast<std::size_t>(std::find(due.begin(), due.end(), renderer) - due.begin());
            AfterChange(*renderer, due, at, eyes, everything, lastOrder);
            for (std::size_t i = at + 1; i < due.size(); ++i) {
                if (due[i]->_registered) {
                    TestInPass(*due[i], due, i, eyes, everything, lastOrder);
                }
            }
            return;
        }
    }

    void TestInPass(Renderer& renderer, std::vector<Renderer*>& due, std::size_t at, std::vector<Eye>& eyes,
                    bool& everything, std::uint64_t lastOrder) {
        const bool seen = Test(renderer, eyes);
        if (seen == renderer.IsVisible()) {
            return;
        }
        renderer.SetVisible(seen);
        AfterChange(renderer, due, at, eyes, everything, lastOrder);
    }

    // After the renderer at due[at] told its handlers.
    void AfterChange(Renderer& renderer, std::vector<Renderer*>& due, std::size_t at, std::vector<Eye>& eyes,
                     bool& everything, std::uint64_t lastOrder) {
        // Its handlers may have moved or switched a camera: the rest of this pass uses the new
        // views, and those already tested with the old ones are tested again next pass.
        std::vector<Eye> now = Eyes();
        if (now != eyes) {
            eyes = std::move(now);
            if (!everything) {
                everything = true;
                std::vector<Renderer*> rest;
                for (Renderer* r : renderers) {
                    if (r->_order > renderer._order && r->_order <= lastOrder) {
                        rest.push_back(r);
                    }
                }
                due.resize(at + 1);
                due.insert(due.end(), rest.begin(), rest.end());
            }
            retestAll = true;
        }
        // They may also have moved objects or set boxes: renderers still ahead in this pass are
        // tested in it, the others in the next one.
        QueueMoved();
        if (queued.empty()) {
            return;
        }
        std::vector<Renderer*> changed = TakeQueued();
        std::vector<Renderer*> ahead;
        for (Renderer* r : changed) {
            if (r->_order > renderer._order && r->_order <= lastOrder) {
                ahead.push_back(r);
            } else {
                Queue(*r);
            }
        }
        if (!ahead.empty() && !everything) {
            ahead.insert(ahead.end(), due.begin() + static_cast<std::ptrdiff_t>(at + 1), due.end());
            SortByOrder(ahead);
            ahead.erase(std::unique(ahead.begin(), ahead.end()), ahead.end());
            due.resize(at + 1);
            due.insert(due.end(), ahead.begin(), ahead.end());
        }
    }

    SceneGraph& graph;
    // The pass's order. A renderer's own flag says whether it is here, so a handler that disables
    // one during the pass is seen at once (its memory lasts until the end of the frame).
    std::vector<Renderer*> renderers;
    std::vector<Renderer*> queued; // set, enabled or moved since their last test
    std::uint64_t orders = 0;
    std::uint64_t passes = 0;
    std::uint64_t layersSeen = 0; // the graph's layer change count when the cells' layers were looked at
    std::vector<Eye> lastEyes;    // the views of the last pass
    bool retestAll = false;
    std::vector<Kept> kept; // of the renderers in the pass, at their _kept
    std::vector<std::uint32_t> freeKept;
    std::vector<Cell> cells;
    std::unordered_map<std::int64_t, std::int32_t> cellAt;
    std::vector<Renderer*> loose; // in no cell
    Subscription pass;
};

const std::shared_ptr<Material>& Renderer::SharedMaterial() const {
    static const std::shared_ptr<Material> none;
    if (_materials) {
        return _materials->front();
    }
    return _wearsOne ? _material : none;
}

std::span<const std::shared_ptr<Material>> Renderer::SharedMaterials() const {
    if (_materials) {
        return *_materials;
    }
    return _wearsOne ? std::span<const std::shared_ptr<Material>>(&_material, 1)
                     : std::span<const std::shared_ptr<Material>>();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _materials.reset();
    _wearsOne = material != nullptr;
    _material = std::move(material);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _material.reset();
    _materials.reset();
    _wearsOne = materials.size() == 1;
    if (_wearsOne) {
        _material = std::move(materials.front());
    } else if (materials.size() > 1) {
        _materials = std::make_unique<std::vector<std::shared_ptr<Material>>>(std::move(materials));
    }
}

void Renderer::SetVisible(bool visible) {
    if (visible == _visible) {
        return;
    }
    _visible = visible;
    const SceneRef<SceneObject> owner = Owner().Ref();
    for (IVisibilityHandler* handler : Owner().GetComponents<IVisibilityHandler>()) {
        if (owner.Destroyed()) {
            return;
        }
        if (auto* component = dynamic_cast<Component*>(handler); component && !component->Enabled()) {
            continue;
        }
        GuardedCall("visibility", [&] {
            if (visible) {
                handler->OnBecameVisible();
            } else {
                handler->OnBecameInvisible();
            }
        });
    }
}

void Renderer::MarkUntested() {
    _tested = false;
    if (_registered) {
        auto& visibility = Owner().Graph().Extension<RendererVisibility>();
        visibility.KeptOf(*this).boxKnown = false;
        visibility.Queue(*this);
    }
}

void Renderer::OnEnable() {
    auto& visibility = Owner().Graph().Extension<RendererVisibility>();
    if (!_registered) {
        _registered = true;
        _order = ++visibility.orders;
        visibility.renderers.push_back(this);
        visibility.Keep(*this);
        SceneObject::CountRenderers(&Owner(), 1);
    }
    _tested = false;
    visibility.Queue(*this);
}

void Renderer::OnDisable() {
    auto& visibility = Owner().Graph().Extension<RendererVisibility>();
    if (_registered) {
        _registered = false;
        std::erase(visibility.renderers, this);
        visibility.Forget(*this);
        SceneObject::CountRenderers(&Owner(), -1);
    }
    if (_queued) {
        // The queue outlives this frame, and the renderer's memory may not.
        _queued = false;
        std::erase(visibility.queued, this);
    }
    SetVisible(false);
}

} // namespace mirelon::platform
