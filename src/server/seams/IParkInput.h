#pragma once

namespace mirelon::server {

// The park's pointer input (input area).
class IParkInput {
public:
    virtual ~IParkInput() = default;
    // Ends any drag on the park at once.
    virtual void ForceEndDrag() = 0;
};

} // namespace mirelon::server
