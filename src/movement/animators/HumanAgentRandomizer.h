#pragma once

#include "kernel/values/RandomGenerator.h"
#include "platform/scene/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class BuiltInResources;
class Material;
} // namespace mirelon::platform

namespace mirelon::movement {

enum class AgentType { visitor_man = 0, visitor_woman = 1, visitor_boy = 2, visitor_girl = 3 };

// Every material stored below a resource folder ("Agents/visitor_man/body").
using MaterialFolder =
    std::function<std::vector<std::shared_ptr<platform::Material>>(const std::string& folder)>;

// Dresses a visitor at random each time it is enabled: one material per body part, drawn
// uniformly from the part's folder, put on the first skinned mesh below the object in the slot
// order of its type.
class HumanAgentRandomizer : public platform::Component {
public:
    // random: draws in [min, max); empty: a generator of its own.
    explicit HumanAgentRandomizer(MaterialFolder materials, kernel::RandomRange random = {});

    AgentType Type = AgentType::visitor_man;

    void OnEnable() override;

    // The part folders of each material slot, in slot order; empty for a type it does not dress.
    static std::vector<std::string> SlotParts(AgentType type);

private:
    std::shared_ptr<platform::Material> Pick(AgentType type, const std::string& part);

    MaterialFolder _materials;
    kernel::RandomRange _random;
    kernel::RandomGenerator _ownRandom;
};

const char* AgentTypeName(AgentType type);

} // namespace mirelon::movement
