#pragma once

#include "platform/loop/Routine.h"
#include "platform/scene/Vector3.h"

namespace mirelon::platform {
class SceneObject;
class TweenManager;
} // namespace mirelon::platform

namespace mirelon::social {

// The friend views' motions: a chest or an icon calling for a tap shakes and punches without end;
// a tapped slot or item wobbles once.

// Stops the object's tweens, puts it straight and starts the endless shake about z by the angle
// (1 s, vibrato 10, randomness 90, fading) and the endless scale punch (1 s, vibrato 2, no
// elasticity).
void StartCallingLoops(platform::TweenManager& tweens, platform::SceneObject& object, float shakeAngle,
                       platform::Vector3 punch);
// Stops the object's tweens and puts it straight again in 0.1 s.
void EaseBackStraight(platform::TweenManager& tweens, platform::SceneObject& object);
// Stops the object's tweens, puts it straight and wobbles it once for 0.5 s.
void Wobble(platform::TweenManager& tweens, platform::SceneObject& object);
// Waits the seconds, then eases the object back straight (while it lives).
platform::Routine EaseBackStraightAfter(platform::TweenManager& tweens, platform::SceneObject& object,
                                        float seconds);

} // namespace mirelon::social
