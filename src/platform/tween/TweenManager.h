#pragma once

#include "platform/core/Subscription.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/Vector3.h"
#include "platform/tween/Tween.h"

#include <functional>
#include <memory>
#include <vector>

namespace mirelon::platform {

class IFrameLoop;
class RectTransform;
class SceneObject;

enum class RotateMode {
    Fast,          // the shortest way to the end rotation
    FastBeyond360, // the whole angle given, also beyond a full turn
};

// Runs every tween once a frame among the per-frame callbacks, in game time. The object tweens
// target their scene object: KillAll(object) stops them, and so does the object's destruction.
class TweenManager {
public:
    explicit TweenManager(IFrameLoop& loop);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    using FloatTween = ValueTween<float>;
    using Vector2Tween = ValueTween<Vector2>;
    using Vector3Tween = ValueTween<Vector3>;

    std::shared_ptr<Vector2Tween> AnchorPos(RectTransform& rect, Vector2 end, float duration);
    std::shared_ptr<Vector3Tween> Move(SceneObject& object, Vector3 end, float duration);
    std::shared_ptr<Vector3Tween> LocalMove(SceneObject& object, Vector3 end, float duration);
    std::shared_ptr<FloatTween> LocalMoveX(SceneObject& object, float end, float duration);
    std::shared_ptr<FloatTween> LocalMoveY(SceneObject& object, float end, float duration);
    std::shared_ptr<FloatTween> LocalMoveZ(SceneObject& object, float end, float duration);
    // The world position along the cubic Bezier curve from where the object is when the tween
    // starts to end, bent by the control points c1 and c2. The curve is sampled at resolution
    // points and travelled at an even speed along them, so the easing alone sets the pace.
    std::shared_ptr<Tween> BezierPath(SceneObject& object, Vector3 c1, Vector3 c2, Vector3 end,
                                      float duration, int resolution = 10);
    std::shared_ptr<Vector3Tween> Scale(SceneObject& object, Vector3 end, float duration);
    std::shared_ptr<Vector3Tween> Scale(SceneObject& object, float end, float duration) {
        return Scale(object, Vector3{end, end, end}, duration);
    }
    std::shared_ptr<FloatTween> ScaleY(SceneObject& object, float end, float duration);
    // Shakes the local scale about the scale it has when the tween starts: vibrato shakes a
    // second, each strength per axis away from it, alternately outwards and inwards and, with
    // fadeOut, smaller each time; the shake ends on the start scale. Linear time.
    std::shared_ptr<Tween> ShakeScale(SceneObject& object, float duration, Vector3 strength, int vibrato,
                                      bool fadeOut = true);
    // The same shake of the local rotation's Euler angles (degrees); randomness (degrees, 0 to 180)
    // turns the keys away from the strength's direction, by the same amounts in every run.
    std::shared_ptr<Tween> ShakeRotation(SceneObject& object, float duration, Vector3 strength, int vibrato,
                                         float randomness = 0.0f, bool fadeOut = true);
    // Punches the local scale out by punch and lets it swing back to the start: vibrato swings a
    // second, each smaller, going back past the start by elasticity (0 to 1) of the swing.
    std::shared_ptr<Tween> PunchScale(SceneObject& object, float duration, Vector3 punch, int vibrato,
                                      float elasticity);
    // Local rotation to the Euler angles in degrees. Fast takes the shortest way; FastBeyond360
    // turns by the whole difference of the angles (and an incremental loop keeps turning).
    std::shared_ptr<Tween> LocalRotate(SceneObject& object, Vector3 endEuler, float duration,
                                       RotateMode mode = RotateMode::Fast);
    // The same for the world rotation: the object ends turned so whatever its parents do.
    std::shared_ptr<Tween> Rotate(SceneObject& object, Vector3 endEuler, float duration,
                                  RotateMode mode = RotateMode::Fast);
    // A plain value: onUpdate receives each new value.
    std::shared_ptr<FloatTween> Float(float from, float to, float duration,
                                      std::function<void(float)> onUpdate);
    std::shared_ptr<Sequence> MakeSequence();

    // Kills every tween whose target is target; with completion they jump to their ends.
    int KillAll(const void* target, bool complete = false);
    int KillAll(const SceneObject& object, bool complete = false) {
        return KillAll(static_cast<const void*>(&object), complete);
    }
    // Running (not yet ended) tweens, sequences counting once.
    std::size_t ActiveCount() const;

    // Starts running a tween made elsewhere.
    void Add(const std::shared_ptr<Tween>& tween);
    // What the frame callback runs.
    void Update(float dt);

private:
    std::shared_ptr<FloatTween> LocalMoveAxis(SceneObject& object, float Vector3::*axis, float end,
                                              float duration);
    template <class T>
    std::shared_ptr<ValueTween<T>> Make(std::function<T()> get, std::function<void(const T&)> set, T end,
                                        float duration, SceneObject* target);

    IFrameLoop& _loop;
    std::vector<std::shared_ptr<Tween>> _tweens;
    Subscription _update;
};

} // namespace mirelon::platform
