/*
 * Puts the two actor controllers into a component registry, giving each an entry that can create
 * one, read its template and copy it. Reading and copying go through one small struct of tunables:
 * reading takes a controller's values out, lets the template reader overwrite them, checks them
 * and puts them back, while copying carries them from one controller to another.
 */
#include "movement/actors/ActorComponents.h"

#include "movement/actors/AnimalActorController.h"
#include "movement/actors/HumanActorController.h"
#include "platform/scene/TemplateFields.h"

#include <memory>
#include <string>
#include <utility>

namespace mirelon::movement {
namespace {

// The tunables a template may set, read and copied through one list.
struct Tunables {
    float steerRatio = BaseActorController::DefaultTunable;
    float aheadDistance = BaseActorController::DefaultTunable;
    float stopDistance = BaseActorController::DefaultTunable;
    float clipFadeDuration = BaseActorController::DefaultTunable;
    int updateInterval = 3;

    // The visitor gets each field by reference, so a reader writes straight into this struct.
    template <class V> void Visit(V& v) {
        v("steerRatio", steerRatio);
        v("aheadDistance", aheadDistance);
        v("stopDistance", stopDistance);
        v("clipFadeDuration", clipFadeDuration);
        v("updateInterval", updateInterval);
    }

    static Tunables Of(const BaseActorController& c) {
        // The braces fill the fields in their order of declaration, so a new tunable needs the
        // same place here, and a line in Visit and ApplyTo.
        return {c.SteerRatio, c.AheadDistance, c.StopDistance, c.ClipFadeDuration, c.UpdateInterval()};
    }
    void ApplyTo(BaseActorController& c) const {
        c.SteerRatio = steerRatio;
        c.AheadDistance = aheadDistance;
        c.StopDistance = stopDistance;
        c.ClipFadeDuration = clipFadeDuration;
        c.UpdateInterval(updateInterval);
    }
};

template <class T>
void Register(platform::ComponentRegistry& registry, std::string name,
              const std::function<ActorServices()>& services) {
    platform::ComponentRegistry::Entry entry;
    entry.name = std::move(name);
    entry.type = typeid(T);
    // The lambda keeps its own copy of the function, because the reference parameter may not
    // outlive this call while the entry does.
    entry.create = [services] {
        // Made knowing its class, so the scene's update passes list only the hooks it has.
        return std::unique_ptr<platform::Component>(platform::MakeComponent<T>(services()));
    };
    entry.read = [](platform::Component& component, platform::TemplateReadContext& context) {
        auto& controller = static_cast<T&>(component);
        // Starts from the controller's present values, so a field the reader leaves untouched
        // keeps what it had.
        Tunables tunables = Tunables::Of(controller);
        platform::TemplateFieldReader reader(context);
        tunables.Visit(reader);
        reader.RefuseUnknownFields();
        if (tunables.updateInterval < 1) {
            context.Fail("updateInterval", "must be 1 or more");
        }
        tunables.ApplyTo(controller);
    };
    entry.copy = [](const platform::Component& from, platform::Component& to,
                    platform::TemplateCopyContext&) {
        Tunables::Of(static_cast<const T&>(from)).ApplyTo(static_cast<T&>(to));
    };
    registry.Add(std::move(entry));
}

} // namespace

void RegisterActorControllers(platform::ComponentRegistry& registry,
                              std::function<ActorServices()> services) {
    Register<HumanActorController>(registry, "HumanActorController", services);
    Register<AnimalActorController>(registry, "AnimalActorController", services);
}

} // namespace mirelon::movement
