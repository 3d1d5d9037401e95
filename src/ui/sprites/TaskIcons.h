#pragma once

#include <string>

namespace mirelon::ui {

// What an image placeholder reads of the task layer's conditions and actions: their icons, as
// sprite names (empty for none). Only a task condition has an icon; another condition has none.
class ICondition {
public:
    virtual ~ICondition() = default;
};

class ITaskCondition : public virtual ICondition {
public:
    virtual std::string GetIcon() const = 0;
};

class IVisualizableAction {
public:
    virtual ~IVisualizableAction() = default;
    virtual std::string GetIcon() const = 0;
};

} // namespace mirelon::ui
