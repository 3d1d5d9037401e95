/*
 * Drives a single pointer object over highlight targets. A start message leaves a marker component
 * on its target and hands it to Highlight, which clears the previous motion, places the pointer
 * and starts a pulse, a movement between two points or neither. OnUpdate then keeps the pointer on
 * targets outside the interface. The end message and the lifetime timer both finish in
 * EndPointing. One handle holds the timer and another the current motion, so replacing a motion
 * leaves the timer running.
 */
#include "guidance/story/TutorialManager.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/IKeyValueStore.h"
#include "platform/tween/TweenManager.h"
#include "ui/widgets/WorldGUIUtils.h"
#include "ui/windows/EndHighlightMessage.h"

namespace mirelon::guidance {

namespace {

// Null without a locator. The routines ask again on each step instead of holding the pointer
// across a wait.
platform::TweenManager* Tweens(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<platform::TweenManager>() : nullptr;
}

} // namespace

void TutorialManager::OnAwake() {
    if (_serviceLocator != nullptr) {
        _store = _serviceLocator->GetService<platform::IKeyValueStore>();
        _serviceLocator->RegisterInstance<ITutorialManager>(std::nullopt, this);
    }
    Show(false);
}

void TutorialManager::Init() {
    if (_bus == nullptr) {
        return;
    }
    AddSubscribtionForCleanup(_bus->Subscribe<ui::StartHighlightMessage>(
        [this](const ui::StartHighlightMessage& message) { OnStartHighlight(message); }));
    AddSubscribtionForCleanup(_bus->Subscribe<ui::EndHighlightMessage>(
        [this](const ui::EndHighlightMessage& message) { OnEndHighlight(message); }));
}

bool TutorialManager::PointerShown() const {
    // Reads the object's active state, not _isPointing: between two forward runs the pointer is
    // hidden although the pointing goes on.
    return _pointer != nullptr && _pointer->Owner().ActiveSelf();
}

void TutorialManager::Show(bool shown) {
    if (_pointer != nullptr) {
        _pointer->Owner().SetActive(shown);
    }
}

platform::Vector2 TutorialManager::DirectionOffset() const {
    const platform::Vector2 size = _pointer != nullptr ? _pointer->SizeDelta() : platform::Vector2{};
    // Shifts right by half the width and down by a third of the height, plus the margin on both
    // axes: a 100 by 90 pointer with offset 10 gives (60, -40).
    return {size.x / 2.0f + pointerOffset, -(size.y / 3.0f) - pointerOffset};
}

void TutorialManager::OnStartHighlight(const ui::StartHighlightMessage& message) {
    // Stored before the target check, so the pending flag is set even when the target is gone; an
    // end message with the same key writes 0.
    if (message.PlayerPrefKey() && !message.PlayerPrefKey()->empty() && _store != nullptr) {
        _store->SetInt(PendingPointer + *message.PlayerPrefKey(), 1);
    }
    platform::SceneObject* target = message.Target();
    if (target == nullptr) {
        platform::EngineLog::Warning("[Tutorial] a pointer for a target that is gone is not shown");
        return;
    }
    // One marker per request: two requests for one target leave two.
    auto& marker = target->AddComponent<TutorialComponent>();
    marker.OnUI = message.IsOnUi();
    // An empty list becomes nullopt, because Highlight pulses only when there is no list at all. A
    // list with one point neither pulses nor moves.
    marker.Positions = message.Positions().empty() ? std::nullopt : std::optional(message.Positions());
    marker.TweenType = message.TweenType();
    Highlight(marker);
    // A new request ends the previous lifetime: an old timer never ends a newer pointing.
    _lifetime.Stop();
    // A lifetime of -1 or less starts no timer, so the pointing lasts until an end message or
    // another request.
    if (message.LifeTime() > -1.0f) {
        _lifetime = StartRoutine(EndAfter(message.LifeTime()));
    }
}

platform::Routine TutorialManager::EndAfter(float realSeconds) {
    co_await platform::WaitRealSeconds(realSeconds);
    EndPointing();
}

void TutorialManager::Highlight(TutorialComponent& marker) {
    if (_pointer == nullptr) {
        return;
    }
    platform::SceneObject& pointer = _pointer->Owner();
    // Old tweens and the old motion routine go first; otherwise they would keep changing the scale
    // and position set below.
    if (auto* tweens = Tweens(_serviceLocator)) {
        tweens->KillAll(pointer);
    }
    _motion.Stop();
    pointer.SetLocalScale({1, 1, 1});
    Show(true);
    _current = platform::RefTo(marker);
    _isPointing = false;
    // Only interface targets are placed here. Others without positions are placed by OnUpdate, and
    // a movement sets its own starting point.
    if (marker.OnUI) {
        const platform::Vector3 world = marker.Owner().Position();
        const platform::Vector2 screen =
            ui::WorldGUIUtils::WorldToScreenPosition(Owner().Graph(), world, "UI_Ingame", true);
        const platform::Vector2 offset = DirectionOffset();
        _pointer->SetAnchoredPosition({screen.x + offset.x, screen.y + offset.y});
    }
    _isPointing = true;
    // Only a marker without any position list pulses; the pulse runs while the flag is set.
    _pulsing = !marker.Positions.has_value();
    if (_pulsing) {
        _motion = StartRoutine(Pulse());
    }
    // Returns at once for a pulsing marker, which has no positions, so _motion never has to hold a
    // pulse and a movement together.
    StartPathMovement(marker);
    pointer.SetLocalRotation(platform::Quaternion::Euler(0, 0, 45));
    platform::EngineLog::Info("[Tutorial] pointing at " + marker.Owner().Name());
}

void TutorialManager::StartPathMovement(const TutorialComponent& marker) {
    if (!marker.Positions || marker.Positions->size() < 2) {
        return;
    }
    // Only the first and last points count; those between them are ignored.
    const platform::Vector2 offset = DirectionOffset();
    const platform::Vector2 first{marker.Positions->front().x + offset.x,
                                  marker.Positions->front().y + offset.y};
    const platform::Vector2 last{marker.Positions->back().x + offset.x,
                                 marker.Positions->back().y + offset.y};
    switch (marker.TweenType) {
    case ui::PositionTweenType::ForwardLoop:
        // The first run starts now because RepeatForward waits before each of its own. A run takes
        // 0.85 of the 3 seconds, leaving the pointer hidden for about 2.15 seconds.
        MoveOnce(first, last);
        _motion = StartRoutine(RepeatForward(first, last));
        break;
    case ui::PositionTweenType::PingPong:
        _pointer->SetAnchoredPosition(first);
        _motion = StartRoutine(PingPong(first, last));
        break;
    case ui::PositionTweenType::Path:
        break;
    }
}

void TutorialManager::MoveOnce(platform::Vector2 from, platform::Vector2 to) {
    _pointer->SetAnchoredPosition(from);
    // The previous run hid the pointer when it completed, so each run has to show it again.
    Show(true);
    if (auto* tweens = Tweens(_serviceLocator)) {
        tweens->AnchorPos(*_pointer, to, MoveSeconds)->SetEase(platform::Ease::InOutCubic).OnComplete([this] {
            Show(false);
        });
    } else {
        // Without tweens the run collapses to its end state: pointer at the target point and
        // hidden.
        _pointer->SetAnchoredPosition(to);
        Show(false);
    }
}

platform::Routine TutorialManager::Pulse() {
    while (_pulsing && _pointer != nullptr) {
        // Grows to 1.2 and returns to 1.0, one second each. The flag is tested once per two-second
        // cycle, so stopping at once relies on _motion.Stop().
        for (const float scale : {1.2f, 1.0f}) {
            if (auto* tweens = Tweens(_serviceLocator)) {
                tweens->Scale(_pointer->Owner(), scale, 1.0f)->SetEase(platform::Ease::Linear);
            }
            co_await platform::WaitSeconds(1.0f);
        }
    }
}

platform::Routine TutorialManager::PingPong(platform::Vector2 from, platform::Vector2 to) {
    while (_pointer != nullptr) {
        // StartPathMovement has already put the pointer at `from`, so the first leg goes to `to`.
        // Each wait equals the tween's length, so a round trip takes 1.7 seconds and legs follow
        // one another.
        for (const platform::Vector2 end : {to, from}) {
            if (auto* tweens = Tweens(_serviceLocator)) {
                tweens->AnchorPos(*_pointer, end, MoveSeconds)->SetEase(platform::Ease::InOutCubic);
            } else {
                _pointer->SetAnchoredPosition(end);
            }
            co_await platform::WaitSeconds(MoveSeconds);
        }
    }
}

platform::Routine TutorialManager::RepeatForward(platform::Vector2 from, platform::Vector2 to) {
    while (true) {
        co_await platform::WaitSeconds(ForwardLoopSeconds);
        // Ends the loop once the marker no longer exists; the last run has hidden the pointer by
        // then.
        if (_current.Get() == nullptr) {
            co_return;
        }
        MoveOnce(from, to);
    }
}

void TutorialManager::OnUpdate(float dt) {
    ViewModelBehavior::OnUpdate(dt);
    const TutorialComponent* marker = _current.Get();
    // A pointer on the park follows its object every frame.
    if (marker == nullptr || marker->OnUI || marker->Positions || _pointer == nullptr || !_isPointing) {
        return;
    }
    const platform::Vector2 screen =
        ui::WorldGUIUtils::WorldToScreenPosition(Owner().Graph(), marker->Owner().Position(), "UI_Ingame");
    // Uses a fixed shift instead of DirectionOffset: a target at screen (400, 300) puts the
    // pointer at (500, 250).
    _pointer->SetAnchoredPosition({screen.x + 100.0f, screen.y - 50.0f});
}

void TutorialManager::OnEndHighlight(const ui::EndHighlightMessage& message) {
    if (message.PlayerPrefKey() && !message.PlayerPrefKey()->empty() && _store != nullptr) {
        _store->SetInt(PendingPointer + *message.PlayerPrefKey(), 0);
    }
    // Ends the current pointing whichever target the message names; the target matters only for
    // removing its marker. _current is cleared before that removal.
    EndPointing();
    if (message.Destroy()) {
        if (platform::SceneObject* target = message.Target()) {
            if (auto* marker = target->GetComponent<TutorialComponent>()) {
                marker->Owner().RemoveComponent(*marker);
            }
        }
    }
}

// Returns the pointer to its neutral pose and drops all pointing state. Running it again changes
// nothing further, so a timer that fires after an end message does no harm.
void TutorialManager::EndPointing() {
    if (_pointer != nullptr) {
        platform::SceneObject& pointer = _pointer->Owner();
        pointer.SetLocalRotation(platform::Quaternion::Identity());
        _pointer->SetAnchoredPosition({0, 0});
        pointer.SetLocalScale({1, 1, 1});
        if (auto* tweens = Tweens(_serviceLocator)) {
            tweens->KillAll(pointer);
        }
    }
    _motion.Stop();
    _isPointing = false;
    _pulsing = false;
    Show(false);
    _current = {};
}

} // namespace mirelon::guidance
