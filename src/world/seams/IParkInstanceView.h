#pragma once

namespace mirelon::world {

class IEntityManager;

// What the entity layer asks of the park instance service: which instance is shown now and
// whether it is the own park. The instance service implements it (its full contract lives with
// the park model) and is registered under this interface as well.
class IParkInstanceView {
public:
    virtual ~IParkInstanceView() = default;
    // True when the current instance is the own instance.
    virtual bool IsOwn() const = 0;
    // The entity manager of the current instance; null while there is none.
    virtual IEntityManager* CurrentEntityManager() const = 0;
};

} // namespace mirelon::world
