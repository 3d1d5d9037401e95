/*
 * Lets an animation clip spawn an effect through a named method. Awake registers "ParticleEffect",
 * whose argument is turned into an integer and passed to the method of that name, which copies the
 * template at the spawn point. Effect has to have supplied both objects before a call can spawn
 * anything.
 */
#include "movement/animators/AnimationTriggerEvents.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <charconv>
#include <cmath>

namespace mirelon::movement {

namespace {

// Animation events carry their argument as text; a number given directly also counts.
int IntegerArgument(const platform::MethodArgument& argument) {
    // A missing argument counts as 0, so the effect still spawns but stays unparented.
    if (!argument.present) {
        return 0;
    }
    if (argument.text.empty()) {
        // lround rounds halves away from zero: 0.5 becomes 1 and parents the copy, 0.4 becomes 0
        // and does not.
        return static_cast<int>(std::lround(argument.number));
    }
    int value = 0;
    const char* end = argument.text.data() + argument.text.size();
    const auto [ptr, error] = std::from_chars(argument.text.data(), end, value);
    // The whole text has to be an integer. "1" passes, while "1.0" stops at the point, leaves ptr
    // short of end and yields 0, as does a value too large for int.
    if (error != std::errc() || ptr != end) {
        platform::EngineLog::Error("ParticleEffect expects an integer argument, got \"" + argument.text +
                                   "\"");
        return 0;
    }
    return value;
}

} // namespace

void AnimationTriggerEvents::Effect(const platform::SceneObject* effectTemplate,
                                    platform::SceneObject* spawnTransform) {
    _effect =
        effectTemplate != nullptr
            ? platform::SceneRef<const platform::SceneObject>(effectTemplate, effectTemplate->AliveToken())
            : platform::SceneRef<const platform::SceneObject>();
    _spawn = spawnTransform != nullptr ? spawnTransform->Ref() : platform::SceneRef<platform::SceneObject>();
}

void AnimationTriggerEvents::Awake() {
    RegisterMethod("ParticleEffect", [this](const platform::MethodArgument& argument) {
        ParticleEffect(IntegerArgument(argument));
    });
}

platform::SceneObject* AnimationTriggerEvents::ParticleEffect(int parentToTransform) {
    platform::SceneObject* spawn = _spawn.Get();
    const platform::SceneObject* effect = _effect.Get();
    // Either object may have been destroyed since Effect was called, so both references are
    // resolved afresh for each event.
    if (effect == nullptr || spawn == nullptr) {
        return nullptr;
    }
    platform::SceneObject& copy =
        Owner().Graph().Instantiate(*effect, spawn->Position(), platform::Quaternion::Identity());
    if (parentToTransform > 0) {
        copy.SetParent(spawn, true);
    }
    return &copy;
}

} // namespace mirelon::movement
