#include "platform/scene/Renderer.h"

#include "platform/loop/GuardedCall.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <array>

namespace mirelon::platform {

// The enabled renderers of a graph and the pass that checks them once a frame, after late update.
// A renderer is re-tested only when its world box changed (it sits under an object that moved, or
// was set or enabled since), or every one of them when a camera's view changed (or the cameras
// themselves did).
struct RendererVisibility {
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

    // The box's world corners: its local-to-world map is affine, so the centre and three half-axes
    // give all eight.
    static std::array<Vector3, 8> Corners(const Renderer& renderer) {
        const SceneObject& owner = renderer.Owner();
        const Vector3 c = renderer.Center();
        const Vector3 h = renderer.Size() * 0.5f;
        const Vector3 centre = owner.TransformPoint(c);
        const Vector3 ax = owner.TransformPoint({c.x + h.x, c.y, c.z}) - centre;
        const Vector3 ay = owner.TransformPoint({c.x, c.y + h.y, c.z}) - centre;
        const Vector3 az = owner.TransformPoint({c.x, c.y, c.z + h.z}) - centre;
        std::array<Vector3, 8> corners;
        for (int i = 0; i < 8; ++i) {
            corners[static_cast<std::size_t>(i)] = centre + ax * ((i & 1) ? 1.0f : -1.0f) +
                                                   ay * ((i & 2) ? 1.0f : -1.0f) +
                                                   az * ((i & 4) ? 1.0f : -1.0f);
        }
        return corners;
    }

    // Conservative, as culling is: a box reaching across a camera's plane counts as seen.
    static bool Sees(const CameraView& view, const std::array<Vector3, 8>& corners) {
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

    void Test(Renderer& renderer, const std::vector<Eye>& eyes) {
        renderer._tested = true;
        const std::array<Vector3, 8> corners = Corners(renderer);
        const int layer = renderer.Owner().Layer();
        renderer.SetVisible(std::any_of(eyes.begin(), eyes.end(), [&](const Eye& eye) {
            return eye.camera->Sees(layer) && Sees(eye.view, corners);
        }));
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

    void QueueSubtree(SceneObject& object) {
        for (Component* component : object.Components()) {
            if (auto* renderer = dynamic_cast<Renderer*>(component); renderer && renderer->_registered) {
                Queue(*renderer);
            }
        }
        for (SceneObject* child : object.Children()) {
            QueueSubtree(*child);
        }
    }

    // The queue's renderers in the pass's order, taken out of it.
    std::vector<Renderer*> TakeQueued() {
        std::vector<Renderer*> taken = std::exchange(queued, {});
        for (Renderer* renderer : taken) {
            renderer->_queued = false;
        }
        std::erase_if(taken, [](const Renderer* r) { return !r->_registered; });
        std::sort(taken.begin(), taken.end(),
                  [](const Renderer* a, const Renderer* b) { return a->_order < b->_order; });
        return taken;
    }

    void Run() {
        std::vector<Eye> eyes = Eyes();
        bool everything = retestAll || eyes != lastEyes;
        retestAll = false;
        lastEyes = eyes;
        QueueMoved();
        std::vector<Renderer*> due = TakeQueued();
        if (everything) {
            due = renderers; // a copy: handlers may enable or disable renderers
        }
        // Renderers enabled during the pass wait for the next one.
        const std::uint64_t lastOrder = orders;
        for (std::size_t i = 0; i < due.size(); ++i) {
            if (due[i]->_registered) {
                TestInPass(*due[i], due, i, eyes, everything, lastOrder);
            }
        }
    }

    void TestInPass(Renderer& renderer, std::vector<Renderer*>& due, std::size_t at, std::vector<Eye>& eyes,
                    bool& everything, std::uint64_t lastOrder) {
        const bool was = renderer.IsVisible();
        Test(renderer, eyes);
        if (renderer.IsVisible() == was) {
            return;
        }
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
            std::sort(ahead.begin(), ahead.end(),
                      [](const Renderer* a, const Renderer* b) { return a->_order < b->_order; });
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
    std::vector<Eye> lastEyes; // the views of the last pass
    bool retestAll = false;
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
        Owner().Graph().Extension<RendererVisibility>().Queue(*this);
    }
}

void Renderer::OnEnable() {
    auto& visibility = Owner().Graph().Extension<RendererVisibility>();
    if (!_registered) {
        _registered = true;
        _order = ++visibility.orders;
        visibility.renderers.push_back(this);
    }
    _tested = false;
    visibility.Queue(*this);
}

void Renderer::OnDisable() {
    auto& visibility = Owner().Graph().Extension<RendererVisibility>();
    if (_registered) {
        _registered = false;
        std::erase(visibility.renderers, this);
    }
    if (_queued) {
        // The queue outlives this frame, and the renderer's memory may not.
        _queued = false;
        std::erase(visibility.queued, this);
    }
    SetVisible(false);
}

} // namespace mirelon::platform
