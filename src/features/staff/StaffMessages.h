#pragma once

#include "kernel/messages/MessageBase.h"

#include <memory>
#include <utility>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

// A hire made a new team and spawned it; the entity is the team's last member.
class EmployeeHiredMessage : public kernel::MessageBase {
public:
    EmployeeHiredMessage(kernel::SenderRef sender, std::shared_ptr<world::GameEntity> employeeEntity)
        : MessageBase(std::move(sender)), _employeeEntity(std::move(employeeEntity)) {}
    const std::shared_ptr<world::GameEntity>& EmployeeEntity() const { return _employeeEntity; }

private:
    std::shared_ptr<world::GameEntity> _employeeEntity;
};

// The own park's staff changed: teams spawned after a load, a hire, an extension, a firing, an
// expiry, an XP grant or bought slots.
class EmployeesChangedMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// The no-more-slots popup was confirmed: an open employees window starts again on its slot tab.
class RefreshEmployeesWindowMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::features
