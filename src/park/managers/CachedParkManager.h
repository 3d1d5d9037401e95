#pragma once

#include "park/managers/BaseParkManager.h"

#include <memory>
#include <string>

namespace mirelon::park {

class PrototypesCache;

// Keeps the prototypes on the device with the server's checksum: a start with an unchanged
// server reads them from the cache instead of receiving them again.
class CachedParkManager : public BaseParkManager {
public:
    CachedParkManager(ParkManagerEnvironment& environment, world::IEntityManager& entityManager,
                      park::IPathNetwork& pathNetwork, const VOParkTemplate* parkTemplate);
    ~CachedParkManager() override;

protected:
    bool InitializeTemplates() override;
    void getGamePrototypes_OnComplete(const GetGamePrototypesResponse& answer) override;

private:
    std::unique_ptr<PrototypesCache> _cache;
    bool _askedWithoutChecksum = false;
};

} // namespace mirelon::park
