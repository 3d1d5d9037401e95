#pragma once

#include "platform/loop/Routine.h"
#include "platform/scene/Vector3.h"
#include "ui/swipe/SwipeTypes.h"

#include <functional>

namespace mirelon::platform {
class Input;
}

namespace mirelon::ui {

class WrappedScrollView;

// Reads touches and mouse buttons itself, once after every fixed step, and turns them into the
// drag callbacks and swipes of one scroller. Polling keeps a list that sits under other UI from
// losing its gestures to the toolkit's event routing.
class ReliableSwipeControl {
public:
    using HitCheck = std::function<bool(platform::Vector2 screen)>;
    using BeginDragEvent = std::function<void(platform::Vector2 screen)>;
    using DragEvent = std::function<void(platform::Vector2 screen, platform::Vector2 delta)>;
    using EndDragEvent = std::function<void()>;
    using SwipeEvent = std::function<void(SwipeTrigger)>;

    // A swipe must be longer than this, in screen pixels.
    float SwipeThreshold = 50.0f;

    SwipeDirection SwipeType() const { return _swipeType; }
    void SwipeType(SwipeDirection type) { _swipeType = type; }

    // Screen y grows upwards, so a finger moving left or up advances the list.
    SwipeTrigger GetSwipeTrigger(platform::Vector2 delta) const;

    // The input routine; it runs until stopped. Child scrollers are collected at its first step.
    platform::Routine SwipeInput(const platform::Input& input, SwipeEvent onSwipe, HitCheck checkPosition,
                                 BeginDragEvent onBeginDrag, DragEvent onDrag, EndDragEvent onEndDrag,
                                 WrappedScrollView& swipeableObject, bool checkForChildScrollViews);

private:
    SwipeDirection _swipeType = SwipeDirection::Horizontal;
};

} // namespace mirelon::ui
