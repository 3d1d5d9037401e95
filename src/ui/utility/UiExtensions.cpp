/*
 * Runs scale and fade animations as frame routines and clears child objects. FadeScaling stops the
 * behaviour's earlier routine, starts a new one on the behaviour and records its handle while it
 * runs. The record is keyed by the behaviour's address and serves both to replace a routine and to
 * answer the queries.
 */
#include "ui/utility/UiExtensions.h"

#include "platform/loop/IFrameLoop.h"
#include "platform/ui/Layout.h"
#include "ui/utility/EasingCurve.h"

#include <algorithm>

namespace corvane::services::utility {
namespace {

namespace platform = mirelon::platform;

// The routine keeps references to the object and the loop, so both must live as long as it runs.
// Without a fade alpha or a canvas group, only the scale changes.
platform::Routine Scale(platform::SceneObject& object, platform::IFrameLoop& loop, float target, float time,
                        std::function<void()> onEnd, std::optional<float> fadeAlpha) {
    platform::CanvasGroup* group = fadeAlpha ? object.GetComponent<platform::CanvasGroup>() : nullptr;
    const float startAlpha = group != nullptr ? group->Alpha() : 0.0f;
    const platform::Vector3 scale = object.LocalScale();
    // A non-uniform scale is averaged, so (1, 1, 4) starts as a uniform 2 from the first step on.
    const float initial = (scale.x + scale.y + scale.z) / 3.0f;
    const contextmenus::ui::EaseInSine shrink;
    const contextmenus::ui::EaseOutCubic grow;
    const contextmenus::ui::EasingCurve& curve =
        target < initial ? static_cast<const contextmenus::ui::EasingCurve&>(shrink) : grow;

    const auto apply = [&](float t) {
        const float s = initial + (target - initial) * t;
        object.SetLocalScale({s, s, s});
        if (group != nullptr) {
            group->SetAlpha(startAlpha + (*fadeAlpha - startAlpha) * t);
        }
    };
    // Applies before subtracting, so the first step is at progress 0. With time 1 and frames of
    // 0.25 the steps are 0, 0.25, 0.5 and 0.75. A time of zero or less skips the loop, and with it
    // the division, and goes straight to the target.
    float timer = time;
    while (timer > 0.0f) {
        apply(curve.Evaluate(1.0f - timer / time));
        timer -= loop.DeltaTime();
        co_await platform::NextFrame();
    }
    // The last step was computed before the timer ran out: land on the target itself.
    apply(1.0f);
    if (onEnd) {
        onEnd();
    }
}

} // namespace

void UiExtensions::DestroyChildren(mirelon::platform::SceneObject& root) {
    // Iterates over a copy, so changes to root's own child list during the loop cannot disturb it.
    const std::vector<mirelon::platform::SceneObject*> children = root.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        root.Graph().Destroy(**it);
    }
    root.DetachChildren();
}

FadeScaler::~FadeScaler() {
    // The routines run on the behaviours and would carry on without this stop.
    for (auto& [behaviour, handle] : _running) {
        handle.Stop();
    }
}

mirelon::platform::RoutineHandle FadeScaler::FadeScaling(mirelon::platform::Component& behaviour,
                                                         float scaling, float time,
                                                         std::function<void()> onEnd,
                                                         std::optional<float> fadeAlpha) {
    DropEnded();
    const auto found = std::find_if(_running.begin(), _running.end(),
                                    [&](const auto& entry) { return entry.first == &behaviour; });
    // The old routine stops before the new one starts, as both would write the same scale. The new
    // one continues from the scale reached so far.
    if (found != _running.end()) {
        found->second.Stop();
        _running.erase(found);
    }
    mirelon::platform::SceneObject& object = behaviour.Owner();
    mirelon::platform::RoutineHandle handle = behaviour.StartRoutine(
        Scale(object, object.Graph().Loop(), scaling, time, std::move(onEnd), fadeAlpha));
    // A routine that has already ended needs no entry.
    if (handle.Running()) {
        _running.emplace_back(&behaviour, handle);
    }
    return handle;
}

// Ended entries stay in the list until the next FadeScaling call, so finding one is not enough:
// the handle is asked too.
bool FadeScaler::IsScaling(const mirelon::platform::Component& behaviour) const {
    return std::any_of(_running.begin(), _running.end(), [&](const auto& entry) {
        return entry.first == &behaviour && entry.second.Running();
    });
}

std::size_t FadeScaler::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(_running.begin(), _running.end(),
                                                  [](const auto& entry) { return entry.second.Running(); }));
}

void FadeScaler::DropEnded() {
    std::erase_if(_running, [](const auto& entry) { return !entry.second.Running(); });
}

} // namespace corvane::services::utility
