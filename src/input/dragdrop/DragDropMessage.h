#pragma once

#include "kernel/messages/MessageBase.h"
#include "world/grid/Cell.h"

#include <any>
#include <optional>
#include <utility>

namespace mirelon::input {

// A drag released through the switchboard. Nothing subscribes to it.
class DragDropMessage : public kernel::MessageBase {
public:
    DragDropMessage(kernel::SenderRef sender, std::any draggedObject, std::optional<world::Cell> dragTarget)
        : MessageBase(std::move(sender)), DraggedObject(std::move(draggedObject)), DragTarget(dragTarget) {}
    std::any DraggedObject;
    std::optional<world::Cell> DragTarget;
};

} // namespace mirelon::input
