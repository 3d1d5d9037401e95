/*
 * Picks the component definition that an entity's visual is built from and turns definitions into
 * variants by changing their skin and state. ChooseVisual walks the definition's components in
 * order, calls CloneComponent for the variants, and returns the copy together with an optional
 * material name; the shared definitions stay unchanged.
 */
#include "presentation/ComponentFactories.h"

#include "world/entities/GameEntity.h"
#include "world/entities/GroundModule.h"

namespace mirelon::presentation {

void GroundComponentFactory::CreateComponent(platform::SceneObject&,
                                             const std::shared_ptr<world::GameEntity>& entity,
                                             const VisualComponent& component,
                                             const std::optional<std::string>&) {
    if (auto* ground = entity->GetModule<world::GroundModule>()) {
        ground->MaterialName = component.Skin;
    }
}

VisualComponent CloneComponent(const VisualComponent& source, const std::string& skinSuffix,
                               const std::optional<std::string>& state) {
    VisualComponent copy = source;
    copy.Skin = source.Skin + skinSuffix;
    if (state && !state->empty()) {
        copy.State = state;
    }
    return copy;
}

std::optional<VisualChoice> ChooseVisual(const world::GameObjectDefinition& definition,
                                         const std::optional<std::string>& renderState, bool isAnimal) {
    std::string suffix;
    if (isAnimal && renderState && !definition.Id.empty()) {
        if (renderState->find("_baby") != std::string::npos) {
            suffix = "_baby";
        }
        // Appended after "_baby", so a state holding both gives "_baby_low" whichever comes first
        // in the state.
        if (renderState->find("_low") != std::string::npos) {
            suffix += "_low";
        }
    }
    std::optional<VisualChoice> chosen;
    for (const auto& shared : definition.Components) {
        if (!shared) {
            continue;
        }
        const VisualComponent& c = *shared;
        if (!c.State) {
            if (!renderState) {
                chosen = VisualChoice{CloneComponent(c, suffix, suffix), std::nullopt};
                break;
            }
            for (const std::string& v : definition.ColorVariants) {
                if (*renderState == v + suffix) {
                    // With skin "cow", variant "red" and state "red_baby", the copy wears skin
                    // "cow_baby" and state "red_baby", and the material is "cowred_baby". Only the
                    // inner loop ends here, so a later component can still replace the choice.
                    chosen = VisualChoice{CloneComponent(c, suffix, renderState), c.Skin + *renderState};
                    break;
                }
            }
            for (const std::string& m : definition.ModelVariants) {
                if (*renderState == m + suffix) {
                    // Keeps a material a colour variant chose.
                    std::optional<std::string> material = chosen ? chosen->Material : std::nullopt;
                    chosen = VisualChoice{CloneComponent(c, *renderState, renderState), std::move(material)};
                    break;
                }
            }
        } else if (renderState && *c.State == *renderState) {
            // An exact state match ends the search and replaces a variant found earlier, together
            // with its material.
            chosen = VisualChoice{c, std::nullopt};
            break;
        }
    }
    // The suffix also serves as the state here; when it is empty the first component keeps its
    // own.
    if (!chosen && !definition.Components.empty() && definition.Components.front()) {
        chosen = VisualChoice{CloneComponent(*definition.Components.front(), suffix, suffix), std::nullopt};
    }
    return chosen;
}

} // namespace mirelon::presentation
