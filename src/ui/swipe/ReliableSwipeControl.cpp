#include "ui/swipe/ReliableSwipeControl.h"

#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "ui/swipe/WrappedScrollView.h"

#include <cmath>
#include <utility>
#include <vector>

namespace mirelon::ui {

namespace {

float Distance(platform::Vector2 a, platform::Vector2 b) {
    const platform::Vector2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

struct Tracked {
    int id = 0;
    platform::Vector2 start;
    platform::Vector2 last;
};

Tracked* Find(std::vector<Tracked>& tracked, int id) {
    for (Tracked& entry : tracked) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

void Forget(std::vector<Tracked>& tracked, int id) {
    std::erase_if(tracked, [id](const Tracked& entry) { return entry.id == id; });
}

} // namespace

SwipeTrigger ReliableSwipeControl::GetSwipeTrigger(platform::Vector2 delta) const {
    if (_swipeType == SwipeDirection::Horizontal) {
        if (delta.x < 0.0f) {
            return SwipeTrigger::Right;
        }
        return delta.x > 0.0f ? SwipeTrigger::Left : SwipeTrigger::None;
    }
    if (delta.y < 0.0f) {
        return SwipeTrigger::Up;
    }
    return delta.y > 0.0f ? SwipeTrigger::Down : SwipeTrigger::None;
}

platform::Routine ReliableSwipeControl::SwipeInput(const platform::Input& input, SwipeEvent onSwipe,
                                                   HitCheck checkPosition, BeginDragEvent onBeginDrag,
                                                   DragEvent onDrag, EndDragEvent onEndDrag,
                                                   WrappedScrollView& swipeableObject,
                                                   bool checkForChildScrollViews) {
    std::vector<Tracked> touches;
    std::vector<Tracked> buttons;
    std::vector<platform::SceneRef<WrappedScrollView>> children;
    if (checkForChildScrollViews) {
        for (WrappedScrollView* child :
             swipeableObject.Owner().GetComponentsInChildren<WrappedScrollView>(true)) {
            if (child != &swipeableObject) {
                children.push_back(platform::RefTo(*child));
            }
        }
    }
    // A touch that starts on an enabled nested scroller belongs to that scroller.
    const auto onChild = [&children](platform::Vector2 point) {
        for (const auto& ref : children) {
            const WrappedScrollView* child = ref.Get();
            if (child != nullptr && child->Owner().ActiveInHierarchy() && !child->Locked() &&
                child->ContainsScreenPoint(point)) {
                return true;
            }
        }
        return false;
    };

    while (true) {
        co_await platform::WaitForFixedUpdate();
        if (input.TouchCount() > 0) {
            for (int i = 0; i < input.TouchCount(); ++i) {
                const platform::Touch touch = *input.GetTouch(i);
                Tracked* tracked = Find(touches, touch.fingerId);
                switch (touch.phase) {
                case platform::TouchPhase::Began:
                    if (tracked != nullptr || (checkPosition && !checkPosition(touch.position)) ||
                        onChild(touch.position)) {
                        break;
                    }
                    touches.push_back({touch.fingerId, touch.position, touch.position});
                    if (onBeginDrag) {
                        onBeginDrag(touch.position);
                    }
                    break;
                case platform::TouchPhase::Moved:
                    if (tracked != nullptr) {
                        const platform::Vector2 delta = touch.position - tracked->last;
                        tracked->last = touch.position;
                        if (onDrag) {
                            onDrag(touch.position, delta);
                        }
                    }
                    break;
                case platform::TouchPhase::Ended:
                    if (tracked != nullptr) {
                        const platform::Vector2 start = tracked->start;
                        Forget(touches, touch.fingerId);
                        if (onEndDrag) {
                            onEndDrag();
                        }
                        if (Distance(start, touch.position) > SwipeThreshold && !swipeableObject.Locked() &&
                            onSwipe) {
                            onSwipe(GetSwipeTrigger(touch.position - start));
                        }
                    }
                    break;
                case platform::TouchPhase::Stationary:
                case platform::TouchPhase::Canceled:
                    break;
                }
            }
            continue;
        }
        const platform::Vector2 position = input.MousePosition();
        for (int button = 0; button < 3; ++button) {
            Tracked* tracked = Find(buttons, button);
            if (tracked == nullptr) {
                if (input.GetMouseButtonDown(button) && (!checkPosition || checkPosition(position)) &&
                    !onChild(position)) {
                    buttons.push_back({button, position, position});
                    if (onBeginDrag) {
                        onBeginDrag(position);
                    }
                }
                continue;
            }
            if (input.GetMouseButton(button)) {
                const platform::Vector2 delta = position - tracked->last;
                tracked->last = position;
                if (onDrag) {
                    onDrag(position, delta);
                }
                continue;
            }
            const platform::Vector2 start = tracked->start;
            Forget(buttons, button);
            if (Distance(start, position) > SwipeThreshold && !swipeableObject.Locked() && onSwipe) {
                onSwipe(GetSwipeTrigger(position - start));
            }
            if (onEndDrag) {
                onEndDrag();
            }
        }
    }
}

} // namespace mirelon::ui
