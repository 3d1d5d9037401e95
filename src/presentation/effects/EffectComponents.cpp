/*
 * Moves, scales and recycles effect objects through components attached to them. RandomMoveTo runs
 * a chain of tweens where one stage starts the next from its completion callback: drop, curved
 * flight, shake, end. The end reports arrival, then hands the object to a pooling component, which
 * stores it with the EffectManager or destroys it. AppearingEffects adds a countdown and a closing
 * state to the single scale tween of ScaleToEffect. Callbacks meant to run once are moved out of
 * their member before the call, so they may set a new one.
 */
#include "presentation/effects/EffectComponents.h"

#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "presentation/effects/EffectManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mirelon::presentation {
namespace {

// Must stay below the number of RandomOffsets: with eight hops and at most four remembered, at
// least four are free, so the choice in StartMove has something to pick from.
constexpr std::size_t OffsetHistory = 4;

} // namespace

void PoolingExtension::ReturnToPool() {
    platform::SceneObject& pooled = RealParent != nullptr ? *RealParent : Owner();
    EffectManager* manager = EffectManager::Find(Owner().Graph());
    if (manager == nullptr || !manager->CanBePooled(EffectName)) {
        pooled.Graph().Destroy(pooled);
        return;
    }
    // CanBePooled has just reported room, so PoolEffect cannot take its destroying branch and the
    // object is still there to be hidden.
    manager->PoolEffect(pooled, EffectName);
    pooled.SetActive(false);
}

void PartParticleSystemPoolingExtension::OnStart() {
    if (auto* particles = Owner().GetComponent<platform::ParticleSystem>()) {
        _stopped = particles->OnStopped([this] { ReturnToPool(); });
    }
}

void ParticleSystemAutoDestroy::OnDestroy() {
    if (onDestroy) {
        // Emptied before it runs, so a second call finds nothing to do.
        auto run = std::exchange(onDestroy, {});
        run();
    }
}

// Stores the settings the later stages read, then starts either the drop or the flight. Those
// stages run from tween callbacks and use _manager unchecked, so the chain may only go on once it
// is found here.
void RandomMoveTo::StartMove(platform::Vector3 target, bool useRandomXOffset,
                             OnMoveTargetReached onTargetReached, bool showDropAnimation, bool shake,
                             float moveDuration, float shakeDuration, float shakeRotation) {
    _target = target;
    _shake = shake;
    _onTargetReached = std::move(onTargetReached);
    _duration = moveDuration;
    _shakeDuration = shakeDuration;
    _shakeRotation = shakeRotation;
    _manager = EffectManager::Find(Owner().Graph());
    // Without a manager there are no tweens: the move counts as finished at once, and the callback
    // still runs.
    if (_manager == nullptr) {
        End();
        return;
    }
    platform::TweenManager& tweens = _manager->Tweens();
    if (!showDropAnimation) {
        Owner().SetLocalScale(platform::Vector3::One());
        PathFlight();
        return;
    }
    // The drop begins at half size and is at full size after 0.3 s, before the 0.5 s hop ends and
    // the flight begins.
    Owner().SetLocalScale({0.5f, 0.5f, 0.5f});
    tweens.Scale(Owner(), 1.0f, 0.3f)->SetEase(platform::Ease::Linear);
    std::deque<float>& history = _manager->LastRandomOffsets();
    _chosenOffset = 0.0f;
    if (useRandomXOffset) {
        std::vector<float> free;
        for (float offset : RandomOffsets) {
            if (std::find(history.begin(), history.end(), offset) == history.end()) {
                free.push_back(offset);
            }
        }
        // Scales the random number to an index. With -200, -160, 80 and 200 remembered, -120, -80,
        // 120 and 160 are free; 0.6 gives 2.4, so index 2 and a hop of 120. The min below catches
        // a scripted 1.0, which would give index 4.
        const auto index =
            static_cast<std::size_t>(_manager->NextDouble() * static_cast<double>(free.size()));
        _chosenOffset = free[std::min(index, free.size() - 1)];
    }
    // Dropping the oldest entry first keeps the history at four. A drop without a random hop
    // records 0 and takes a slot too.
    if (history.size() >= OffsetHistory) {
        history.pop_front();
    }
    history.push_back(_chosenOffset);
    const platform::Vector3 local = Owner().LocalPosition();
    auto hop = tweens.LocalMoveX(Owner(), local.x + _chosenOffset, 0.5f);
    tweens.LocalMoveY(Owner(), local.y - 125.0f, 0.5f)->SetEase(platform::Ease::OutBounce);
    // Only the sideways tween starts the flight. The fall lasts the same 0.5 s; if it were longer,
    // it would still move the object while the path does.
    hop->OnComplete([this] { PathFlight(); });
}

