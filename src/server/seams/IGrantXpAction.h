#pragma once

namespace mirelon::server {

// Marks the task area's experience grant, which the action family does not tell apart by type.
class IGrantXpAction {
public:
    virtual ~IGrantXpAction() = default;
};

} // namespace mirelon::server
