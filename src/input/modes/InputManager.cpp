/*
 * Keeps one input mode current and passes the injected pointer events to it. Starting a mode
 * cancels the one before; stopping one falls back to the default unless its commit or cancel has
 * already started another. The last injected cell is kept here and handed to each mode that
 * starts.
 */
#include "input/modes/InputManager.h"

#include "platform/core/Event.h"

namespace mirelon::input {

void InputMode::SetCurrentCell(std::optional<Cell> cell) {
    // A missing cell on either side counts as changed, even when both are missing.
    const bool changed = !_currentCell.has_value() || !cell.has_value() || _currentCell->X() != cell->X() ||
                         _currentCell->Y() != cell->Y();
    _currentCell = cell;
    OnCurrentCellSet(cell, changed);
}

InputManager::InputManager()
    : _placeholder(std::make_unique<input::DefaultInputMode>()),
      _onInputModeChanged(std::make_unique<InputModeChangedEvent>()) {
    _defaultInputMode = _placeholder.get();
    StartInputMode(*_placeholder);
}

InputManager::~InputManager() = default;

void InputManager::StartInputMode(IInputMode& inputMode) {
    IInputMode* old = _currentInputMode;
    if (old != nullptr) {
        old->CancelInternal();
    }
    _currentInputMode = &inputMode;
    // The cell comes before Start so the mode can use it there; StartPosition follows Start, and
    // listeners hear of the change last.
    inputMode.SetCurrentCell(_currentCell);
    inputMode.Start();
    if (auto* positioned = dynamic_cast<IStartPositionInputMode*>(&inputMode)) {
        positioned->StartPosition(PointerCell ? PointerCell() : std::nullopt);
    }
    _onInputModeChanged->Raise(old, &inputMode);
}

// Calls no hook on the forgotten mode and names null as the old one in the event.
void InputManager::ForgetInputMode(const IInputMode& inputMode) {
    if (_defaultInputMode == &inputMode) {
        _defaultInputMode = _placeholder.get();
    }
    if (_currentInputMode == &inputMode) {
        _currentInputMode = _placeholder.get();
        _onInputModeChanged->Raise(nullptr, _placeholder.get());
    }
}

void InputManager::StopInputMode(InputModeStop stop) {
    IInputMode* stopped = _currentInputMode;
    if (stopped == nullptr) {
        return;
    }
    // Cleared before the hooks run, so a mode they start is recognised below and does not cancel
    // the stopped one again.
    _currentInputMode = nullptr;
    if (stop == InputModeStop::Commit) {
        stopped->CommitInternal();
    } else if (stop == InputModeStop::Cancel) {
        stopped->CancelInternal();
    }
    // A commit or cancel that started the next mode keeps it.
    if (_currentInputMode == nullptr) {
        StartInputMode(*_defaultInputMode);
    }
}

void InputManager::InjectCurrentCell(Cell cell) {
    _currentCell = cell;
    _currentInputMode->SetCurrentCell(cell);
}

void InputManager::InjectDown(Cell cell, bool colliderHit) {
    _currentInputMode->SetDown(true, cell, false, colliderHit);
}

void InputManager::InjectUp(Cell cell, bool scrolling) {
    _currentInputMode->SetDown(false, cell, scrolling, false);
}

void InputManager::InjectClicked(Cell cell) {
    _currentInputMode->OnClicked(cell);
}

void InputManager::EntitySelected(world::GameEntity* gameEntity) {
    _currentInputMode->OnEntitySelected(gameEntity);
}

bool InputManager::Handles(Cell cell) {
    // No mode is current while StopInputMode runs a hook; no cell is hot then.
    return _currentInputMode != nullptr && _currentInputMode->IsHotZone(cell);
}

} // namespace mirelon::input