// Flies along a curve with two control points, worked out from where the object is now. The first
// lies halfway, shifted sideways by up to 1.5 times half the horizontal distance; with no
// horizontal distance there is no shift.
void RandomMoveTo::PathFlight() {
    const platform::Vector3 p = Owner().Position();
    const platform::Vector3 t = _target;
    const float m1 = p.x + (t.x - p.x) / 2.0f;
    const float d = std::abs(m1 - p.x);
    // From x 0 to x 400, m1 and d are 200. A random 0.75 gives r = 0.5 * 1.5 * 200 = 150, so c1.x
    // is 350.
    const float r = static_cast<float>((_manager->NextDouble() * 2.0 - 1.0) * 1.5 * d);
    const platform::Vector3 c1{m1 + r, (p.y + t.y) / 2.0f, (p.z + t.z) / 2.0f};
    const float m2 = c1.x + (t.x - c1.x) / 2.0f;
    // Works out to the smaller of c1.x and t.x. For a target at 400, c1.x 350 gives 375 - 25 =
    // 350, while c1.x 470 gives 435 - 35 = 400.
    const platform::Vector3 c2{m2 - std::abs(t.x - m2), (c1.y + t.y) / 2.0f, (c1.z + t.z) / 2.0f};
    auto flight = _manager->Tweens().BezierPath(Owner(), c1, c2, t, _duration, 10);
    flight->SetDelay(0.6f).SetEase(platform::Ease::InOutCubic);
    flight->OnComplete([this] { ShakeAndEnd(); });
}

void RandomMoveTo::ShakeAndEnd() {
    if (!_shake) {
        End();
        return;
    }
    platform::TweenManager& tweens = _manager->Tweens();
    // Two sequences run side by side: the turn takes twice _shakeDuration, the shrink 0.4 s (grow
    // until 0.1, vanish from 0.2 to 0.4). Only the shrink leads to End.
    auto turn = tweens.MakeSequence();
    auto there = tweens.LocalRotate(Owner(), {0, 0, _shakeRotation}, _shakeDuration);
    there->SetEase(platform::Ease::InOutFlash);
    auto back = tweens.LocalRotate(Owner(), {0, 0, 0}, _shakeDuration);
    back->SetEase(platform::Ease::InOutFlash);
    turn->Append(there).Append(back);
    turn->SetTarget(&Owner(), Owner().AliveToken());
    auto shrink = tweens.MakeSequence();
    auto grow = tweens.Scale(Owner(), {1.6f, 1.6f, 0.0f}, 0.1f);
    auto vanish = tweens.Scale(Owner(), {0.0f, 0.0f, 0.0f}, 0.2f);
    shrink->Insert(0.0f, grow).Insert(0.2f, vanish);
    shrink->SetTarget(&Owner(), Owner().AliveToken());
    shrink->OnComplete([this] { End(); });
}

void RandomMoveTo::End() {
    // Arrival is reported before the object is pooled or destroyed, so the callback still finds it
    // in place.
    if (auto reached = std::exchange(_onTargetReached, {})) {
        reached();
    }
    if (auto* pooling = Owner().GetComponentInChildren<PartParticleSystemPoolingExtension>(true)) {
        pooling->ReturnToPool();
    } else {
        Owner().Graph().Destroy(Owner());
    }
}

CollectEffectComponent& CollectEffectComponent::PrepareEffect(platform::Vector3 position,
                                                              const std::string& iconSprite,
                                                              const std::string& particleTrailMaterial,
                                                              int canvasSortingOrder,
                                                              const std::string& text) {
    // A pooled object comes back inactive and with the values of its last use, so it is switched
    // on and set up again here.
    Owner().SetActive(true);
    if (auto* rect = Owner().GetComponent<platform::RectTransform>()) {
        rect->SetAnchoredPosition({position.x, position.y});
    }
    if (_icon != nullptr) {
        _icon->SetSprite(iconSprite);
        if (auto* canvas = _icon->Owner().GetComponent<platform::Canvas>()) {
            canvas->SetSortingOrder(canvasSortingOrder);
        }
    }
    for (auto* canvas : Owner().GetComponentsInChildren<platform::Canvas>(true)) {
        canvas->SetSortingOrder(canvasSortingOrder);
    }
    for (auto* particles : Owner().GetComponentsInChildren<platform::ParticleSystem>(true)) {
        // Particles draw one step below the icon: order 10 for the canvases gives 9 for them.
        particles->SetSortingOrder(canvasSortingOrder - 1);
    }
    if (auto* label = Owner().GetComponentInChildren<platform::TextLabel>(true)) {
        label->SetText(text);
    }
    // An empty name leaves the trail with the material it already has.
    if (!particleTrailMaterial.empty() && _trailParticle != nullptr) {
        _trailParticle->SetMaterial("Materials/" + particleTrailMaterial);
    }
    return *this;
}

platform::TweenManager* ScaleToEffect::Tweens() {
    // Tweens set from outside win over the manager's. While neither is there, nothing is cached
    // and the next call looks again.
    if (_tweens == nullptr) {
        if (EffectManager* manager = EffectManager::Find(Owner().Graph())) {
            _tweens = &manager->Tweens();
        }
    }
    return _tweens;
}

