/*
 * Builds tweens for scene objects and plain numbers and drives them from the frame loop. A factory
 * wraps the object's getter and setter in a tween, ties it to the object's alive token and puts it
 * in one shared list; the frame update then advances the list and afterwards drops what has ended.
 * The getters and setters hold plain references to the object, so the token has to be set before
 * the tween first runs. Tweens placed in a sequence stay in the list but are advanced by the
 * sequence alone. Completion and update callbacks may add or kill tweens during a pass, which is
 * why the list is walked by index and shrinks only at the end of an update.
 */
#include "platform/tween/TweenManager.h"

#include "platform/core/Log.h"
#include "platform/loop/GuardedCall.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace mirelon::platform {
namespace {

// The blend of the plain value tweens and of the path and key segments below; t is not clamped
// here, so callers pass it within 0..1.
template <class T> T LerpValue(const T& a, const T& b, float t) {
    return a + (b - a) * t;
}

// Rotation through quaternions: the shortest way, or through every degree of the Euler change;
// of the local rotation or of the world one.
class RotationTween final : public Tween {
public:
    // The end is kept both as angles and as a quaternion, because a quaternion cannot tell a turn
    // of 720 degrees from no turn at all.
    RotationTween(SceneObject& object, Vector3 endEuler, float duration, RotateMode mode, bool world)
        : Tween(duration), _object(object), _endEuler(endEuler),
          _end(Quaternion::Euler(endEuler.x, endEuler.y, endEuler.z)), _mode(mode), _world(world) {}

protected:
    // Both forms of the start are taken from the same reading, since the two rotate modes
    // interpolate different ones.
    void Begin() override {
        _start = _world ? _object.Rotation() : _object.LocalRotation();
        _startEuler = _start.EulerAngles();
    }
    void Apply(float eased) override {
        Quaternion rotation = Quaternion::Slerp(_start, _end, eased);
        // Here the angles themselves are blended: from y = 0 to y = 720, an eased 0.25 gives y =
        // 180, where the Slerp result would not have turned.
        if (_mode == RotateMode::FastBeyond360) {
            const Vector3 e = LerpValue(_startEuler, _endEuler, eased);
            rotation = Quaternion::Euler(e.x, e.y, e.z);
        }
        if (_world) {
            _object.SetRotation(rotation);
        } else {
            _object.SetLocalRotation(rotation);
        }
    }
    // Moves both forms on by one loop: angles from 0 to 90 become 90 to 180, and step, the
    // rotation that takes the start to the end, is applied once more to the end. The change and
    // the step must be computed before the old start and end are overwritten.
    void Increment() override {
        const Vector3 change = _endEuler - _startEuler;
        const Quaternion step = _end * _start.Inverse();
        _startEuler = _endEuler;
        _endEuler = _endEuler + change;
        _start = _end;
        _end = step * _end;
    }

private:
    SceneObject& _object; // the tween dies with the object (target watch)
    Vector3 _endEuler;
    Vector3 _startEuler;
    Quaternion _end;
    Quaternion _start;
    RotateMode _mode;
    bool _world;
};

// The four weights add up to 1 for every t; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125. At
// 0 and 1 the result is p0 and p1, while c1 and c2 only pull the curve towards them.
Vector3 CubicBezier(Vector3 p0, Vector3 c1, Vector3 c2, Vector3 p1, float t) {
    const float u = 1.0f - t;
    return p0 * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + p1 * (t * t * t);
}

float Distance(Vector3 a, Vector3 b) {
    const Vector3 d = b - a;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Moves an object along a Bezier curve by distance rather than by curve parameter: the curve is
// cut into straight pieces, and the eased progress is the share of their total length covered.
// Stepping the parameter directly would make the speed vary with the spacing of the control
// points.
class BezierPathTween final : public Tween {
public:
    // At least one piece, because Begin() divides by the resolution and At() needs two points.
    BezierPathTween(SceneObject& object, Vector3 c1, Vector3 c2, Vector3 end, float duration, int resolution)
        : Tween(duration), _object(object), _c1(c1), _c2(c2), _end(end),
          _resolution(std::max(resolution, 1)) {}

protected:
    // The curve starts from the object's world position at this moment, so the control points and
    // the end are world positions too. It fills resolution + 1 points, with _lengths running
    // parallel to them from 0 and never decreasing, which the binary search in At() relies on.
    void Begin() override {
        const Vector3 start = _object.Position();
        _points.clear();
        _lengths.clear();
        float length = 0.0f;
        for (int i = 0; i <= _resolution; ++i) {
            const Vector3 p = CubicBezier(start, _c1, _c2, _end, static_cast<float>(i) / _resolution);
            if (!_points.empty()) {
                length += Distance(_points.back(), p);
            }
            _points.push_back(p);
            _lengths.push_back(length);
        }
    }
    void Apply(float eased) override { _object.SetPosition(At(eased)); }

private:
    // Finds the piece that holds the wanted distance and blends inside it. With lengths 0, 2 and
    // 5, an eased 0.5 wants 2.5; the search stops at index 2, and f = (2.5 - 2) / 3 puts the
    // result a sixth of the way from point 1 to point 2.
    Vector3 At(float eased) const {
        const float total = _lengths.back();
        // A path without length has nothing to divide by or search, so it stays on its first point
        // until the progress reaches 1.
        if (total <= 0.0f || eased <= 0.0f) {
            return eased >= 1.0f ? _points.back() : _points.front();
        }
        const float wanted = std::min(eased, 1.0f) * total;
        const auto it = std::lower_bound(_lengths.begin(), _lengths.end(), wanted);
        // An index of at least 1 keeps the i - 1 lookups inside the vectors; the upper end holds
        // because the wanted distance is capped at the total.
        const auto i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - _lengths.begin(), 1));
        const float span = _lengths[i] - _lengths[i - 1];
        const float f = span > 0.0f ? (wanted - _lengths[i - 1]) / span : 1.0f;
        return LerpValue(_points[i - 1], _points[i], f);
    }

