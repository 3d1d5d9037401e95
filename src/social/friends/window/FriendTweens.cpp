/*
 * Moves the friend views' slots and icons with shake, punch and ease tweens. Motions that start at
 * once first stop the object's running tweens, so repeated calls replace each other instead of
 * adding up.
 */
#include "social/friends/window/FriendTweens.h"

#include "platform/scene/Quaternion.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace mirelon::social {

namespace {

// The tweens are stopped before the pose is set, since a running one would overwrite scale and
// rotation again.
void PutStraight(platform::TweenManager& tweens, platform::SceneObject& object) {
    tweens.KillAll(object);
    object.SetLocalScale(platform::Vector3::One());
    object.SetLocalRotation(platform::Quaternion::Identity());
}

} // namespace

void StartCallingLoops(platform::TweenManager& tweens, platform::SceneObject& object, float shakeAngle,
                       platform::Vector3 punch) {
    PutStraight(tweens, object);
    // A loop count of -1 repeats without end, so these two run until something such as
    // EaseBackStraight kills the object's tweens.
    tweens.ShakeRotation(object, 1.0f, {0.0f, 0.0f, shakeAngle}, 10, 90.0f, true)->SetLoops(-1);
    tweens.PunchScale(object, 1.0f, punch, 2, 0.0f)->SetLoops(-1);
}

void EaseBackStraight(platform::TweenManager& tweens, platform::SceneObject& object) {
    tweens.KillAll(object);
    tweens.Scale(object, 1.0f, 0.1f);
    tweens.LocalRotate(object, {}, 0.1f);
}

void Wobble(platform::TweenManager& tweens, platform::SceneObject& object) {
    PutStraight(tweens, object);
    tweens.ShakeRotation(object, 0.5f, {0.0f, 0.0f, 3.0f}, 10, 90.0f, true);
    tweens.PunchScale(object, 0.5f, {0.04f, 0.09f, 0.1f}, 2, 0.0f);
}

platform::Routine EaseBackStraightAfter(platform::TweenManager& tweens, platform::SceneObject& object,
                                        float seconds) {
    // The reference is taken before the wait, because afterwards the object parameter may refer to
    // something destroyed. The tween manager has no such check and must outlive the routine.
    const platform::SceneRef<platform::SceneObject> ref = object.Ref();
    co_await platform::WaitSeconds(seconds);
    if (platform::SceneObject* alive = ref.Get()) {
        tweens.Scale(*alive, 1.0f, 0.1f);
        tweens.LocalRotate(*alive, {}, 0.1f);
    }
}

} // namespace mirelon::social
