#pragma once

#include "kernel/messages/MessageBase.h"
#include "world/entities/IEntityManager.h"

#include <memory>
#include <utility>

namespace mirelon::park {

class IEntranceConnectionData;

// The path tiles changed the walkability grid and its entrance flags.
class PathNetworkChangedMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// A path tile's scene object should stand at this height (0.01 above the laid tiles while the
// tile is being placed, else 0); the path renderer moves it without redrawing it.
class PathTileHeightMessage : public kernel::MessageBase {
public:
    PathTileHeightMessage(kernel::SenderRef sender, world::GameEntityPtr entity, float height)
        : MessageBase(std::move(sender)), _entity(std::move(entity)), _height(height) {}
    const world::GameEntityPtr& Entity() const { return _entity; }
    float Height() const { return _height; }

private:
    world::GameEntityPtr _entity;
    float _height;
};

// A building's or enclosure's link to the park entrance changed; its record holds the new flag.
class EntranceConnectionChangedMessage : public kernel::MessageBase {
public:
    EntranceConnectionChangedMessage(kernel::SenderRef sender, IEntranceConnectionData& connectionData,
                                     world::GameEntityPtr entity)
        : MessageBase(std::move(sender)), _connectionData(connectionData), _entity(std::move(entity)) {}
    IEntranceConnectionData& ConnectionData() const { return _connectionData; }
    const world::GameEntityPtr& Entity() const { return _entity; }

private:
    IEntranceConnectionData& _connectionData;
    world::GameEntityPtr _entity;
};

} // namespace mirelon::park
