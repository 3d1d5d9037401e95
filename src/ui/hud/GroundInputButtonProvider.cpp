/*
 * Runs the button panel that accompanies a ground input mode. Mode changes and two start messages
 * set _inputMode and call Show; clicks and the registered methods are forwarded to that mode, and
 * Hide clears the pointer again. The mode is borrowed, so the pointer counts only while the mode
 * runs and is checked for null before use. Show and Hide also switch other HUD objects off and
 * back on, using the states that ToggleVisible records in between.
 */
#include "ui/hud/GroundInputButtonProvider.h"

#include "input/ground/IGroundInputMode.h"
#include "input/modes/CameraMessages.h"
#include "input/modes/InputManager.h"
#include "input/terrain/EditTerrainInputMode.h"
#include "kernel/messages/MenuMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Event.h"
#include "platform/scene/KeptComponent.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/wallet/VOPrice.h"
#include "ui/hud/HudSeams.h"
#include "ui/widgets/Displays.h"
#include "world/entities/EntityMessages.h"

#include <algorithm>
#include <utility>

namespace mirelon::ui {
namespace {

// Switches the object that carries the button, not just the button component. Buttons left
// unassigned are skipped, so callers need no check.
void SetActive(platform::Button* button, bool active) {
    if (button != nullptr) {
        button->Owner().SetActive(active);
    }
}

} // namespace

GroundInputButtonProvider* GroundInputButtonProvider::Instance(const platform::SceneGraph& graph) {
    return platform::FindKeptComponent<GroundInputButtonProvider>(graph);
}

void GroundInputButtonProvider::Awake() {
    RegisterMethod("ConfirmGroundInputmode",
                   [this](const platform::MethodArgument&) { ConfirmGroundInputmode(); });
    RegisterMethod("CancelGroundInputmode", [this](const platform::MethodArgument& argument) {
        // A number other than 0 or the exact text "true" means yes. A call without an argument
        // means no, and the marked entities are then not saved.
        CancelGroundInputmode(argument.present && (argument.number != 0.0 || argument.text == "true"));
    });
    RegisterMethod("ToggleCameraButton", [this](const platform::MethodArgument&) { ToggleCameraButton(); });
    RegisterMethod("ToggleMoveMode", [this](const platform::MethodArgument&) { ToggleMoveMode(); });
    RegisterMethod("SpinSelected", [this](const platform::MethodArgument&) { SpinSelected(); });
    RegisterMethod("SetTerrain",
                   [this](const platform::MethodArgument& argument) { SetTerrain(argument.text); });
}

void GroundInputButtonProvider::OnStart() {
    _serviceLocator = kernel::ServiceLocator::Instance();
    if (_serviceLocator != nullptr) {
        _messageBus = _serviceLocator->GetService<kernel::IMessageBus>();
        // The mode-change event is reached through the concrete InputManager. With another
        // implementation the cast gives null and the panel relies on the two start messages alone.
        _inputManager =
            dynamic_cast<input::InputManager*>(_serviceLocator->GetService<kernel::IInputManager>());
    }
    if (_inputManager != nullptr) {
        _modeChanged = _inputManager->OnInputModeChanged().Subscribe(
            [this](input::IInputMode*, input::IInputMode* newMode) { OnInputModeChanged(newMode); });
    }
    if (_messageBus != nullptr) {
        _subscriptions.push_back(_messageBus->Subscribe<world::BulldozerModeStartedMessage>(
            [this](const world::BulldozerModeStartedMessage& message) {
                _inputMode = dynamic_cast<input::IGroundInputMode*>(message.InputMode());
                Show(true);
            }));
        _subscriptions.push_back(_messageBus->Subscribe<input::EditTerrainModeStartetMessage>(
            [this](const input::EditTerrainModeStartetMessage& message) {
                // The brush announces itself before the switchboard's change event; taking the
                // mode from the message keeps the panel off a brush that has gone since.
                _inputMode = message.InputMode;
                Show(false);
            }));
        _messageBus->Publish(kernel::ToggleMenuMessage(_sender, kernel::MenuAction::Close));
    }
    // The panel's own buttons; the cancel control and the back key cancel through the mode.
    const std::pair<platform::Button*, void (GroundInputButtonProvider::*)()> bindings[] = {
        {_confirmButton, &GroundInputButtonProvider::ConfirmGroundInputmode},
        {_markButton, &GroundInputButtonProvider::ToggleCameraButton},
        {_cameraButton, &GroundInputButtonProvider::ToggleCameraButton},
        {_moveButton, &GroundInputButtonProvider::ToggleMoveMode},
        {_spinButton, &GroundInputButtonProvider::SpinSelected}};
    for (const auto& [button, handler] : bindings) {
        if (button != nullptr) {
            // The init-capture copies the member pointer: a structured binding cannot be captured
            // by name in C++17, and the bindings array is gone by the time a click arrives.
            button->OnClick().AddListener([this, handler = handler] { (this->*handler)(); });
        }
    }
    // Emptied before Hide, so that the first Hide finds no recorded states to restore.
    _gameObjectActiveStates.clear();
    UpdatePrice(nullptr);
    UpdateText("");
    Hide(nullptr);
}

void GroundInputButtonProvider::OnInputModeChanged(input::IInputMode* newMode) {
    if (auto* ground = dynamic_cast<input::IGroundInputMode*>(newMode)) {
        _inputMode = ground;
        // Only the bulldozer moves objects: the brush never gets a move button.
        Show(dynamic_cast<input::IBulldozerGroundInputMode*>(ground) != nullptr);
    } else {
        // A null mode ends up here as well, since a dynamic_cast of null gives null. The new mode
        // is passed on because Hide treats one kind differently.
        Hide(newMode);
    }
}

// _inputMode must be set before this call, because Refresh reads the price and text from it. It
// can run twice for one start, first from the start message and then from the change event; the
// buttons are simply reset to their opening state.
void GroundInputButtonProvider::Show(bool bulldozerMode) {
    Owner().SetActive(true);
    SetActive(_markButton, false);
    SetActive(_cameraButton, true);
    SetActive(_moveButton, bulldozerMode);
    SetActive(_spinButton, false);
    UpdatePrice(nullptr);
    UpdateText("");
    Refresh();
    ToggleVisible(true);
}

void GroundInputButtonProvider::Hide(input::IInputMode* newMode) {
    Owner().SetActive(false);
    UpdateText("");
    // The mode that goes may be freed once another runs.
    _inputMode = nullptr;
    // A change to the enclosure interface mode sends no closing message. For other modes, and for
    // null, the message goes out.
    if (dynamic_cast<input::IEnclosureInterfaceInputMode*>(newMode) == nullptr && _messageBus != nullptr) {
        _messageBus->Publish(input::ContextMenuClosedMessage(_sender));
    }
    ToggleVisible(false);
}

void GroundInputButtonProvider::ToggleVisible(bool visible) {
    if (visible) {
        for (platform::SceneObject* object : _hideOnShow) {
            if (object == nullptr) {
                continue;
            }
            // A second Show finds the objects already off. Recording them again would store false
            // and leave them hidden for good: an object that was on is stored as true by the first
            // Show, skipped by the second and switched on again by Hide.
            const bool recorded = std::any_of(_gameObjectActiveStates.begin(), _gameObjectActiveStates.end(),
                                              [object](const auto& entry) { return entry.first == object; });
            if (!recorded) {
                _gameObjectActiveStates.emplace_back(object, object->ActiveSelf());
            }
            object->SetActive(false);
        }
        return;
    }
    // Null objects were never recorded, so no check is needed. The recorded objects must still
    // exist at this point.
    for (const auto& [object, active] : _gameObjectActiveStates) {
        object->SetActive(active);
    }
    _gameObjectActiveStates.clear();
}

void GroundInputButtonProvider::Refresh() {
    if (_inputMode == nullptr) {
        UpdatePrice(nullptr);
        UpdateText("");
        return;
    }
    if (_terrainSelectionBar != nullptr) {
        _terrainSelectionBar->SetActive(dynamic_cast<input::ITerrainGroundInputMode*>(_inputMode) != nullptr);
    }
    UpdateText(_inputMode->GetAmountText());
    // The clamp comes before the unsigned cast: -5 would otherwise turn into 4294967291. It
    // becomes 0 instead, and UpdatePrice hides the display for a price of 0.
    const server::VOPrice price(static_cast<std::uint32_t>(std::max(0, _inputMode->GetPriceAmount())),
                                server::Currency::Fuel);
    UpdatePrice(&price);
    if (_fuelBalanceDsiplay != nullptr) {
        if (auto* gauge = _fuelBalanceDsiplay->GetComponent<IFuelBalanceDisplay>()) {
            gauge->Refresh(_inputMode, false);
        }
    }
}

void GroundInputButtonProvider::UpdatePrice(const server::IBasePrice* price) {
    if (_priceDisplay == nullptr) {
        return;
    }
    if (price == nullptr || price->Price() == 0) {
        _priceDisplay->Owner().SetActive(false);
        return;
    }
    _priceDisplay->Owner().SetActive(true);
    _priceDisplay->BasePrice(price);
}

void GroundInputButtonProvider::UpdateText(const std::string& text) {
    if (_amountText == nullptr) {
        return;
    }
    // Set even when empty, so that no old amount is left in the label when it is shown again.
    _amountText->SetText(text);
    _amountText->Owner().SetActive(!text.empty());
}

void GroundInputButtonProvider::EnableCommitButton(bool enabled) {
    if (_confirmButton != nullptr) {
        _confirmButton->SetInteractable(enabled);
    }
}

void GroundInputButtonProvider::ConfirmGroundInputmode() {
    if (_inputMode != nullptr) {
        // The commit has to come before Hide, which clears _inputMode.
        _inputMode->ForwardCommitInternal();
    }
    Hide(nullptr);
}

void GroundInputButtonProvider::CancelGroundInputmode(bool saveMarkedEntitys) {
    // Cancelling changes the switchboard's mode, which clears _inputMode.
    if (input::IGroundInputMode* mode = _inputMode) {
        if (saveMarkedEntitys) {
            // Read before the cancel, while the mode still holds its selection. Without the flag
            // an earlier cache stays as it was.
            _cachedEntities = mode->GetEntities();
        }
        mode->ForwardCancelInternal();
    }
    // If the change event has already hidden the panel, the recorded states are gone and this call
    // restores nothing twice. It also closes the panel when no mode was set.
    Hide(nullptr);
}

void GroundInputButtonProvider::ToggleCameraButton() {
    CameraToggle(MaxToggleChain);
}

void GroundInputButtonProvider::ToggleMoveMode() {
    MoveToggle(MaxToggleChain);
}

// Camera and move mode are coupled, so this method and MoveToggle call each other. The chain value
// drops by one with each hop and ends the recursion: CameraToggle(2) can lead to MoveToggle(1) and
// then CameraToggle(0), which goes no further.
void GroundInputButtonProvider::CameraToggle(int chain) {
    if (_inputMode == nullptr) {
        return;
    }
    // The result picks which button of the pair is visible; both are bound to the same toggle, so
    // the visible one leads back.
    if (_inputMode->ToggleCameraMode()) {
        SetActive(_markButton, true);
        SetActive(_cameraButton, false);
        return;
    }
    SetActive(_markButton, false);
    SetActive(_cameraButton, true);
    auto* bulldozer = dynamic_cast<input::IBulldozerGroundInputMode*>(_inputMode);
    // Leaving camera mode while move mode is active toggles move mode as well.
    if (bulldozer != nullptr && bulldozer->MoveModeActive() && chain > 0) {
        MoveToggle(chain - 1);
    }
}

void GroundInputButtonProvider::MoveToggle(int chain) {
    if (_inputMode == nullptr) {
        return;
    }
    if (_inputMode->ToggleMoveMode()) {
        SetActive(_spinButton, true);
        SetActive(_moveButton, false);
        if (_markButton != nullptr) {
            _markButton->SetEnabled(true);
        }
    } else {
        SetActive(_spinButton, false);
        SetActive(_moveButton, true);
    }
    // During a drag the camera mode is left alone; otherwise it is toggled along with the move
    // mode, whichever way that went.
    if (!_inputMode->IsDragging() && chain > 0) {
        CameraToggle(chain - 1);
    }
}

void GroundInputButtonProvider::SpinSelected() {
    // The cast gives null both without a mode and for the terrain brush, so a spin request then
    // does nothing.
    if (auto* bulldozer = dynamic_cast<input::IBulldozerGroundInputMode*>(_inputMode)) {
        bulldozer->SpinSelected(90, true);
    }
}

void GroundInputButtonProvider::SetTerrain(const std::string& terrain) {
    // Ignored unless a terrain mode is running; the name is passed on unchecked.
    if (auto* brush = dynamic_cast<input::ITerrainGroundInputMode*>(_inputMode)) {
        brush->SetActiveTerrain(terrain);
    }
}

} // namespace mirelon::ui
