#pragma once

#include "platform/assets/Asset.h"
#include "platform/core/Subscription.h"
#include "platform/scene/Component.h"
#include "platform/scene/Vector3.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace mirelon::platform {

class SceneGraph;

// Components told when their object's renderer comes into or goes out of every camera's view.
class IVisibilityHandler {
public:
    virtual ~IVisibilityHandler() = default;
    virtual void OnBecameVisible() = 0;
    virtual void OnBecameInvisible() = 0;
};

// What a camera would draw of an object: a box in the object's local space (so it turns and
// scales with it). After each frame's late update it is checked against every active camera's
// view; when it becomes visible to any of them, or invisible to all, the object's visibility
// handlers are called. It starts invisible; disabling it makes it invisible. The check skips a
// renderer whose world box is unchanged (its object and ancestors kept their transforms, its
// centre and size were not set since) while no camera's view changed: the pass tests only the
// renderers under the objects that moved and those set or enabled since.
class Renderer : public Component {
public:
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center) {
        _center = center;
        MarkUntested();
    }
    Vector3 Size() const { return _size; }
    void SetSize(Vector3 size) {
        _size = size;
        MarkUntested();
    }
    bool IsVisible() const { return _visible; }
    // What the part wears (the first of its materials, or null); the views that draw it (the park
    // snapshot) use its tint.
    const std::shared_ptr<Material>& SharedMaterial() const;
    // Replaces every material by this one (none for null).
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // Every material, drawn one over the other.
    std::span<const std::shared_ptr<Material>> SharedMaterials() const;
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    Rgba Colour() const { return _colour; }
    void SetColour(Rgba colour) { _colour = colour; }

    template <class V> void Visit(V& v) {
        v("center", _center);
        v("size", _size);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct RendererVisibility;
    void SetVisible(bool visible);
    void MarkUntested();

    Vector3 _center;
    Vector3 _size{1, 1, 1};
    std::uint64_t _order = 0; // when it joined the visibility pass's list: the pass goes in this order
    std::uint32_t _kept = 0;  // its place among what the pass keeps of its renderers, while in it
    // Nearly every renderer wears one material, kept in place; a list only for two or more.
    std::shared_ptr<Material> _material;
    std::unique_ptr<std::vector<std::shared_ptr<Material>>> _materials;
    Rgba _colour{0.5f, 0.5f, 0.5f, 1.0f};
    // The flags come last, so a mesh renderer's own switches fill the padding after them.
    bool _visible = false;
    bool _registered = false; // in the visibility pass's list
    // Cleared when the centre or size is set or the renderer is enabled, so the box is tested
    // again; fields read or copied from a template land in new renderers, which are untested.
    bool _tested = false;
    bool _wearsOne = false; // _material is the whole list (it may be null)
    bool _queued = false;   // among the pass's renderers to test
};

// Draws the mesh of its object's MeshFilter. Shadows and probe lighting are settings a real
// backend reads; nothing here draws them.
class MeshRenderer : public Renderer {
public:
    bool CastShadows() const { return _castShadows; }
    void SetCastShadows(bool value) { _castShadows = value; }
    bool ReceiveShadows() const { return _receiveShadows; }
    void SetReceiveShadows(bool value) { _receiveShadows = value; }
    bool UseLightProbes() const { return _lightProbes; }
    void SetUseLightProbes(bool value) { _lightProbes = value; }
    bool UseReflectionProbes() const { return _reflectionProbes; }
    void SetUseReflectionProbes(bool value) { _reflectionProbes = value; }

private:
    bool _castShadows = true;
    bool _receiveShadows = true;
    bool _lightProbes = true;
    bool _reflectionProbes = true;
};

// The renderer of an animated body.
class SkinnedMeshRenderer : public Renderer {};

} // namespace mirelon::platform
