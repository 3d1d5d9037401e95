#include "features/buildings/money/CoinPinView.h"

#include "features/buildings/money/CollectMoneyPin.h"
#include "input/dragdrop/DragObject.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "presentation/effects/EffectComponents.h"
#include "ui/pins/PinFollower.h"
#include "ui/pins/PinUIRenderManager.h"

namespace mirelon::features {

// The pin layer's view shape: a root, the follower, and the view's object (off until it has its
// pin) with the icon and the till's fill; the pin is dragged from its object.
platform::SceneObject& MakeCoinPinView(platform::SceneGraph& graph, platform::SceneObject& parent) {
    platform::SceneObject& root = graph.CreateObject("CollectMoneyPin", &parent);
    platform::SceneObject& middle = graph.CreateObject("Follower", &root);
    middle.AddComponent<ui::PinFollower>();
    platform::SceneObject& object = graph.CreateObject("Pin", &middle);
    object.SetActive(false);
    auto& view = object.AddComponent<CollectMoneyPinComponent>();
    object.AddComponent<presentation::AppearingEffects>();
    object.AddComponent<input::DragObject>();
    view.IconImage = &graph.CreateObject("Icon", &object).AddComponent<platform::Image>();
    auto& fill = graph.CreateObject("Fill", &object).AddComponent<platform::Image>();
    fill.SetType(platform::ImageType::Filled);
    view.MoneyFillImage = &fill;
    return root;
}

void UseCoinPinView(ui::PinUIRenderManager& pins) {
    for (ui::PinTypeGameObjectPair& pair : pins.Prefabs) {
        if (pair.Type == world::PinBaseType::CollectMoneyPin) {
            pair.GameObject = MakeCoinPinView;
        }
    }
}

} // namespace mirelon::features
