#pragma once

#include "platform/core/Subscription.h"
#include "platform/scene/Vector3.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirelon::platform {

class SceneGraph;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    Return,
    Escape,
    Backspace,
    Space,
    Tab,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Delete,
    LeftShift,
    RightShift,
    H,
    J,
    K,
    L
};

// The input of one device, polled by the game and fed by tests or the app. What happens between
// two frames (or during one) is seen by the next frame's input stage and updates; the "this frame"
// flags (button and key down or up, ended touches, the scroll axis, typed text) are cleared at the
// end of that frame, and began or moved touches become stationary.
// One per scene graph: `graph.Extension<Input>()`.
class Input {
public:
    explicit Input(SceneGraph& graph);
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Feeding.
    void BeginTouch(int fingerId, Vector2 position);
    void MoveTouch(int fingerId, Vector2 position);
    void EndTouch(int fingerId);
    void CancelTouch(int fingerId);
    void SetMousePosition(Vector2 position);
    void PressMouseButton(int button);
    void ReleaseMouseButton(int button);
    // "Mouse ScrollWheel" and any other axis; the scroll wheel goes back to 0 after the frame.
    void SetAxis(std::string name, float value);
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void TypeText(std::string_view text);
    void SetTouchSupported(bool phone) { _touchSupported = phone; }

    // Polling.
    int TouchCount() const { return static_cast<int>(_touches.size()); }
    // Null past the end.
    const Touch* GetTouch(int index) const;
    Vector2 MousePosition() const { return _mousePosition; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    float GetAxis(std::string_view name) const;
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    const std::string& InputString() const { return _typed; }
    // True on a phone: pointer ids are finger ids, and there is no mouse.
    bool TouchSupported() const { return _touchSupported; }
    // A mouse has been moved, pressed or scrolled: from then on it is a pointer that hovers. Before
    // that there is none, so a headless client with no input has nothing to ray-cast for.
    bool MousePresent() const { return _mousePresent; }

    // What the end of each frame runs.
    void EndFrame();

private:
    struct ButtonState {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    Touch* FindTouch(int fingerId);
    static bool ValidButton(int button) { return button >= 0 && button < 3; }

    std::vector<Touch> _touches;
    Vector2 _mousePosition;
    std::array<ButtonState, 3> _mouse{};
    std::vector<std::pair<KeyCode, ButtonState>> _keys;
    std::vector<std::pair<std::string, float>> _axes;
    std::string _typed;
    bool _touchSupported = false;
    bool _mousePresent = false;
    Subscription _endOfFrame;
};

} // namespace mirelon::platform
