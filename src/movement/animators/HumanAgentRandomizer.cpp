/*
 * Gives a visitor a random outfit on every enabling. OnEnable asks SlotParts for the ordered part
 * names, has Pick draw one material for each and sets the whole list on the mesh at once. The
 * material source and the random draw are passed in, and only the first is mandatory.
 */
#include "movement/animators/HumanAgentRandomizer.h"

#include "platform/assets/Asset.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/core/Log.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneObject.h"

#include <stdexcept>

namespace mirelon::movement {

// These names form part of the resource paths built in Pick, so they have to match the folder
// names exactly.
const char* AgentTypeName(AgentType type) {
    switch (type) {
    case AgentType::visitor_man:
        return "visitor_man";
    case AgentType::visitor_woman:
        return "visitor_woman";
    case AgentType::visitor_boy:
        return "visitor_boy";
    case AgentType::visitor_girl:
        return "visitor_girl";
    }
    return "";
}

HumanAgentRandomizer::HumanAgentRandomizer(MaterialFolder materials, kernel::RandomRange random)
    : _materials(std::move(materials)), _random(std::move(random)) {
    if (!_materials) {
        throw std::invalid_argument("a visitor's dressing needs the material folders");
    }
    if (!_random) {
        // Done in the body because _ownRandom is declared after _random and is not yet constructed
        // when _random is initialised.
        _random = _ownRandom.AsRange();
    }
}

// The position in the list is the material slot, so the order matters: a man's slot 1 is the
// shirt, a woman's is the hair.
std::vector<std::string> HumanAgentRandomizer::SlotParts(AgentType type) {
    switch (type) {
    case AgentType::visitor_man:
        return {"body", "shirt", "hair"};
    case AgentType::visitor_woman:
        return {"body", "hair", "shirt"};
    case AgentType::visitor_boy:
    case AgentType::visitor_girl:
        // Children wear two shirt materials, drawn independently.
        return {"body", "shirt", "hair", "shirt"};
    }
    return {};
}

std::shared_ptr<platform::Material> HumanAgentRandomizer::Pick(AgentType type, const std::string& part) {
    const std::string folder = std::string("Agents/") + AgentTypeName(type) + "/" + part;
    const auto materials = _materials(folder);
    // Has to precede the draw, since [0, 0) holds no valid index.
    if (materials.empty()) {
        // The shipped folders always hold one; a missing one leaves that slot bare, not the app dead.
        platform::EngineLog::Error("No materials in the resource folder " + folder);
        return nullptr;
    }
    // The exclusive upper bound is the size itself: three materials give an index from 0 to 2.
    return materials[static_cast<std::size_t>(_random(0, static_cast<std::int32_t>(materials.size())))];
}

void HumanAgentRandomizer::OnEnable() {
    const std::vector<std::string> parts = SlotParts(Type);
    if (parts.empty()) {
        return;
    }
    auto* mesh = Owner().GetComponentInChildren<platform::SkinnedMeshRenderer>(true);
    if (mesh == nullptr) {
        return;
    }
    std::vector<std::shared_ptr<platform::Material>> slots;
    slots.reserve(parts.size());
    for (const std::string& part : parts) {
        // A null from Pick is stored as well, so the parts after it keep their slot numbers.
        slots.push_back(Pick(Type, part));
    }
    mesh->SetSharedMaterials(std::move(slots));
}

} // namespace mirelon::movement
