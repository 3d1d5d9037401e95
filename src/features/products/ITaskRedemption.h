#pragma once

#include <string>

namespace mirelon::features {

// Whether a task template has been redeemed (the task area implements it).
class ITaskRedemption {
public:
    virtual ~ITaskRedemption() = default;
    virtual bool IsTaskRedeemed(const std::string& taskTemplateId) const = 0;
};

} // namespace mirelon::features
