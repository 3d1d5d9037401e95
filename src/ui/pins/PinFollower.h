#pragma once

#include "platform/scene/Camera.h"
#include "platform/scene/Component.h"
#include "world/entities/EntityInfoComponent.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace mirelon::world {
class IPinProvider;
}

namespace mirelon::ui {

// Keeps a pin view over its entity: the view's middle object carries it, and it takes the
// provider's pin anchor whenever the pin is given out or refreshed. On the screen-space pin layer
// the object stands where the park camera shows that anchor, followed every frame as the camera
// moves, so a finger on the pin meets its picture.
class PinFollower : public platform::Component {
public:
    PinFollower();

    float PixelOffsetX = 0.0f;
    float PixelOffsetY = 0.0f;
    bool ShowOnScreen = true;
    bool DoKeepInBounds = false;
    platform::SceneObject* RootCanvas = nullptr;

    world::IPinProvider* InfoProvider() const { return _info.InfoProvider(); }
    void InfoProvider(world::IPinProvider* provider) { _info.SetInfoProvider(provider); }

    // The creation step: the object is switched on and placed over the anchor.
    void Init();
    // Places the object over the provider's anchor; force places it even when nothing moved.
    void UpdatePosition(bool force);
    // Whether the anchor counts as on screen (headless: shown and with a provider).
    bool Visible() const { return _visible; }
    platform::Vector3 WorldPosition() const;

    void OnLateUpdate(float dt) override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnObjectMoved(platform::SceneObject& moved) override;

private:
    void Place();
    // A placed pin that nothing moved sleeps off the late pass; a move of its object or a parent,
    // or a change in what the camera shows, wakes it in time for its own turn in that pass.
    void Sleep();
    void Wake();
    void Forget();
    void ListenOnChain();
    void StopListening();

    // What the last placing saw. While neither the pin's object nor a parent has moved or been
    // re-parented since and the camera sees as it did, the place still stands: a still park costs
    // no projection per pin and frame.
    struct Placing {
        std::uint64_t transformCount = 0;
        const platform::Camera* camera = nullptr;
        platform::CameraView view;
        float pixelWidth = 0.0f;
        float pixelHeight = 0.0f;
        // The same camera, view and screen: a place taken under one stands under the other.
        bool SameSight(const Placing& other) const {
            return camera == other.camera && view == other.view && pixelWidth == other.pixelWidth &&
                   pixelHeight == other.pixelHeight;
        }
    };
    std::optional<Placing> _lastPlacing;
    struct FrameSight;
    FrameSight* _sight = nullptr;
    static Placing Seen(const platform::Camera* camera);
    // What the main camera shows this frame, taken by the first pin that asks.
    const Placing& SeenThisFrame();

    platform::Vector3 _worldPosition;
    world::EntityInfoComponent _info;
    bool _visible = false;
    bool _placed = false;
    bool _asleep = false;
    std::size_t _sleeperIndex = 0; // in the frame sight's sleepers while asleep
    // The object and its parents as last listened on.
    std::vector<platform::SceneRef<platform::SceneObject>> _chain;
};

} // namespace mirelon::ui
