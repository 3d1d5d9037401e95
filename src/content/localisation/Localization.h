#pragma once

#include "content/localisation/ILocalization.h"
#include "content/localisation/LocalizationRecords.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mirelon::server {
class IUserManager;
class UtilService;
} // namespace mirelon::server
namespace mirelon::kernel {
struct WebError;
}

namespace mirelon::content {

class DeviceLanguage;
class LocalizationConfigService;

// The text table, loaded from the server in chunks of 1000 keys in phase PreInit1. Until the last
// chunk is in, a missing key is shown as the key and deferred assignments wait; afterwards a
// missing key is asked of the server once per session. A failed language list or chunk is sent
// again up to MaxRetries times; then the error goes to the game log at level Error, whose popup
// offers a reload, instead of leaving the start-up waiting for good.
class Localization : public kernel::InitializableService, public ILocalization {
public:
    static constexpr std::int32_t LOCA_CHUNK_SIZE = 1000;
    static constexpr int MaxRetries = 3;

    // Without a config service tokens keep their given values; without the device language the
    // texts are English.
    Localization(server::UtilService& utilService, kernel::IMessageBus& messageBus,
                 LocalizationConfigService* configService, DeviceLanguage* deviceLanguage,
                 kernel::Later<server::IUserManager> users = {});
    ~Localization() override;

    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit1; }

    const std::vector<std::pair<LanguageId, std::string>>& AvailableLanguages() const override {
        return _availableLanguages;
    }
    std::string GetString(std::string_view key) const override;
    void GetStringLazyInit(std::unique_ptr<ITranslationPropertyReference> reference) override;
    std::optional<TokenDictionary> ConvertParamsToDict(const std::vector<std::string>& pairs) const override;
    std::string GetStringWithReplaceableKeys(std::string_view key,
                                             const std::optional<TokenDictionary>& tokens) const override;
    std::string GetReplaceableKey(std::string_view token, std::string_view value) const override;
    bool HasKey(std::string_view key) const override;

    const std::optional<std::vector<VOReplaceableKeyTemplate>>& ReplaceablesConfig() const {
        return _replaceablesConfig;
    }
    const std::string& DeviceLanguageCode() const { return _deviceLanguage; }
    std::int32_t Entries() const { return _entries; }

    // Where "$user$" without a value takes the player's name; by default the player record of
    // the user manager.
    void SetUserNameSource(std::function<std::optional<std::string>()> source) {
        _userName = std::move(source);
    }

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

    virtual void LoadTablePart(const std::string& language);
    // The chunk's table; nullopt when the reply holds nothing usable and the chunk must be asked
    // for again (the request has then been sent).
    virtual std::optional<AnnoyingIosHashtable> GetData(const GetLocalizationTableResponse& response);
    virtual bool CheckLanguageAvailability();
    std::string GetCurrentIdentifier() const;

    server::UtilService& Util() const { return _utilService; }
    // A chunk that failed or came back unusable: asked for again, up to MaxRetries times.
    void OnChunkError(const kernel::WebError& error);
    void SendChunkRequest(const std::string& language, const std::optional<std::string>& checksum);

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using TextTable = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

    void OnLanguageSelection(const std::vector<std::string>& codes);
    void OnLanguageSelectionError(const kernel::WebError& error);
    void OnChunk(const nlohmann::json& reply);
    void OnSingleText(const nlohmann::json& reply);
    void OnError(const kernel::WebError& error) const;
    void TakeChunk(const AnnoyingIosHashtable& table);
    void FinishLoading();
    void RequestReplaceableKeys();
    std::optional<std::string> PlayerName() const;

    server::UtilService& _utilService;
    LocalizationConfigService* _locaConfigService;
    DeviceLanguage* _bootstrapLanguage;
    std::optional<TextTable> _locaTable;
    std::int32_t _entries = 0;
    std::int32_t _nextChunk = 0;
    std::vector<std::unique_ptr<ITranslationPropertyReference>> _translationStack;
    std::optional<std::vector<VOReplaceableKeyTemplate>> _replaceablesConfig;
    std::vector<std::pair<LanguageId, std::string>> _availableLanguages;
    std::string _deviceLanguage = "EN";
    int _languageListFailures = 0;
    int _chunkFailures = 0;
    // Keys asked of the server this session: a missing text is fetched once, not on every lookup.
    mutable std::unordered_set<std::string> _requestedKeys;
    // Keys looked up before the table was complete; those still missing then are logged once.
    mutable std::unordered_set<std::string> _earlyKeys;
    std::function<std::optional<std::string>()> _userName;
    kernel::Later<server::IUserManager> _users;
    std::vector<platform::Subscription> _callSubscriptions;
    bool _started = false;
};

} // namespace mirelon::content
