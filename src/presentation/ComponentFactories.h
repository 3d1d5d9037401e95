#pragma once

#include "world/factories/GameObjectDefinition.h"

#include <memory>
#include <optional>
#include <string>

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::presentation {

using VisualComponent = world::GameObjectDefinition::Component;

// Builds the visual of one component definition of an entity.
class IComponentFactory {
public:
    virtual ~IComponentFactory() = default;
    virtual void CreateComponent(platform::SceneObject& gameObject,
                                 const std::shared_ptr<world::GameEntity>& entity,
                                 const VisualComponent& component,
                                 const std::optional<std::string>& material) = 0;
};

// What turns a component definition into a template instance and a material (the park renderer).
class IVisualElementFactory {
public:
    virtual ~IVisualElementFactory() = default;
    virtual void CreateComponent(platform::SceneObject& gameObject,
                                 const std::shared_ptr<world::GameEntity>& entity,
                                 const VisualComponent& component,
                                 const std::optional<std::string>& material) = 0;
};

class ObjectComponentFactory : public IComponentFactory {
public:
    explicit ObjectComponentFactory(IVisualElementFactory& elements) : _elements(elements) {}
    void CreateComponent(platform::SceneObject& gameObject, const std::shared_ptr<world::GameEntity>& entity,
                         const VisualComponent& component,
                         const std::optional<std::string>& material) override {
        _elements.CreateComponent(gameObject, entity, component, material);
    }

private:
    IVisualElementFactory& _elements;
};

// Ground is drawn by the ground renderer: the entity's ground module only learns its material.
class GroundComponentFactory : public IComponentFactory {
public:
    void CreateComponent(platform::SceneObject& gameObject, const std::shared_ptr<world::GameEntity>& entity,
                         const VisualComponent& component,
                         const std::optional<std::string>& material) override;
};

// A copy of a component definition for a variant: the skin gets the suffix, the state becomes the
// given one unless that is empty.
VisualComponent CloneComponent(const VisualComponent& source, const std::string& skinSuffix,
                               const std::optional<std::string>& state);

// The component definition an entity's visual is built from, with the material it wears: by
// render state, colour and model variants, and the baby and low-detail suffixes of animals;
// the first component (with the suffix) when nothing matches. None when the definition has no
// components.
struct VisualChoice {
    VisualComponent Component;
    std::optional<std::string> Material;
};
std::optional<VisualChoice> ChooseVisual(const world::GameObjectDefinition& definition,
                                         const std::optional<std::string>& renderState, bool isAnimal);

} // namespace mirelon::presentation
