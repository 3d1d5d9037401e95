#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/core/Subscription.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
class IServiceLocator;
} // namespace mirelon::kernel
namespace mirelon::platform {
class Button;
class SceneGraph;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::server {
class IBasePrice;
}
namespace mirelon::world {
class GameEntity;
}
namespace mirelon::input {
class IGroundInputMode;
class IInputMode;
class InputManager;
} // namespace mirelon::input

namespace mirelon::ui {

class PriceDisplay;

// The HUD panel shown while the terrain brush or the bulldozer runs: confirm and cancel, the fuel
// price and gauge, the amount text, the terrain bar and the bulldozer's camera, move and spin
// buttons. While it shows it hides other HUD objects and gives them back their own active states.
class GroundInputButtonProvider : public platform::Component {
public:
    using EntityList = std::vector<std::shared_ptr<world::GameEntity>>;

    static GroundInputButtonProvider* Instance(const platform::SceneGraph& graph);

    void Awake() override;
    void OnStart() override;

    // Called by the modes.
    // None or a price of 0 hides the price.
    void UpdatePrice(const server::IBasePrice* price);
    // Empty hides the label.
    void UpdateText(const std::string& text);
    void Refresh();
    void EnableCommitButton(bool enabled);
    void RemoveCachedEntitys() { _cachedEntities.clear(); }
    const EntityList& CachedEntities() const { return _cachedEntities; }

    // Bound to the controls.
    void ConfirmGroundInputmode();
    // saveMarkedEntitys: the marked entities are kept for the bulldozer's next start.
    void CancelGroundInputmode(bool saveMarkedEntitys);
    void ToggleCameraButton();
    void ToggleMoveMode();
    void SpinSelected();
    void SetTerrain(const std::string& terrain);

    input::IGroundInputMode* CurrentMode() const { return _inputMode; }

    platform::SceneObject* _fuelBalanceDsiplay = nullptr;
    platform::SceneObject* _terrainSelectionBar = nullptr;
    PriceDisplay* _priceDisplay = nullptr;
    platform::TextLabel* _amountText = nullptr;
    platform::Button* _confirmButton = nullptr;
    platform::Button* _markButton = nullptr;
    platform::Button* _cameraButton = nullptr;
    platform::Button* _moveButton = nullptr;
    platform::Button* _spinButton = nullptr;
    std::vector<platform::SceneObject*> _hideOnShow;

    template <class V> void Visit(V& v) {
        v("_fuelBalanceDsiplay", _fuelBalanceDsiplay);
        v("_terrainSelectionBar", _terrainSelectionBar);
        v("_priceDisplay", _priceDisplay);
        v("_amountText", _amountText);
        v("_confirmButton", _confirmButton);
        v("_markButton", _markButton);
        v("_cameraButton", _cameraButton);
        v("_moveButton", _moveButton);
        v("_spinButton", _spinButton);
        v("_hideOnShow", _hideOnShow);
    }

private:
    // The camera and move toggles call each other; this bounds the chain for a mode that keeps
    // answering the same.
    static constexpr int MaxToggleChain = 4;

    void Show(bool bulldozerMode);
    void Hide(input::IInputMode* newMode);
    void ToggleVisible(bool visible);
    void OnInputModeChanged(input::IInputMode* newMode);
    void CameraToggle(int chain);
    void MoveToggle(int chain);

    kernel::IMessageBus* _messageBus = nullptr;
    kernel::IServiceLocator* _serviceLocator = nullptr;
    input::InputManager* _inputManager = nullptr;
    input::IGroundInputMode* _inputMode = nullptr;
    EntityList _cachedEntities;
    // The active state each hidden object had before the panel hid it, in hiding order.
    std::vector<std::pair<platform::SceneObject*, bool>> _gameObjectActiveStates;
    kernel::MessageSender _sender{this};
    platform::Subscription _modeChanged;
    std::vector<kernel::MessageSubscriptionToken> _subscriptions;
};

} // namespace mirelon::ui
