/*
 * Loads the text table by a chain of server calls and answers lookups from it. The language list
 * reply settles the language and asks for the first chunk; a full chunk asks for the next, and a
 * short one ends the load. Finishing serves the references queued meanwhile and marks the service
 * initialised, which also changes how a missing key is treated. An engaged _locaTable means that
 * loading has begun, and replies that arrive without it leave no text behind.
 */
#include "content/localisation/Localization.h"

#include "content/localisation/DeviceLanguage.h"
#include "content/localisation/LanguageHelper.h"
#include "content/localisation/LocalizationConfigService.h"
#include "kernel/services/Logger.h"
#include "platform/json/JsonError.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/util/UtilService.h"

#include <exception>
#include <nlohmann/json.hpp>

namespace mirelon::content {
namespace {

constexpr const char* Tag = "[Loca]";

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // An empty pattern matches at every position, so the loop below would never end.
    if (from.empty()) {
        return;
    }
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Continuing behind the inserted text keeps a replacement that contains the pattern from
        // being replaced again without end.
        at += to.size();
    }
}

// Chunk texts carry line breaks as the two characters "\" and "n".
std::string WithLineFeeds(std::string text) {
    ReplaceAll(text, "\\n", "\n");
    return text;
}

kernel::WebError ReadFailure(const char* method, const std::exception& e) {
    return kernel::WebError(std::string("unreadable reply of ") + method + ": " + e.what());
}

} // namespace

Localization::Localization(server::UtilService& utilService, kernel::IMessageBus& messageBus,
                           LocalizationConfigService* configService, DeviceLanguage* deviceLanguage,
                           kernel::Later<server::IUserManager> users)
    : kernel::InitializableService(messageBus), _utilService(utilService), _locaConfigService(configService),
      _bootstrapLanguage(deviceLanguage), _users(users) {}

Localization::~Localization() = default;

// Only starts the load: the service counts as initialised once FinishLoading has run. The handlers
// are subscribed before the first request goes out, so that no reply or error is missed.
void Localization::InitializeSelf() {
    if (IsInitializedSelf()) {
        return;
    }
    _started = true;
    _callSubscriptions.push_back(
        _utilService.getLocalizationPart.OnComplete([this](const nlohmann::json& reply) { OnChunk(reply); }));
    _callSubscriptions.push_back(
        _utilService.getLocalizationPart.OnError([this](const kernel::WebError& e) { OnChunkError(e); }));
    _callSubscriptions.push_back(_utilService.getLocalization.OnComplete(
        [this](const nlohmann::json& reply) { OnSingleText(reply); }));
    _callSubscriptions.push_back(
        _utilService.getLocalization.OnError([this](const kernel::WebError& e) { OnError(e); }));
    _callSubscriptions.push_back(_utilService.getLanguageSelection.OnComplete(
        [this](const std::vector<std::string>& codes) { OnLanguageSelection(codes); }));
    _callSubscriptions.push_back(_utilService.getLanguageSelection.OnError(
        [this](const kernel::WebError& e) { OnLanguageSelectionError(e); }));
    // Must exist before chunks arrive, since OnChunk drops every reply while the table is empty.
    _locaTable.emplace();
    RequestReplaceableKeys();
    const LanguageId device = _bootstrapLanguage != nullptr ? _bootstrapLanguage->Get() : LanguageId::English;
    _deviceLanguage = LanguageHelper::GetLanguageCode(device);
    _utilService.GetLanguageSelection();
}

// Puts the counters and the offset back to zero, so a later InitializeSelf loads from the first
// chunk and missing keys may be requested again. The deferred references in _translationStack are
// kept and get their texts when the next load completes.
void Localization::DeInitializeSelf() {
    _locaTable.reset();
    _nextChunk = 0;
    _entries = 0;
    _callSubscriptions.clear();
    _requestedKeys.clear();
    _earlyKeys.clear();
    _languageListFailures = 0;
    _chunkFailures = 0;
    _started = false;
    IsInitializedSelf(false);
}

void Localization::RequestReplaceableKeys() {
    if (_locaConfigService == nullptr) {
        return;
    }
    _locaConfigService->GetReplaceableKeys(
        [this](const ReplaceableKeyConfigResponse& response) { _replaceablesConfig = response.Config; },
        [this](const kernel::WebError& error) { OnError(error); });
}