    SceneObject& _object; // the tween dies with the object (target watch)
    Vector3 _c1;
    Vector3 _c2;
    Vector3 _end;
    int _resolution;
    std::vector<Vector3> _points;
    std::vector<float> _lengths; // along the polyline up to each point
};

// Keys at equal steps of the duration, vibrato a second (at least two): the first and the last
// on the start value, the inner ones at an offset from it; the value moves straight between keys.
// The shakes and punches of the scale and the rotation.
class KeyedOffsetTween final : public Tween {
public:
    using Offset = std::function<Vector3(int key, int keys)>;

    // A vibrato of 10 over 0.5 seconds gives 5 keys. Negative vibrato or duration counts as 0, and
    // the minimum of two leaves one inner key, so there is still a swing.
    KeyedOffsetTween(std::function<Vector3()> get, std::function<void(Vector3)> set, float duration,
                     int vibrato, Offset offset)
        : Tween(duration), _get(std::move(get)), _set(std::move(set)), _offset(std::move(offset)),
          _keys(std::max(2, static_cast<int>(std::lround(static_cast<double>(std::max(vibrato, 0)) *
                                                         std::max(duration, 0.0f))))) {
        // The keys are spaced evenly in time, which the default easing would distort.
        SetEase(Ease::Linear);
    }

protected:
    void Begin() override { _start = _get(); }
    void Apply(float eased) override {
        // With 5 keys, an eased 0.5 gives at = 2.5: halfway between keys 2 and 3. At 1 the key is
        // held at 4 with t = 1, so the value lands on key 5 instead of running past the last one.
        const float at = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(_keys);
        const int key = std::min(static_cast<int>(at), _keys - 1);
        const float t = at - static_cast<float>(key);
        _set(_start + LerpValue(OffsetAt(key), OffsetAt(key + 1), t));
    }

private:
    // The zero offset at both ends brings the value back to its start; the offset function is
    // called for inner keys only, from 1 to _keys - 1.
    Vector3 OffsetAt(int key) const { return key <= 0 || key >= _keys ? Vector3{} : _offset(key, _keys); }

