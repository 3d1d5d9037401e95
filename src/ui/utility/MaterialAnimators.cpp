/*
 * Turns elapsed time into a sample and writes that sample to a material property. Each update
 * normalises the timer, sends it through the curve, passes the result to the virtual Sample and
 * only then advances the timer. Awake must have run first, because it resolves the property id and
 * the material that the Sample overrides write to. UsesSharedMaterial decides at the end whether
 * the material is destroyed with the animator.
 */
#include "ui/utility/MaterialAnimators.h"

#include "platform/crypto/Crypto.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace corvane::packages::materialanimations {

namespace platform = mirelon::platform;

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) {
        return 0.0f;
    }
    if (t <= keys.front().time) {
        return keys.front().value;
    }
    // Finds the first key at or after t and interpolates from the key before it: with keys (0, 0)
    // and (1, 1), t = 0.25 gives 0.25. Two keys at one time make a jump, where the earlier value
    // holds at exactly that time.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (t <= b.time) {
            const float span = b.time - a.time;
            return span > 0.0f ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
        }
    }
    return keys.back().value;
}

float BaseAnimator::GetSample(float /*time*/) {
    // Keeps a zero duration out of the divisions and fmod below; the curve is not consulted then.
    if (Duration == 0.0f) {
        return 0.0f;
    }
    float n = 0.0f;
    switch (TypeOfAnimation) {
    case AnimationType::Loop:
        CurrentTimer = std::fmod(CurrentTimer, Duration);
        n = CurrentTimer / Duration;
        break;
    case AnimationType::Ping:
        // A full cycle is there and back. With Duration 2 and the timer at 3, the remainder is 3
        // and n = 1 - (3 - 2) / 2 = 0.5, on the way back.
        CurrentTimer = std::fmod(CurrentTimer, 2.0f * Duration);
        n = CurrentTimer < Duration ? CurrentTimer / Duration : 1.0f - (CurrentTimer - Duration) / Duration;
        break;
    case AnimationType::Once:
        n = std::clamp(CurrentTimer / Duration, 0.0f, 1.0f);
        break;
    default:
        throw std::out_of_range("TypeOfAnimation " + std::to_string(static_cast<int>(TypeOfAnimation)) +
                                " is no animation type");
    }
    return Curve.Evaluate(PlayInverse ? 1.0f - n : n);
}

void BaseAnimator::Awake() {
    if (StartRandom) {
        // The shift leaves 24 bits, which a float holds exactly, so dividing by 2^24 stays below
        // 1.
        const float random =
            Random ? Random() : static_cast<float>(platform::crypto::RandomUInt32() >> 8) / 16777216.0f;
        CurrentTimer = Duration * random;
    }
}

void BaseAnimator::OnUpdate(float dt) {
    const float sample = GetSample(0.0f);
    Sample(sample);
    CurrentTimer += dt;
    // The end is judged by the sample, not by the timer, so the shape of the curve matters. The
    // flag limits the event to one raise until Reset.
    const bool atEnd = PlayInverse ? sample <= 0.0f : sample >= 1.0f;
    if (atEnd && !AnimationFinished) {
        AnimationFinished = true;
        EventAnimationFinished.Raise();
    }
}

void MaterialAnimator::Awake() {
    ValueHash = platform::Material::PropertyToID(Value);
    if (TheMaterial == nullptr) {
        auto* renderer = Owner().GetComponent<platform::Renderer>();
        if (renderer == nullptr) {
            throw std::runtime_error("Material animator on '" + Owner().Name() +
                                     "': no material is assigned and no renderer is present");
        }
        // Works on a copy so that other users of the renderer's material keep their look. Clearing
        // UsesSharedMaterial lets OnDestroy dispose of the copy.
        const auto& shared = renderer->SharedMaterial();
        TheMaterial = shared != nullptr
                          ? shared->Copy()
                          : std::make_shared<platform::Material>(Owner().Name() + " (Instance)", "", "");
        renderer->SetSharedMaterial(TheMaterial);
        UsesSharedMaterial = false;
    }
    BaseAnimator::Awake();
    // Shows the starting look before the first update. It bypasses the curve and a random start
    // time.
    Sample(PlayInverse ? 1.0f : 0.0f);
}

void MaterialAnimator::OnDestroy() {
    if (!UsesSharedMaterial && TheMaterial != nullptr) {
        TheMaterial->MarkDestroyed();
        TheMaterial.reset();
    }
}

void MaterialColorAnimator::Sample(float sample) {
    const float s = std::clamp(sample, 0.0f, 1.0f);
    const auto lerp = [s](float a, float b) { return a + (b - a) * s; };
    TheMaterial->SetColor(ValueHash, {lerp(StartValue.r, EndValue.r), lerp(StartValue.g, EndValue.g),
                                      lerp(StartValue.b, EndValue.b), lerp(StartValue.a, EndValue.a)});
}

void MaterialFloatAnimator::Sample(float sample) {
    TheMaterial->SetFloat(ValueHash, StartValue + (EndValue - StartValue) * sample);
}

void MaterialFloatAnimator::OnDestroy() {
    MaterialAnimator::OnDestroy();
    // The base call has already released a material of its own, so this writes StartValue only to
    // a shared one, which outlives the animator.
    if (UsesSharedMaterial && TheMaterial != nullptr) {
        Sample(0.0f);
    }
}

void MaterialTextureOffset::Awake() {
    // Must come before the base Awake, which already calls Sample and so reads this flag.
    _useCustomProperty = !Value.empty();
    MaterialAnimator::Awake();
}

void MaterialTextureOffset::Sample(float sample) {
    if (_useCustomProperty) {
        TheMaterial->SetVector(ValueHash, {Speed.x * sample, Speed.y * sample, 0.0f, 0.0f});
    } else {
        TheMaterial->SetMainTextureOffset({Speed.x * sample, Speed.y * sample});
    }
}

} // namespace corvane::packages::materialanimations
