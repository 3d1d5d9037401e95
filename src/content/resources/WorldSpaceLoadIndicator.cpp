/*
 * Keeps a loading marker turned and spinning each frame until a message ends the wait. Awake hooks
 * the component to the message bus and the frame loop, and OnDestroy drops both. The messages that
 * end it all go through DestroySelf, which requests destruction of the owning object at most once.
 */
#include "content/resources/WorldSpaceLoadIndicator.h"

#include "content/resources/ResourceMessages.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/IMessageBus.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

namespace mirelon::content {

WorldSpaceLoadIndicator::WorldSpaceLoadIndicator(kernel::IMessageBus& bus, platform::IFrameLoop& loop,
                                                 std::string awaitingName)
    : _bus(bus), _loop(loop), _awaitingName(std::move(awaitingName)) {}

void WorldSpaceLoadIndicator::Awake() {
    _subscriptions.push_back(_bus.Subscribe<ResourceMessage>([this](const ResourceMessage& message) {
        if (message.SpriteName() == _awaitingName) {
            DestroySelf();
        }
    }));
    _subscriptions.push_back(
        _bus.Subscribe<ResourceFailedMessage>([this](const ResourceFailedMessage& message) {
            if (message.Name() == _awaitingName) {
                DestroySelf();
            }
        }));
    _subscriptions.push_back(
        _bus.Subscribe<kernel::DeInitializeApplicationMessage>([this](const auto&) { DestroySelf(); }));
    _frame = _loop.OnUpdate([this](float dt) { Spin(dt); });
}

void WorldSpaceLoadIndicator::OnDestroy() {
    _subscriptions.clear();
    // Assigning an empty subscription drops the frame callback, so Spin is no longer called on
    // this component.
    _frame = {};
}

void WorldSpaceLoadIndicator::Spin(float dt) {
    // Destruction is requested first and carried out separately, so a frame can still arrive in
    // between.
    if (Owner().DestroyRequested()) {
        return;
    }
    // Faces away from the main camera: it looks at the point mirrored from the camera through it.
    if (const platform::Camera* camera = platform::Camera::Main(Owner().Graph())) {
        // With the camera at z = 0 and the owner at z = 10, the look direction is +10 along z,
        // away from the camera.
        Owner().SetRotation(
            platform::Quaternion::LookRotation(Owner().Position() - camera->Owner().Position()));
    }
    platform::SceneObject* indicator = Owner().FindChild(IndicatorPath);
    if (indicator == nullptr) {
        return;
    }
    // Scaled by the frame time, so speed does not depend on frame rate: 0.5 s adds -35 degrees.
    // The angle stands still while the indicator child is not found.
    _angle += dt * DegreesPerSecond;
    indicator->SetLocalRotation(platform::Quaternion::Euler(0.0f, 0.0f, _angle));
}

void WorldSpaceLoadIndicator::DestroySelf() {
    // Several messages can arrive before the object is gone; only the first one requests its
    // destruction.
    if (!Owner().DestroyRequested()) {
        Owner().Graph().Destroy(Owner());
    }
}

} // namespace mirelon::content