    std::function<Vector3()> _get;
    std::function<void(Vector3)> _set;
    Offset _offset;
    int _keys;
    Vector3 _start;
};

// A shake: the inner keys at the strength with alternating sign, shrinking towards the end with
// fadeOut.
KeyedOffsetTween::Offset ShakeOffset(Vector3 strength, bool fadeOut, float randomness = 0.0f) {
    // With 5 keys and fadeOut, keys 1 to 4 get the factors 0.8, -0.6, 0.4 and -0.2 before any
    // randomness.
    return [strength, fadeOut, randomness](int key, int keys) {
        const float sign = key % 2 == 1 ? 1.0f : -1.0f;
        const float fade = fadeOut ? 1.0f - static_cast<float>(key) / static_cast<float>(keys) : 1.0f;
        // Randomness (degrees) turns a key away from the strength's direction, which leaves the
        // cosine of the turn along it; each key's turn comes from the key alone, so runs repeat.
        const float share = static_cast<float>((key * 7919) % 201 - 100) / 100.0f;
        // The share lies in -1..1, and for key 1 it is -0.2, so a randomness of 90 turns that key
        // by -18 degrees and keeps about 0.95 of its strength. A turn beyond 90 degrees makes the
        // cosine negative and swings the key the other way.
        const float turn = std::clamp(randomness, 0.0f, 180.0f) * share * 3.14159265f / 180.0f;
        return strength * (sign * fade * std::cos(turn));
    };
}

// A punch: out by the punch at the first inner key, then back past the start by elasticity of
// it, each swing smaller than the one before.
KeyedOffsetTween::Offset PunchOffset(Vector3 punch, float elasticity) {
    // With 5 keys and an elasticity of 0.5, keys 1 to 4 get 1, -0.4, 0.6 and -0.2 of the punch. An
    // elasticity of 0 makes the even keys return just to the start.
    return [punch, elasticity](int key, int keys) {
        const float fade = 1.0f - static_cast<float>(key - 1) / static_cast<float>(keys);
        return key % 2 == 1 ? punch * fade : punch * (-std::clamp(elasticity, 0.0f, 1.0f) * fade);
    };
}

// This accessor and the three after it capture the object by reference, so a tween built from them
// must also be given the object's alive token.
std::function<Vector3()> LocalScaleOf(SceneObject& object) {
    return [&object] { return object.LocalScale(); };
}
std::function<void(Vector3)> SetLocalScaleOf(SceneObject& object) {
    return [&object](Vector3 scale) { object.SetLocalScale(scale); };
}
std::function<Vector3()> LocalEulerOf(SceneObject& object) {
    return [&object] { return object.LocalRotation().EulerAngles(); };
}
std::function<void(Vector3)> SetLocalEulerOf(SceneObject& object) {
    return
        [&object](Vector3 euler) { object.SetLocalRotation(Quaternion::Euler(euler.x, euler.y, euler.z)); };
}

} // namespace

// The step comes from the loop's DeltaTime(); the value passed to the callback is ignored.
TweenManager::TweenManager(IFrameLoop& loop) : _loop(loop) {
    _update = loop.OnUpdate([this](float) { Update(_loop.DeltaTime()); });
}

TweenManager::~TweenManager() = default;

// Shared path of the value tweens. With a target, Advance() checks the alive token before it
// touches the getter or setter, so their references are not used after the object is gone. With a
// null target nothing is watched, and the accessors must own what they use.
template <class T>
std::shared_ptr<ValueTween<T>> TweenManager::Make(std::function<T()> get, std::function<void(const T&)> set,
                                                  T end, float duration, SceneObject* target) {
    auto tween =
        std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration, &LerpValue<T>);
    if (target) {
        tween->SetTarget(target, target->AliveToken());
    }
    Add(tween);
    return tween;
}

// The target is the scene object that owns the rect, so KillAll() finds this tween by that
// object's address and not by the rect's.
std::shared_ptr<TweenManager::Vector2Tween> TweenManager::AnchorPos(RectTransform& rect, Vector2 end,
                                                                    float duration) {
    return Make<Vector2>([&rect] { return rect.AnchoredPosition(); },
                         [&rect](const Vector2& v) { rect.SetAnchoredPosition(v); }, end, duration,
                         &rect.Owner());
}

