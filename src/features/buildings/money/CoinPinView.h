#pragma once

namespace mirelon::platform {
class SceneGraph;
class SceneObject;
} // namespace mirelon::platform
namespace mirelon::ui {
class PinUIRenderManager;
}

namespace mirelon::features {

// Gives the pin layer's coin pins (base type CollectMoneyPin) the coin pin view with its fill
// image in place of the plain view.
void UseCoinPinView(ui::PinUIRenderManager& pins);
// One coin pin view under the parent; answers its root.
platform::SceneObject& MakeCoinPinView(platform::SceneGraph& graph, platform::SceneObject& parent);

} // namespace mirelon::features
