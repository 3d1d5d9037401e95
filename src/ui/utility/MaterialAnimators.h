#pragma once

#include "platform/assets/Asset.h"
#include "platform/assets/HtmlColor.h"
#include "platform/core/Event.h"
#include "platform/json/EnumNames.h"
#include "platform/scene/Component.h"
#include "platform/scene/Vector3.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::packages::materialanimations {

enum class AnimationType { Loop = 0, Ping = 1, Once = 2 };

// A curve set in a template: keys in ascending time, linear between them, flat beyond the ends.
struct AnimationCurve {
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        template <class V> void Visit(V& v) {
            v("time", time);
            v("value", value);
        }
    };
    std::vector<Key> keys{{0.0f, 0.0f}, {1.0f, 1.0f}};

    // 0 without keys.
    float Evaluate(float t) const;
    template <class V> void Visit(V& v) { v("keys", keys); }
};

// Drives a sample value along its curve over time, looping, ping-ponging or once.
class BaseAnimator : public mirelon::platform::Component {
public:
    AnimationCurve Curve;
    float Duration = 1.0f;
    std::string Value; // the material property animated
    bool StartRandom = false;
    AnimationType TypeOfAnimation = AnimationType::Loop;
    float CurrentTimer = 0.0f;
    bool AnimationFinished = false;
    bool PlayInverse = false;
    mirelon::platform::Event<> EventAnimationFinished;
    // A number in [0, 1) for StartRandom; replaceable so that tests can fix it.
    std::function<float()> Random;

    void Reset() {
        AnimationFinished = false;
        CurrentTimer = 0.0f;
    }
    // The curve at the timer's normalised time (the argument is not used). Throws
    // std::out_of_range for an animation type that is none of the three.
    virtual float GetSample(float time);
    virtual void Sample(float sample) = 0;

    void Awake() override;
    void OnUpdate(float dt) override;

    template <class V> void Visit(V& v) {
        v("curve", Curve);
        v("duration", Duration);
        v("value", Value);
        v("startRandom", StartRandom);
        v("typeOfAnimation", TypeOfAnimation);
        v("playInverse", PlayInverse);
    }
};

// Animates a property of a material: the one assigned, else its own copy of the renderer's.
class MaterialAnimator : public BaseAnimator {
public:
    std::shared_ptr<mirelon::platform::Material> TheMaterial;
    bool UsesSharedMaterial = true;
    std::uint32_t ValueHash = 0;

    // Throws std::runtime_error when no material is assigned and the object has no renderer.
    void Awake() override;
    void OnDestroy() override;

    template <class V> void Visit(V& v) {
        BaseAnimator::Visit(v);
        v("usesSharedMaterial", UsesSharedMaterial);
    }
};

class MaterialColorAnimator final : public MaterialAnimator {
public:
    mirelon::platform::HtmlColor StartValue{0, 0, 0, 1};
    mirelon::platform::HtmlColor EndValue{1, 1, 1, 1};

    // The sample is clamped to 0..1.
    void Sample(float sample) override;

    template <class V> void Visit(V& v) {
        MaterialAnimator::Visit(v);
        v("startValue", StartValue);
        v("endValue", EndValue);
    }
};

class MaterialFloatAnimator final : public MaterialAnimator {
public:
    float StartValue = 0.0f;
    float EndValue = 1.0f;

    // The sample is not clamped: a curve may overshoot.
    void Sample(float sample) override;
    // A shared material is put back to its start value.
    void OnDestroy() override;

    template <class V> void Visit(V& v) {
        MaterialAnimator::Visit(v);
        v("startValue", StartValue);
        v("endValue", EndValue);
    }
};

// Scrolls a texture: the main texture's offset, or the vector property named by Value.
class MaterialTextureOffset final : public MaterialAnimator {
public:
    mirelon::platform::Vector2 Speed;

    void Awake() override;
    void Sample(float sample) override;

    template <class V> void Visit(V& v) {
        MaterialAnimator::Visit(v);
        v("speed", Speed);
    }

private:
    bool _useCustomProperty = false;
};

} // namespace corvane::packages::materialanimations

template <> struct mirelon::platform::json::EnumNames<corvane::packages::materialanimations::AnimationType> {
    using E = corvane::packages::materialanimations::AnimationType;
    static constexpr EnumMember<E> Members[] = {{E::Loop, "Loop"}, {E::Ping, "Ping"}, {E::Once, "Once"}};
};
