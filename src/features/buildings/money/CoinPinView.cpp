#include "features/buildings/money/CoinPinView.h"

#include "features/buildings/money/CollectMoneyPin.h"
#include "input/dragdrop/DragObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "presentation/effects/EffectComponents.h"
#include "ui/pins/PinFollower.h"
#include "ui/pins/PinUIRenderManager.h"

namespace mirelon::features {

namespace {
constexpr float CoinPinSize = 90.0f;
}

// The pin layer's view shape: a root, the follower, and the view's object (off until it has its
// pin) with the icon and the till's fill; the pin is dragged from its object.
platform::SceneObject& MakeCoinPinView(platform::SceneGraph& graph, platform::SceneObject& parent) {
    platform::SceneObject& root = graph.CreateObject("CollectMoneyPin", &parent);
    platform::SceneObject& middle = graph.CreateObject("Follower", &root);
    middle.AddComponent<ui::PinFollower>();
    platform::SceneObject& object = graph.CreateObject("Pin", &middle);
    object.SetActive(false);
    // Rectangles of their own, so that a finger (and the scripted touch screen) finds the pin.
    object.AddComponent<platform::RectTransform>().SetSizeDelta({CoinPinSize, CoinPinSize});
    auto& view = object.AddComponent<CollectMoneyPinComponent>();
    object.AddComponent<presentation::AppearingEffects>();
    object.AddComponent<input::DragObject>();
    platform::SceneObject& icon = graph.CreateObject("Icon", &object);
    icon.AddComponent<platform::RectTransform>().SetSizeDelta({CoinPinSize, CoinPinSize});
    view.IconImage = &icon.AddComponent<platform::Image>();
    platform::SceneObject& fillObject = graph.CreateObject("Fill", &object);
    fillObject.AddComponent<platform::RectTransform>().SetSizeDelta({CoinPinSize, CoinPinSize / 6.0f});
    auto& fill = fillObject.AddComponent<platform::Image>();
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
