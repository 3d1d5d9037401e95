#pragma once

#include "kernel/messages/MessageBase.h"
#include "park/land/VOTerrainTemplate.h"

#include <cstdint>

namespace mirelon::park {

// The terrain of one cell changed, or (RebuildAll) a whole park's terrain was set.
class TerrainChangedMessage : public kernel::MessageBase {
public:
    TerrainChangedMessage(kernel::SenderRef sender, std::int32_t x, std::int32_t y, std::uint8_t matId,
                          bool rebuildAll)
        : MessageBase(std::move(sender)), X(x), Y(y), MatId(matId), RebuildAll(rebuildAll) {}

    std::int32_t X;
    std::int32_t Y;
    std::uint8_t MatId;
    bool RebuildAll;
};

// The ground renderer must hold a material entry for this definition.
class EnsureTerrainMatMessage : public kernel::MessageBase {
public:
    EnsureTerrainMatMessage(kernel::SenderRef sender, park::GroundDefinition definition)
        : MessageBase(std::move(sender)), GroundDefinition(std::move(definition)) {}

    park::GroundDefinition GroundDefinition;
};

} // namespace mirelon::park
