/*
 * Loads the text table in chunks and lets the device cache stand in for those the server reports
 * as unchanged. LoadTablePart sends the cached checksum with the request, and GetData then returns
 * the cached record or stores the new one. Three flags link the two: one turns the cache's answers
 * off, one drops the checksum for a single request, and one remembers whether the last request
 * carried a checksum.
 */
#include "content/localisation/CachedLocalization.h"

#include "kernel/services/Logger.h"

namespace mirelon::content {

CachedLocalization::CachedLocalization(server::UtilService& utilService, kernel::IMessageBus& messageBus,
                                       LocalizationConfigService& configService,
                                       DeviceLanguage& deviceLanguage, CacheFolder& cacheFolder,
                                       kernel::Later<server::IUserManager> users)
    : Localization(utilService, messageBus, &configService, &deviceLanguage, users),
      _cache(std::make_unique<SerializeCache<AnnoyingIosHashtable>>(cacheFolder.Data, "localization",
                                                                    cacheFolder.Folder)) {}

CachedLocalization::~CachedLocalization() = default;

bool CachedLocalization::CheckLanguageAvailability() {
    const bool available = Localization::CheckLanguageAvailability();
    if (!available) {
        // Nothing in this class clears the flag again, so from here on requests go out without a
        // checksum and GetData stores what the server sends.
        _forceRecache = true;
    }
    return available;
}

void CachedLocalization::LoadTablePart(const std::string& language) {
    const std::string identifier = GetCurrentIdentifier();
    std::optional<std::string> checksum;
    if (!_forceRecache && !_skipChecksumOnce) {
        checksum = _cache->GetChecksum(identifier);
    }
    // The skip holds for one request only. Both flags are settled before sending, so GetData finds
    // them right however soon the answer comes.
    _skipChecksumOnce = false;
    _sentWithoutChecksum = !checksum.has_value();
    SendChunkRequest(language, checksum);
}

std::optional<AnnoyingIosHashtable>
CachedLocalization::GetData(const GetLocalizationTableResponse& response) {
    const std::string identifier = GetCurrentIdentifier();
    if (!_forceRecache && response.ChecksumMatches()) {
        if (const auto* record = _cache->Read(identifier)) {
            kernel::Logger::Log("[Cache]Using loca chunk from cache: " + identifier, kernel::LogLevel::Trace);
            return record->Data;
        }
        // This ends the retry below after one round: a first match without a record leads to a
        // request without a checksum, and a second match to that request is an error. Otherwise a
        // server that kept reporting matches would be asked forever.
        if (_sentWithoutChecksum) {
            OnChunkError(kernel::WebError("getLocalizationPart reported a matching checksum for " +
                                          identifier + ", but none was sent"));
            return std::nullopt;
        }
        // The server agrees with a checksum whose record is gone: a miss, so the chunk is asked
        // for again without a checksum instead of being taken as empty (which would end loading).
        kernel::Logger::Log("[Cache]Loca chunk " + identifier +
                                " matched, but the cache has no record; asking again",
                            kernel::LogLevel::Warning);
        // Must be set before the call, since LoadTablePart reads and clears it. The empty result
        // says that this answer brought no data.
        _skipChecksumOnce = true;
        LoadTablePart(DeviceLanguageCode());
        return std::nullopt;
    }
    kernel::Logger::Log("[Cache]Loca chunk could not be loaded from cache: " + identifier +
                            ", Checksum Matches: " + (response.ChecksumMatches() ? "True" : "False"),
                        kernel::LogLevel::Warning);
    // The server's checksum is stored beside the chunk, to be sent with the next request for the
    // same identifier.
    _cache->Write(identifier, response.Loca(), response.Checksum());
    return response.Loca();
}

} // namespace mirelon::content
