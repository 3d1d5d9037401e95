#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/ServiceManager.h"
#include "movement/needs/IAnimalNeedEffects.h"
#include "presentation/effects/Effects.h"

#include <cstdint>
#include <memory>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::platform {
class RectTransform;
}
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::presentation {

// A visitor's mood.
enum class Mood : std::int32_t { HAPPY = 1, ANGRY = 2 };

// The element of the built-in templates "AnimalEatEffect" and "AnimalPlayEffect" that shows the
// icon over its animal on the in-game canvas (the animals' feature provides it).
class IAnimalNeedEffectView {
public:
    virtual ~IAnimalNeedEffectView() = default;
    virtual void SetAnimal(std::weak_ptr<world::GameEntity> animal) = 0;
    virtual void PlayEffect(platform::RectTransform* canvas) = 0;
};

// The element of the built-in template "MoodChangeEffect" that shows a visitor's new mood (the
// visitors' feature provides it); it hands its object back to the pool when its animation ends.
class IMoodChangedView {
public:
    virtual ~IMoodChangedView() = default;
    virtual void SetVisitor(std::weak_ptr<world::GameEntity> visitor) = 0;
    virtual void PlayEffect(Mood mood, platform::RectTransform* canvas) = 0;
};

// The eat or play icon over an animal. Never reports done.
class AnimalNeedEffect : public AbstractEffect {
public:
    enum class Need { Eat, Play };
    AnimalNeedEffect(Need need, std::weak_ptr<world::GameEntity> animal);
    void Start() override;
    const std::weak_ptr<world::GameEntity>& Animal() const { return _animal; }

private:
    Need _need;
    std::weak_ptr<world::GameEntity> _animal;
};

class AnimalEatEffect : public AnimalNeedEffect {
public:
    explicit AnimalEatEffect(std::weak_ptr<world::GameEntity> animal)
        : AnimalNeedEffect(Need::Eat, std::move(animal)) {}
};

class AnimalPlayEffect : public AnimalNeedEffect {
public:
    explicit AnimalPlayEffect(std::weak_ptr<world::GameEntity> animal)
        : AnimalNeedEffect(Need::Play, std::move(animal)) {}
};

// A visitor's new mood over its head; the object is pooled under "MoodChangeEffect". Never reports
// done.
class MoodChangedEffect : public AbstractEffect {
public:
    static constexpr const char* EffectName = "MoodChangeEffect";
    MoodChangedEffect(Mood newMood, std::weak_ptr<world::GameEntity> visitor);
    void Start() override;

private:
    Mood _mood;
    std::weak_ptr<world::GameEntity> _visitor;
};

// The animals' needs behaviour shows its effects through this: it publishes the eat or play
// effect of the animal.
class AnimalNeedEffectPublisher : public movement::IAnimalNeedEffects {
public:
    explicit AnimalNeedEffectPublisher(kernel::Later<kernel::IMessageBus> bus) : _bus(std::move(bus)) {}
    void ShowNeedEffect(const movement::JobType& jobType, world::GameEntity& animal) override;

private:
    kernel::Later<kernel::IMessageBus> _bus;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::presentation
