#pragma once

#include "kernel/messages/MessageBase.h"
#include "server/seams/EffectCompletion.h"
#include "server/seams/ScreenPoint.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace mirelon::server {

// A flying-icon effect (scene presentation area).
struct CollectEffect {
    std::string Sprite;
    ScreenPoint Start;
    ScreenPoint Target;
    std::int64_t Amount = 0;
    std::string EffectName;
    bool Drop = false;
    float Duration = 0;
    std::string TrailMaterial; // empty: none
    std::int32_t SortingOrder = 0;
    std::optional<std::int32_t> DropType;
    // Completed when the flight ends, or when the effect is dropped without one; may be null.
    std::shared_ptr<EffectCompletion> Done;
};

// A drop flying from where it was earned to its counter, as purchases, exchanges and placements
// play it; the caller sets where it starts and ends.
inline CollectEffect DropCollectEffect(std::string sprite, std::int64_t amount) {
    CollectEffect effect;
    effect.Sprite = std::move(sprite);
    effect.Amount = amount;
    effect.EffectName = "CollectEffect";
    effect.Drop = true;
    effect.Duration = 0.75f;
    effect.SortingOrder = 5;
    return effect;
}

// The effect queue plays the effect.
class EffectMessage : public kernel::MessageBase {
public:
    EffectMessage(kernel::SenderRef sender, CollectEffect effect)
        : MessageBase(std::move(sender)), Effect(std::move(effect)) {}
    CollectEffect Effect;
};

// A particle effect of the scene at a world point (scene presentation area): its template name,
// the point, an offset from it and a uniform scale (0 plays at scale one).
struct ParticleEffectRequest {
    std::string EffectName;
    float X = 0;
    float Y = 0;
    float Z = 0;
    float OffsetX = 0;
    float OffsetY = 0;
    float OffsetZ = 0;
    float Scale = 0;
};

// The effect queue plays the particle effect.
class ParticleEffectMessage : public kernel::MessageBase {
public:
    ParticleEffectMessage(kernel::SenderRef sender, ParticleEffectRequest effect)
        : MessageBase(std::move(sender)), Effect(std::move(effect)) {}
    ParticleEffectRequest Effect;
};

} // namespace mirelon::server
