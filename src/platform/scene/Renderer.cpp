#include "platform/scene/Renderer.h"

#include "platform/loop/GuardedCall.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace mirelon::platform {

// The enabled renderers of a graph and the pass that checks them once a frame, after late update.
struct RendererVisibility {
    explicit RendererVisibility(SceneGraph& graph) : graph(graph) {
        pass = graph.Loop().OnStage(FrameStage::LateUpdate, [this] { Run(); });
    }

    // Conservative, as culling is: a box reaching across a camera's plane counts as seen.
    static bool Sees(const Camera& camera, const Renderer& renderer) {
        const Vector3 c = renderer.Center();
        const Vector3 h = renderer.Size() * 0.5f;
        float x0 = 2.0f;
        float x1 = -1.0f;
        float y0 = 2.0f;
        float y1 = -1.0f;
        bool before = false;
        bool behind = false;
        bool beyond = true;
        for (int i = 0; i < 8; ++i) {
            const Vector3 local{c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y),
                                c.z + ((i & 4) ? h.z : -h.z)};
            const Vector3 v = camera.WorldToViewportPoint(renderer.Owner().TransformPoint(local));
            if (v.z < camera.NearClipPlane()) {
                behind = true;
                continue;
            }
            before = true;
            beyond = beyond && v.z > camera.FarClipPlane();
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

    void Run() {
        const std::vector<Renderer*> current = renderers; // handlers may enable or disable renderers
        for (Renderer* renderer : current) {
            if (!registered.contains(renderer)) {
                continue;
            }
            const auto& cameras = Camera::AllCameras(graph);
            const bool seen = std::any_of(cameras.begin(), cameras.end(),
                                          [&](const Camera* camera) { return Sees(*camera, *renderer); });
            renderer->SetVisible(seen);
        }
    }

    SceneGraph& graph;
    std::vector<Renderer*> renderers; // the pass's order
    // The same renderers, for a constant-time test of those a handler disabled during the pass.
    std::unordered_set<const Renderer*> registered;
    Subscription pass;
};

const std::shared_ptr<Material>& Renderer::SharedMaterial() const {
    static const std::shared_ptr<Material> none;
    return _materials.empty() ? none : _materials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _materials.clear();
    if (material) {
        _materials.push_back(std::move(material));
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

void Renderer::OnEnable() {
    auto& visibility = Owner().Graph().Extension<RendererVisibility>();
    if (visibility.registered.insert(this).second) {
        visibility.renderers.push_back(this);
    }
}

void Renderer::OnDisable() {
    auto& visibility = Owner().Graph().Extension<RendererVisibility>();
    if (visibility.registered.erase(this) != 0) {
        std::erase(visibility.renderers, this);
    }
    SetVisible(false);
}

} // namespace mirelon::platform
