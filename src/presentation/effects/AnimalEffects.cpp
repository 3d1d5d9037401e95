/*
 * Shows animal needs and visitor moods as effects whose views come from templates or, for moods,
 * from the pool. The publisher turns a job type into an effect and sends it over the bus; an
 * effect's Start then obtains the object, hands its view the entity and plays it on the parent's
 * canvas. Entities are held weakly, so a waiting effect does not keep one alive.
 */
#include "presentation/effects/AnimalEffects.h"

#include "kernel/services/IMessageBus.h"
#include "movement/jobs/JobType.h"
#include "platform/core/Log.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/effects/EffectManager.h"
#include "world/entities/GameEntity.h"

namespace mirelon::presentation {
namespace {

platform::RectTransform* CanvasOf(platform::SceneObject* parent) {
    return parent != nullptr ? parent->GetComponent<platform::RectTransform>() : nullptr;
}

} // namespace

AnimalNeedEffect::AnimalNeedEffect(Need need, std::weak_ptr<world::GameEntity> animal)
    : _need(need), _animal(std::move(animal)) {}

void AnimalNeedEffect::Start() {
    platform::SceneObject* object = Instantiate(_need == Need::Eat ? "AnimalEatEffect" : "AnimalPlayEffect");
    if (object == nullptr) {
        return;
    }
    auto* view = object->GetComponent<IAnimalNeedEffectView>();
    if (view == nullptr) {
        return;
    }
    // The view gets its animal before it plays, so that PlayEffect can already rely on it.
    view->SetAnimal(_animal);
    view->PlayEffect(CanvasOf(Parent()));
}

MoodChangedEffect::MoodChangedEffect(Mood newMood, std::weak_ptr<world::GameEntity> visitor)
    : _mood(newMood), _visitor(std::move(visitor)) {}

void MoodChangedEffect::Start() {
    // Checked before an object is taken: a pooled object taken for a gone visitor would be left
    // active and out of the pool.
    if (_visitor.expired()) {
        platform::EngineLog::Warning("Visitor has been deleted!");
        return;
    }
    // The pool comes first; the template is looked up only when the pool has nothing to give, and
    // a pooled object has to be activated again.
    platform::SceneObject* object = _manager != nullptr ? _manager->CheckPool(EffectName) : nullptr;
    if (object != nullptr) {
        object->SetActive(true);
    } else if (Parent() != nullptr &&
               !Parent()->Graph().HasTemplate(std::string("Prefabs/Effects/") + EffectName)) {
        // Visitors change mood often: one line says the view is missing instead of one per change.
        static bool warned = false;
        // The flag is static and so shared by all mood effects, not kept per visitor.
        if (!warned) {
            warned = true;
            platform::EngineLog::Warning(
                "[Effects] no MoodChangeEffect template: visitors' mood changes are not shown");
        }
        return;
    } else {
        object = Instantiate(EffectName);
    }
    if (object == nullptr) {
        return;
    }
    // A pooled object may still hang under another parent, so it is moved under the current one
    // before it plays on that canvas.
    if (Parent() != nullptr && object->Parent() != Parent()) {
        object->SetParent(Parent(), true);
    }
    auto* view = object->GetComponent<IMoodChangedView>();
    if (view == nullptr) {
        return;
    }
    view->SetVisitor(_visitor);
    view->PlayEffect(_mood, CanvasOf(Parent()));
}

void AnimalNeedEffectPublisher::ShowNeedEffect(const movement::JobType& jobType, world::GameEntity& animal) {
    kernel::IMessageBus* bus = _bus.Get();
    if (bus == nullptr) {
        return;
    }
    std::shared_ptr<IEffect> effect;
    if (jobType == movement::JobType::AnimalEat()) {
        effect = std::make_shared<AnimalEatEffect>(animal.weak_from_this());
    } else if (jobType == movement::JobType::AnimalPlay()) {
        effect = std::make_shared<AnimalPlayEffect>(animal.weak_from_this());
    } else {
        // Other job types have no effect to show, so nothing is published.
        return;
    }
    bus->Publish(EffectMessage(_sender, std::move(effect)));
}

} // namespace mirelon::presentation
