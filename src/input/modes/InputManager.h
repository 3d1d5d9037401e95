#pragma once

#include "input/modes/IInputMode.h"
#include "platform/core/EventFwd.h"

#include <functional>
#include <memory>
#include <optional>

namespace mirelon::input {

// The input-mode switchboard: holds the one running mode, forwards the pointer's cell-level calls
// to it, and restarts the default mode whenever a mode stops without starting another.
class InputManager : public kernel::IInputManager {
public:
    // Handlers get (old mode, new mode); the old one is null when the start follows a stop.
    using InputModeChangedEvent = platform::Event<IInputMode*, IInputMode*>;
    // The cell under the pointer now, for modes that take a start position.
    using PointerCellProvider = std::function<std::optional<Cell>()>;

    InputManager();
    ~InputManager() override;

    IInputMode& DefaultInputMode() const { return *_defaultInputMode; }
    // The mode is borrowed; the current mode is not touched.
    void SetDefaultInputMode(IInputMode& inputMode) { _defaultInputMode = &inputMode; }
    // The mode is borrowed and must outlive its run; the running one is cancelled first.
    void StartInputMode(IInputMode& inputMode);
    void StopInputMode(InputModeStop stop) override;
    // A mode that goes away while still held here: the placeholder takes its place as default and
    // as current (without calls to the gone mode; the change event carries a null old mode).
    void ForgetInputMode(const IInputMode& inputMode);

    void InjectCurrentCell(Cell cell);
    void InjectDoubleClick(Cell) {}
    void InjectDown(Cell cell, bool colliderHit);
    void InjectUp(Cell cell, bool scrolling);
    void InjectClicked(Cell cell);
    void EntitySelected(world::GameEntity* gameEntity);
    bool Handles(Cell cell);

    IInputMode* GetCurrentInputMode() override { return _currentInputMode; }
    // True when the current mode is the very object stored as default.
    bool IsDefaultInputMode() const { return _currentInputMode == _defaultInputMode; }

    float HandledTouchX = 0.0f;
    float HandledTouchY = 0.0f;
    IWorldPositionProvider* WorldView = nullptr;
    PointerCellProvider PointerCell;

    InputModeChangedEvent& OnInputModeChanged() { return *_onInputModeChanged; }

private:
    std::unique_ptr<input::DefaultInputMode> _placeholder;
    IInputMode* _defaultInputMode = nullptr;
    IInputMode* _currentInputMode = nullptr;
    std::optional<Cell> _currentCell;
    // Held by pointer so that the many includers of this header need not see the event machinery.
    std::unique_ptr<InputModeChangedEvent> _onInputModeChanged;
};

} // namespace mirelon::input
