#pragma once

#include "platform/assets/Asset.h"

#include <memory>
#include <string>

namespace mirelon::kernel {
class IGameConstants;
class IInputManager;
class IMessageBus;
class INavigator;
class IPopupManager;
} // namespace mirelon::kernel
namespace mirelon::park {
class IInstanceManager;
}
namespace mirelon::platform {
class IAssetCatalogue;
class IKeyValueStore;
class SceneGraph;
class SceneObject;
class TweenManager;
} // namespace mirelon::platform

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::presentation {

// What the camera, the effects and the floating texts of the park scene work with. Without a bus
// they are placed but hear nothing; without tweens there are no effects.
struct ParkSceneServices {
    kernel::IMessageBus* Bus = nullptr;
    platform::TweenManager* Tweens = nullptr;
    platform::IKeyValueStore* Store = nullptr;
    kernel::IInputManager* InputManager = nullptr;
    kernel::IPopupManager* Popups = nullptr;
    kernel::INavigator* Navigator = nullptr;
    kernel::IGameConstants* Constants = nullptr;
    park::IInstanceManager* Instances = nullptr;
};

// The park scene of the client: the object "Park" with one park renderer per render layer
// ("Path", "GameObject", "Agent"), the path tile renderer ("Paths"), the ground renderer ("Ground"),
// the base template of entity objects, the enclosure visuals by address with their floor and fence,
// and the fence pieces. The base objects carry a renderer sized to the entity's footprint, so the
// scene seen from above shows the park the client holds. Addresses the graph does not know are
// loaded from the catalogue when one is given.
// Beside it: the camera rig "CameraRig" (the park camera, its pivot, the main camera and the view
// direction point) and the in-game canvas "UI_Ingame" with the effect manager ("Effects", the
// root of every effect object, at the canvas's lower left corner) and the floating texts ("Texts").
platform::SceneObject& CreateParkScene(platform::SceneGraph& graph, platform::IAssetCatalogue* catalogue,
                                       const ParkSceneServices& services = {});

// The tint of an entity's footprint in the scene seen from above, by render layer and kind.
platform::Rgba FootprintColour(const world::GameEntity& entity);

} // namespace mirelon::presentation
