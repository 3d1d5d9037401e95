#pragma once

#include "input/modes/ParkPointerSeams.h"
#include "kernel/messages/MessageBase.h"
#include "world/entities/IEntityManager.h"

#include <utility>

namespace mirelon::input {

// Opens the context menu of an entity; the context-menu manager handles it.
class ShowContextMenuMessage : public kernel::MessageBase {
public:
    ShowContextMenuMessage(world::GameEntityPtr sender, IContextMenuProvider* provider,
                           world::GameEntityPtr entity)
        : MessageBase(sender), Provider(provider), Entity(std::move(entity)) {}
    // May be null: an entity without a provider gets the manager's default.
    IContextMenuProvider* Provider;
    world::GameEntityPtr Entity;
};

// Telemetry: the player moved the camera for the first time.
class FirstTimeCameraMovedMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::input