void ScaleToEffect::Run(float time, platform::Ease easeType) {
    // Jumps to the start value whatever the current scale: a pop-out during a pop-in begins at
    // full size.
    Owner().SetLocalScale({StartScale, StartScale, StartScale});
    platform::TweenManager* tweens = Tweens();
    auto complete = [this] {
        // The callback can lead to a new PopIn or PopOut, which assigns TweenComplete; running a
        // moved-out copy keeps the function being executed alive.
        if (auto done = std::exchange(TweenComplete, {})) {
            done();
        }
    };
    // Without tweens the end state is set and the callback runs before Run returns.
    if (tweens == nullptr) {
        Owner().SetLocalScale({TargetScale, TargetScale, TargetScale});
        complete();
        return;
    }
    tweens->KillAll(Owner());
    auto tween = tweens->Scale(Owner(), TargetScale, time);
    tween->SetEase(easeType);
    tween->OnComplete(complete);
}

void AppearingEffects::Awake() {
    _canvasGroup = Owner().GetComponent<platform::CanvasGroup>();
    CountDown(_timeLeft);
}

void AppearingEffects::CountDown(float seconds) {
    // Only a running time limit needs the frame: a park's shown pins cost nothing while they stay.
    _timeLeft = seconds;
    // Negative means no limit. A limit of 0 still needs one frame, in which OnUpdate closes the
    // element.
    SetUpdating(seconds >= 0.0f);
}

void AppearingEffects::PopIn(bool animate) {
    if (_canvasGroup != nullptr) {
        _canvasGroup->SetInteractable(true);
        _canvasGroup->SetBlocksRaycasts(true);
    }
    // Drops the end of a pop-out still under way, which would otherwise hide or destroy the
    // element just shown.
    TweenComplete = {};
    _isClosing = false;
    StartScale = 0.0f;
    TargetScale = 1.0f;
    if (animate) {
        Run(PopInTime, platform::Ease::OutBounce);
    } else {
        Owner().SetLocalScale(platform::Vector3::One());
    }
    Owner().SetActive(true);
    // The limit counts from the start of the pop-in: with a limit of 3 and PopInTime 1, about 2 s
    // remain at full size.
    CountDown(AppeareanceTimeLimit);
}

void AppearingEffects::OnUpdate(float dt) {
    if (_timeLeft < 0.0f || AppeareanceTimeLimit == -1.0f) {
        return;
    }
    _timeLeft -= dt;
    if (_timeLeft <= 0.0f) {
        CountDown(-1.0f);
        PopOut(DestroyAfterwards, true);
    }
}

void AppearingEffects::PopOut(bool destroyAfterwards, bool animate) {
    // Input goes off before the animation, so a closing element no longer reacts to clicks.
    if (_canvasGroup != nullptr) {
        _canvasGroup->SetInteractable(false);
        _canvasGroup->SetBlocksRaycasts(false);
    }
    _isClosing = true;
    StartScale = 1.0f;
    TargetScale = 0.0f;
    CountDown(-1.0f);
    if (!animate) {
        Disappear(destroyAfterwards);
        return;
    }
    // Has to be set before Run, which calls it immediately when there are no tweens.
    TweenComplete = [this, destroyAfterwards] { Disappear(destroyAfterwards); };
    Run(PopOutTime, platform::Ease::InBounce);
}

// Leaves the scale as it is and the canvas group switched off; PopIn sets both again.
void AppearingEffects::CancelPopOut() {
    if (!_isClosing) {
        return;
    }
    _isClosing = false;
    TweenComplete = {};
    if (platform::TweenManager* tweens = Tweens()) {
        tweens->KillAll(Owner());
    }
}

void AppearingEffects::Disappear(bool destroy) {
    // Cleared before the delegate is called, so the delegate sees a finished close and may pop the
    // element in again.
    _isClosing = false;
    if (destroy) {
        Owner().Graph().Destroy(Owner());
    } else {
        Owner().SetActive(false);
    }
    if (DisappearedDelegate) {
        DisappearedDelegate(*this);
    }
}

// Icons built here have no particle system and no trail: PrepareEffect skips the material, Fly
// adds no pooling component, and RandomMoveTo::End destroys them.
void RegisterCollectEffectTemplate(platform::SceneGraph& graph) {
    graph.RegisterTemplate("CollectEffect", [](platform::SceneObject& icon) {
        icon.AddComponent<platform::RectTransform>();
        auto& component = icon.AddComponent<CollectEffectComponent>();
        component._icon = &icon.Graph().CreateObject("Icon", &icon).AddComponent<platform::Image>();
        icon.Graph().CreateObject("Amount", &icon).AddComponent<platform::TextLabel>();
    });
}

} // namespace mirelon::presentation
