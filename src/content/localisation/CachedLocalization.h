#pragma once

#include "content/cache/SerializeCache.h"
#include "content/localisation/Localization.h"

#include <memory>

namespace mirelon::content {

// Where the content layer's device caches live: the app's data folder and a folder inside it.
struct CacheFolder {
    const platform::DataFolder& Data;
    std::string Folder; // "" for the data folder itself
};

// The text table with each chunk kept in the device cache "localization": the cached checksum
// goes with the request, and a matching answer is read from the device.
class CachedLocalization : public Localization {
public:
    using Inject = kernel::Inject<server::UtilService, kernel::IMessageBus, LocalizationConfigService,
                                  DeviceLanguage, CacheFolder, kernel::Later<server::IUserManager>>;
    CachedLocalization(server::UtilService& utilService, kernel::IMessageBus& messageBus,
                       LocalizationConfigService& configService, DeviceLanguage& deviceLanguage,
                       CacheFolder& cacheFolder, kernel::Later<server::IUserManager> users = {});
    ~CachedLocalization() override;

    bool ForceRecache() const { return _forceRecache; }

protected:
    void LoadTablePart(const std::string& language) override;
    std::optional<AnnoyingIosHashtable> GetData(const GetLocalizationTableResponse& response) override;
    bool CheckLanguageAvailability() override;

private:
    std::unique_ptr<SerializeCache<AnnoyingIosHashtable>> _cache;
    bool _forceRecache = false;
    // Set when the server reported a match for a chunk the cache could not supply: that chunk is
    // asked for again without a checksum.
    bool _skipChecksumOnce = false;
    bool _sentWithoutChecksum = false;
};

} // namespace mirelon::content
