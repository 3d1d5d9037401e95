#pragma once

#include "ui/tasks/ConditionRoles.h"

#include <string>

namespace mirelon::ui {

// What an image placeholder reads of the task layer's actions: their icons, as sprite names
// (empty for none). Of conditions it reads ITaskCondition's icon; another condition has none.
class IVisualizableAction {
public:
    virtual ~IVisualizableAction() = default;
    virtual std::string GetIcon() const = 0;
};

} // namespace mirelon::ui
