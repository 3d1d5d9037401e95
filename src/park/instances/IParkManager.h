#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IInitializable;
}
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::park {

class VOPark;
class VOParkTemplate;

// The park manager of one park instance: the park record shown, its template, loading and
// refreshing. The instance owns it.
class IParkManager {
public:
    using Callback = std::function<void()>;
    // A park request that failed; the text says why.
    using FailureCallback = std::function<void(const std::string& reason)>;

    virtual ~IParkManager() = default;

    // Empty until the prototypes have arrived.
    virtual const std::vector<VOParkTemplate>& ParkTemplates() const = 0;
    // Null until the first park answer.
    virtual const std::shared_ptr<VOPark>& ParkData() const = 0;
    virtual const std::shared_ptr<world::GameEntity>& AdvisorEntity() const = 0;
    virtual void AdvisorEntity(std::shared_ptr<world::GameEntity> advisor) = 0;
    // Null until a template is known.
    virtual const VOParkTemplate* Template() const = 0;

    // The instance's start-up load: prototypes, then the park.
    virtual void Initialize(Callback callback) = 0;
    virtual void GetAllParkData(Callback callback) = 0;
    // Shows this instance's park: rebinds an initialised manager at once, else fetches and spawns.
    // onFailure runs instead of the callback when the park request fails.
    virtual void Load(Callback callback, FailureCallback onFailure = {}) = 0;
    virtual void RefreshPark() = 0;
    virtual bool PrototypesComplete() const = 0;

    // The initialisation contract (this object), driven by the instance manager.
    virtual kernel::IInitializable& Initialization() = 0;
};

} // namespace mirelon::park