std::shared_ptr<TweenManager::Vector3Tween> TweenManager::Move(SceneObject& object, Vector3 end,
                                                               float duration) {
    return Make<Vector3>([&object] { return object.Position(); },
                         [&object](const Vector3& v) { object.SetPosition(v); }, end, duration, &object);
}

std::shared_ptr<TweenManager::Vector3Tween> TweenManager::LocalMove(SceneObject& object, Vector3 end,
                                                                    float duration) {
    return Make<Vector3>([&object] { return object.LocalPosition(); },
                         [&object](const Vector3& v) { object.SetLocalPosition(v); }, end, duration, &object);
}

std::shared_ptr<TweenManager::FloatTween>
TweenManager::LocalMoveAxis(SceneObject& object, float Vector3::*axis, float end, float duration) {
    return Make<float>([&object, axis] { return object.LocalPosition().*axis; },
                       [&object, axis](const float& value) {
                           // The position is read afresh at each step and one component replaced,
                           // so tweens on different axes of the same object can run together
                           // without undoing each other.
                           Vector3 p = object.LocalPosition();
                           p.*axis = value;
                           object.SetLocalPosition(p);
                       },
                       end, duration, &object);
}

std::shared_ptr<TweenManager::FloatTween> TweenManager::LocalMoveX(SceneObject& object, float end,
                                                                   float duration) {
    return LocalMoveAxis(object, &Vector3::x, end, duration);
}

std::shared_ptr<TweenManager::FloatTween> TweenManager::LocalMoveY(SceneObject& object, float end,
                                                                   float duration) {
    return LocalMoveAxis(object, &Vector3::y, end, duration);
}

std::shared_ptr<TweenManager::FloatTween> TweenManager::LocalMoveZ(SceneObject& object, float end,
                                                                   float duration) {
    return LocalMoveAxis(object, &Vector3::z, end, duration);
}

// The start is not passed in: it is read when the tween begins, after any delay, so the object may
// still move until then.
std::shared_ptr<Tween> TweenManager::BezierPath(SceneObject& object, Vector3 c1, Vector3 c2, Vector3 end,
                                                float duration, int resolution) {
    auto tween = std::make_shared<BezierPathTween>(object, c1, c2, end, duration, resolution);
    tween->SetTarget(&object, object.AliveToken());
    Add(tween);
    return tween;
}

std::shared_ptr<TweenManager::Vector3Tween> TweenManager::Scale(SceneObject& object, Vector3 end,
                                                                float duration) {
    return Make<Vector3>([&object] { return object.LocalScale(); },
                         [&object](const Vector3& v) { object.SetLocalScale(v); }, end, duration, &object);
}

std::shared_ptr<Tween> TweenManager::ShakeScale(SceneObject& object, float duration, Vector3 strength,
                                                int vibrato, bool fadeOut) {
    // The tween dies with the object (target watch), so the accessors may hold it.
    auto tween = std::make_shared<KeyedOffsetTween>(LocalScaleOf(object), SetLocalScaleOf(object), duration,
                                                    vibrato, ShakeOffset(strength, fadeOut));
    tween->SetTarget(&object, object.AliveToken());
    Add(tween);
    return tween;
}

// The strength is added to the local Euler angles read at the start, axis by axis, and the sum is
// turned back into a rotation at each step.
std::shared_ptr<Tween> TweenManager::ShakeRotation(SceneObject& object, float duration, Vector3 strength,
                                                   int vibrato, float randomness, bool fadeOut) {
    auto tween = std::make_shared<KeyedOffsetTween>(LocalEulerOf(object), SetLocalEulerOf(object), duration,
                                                    vibrato, ShakeOffset(strength, fadeOut, randomness));
    tween->SetTarget(&object, object.AliveToken());
    Add(tween);
    return tween;
}

