#pragma once

#include "platform/assets/Asset.h"
#include "platform/scene/Component.h"
#include "platform/scene/Vector3.h"

#include <memory>

namespace mirelon::platform {

// What a headless renderer keeps of a drawable part: its material, a local box it covers and a
// tint, which is what the park snapshot draws, and whether a camera sees it.
//
// Becoming visible or invisible calls the methods "OnBecameVisible" / "OnBecameInvisible" of every
// component on the renderer's object. Without camera culling a renderer counts as seen from its
// first frame, so nothing that waits for visibility stays switched off.
class Renderer : public Component {
public:
    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

    // The box the part covers, centred on Centre in the object's local space.
    Vector3 Centre() const { return _centre; }
    Vector3 Size() const { return _size; }
    void SetBounds(Vector3 centre, Vector3 size) {
        _centre = centre;
        _size = size;
    }
    Rgba Colour() const { return _colour; }
    void SetColour(Rgba colour) { _colour = colour; }

    bool IsVisible() const { return _visible; }
    // A change calls the visibility methods of the object's components.
    void SetVisible(bool visible);

    void OnStart() override;

private:
    std::shared_ptr<Material> _material;
    Vector3 _centre{};
    Vector3 _size = Vector3::One();
    Rgba _colour{0.5f, 0.5f, 0.5f, 1.0f};
    bool _visible = false;
};

class MeshRenderer : public Renderer {};

// The renderer of an animated body.
class SkinnedMeshRenderer : public Renderer {};

} // namespace mirelon::platform
