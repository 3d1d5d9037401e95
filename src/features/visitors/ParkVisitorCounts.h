#pragma once

#include "kernel/services/ServiceManager.h"
#include "park/offline/ParkVisitorSeams.h"

#include <cstdint>

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::features {

// The park's visitor counts as the simulation reads them: the most visitors the popularity level
// brings. The visitor manager itself (walking visitors, purchases, the entrance queue) is not
// built, so nobody is seen to walk; the counts let the ticks earn what the visitors would.
class ParkVisitorCounts : public park::IParkVisitors {
public:
    explicit ParkVisitorCounts(kernel::Later<park::IParkPopularity> popularity) : _popularity(popularity) {}

    std::int32_t CurrentMaxVisitorCount() const override { return _current; }
    void CurrentMaxVisitorCount(std::int32_t value) override { _current = value; }
    // The popularity level's visitors; 0 while there is no level.
    std::int32_t CalcMaxVisitors(bool ignoreNeed) override;
    // No friend's park data is kept yet.
    std::int32_t OnFriendVisitorCount() const override { return 0; }

private:
    kernel::Later<park::IParkPopularity> _popularity;
    std::int32_t _current = 0;
};

void AddVisitorServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
