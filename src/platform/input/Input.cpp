/*
 * Keeps the state of touches, mouse, axes, keys and typed text between the calls that feed it and
 * the calls that poll it. Feeding changes the state at once, while the marks that belong to one
 * frame stay up until EndFrame, which the constructor hooks to the Cleanup stage. Buttons and keys
 * keep a lasting held flag beside the down and up flags of the frame, so a press and release
 * within one frame can still be seen. Touches that end are only marked, and EndFrame removes them.
 */
#include "platform/input/Input.h"

#include "platform/core/Log.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/SceneGraph.h"

#include <algorithm>

namespace mirelon::platform {

namespace {
// SetAxis compares against this name to notice a mouse, and EndFrame uses it to reset the wheel.
constexpr std::string_view ScrollWheel = "Mouse ScrollWheel";
}

Input::Input(SceneGraph& graph) {
    _endOfFrame = graph.Loop().OnStage(FrameStage::Cleanup, [this] { EndFrame(); });
}

// The pointer leads into _touches, so it must not be kept across a BeginTouch or EndFrame, which
// grow or shrink the vector.
Touch* Input::FindTouch(int fingerId) {
    auto it = std::find_if(_touches.begin(), _touches.end(),
                           [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == _touches.end() ? nullptr : &*it;
}

// An ended touch stays listed until EndFrame, so the same finger cannot begin again before then:
// the call is logged and ignored.
void Input::BeginTouch(int fingerId, Vector2 position) {
    if (FindTouch(fingerId)) {
        EngineLog::Warning("Input: finger " + std::to_string(fingerId) + " is already down");
        return;
    }
    _touches.push_back({fingerId, position, {}, TouchPhase::Began});
}

void Input::MoveTouch(int fingerId, Vector2 position) {
    if (Touch* touch = FindTouch(fingerId)) {
        // Moves within a frame add up, and the step is measured before the position is
        // overwritten. Going from x 10 to 14 and then to 20 gives a delta of 4 + 6 = 10.
        touch->deltaPosition = touch->deltaPosition + (position - touch->position);
        touch->position = position;
        // A touch that moves in its first frame stays Began, otherwise pollers would miss its
        // start.
        if (touch->phase != TouchPhase::Began) {
            touch->phase = TouchPhase::Moved;
        }
    }
}

void Input::EndTouch(int fingerId) {
    if (Touch* touch = FindTouch(fingerId)) {
        touch->phase = TouchPhase::Ended;
    }
}

void Input::CancelTouch(int fingerId) {
    if (Touch* touch = FindTouch(fingerId)) {
        touch->phase = TouchPhase::Canceled;
    }
}

// The index is a place in the list, not a finger id. When EndFrame removes a touch, those behind
// it move down.
const Touch* Input::GetTouch(int index) const {
    return index >= 0 && index < TouchCount() ? &_touches[static_cast<std::size_t>(index)] : nullptr;
}

void Input::SetMousePosition(Vector2 position) {
    _mousePosition = position;
    _mousePresent = true;
}

void Input::PressMouseButton(int button) {
    _mousePresent = _mousePresent || ValidButton(button);
    // Pressing a button that is already held does not raise down a second time. A later release in
    // the same frame leaves down and up both set and held false.
    if (ValidButton(button) && !_mouse[button].held) {
        _mouse[button].held = true;
        _mouse[button].down = true;
    }
}

void Input::ReleaseMouseButton(int button) {
    _mousePresent = _mousePresent || ValidButton(button);
    // A release without a press sets no up flag, though it still shows that a mouse is there.
    if (ValidButton(button) && _mouse[button].held) {
        _mouse[button].held = false;
        _mouse[button].up = true;
    }
}

bool Input::GetMouseButton(int button) const {
    return ValidButton(button) && _mouse[button].held;
}

bool Input::GetMouseButtonDown(int button) const {
    return ValidButton(button) && _mouse[button].down;
}

bool Input::GetMouseButtonUp(int button) const {
    return ValidButton(button) && _mouse[button].up;
}

void Input::SetAxis(std::string name, float value) {
    // EndFrame sets the wheel to 0 through this method, so without the test for a non-zero value a
    // mouse would appear after the first frame.
    _mousePresent = _mousePresent || (name == ScrollWheel && value != 0.0f);
    auto it = std::find_if(_axes.begin(), _axes.end(), [&](const auto& a) { return a.first == name; });
    if (it != _axes.end()) {
        it->second = value;
    } else {
        _axes.emplace_back(std::move(name), value);
    }
}

float Input::GetAxis(std::string_view name) const {
    auto it = std::find_if(_axes.begin(), _axes.end(), [&](const auto& a) { return a.first == name; });
    // An axis that was never set reads as 0.
    return it == _axes.end() ? 0.0f : it->second;
}

void Input::PressKey(KeyCode key) {
    auto it = std::find_if(_keys.begin(), _keys.end(), [&](const auto& k) { return k.first == key; });
    if (it == _keys.end()) {
        // The flags are held, down and up. The entry stays in the list after release, and later
        // presses reuse it.
        _keys.push_back({key, {true, true, false}});
    } else if (!it->second.held) {
        it->second.held = true;
        it->second.down = true;
    }
}

void Input::ReleaseKey(KeyCode key) {
    auto it = std::find_if(_keys.begin(), _keys.end(), [&](const auto& k) { return k.first == key; });
    if (it != _keys.end() && it->second.held) {
        it->second.held = false;
        it->second.up = true;
    }
}

bool Input::GetKey(KeyCode key) const {
    auto it = std::find_if(_keys.begin(), _keys.end(), [&](const auto& k) { return k.first == key; });
    return it != _keys.end() && it->second.held;
}

bool Input::GetKeyDown(KeyCode key) const {
    auto it = std::find_if(_keys.begin(), _keys.end(), [&](const auto& k) { return k.first == key; });
    return it != _keys.end() && it->second.down;
}

bool Input::GetKeyUp(KeyCode key) const {
    auto it = std::find_if(_keys.begin(), _keys.end(), [&](const auto& k) { return k.first == key; });
    return it != _keys.end() && it->second.up;
}

void Input::TypeText(std::string_view text) {
    _typed += text;
}

void Input::EndFrame() {
    // Ended touches go first; the loop below would otherwise turn them into stationary ones.
    std::erase_if(_touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& touch : _touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = {};
    }
    for (ButtonState& button : _mouse) {
        button.down = false;
        button.up = false;
    }
    // Held is left alone, so a key stays down over frames until ReleaseKey.
    for (auto& [key, state] : _keys) {
        state.down = false;
        state.up = false;
    }
    SetAxis(std::string(ScrollWheel), 0.0f);
    _typed.clear();
}

} // namespace mirelon::platform
