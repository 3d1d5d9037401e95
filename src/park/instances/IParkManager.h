#pragma once

namespace mirelon::park {

// The park manager of one park instance: the park record shown, its template, loading and
// refreshing. The instance owns it; its operations belong to the park managers.
class IParkManager {
public:
    virtual ~IParkManager() = default;
};

} // namespace mirelon::park
