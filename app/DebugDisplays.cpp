/*
 * Gathers the developer displays on one object that is kept across scene changes, and connects the
 * camera panel to the park's camera and input through callbacks. In other builds the same function
 * does nothing, so callers need no condition of their own.
 */
#include "DebugDisplays.h"

#ifdef MIRELON_DEVELOPER_BUILD
#include "input/modes/ParkInputComponent.h"
#include "kernel/debug/OnScreenLogger.h"
#include "kernel/debug/PromoCamView.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/camera/CameraComponent.h"
#endif

namespace mirelon::app {

#ifdef MIRELON_DEVELOPER_BUILD

platform::SceneObject* CreateDebugDisplays(platform::SceneGraph& graph, platform::SceneObject* uiRoot) {
    platform::SceneObject& object = graph.CreateObject("DebugDisplays");
    graph.SetKeepAcrossScenes(object);
    object.AddComponent<kernel::OnScreenLogger>().SetLoggingActive(true);

    auto& promo = object.AddComponent<kernel::PromoCamView>();
    promo.Active = true;
    promo.UiContainer = uiRoot;
    auto* camera = graph.FindComponent<presentation::CameraComponent>(true);
    input::ParkInputComponent* input = input::ParkInputComponent::Instance(graph);
    // The panel starts from the speeds the park runs with.
    if (camera != nullptr) {
        promo.InitialZoomSpeed = camera->PerspectiveZoomSpeed();
        // The callback holds the bare camera pointer, as the one below holds the input's, so both
        // components must outlive the panel's use of them.
        promo.SetPerspectiveZoomSpeed = [camera](float speed) { camera->SetPerspectiveZoomSpeed(speed); };
    }
    if (input != nullptr) {
        promo.InitialKeyScrollSpeed = static_cast<float>(input->KeyScrollSpeed);
        promo.SetKeyScrollSpeed = [input](int speed) { input->KeyScrollSpeed = speed; };
    }
    // Comes last because a reset made earlier could not see the initial speeds filled in above.
    promo.ResetValues();
    return &object;
}

#else

platform::SceneObject* CreateDebugDisplays(platform::SceneGraph&, platform::SceneObject*) {
    return nullptr;
}

#endif

} // namespace mirelon::app