void Localization::OnLanguageSelection(const std::vector<std::string>& codes) {
    _languageListFailures = 0;
    _availableLanguages.clear();
    for (const std::string& code : codes) {
        const LanguageId language = LanguageHelper::GetSystemLanguage(code);
        // Two codes can map to the same LanguageId; the first one is kept, so each language is
        // listed once.
        bool present = false;
        for (const auto& [known, knownCode] : _availableLanguages) {
            present = present || known == language;
        }
        if (!present) {
            _availableLanguages.emplace_back(language, code);
        }
    }
    // Has to come before the first chunk request, because it may switch _deviceLanguage to "EN".
    CheckLanguageAvailability();
    LoadTablePart(_deviceLanguage);
}

void Localization::OnLanguageSelectionError(const kernel::WebError& error) {
    // Failures 1 to 3 send the request again and the fourth goes to OnError, so the list is asked
    // for at most four times in a row.
    if (++_languageListFailures <= MaxRetries) {
        kernel::Logger::Log(std::string(Tag) + "Language list failed (" + error.message +
                                "), asking again (" + std::to_string(_languageListFailures) + "/" +
                                std::to_string(MaxRetries) + ")",
                            kernel::LogLevel::Warning);
        _utilService.GetLanguageSelection();
        return;
    }
    OnError(error);
}

// Returns whether the device language is on offer. An empty list counts as not offering it and
// forces English as well.
bool Localization::CheckLanguageAvailability() {
    const LanguageId device = _bootstrapLanguage != nullptr ? _bootstrapLanguage->Get() : LanguageId::English;
    for (const auto& [language, code] : _availableLanguages) {
        if (language == device) {
            kernel::Logger::Log(std::string(Tag) + "Loca-selection did contain device language " +
                                    std::string(LanguageName(device)) + ", yaay!",
                                kernel::LogLevel::Log);
            return true;
        }
    }
    kernel::Logger::Log(std::string(Tag) + "Loca-selection did not contain device language " +
                            std::string(LanguageName(device)) + ", forcing english",
                        kernel::LogLevel::Log);
    // Both copies of the language have to change: _bootstrapLanguage is what the next
    // InitializeSelf reads, while _deviceLanguage goes into the requests of this load.
    if (_bootstrapLanguage != nullptr) {
        _bootstrapLanguage->Set(LanguageId::English);
    }
    _deviceLanguage = "EN";
    return false;
}

// Chunk size and offset name a chunk: after two full chunks the result is "1000_2000".
std::string Localization::GetCurrentIdentifier() const {
    return std::to_string(LOCA_CHUNK_SIZE) + "_" + std::to_string(_nextChunk);
}

void Localization::SendChunkRequest(const std::string& language, const std::optional<std::string>& checksum) {
    _utilService.GetLocalizationPart(LOCA_CHUNK_SIZE, _nextChunk, language, checksum);
}

// A subclass can override this together with GetData, for instance to send a checksum; here none
// is sent.
void Localization::LoadTablePart(const std::string& language) {
    SendChunkRequest(language, std::nullopt);
}

std::optional<AnnoyingIosHashtable> Localization::GetData(const GetLocalizationTableResponse& response) {
    return response.Loca();
}

void Localization::OnChunk(const nlohmann::json& reply) {
    if (!_locaTable) {
        return;
    }
    GetLocalizationTableResponse response;
    try {
        response = ReadLocalizationTable(reply);
    } catch (const std::exception& e) {
        // An unreadable reply is treated like a failed request and uses up one of the same
        // retries.
        OnChunkError(ReadFailure("getLocalizationPart", e));
        return;
    }
    std::optional<AnnoyingIosHashtable> table = GetData(response);
    if (!table) {
        return;
    }
    // Reset only once a usable table is in hand, so a reply that parses but yields nothing does
    // not wipe out earlier failures.
    _chunkFailures = 0;
    TakeChunk(*table);
}

void Localization::TakeChunk(const AnnoyingIosHashtable& table) {
    std::int32_t counted = 0;
    for (const auto& [key, text] : table.Entries) {
        // This entry is no text. Counting it would push the offset one too far and could make a
        // short chunk look full.
        if (key == "empty_count") {
            continue;
        }
        ++_entries;
        ++counted;
        (*_locaTable)[key] = WithLineFeeds(text);
    }
    _nextChunk = _entries;
    // With 2500 keys the offsets are 0, 1000 and 2000, and the last chunk, holding 500, ends the
    // load. With exactly 2000 keys the second chunk is still full, so a third, empty one is needed
    // to finish.
    if (counted >= LOCA_CHUNK_SIZE) {
        LoadTablePart(_deviceLanguage);
        return;
    }
    FinishLoading();
}

