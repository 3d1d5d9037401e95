/*
 * Asks the server for the game prototypes with the checksum of the copy kept on the device, and
 * uses that copy when the server reports a match. InitializeTemplates sends the request and
 * getGamePrototypes_OnComplete decides by its answer: a match is served from the cache, anything
 * else is stored and then passed to the base class. The two methods share one flag, which limits
 * the second request after an unusable match to one per initialisation.
 */
#include "park/managers/CachedParkManager.h"

#include "kernel/services/Logger.h"
#include "park/managers/ParkManagerEnvironment.h"
#include "park/managers/PrototypesCache.h"

namespace mirelon::park {

CachedParkManager::CachedParkManager(ParkManagerEnvironment& environment,
                                     world::IEntityManager& entityManager, park::IPathNetwork& pathNetwork,
                                     const VOParkTemplate* parkTemplate)
    : BaseParkManager(environment, entityManager, pathNetwork, parkTemplate) {
    // Without a data folder _cache stays null. Both methods below test it, so the manager still
    // works but stores nothing.
    if (environment.Data != nullptr) {
        _cache = std::make_unique<PrototypesCache>(*environment.Data);
    }
}

CachedParkManager::~CachedParkManager() = default;

bool CachedParkManager::InitializeTemplates() {
    // Reset for each initialisation. A flag left over from an earlier one would turn the first
    // unusable match into the final error instead of a second request.
    _askedWithoutChecksum = false;
    if (BaseParkManager::InitializeTemplates()) {
        return false; // the refresh also asks for the full prototypes
    }
    std::optional<std::string> checksum;
    if (_cache) {
        checksum = _cache->GetChecksum(PrototypesCache::Identifier);
    }
    SendPrototypesRequest(checksum.value_or(""));
    return true;
}

void CachedParkManager::getGamePrototypes_OnComplete(const GetGamePrototypesResponse& answer) {
    if (answer.ChecksumMatches) {
        const auto* record = _cache ? _cache->Read(PrototypesCache::Identifier) : nullptr;
        if (record != nullptr) {
            kernel::Logger::Log("[Cache]Reading game prototypes from cache.", kernel::LogLevel::Log);
            HandlePrototypes(std::make_shared<GetGamePrototypesResponse>(record->Data));
            return;
        }
        // No usable entry behind the match: ask once more for the full prototypes. A server that
        // answers "matches" to that as well leaves the park without prototypes.
        if (_askedWithoutChecksum) {
            kernel::Logger::Log("[Cache]Server reports a checksum match without cached game prototypes; "
                                "none to use.",
                                kernel::LogLevel::Error);
            return;
        }
        kernel::Logger::Log("[Cache]Cached game prototypes missing or unreadable; requesting them again.",
                            kernel::LogLevel::Warning);
        // Set before the request goes out, so its answer finds the flag already raised.
        _askedWithoutChecksum = true;
        SendPrototypesRequest("");
        return;
    }
    kernel::Logger::Log("[Cache]No game prototypes in cache or checksum doesnt match.",
                        kernel::LogLevel::Warning);
    if (_cache) {
        // Stored under the server's own checksum, which the next InitializeTemplates sends back
        // for comparison.
        _cache->Write(PrototypesCache::Identifier, answer, answer.Checksum);
    }
    BaseParkManager::getGamePrototypes_OnComplete(answer);
}

} // namespace mirelon::park