std::shared_ptr<Tween> TweenManager::PunchScale(SceneObject& object, float duration, Vector3 punch,
                                                int vibrato, float elasticity) {
    auto tween = std::make_shared<KeyedOffsetTween>(LocalScaleOf(object), SetLocalScaleOf(object), duration,
                                                    vibrato, PunchOffset(punch, elasticity));
    tween->SetTarget(&object, object.AliveToken());
    Add(tween);
    return tween;
}

std::shared_ptr<TweenManager::FloatTween> TweenManager::ScaleY(SceneObject& object, float end,
                                                               float duration) {
    return Make<float>([&object] { return object.LocalScale().y; },
                       [&object](const float& y) {
                           // As with the single-axis moves, x and z are re-read so that other
                           // changes to them survive.
                           Vector3 s = object.LocalScale();
                           s.y = y;
                           object.SetLocalScale(s);
                       },
                       end, duration, &object);
}

std::shared_ptr<Tween> TweenManager::LocalRotate(SceneObject& object, Vector3 endEuler, float duration,
                                                 RotateMode mode) {
    auto tween = std::make_shared<RotationTween>(object, endEuler, duration, mode, false);
    tween->SetTarget(&object, object.AliveToken());
    Add(tween);
    return tween;
}

std::shared_ptr<Tween> TweenManager::Rotate(SceneObject& object, Vector3 endEuler, float duration,
                                            RotateMode mode) {
    auto tween = std::make_shared<RotationTween>(object, endEuler, duration, mode, true);
    tween->SetTarget(&object, object.AliveToken());
    Add(tween);
    return tween;
}

std::shared_ptr<TweenManager::FloatTween> TweenManager::Float(float from, float to, float duration,
                                                              std::function<void(float)> onUpdate) {
    // Both closures share ownership of the number, so it lives as long as the tween does. The
    // getter reads it when the tween begins, which makes from the start value, and the setter
    // keeps it current for a later change of the end value.
    auto value = std::make_shared<float>(from);
    return Make<float>([value] { return *value; },
                       [value, onUpdate = std::move(onUpdate)](const float& v) {
                           *value = v;
                           if (onUpdate) {
                               onUpdate(v);
                           }
                       },
                       to, duration, nullptr);
}

// The sequence joins the list like any other tween and gets its frame time there; it has no target
// until one is set.
std::shared_ptr<Sequence> TweenManager::MakeSequence() {
    auto sequence = std::make_shared<Sequence>();
    Add(sequence);
    return sequence;
}

// Null is ignored, and so is a tween already in the list, which would otherwise be advanced twice
// a frame.
void TweenManager::Add(const std::shared_ptr<Tween>& tween) {
    if (tween && std::find(_tweens.begin(), _tweens.end(), tween) == _tweens.end()) {
        _tweens.push_back(tween);
    }
}

// Tweens are only marked as ended here and leave the list in Update(), so a callback may call this
// in the middle of an update pass without shifting its indices. The size is read again each turn,
// so a tween that a completion callback adds for the same target is killed too. A null target
// matches the tweens that have none, such as those from Float().
int TweenManager::KillAll(const void* target, bool complete) {
    int killed = 0;
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        auto tween = _tweens[i]; // a completion callback may add tweens
        if (tween->IsActive() && tween->Target() == target) {
            tween->Kill(complete);
            ++killed;
        }
    }
    return killed;
}

// Slots are left out because their sequence is counted in their place.
std::size_t TweenManager::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(
        _tweens.begin(), _tweens.end(), [](const auto& t) { return t->IsActive() && !t->InSequence(); }));
}

void TweenManager::Update(float dt) {
    // Tweens added during the pass start in the next frame; ones put into a sequence are run by it.
    const std::size_t count = _tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy of the pointer, because a callback that adds a tween can reallocate the list
        // during the call.
        auto tween = _tweens[i];
        if (tween->InSequence()) {
            continue;
        }
        GuardedCall("tween", [&] { tween->Advance(dt); });
    }
    // A finished slot leaves the list here as well, but its sequence holds its own pointer and can
    // still re-arm it for the next loop.
    std::erase_if(_tweens, [](const auto& t) { return !t->IsActive(); });
}

} // namespace mirelon::platform