void Localization::FinishLoading() {
    // The queue is moved to a local first, so a translateProperty that calls GetStringLazyInit
    // cannot invalidate the loop.
    std::vector<std::unique_ptr<ITranslationPropertyReference>> queued = std::move(_translationStack);
    _translationStack.clear();
    for (const auto& reference : queued) {
        // The target may have gone away while the reference was waiting.
        if (reference->IsAlive()) {
            reference->translateProperty(
                GetStringWithReplaceableKeys(reference->getKey(), reference->getTokens()));
        }
    }
    // Set after the queue is served, so deferred texts are already assigned when the service
    // reports itself ready.
    IsInitializedSelf(true);
    // A text shown as its key during loading is otherwise missed silently.
    for (const std::string& key : _earlyKeys) {
        if (!_locaTable->contains(key)) {
            kernel::Logger::Log(std::string(Tag) + "Loca-key '" + key +
                                    "' was asked for while loading and is missing from the table.",
                                kernel::LogLevel::Log);
        }
    }
    _earlyKeys.clear();
}

void Localization::OnChunkError(const kernel::WebError& error) {
    // Counts failures in a row, as OnChunk clears it on success. _nextChunk is untouched by a
    // failure, so the retry asks for the same chunk.
    if (++_chunkFailures <= MaxRetries) {
        kernel::Logger::Log(std::string(Tag) + "Chunk " + GetCurrentIdentifier() + " failed (" +
                                error.message + "), asking again (" + std::to_string(_chunkFailures) + "/" +
                                std::to_string(MaxRetries) + ")",
                            kernel::LogLevel::Warning);
        LoadTablePart(_deviceLanguage);
        return;
    }
    OnError(error);
}

// Stores a text that GetString asked for singly. That caller has already been given the key, so
// the text appears from the next lookup on. A failure here is logged without a retry.
void Localization::OnSingleText(const nlohmann::json& reply) {
    GetLocalizationResponse response;
    try {
        response = ReadLocalization(reply);
    } catch (const std::exception& e) {
        OnError(ReadFailure("getLocalization", e));
        return;
    }
    if (_locaTable) {
        (*_locaTable)[response.hash] = response.value;
    }
    kernel::Logger::Log(std::string(Tag) + " Loca-key received from server: " + response.hash + ", " +
                            response.value,
                        kernel::LogLevel::Log);
}

void Localization::OnError(const kernel::WebError& error) const {
    kernel::Logger::Log(error);
}

std::string Localization::GetString(std::string_view key) const {
    if (key.empty()) {
        return std::string(key);
    }
    // Keys that are found get recorded too; FinishLoading sorts out which are really missing.
    if (!IsInitialized()) {
        _earlyKeys.emplace(key);
    }
    if (!_locaTable) {
        return std::string(key);
    }
    if (const auto found = _locaTable->find(key); found != _locaTable->end()) {
        return found->second;
    }
    // The order matters: during loading the key must not be marked as requested, or it would not
    // be fetched later. The insertion succeeds only for a new key, which limits it to one request.
    if (IsInitialized() && _requestedKeys.emplace(key).second) {
        kernel::Logger::Log(std::string(Tag) + "Loca-key '" + std::string(key) +
                                "' not cached, yet. Trying to receive it from server.",
                            kernel::LogLevel::Log);
        _utilService.GetLocalization(std::string(key), _deviceLanguage);
    }
    return std::string(key);
}

// Unlike GetString, this neither records the key nor asks the server for it.
bool Localization::HasKey(std::string_view key) const {
    return _locaTable && _locaTable->find(key) != _locaTable->end();
}

// Takes ownership: the reference is either served and destroyed on return, or kept until loading
// ends.
void Localization::GetStringLazyInit(std::unique_ptr<ITranslationPropertyReference> reference) {
    if (reference == nullptr) {
        return;
    }
    if (IsInitialized()) {
        reference->translateProperty(
            GetStringWithReplaceableKeys(reference->getKey(), reference->getTokens()));
        return;
    }
    _translationStack.push_back(std::move(reference));
}

std::optional<std::string> Localization::PlayerName() const {
    // A source that is set has the last word: if it returns nullopt, the user record is not
    // consulted.
    if (_userName) {
        return _userName();
    }
    server::IUserManager* users = _users.Get();
    server::IUser* user = users != nullptr ? users->User() : nullptr;
    return user != nullptr ? std::optional<std::string>(user->Username()) : std::nullopt;
}

} // namespace mirelon::content
