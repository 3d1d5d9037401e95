/*
 * Works out which languages can be used and which one is in use. Initialize starts from all
 * languages and lets each registered constraint narrow the set; until it has finished, the
 * language getters and UseLanguage throw. The player's choice arrives separately through
 * Deserialize, or is taken as absent by OnAllDeserialized, and either one releases the handlers
 * waiting for it. CurrentLanguage then combines choice, system language and fallback with the
 * supported set.
 */
#include "content/localisation/LanguageService.h"

#include "kernel/packages/ServiceLogger.h"
#include "kernel/packages/ServiceManager.h"
#include "kernel/packages/TypeNames.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

namespace corvane::services::languages {
namespace {

// Counts through the numeric values, which works because the enum runs from 0 to 42 without gaps.
// Unknown is included and stays supported unless a constraint removes it.
std::set<LanguageId> AllLanguages() {
    std::set<LanguageId> all;
    for (std::size_t i = 0; i < mirelon::content::LanguageCount; ++i) {
        all.insert(static_cast<LanguageId>(i));
    }
    return all;
}

std::string Names(const std::set<LanguageId>& languages) {
    std::string text;
    for (const LanguageId language : languages) {
        text += (text.empty() ? "" : ", ") + std::string(mirelon::content::LanguageName(language));
    }
    return text;
}

} // namespace

LanguageService::LanguageService(core::ServiceManager& registry, LanguageId systemLanguage,
                                 LanguageId fallbackLanguage)
    : _registry(registry), _systemLanguage(systemLanguage), _fallbackLanguage(fallbackLanguage) {}

void LanguageService::OnRegister() {
    _saveData = SaveData{};
}

void LanguageService::RequireInitialized() const {
    if (!_isInitialized) {
        throw LanguageServiceNotInitialized();
    }
}

// Returns a reference to the member itself, so a later Initialize changes what the caller sees.
const std::set<LanguageId>& LanguageService::SupportedLanguages() const {
    RequireInitialized();
    return _supportedLanguages;
}

LanguageId LanguageService::FallbackLanguage() const {
    RequireInitialized();
    return _fallbackLanguage;
}

LanguageId LanguageService::SystemLanguage() const {
    RequireInitialized();
    return _systemLanguage;
}

// An empty result has two causes: no choice was saved, or the save data has not been loaded yet.
// Only the second is logged.
std::optional<LanguageId> LanguageService::SelectedLanguage() const {
    RequireInitialized();
    if (!_hasLoadedLanguage) {
        mirelon::platform::EngineLog::Error(
            "Attempting to read selected language before save data has been loaded! Assuming null.");
        return std::nullopt;
    }
    return _saveData.SelectedLanguage;
}

LanguageId LanguageService::CurrentLanguage() const {
    RequireInitialized();
    if (!_hasLoadedLanguage) {
        mirelon::platform::EngineLog::Warning(
            "Setting language before data has been loaded! This change may be overwritten later!");
    }
    // Without a choice the system language is the candidate. If that is Thai and the constraints
    // left only English and German, the fallback is returned instead.
    const LanguageId candidate = SelectedLanguage().value_or(SystemLanguage());
    if (_supportedLanguages.count(candidate) != 0) {
        return candidate;
    }
    _logger.LogFormatedWarning(*this, "Language {0} is not supported! Defaulting to {1}",
                               {std::string(mirelon::content::LanguageName(candidate)),
                                std::string(mirelon::content::LanguageName(FallbackLanguage()))});
    return FallbackLanguage();
}

void LanguageService::UseLanguage(LanguageId language) {
    RequireInitialized();
    if (_supportedLanguages.count(language) == 0) {
        mirelon::platform::EngineLog::Error("Attempted to unsupported language " +
                                            std::string(mirelon::content::LanguageName(language)) +
                                            "! Ignoring selection.");
        return;
    }
    SetSelectedLanguage(language);
    // Iterates over a copy, so a handler may register another one without invalidating the loop;
    // the new one is first called at the next change. Handlers also run when the same language is
    // chosen again.
    const auto handlers = _eventUsedLanguageChanged;
    for (const auto& [id, handler] : handlers) {
        handler();
    }
}

void LanguageService::SetSelectedLanguage(LanguageId language) {
    _saveData.SelectedLanguage = language;
    _serialized = false;
}

// Runs the handler at once when the data is already there, so callers need not care whether they
// register before or after loading.
void LanguageService::AddLoadedLanguageDataHandler(Handler handler) {
    if (_hasLoadedLanguage) {
        handler();
        return;
    }
    _eventLoadedLanguageData.push_back(std::move(handler));
}

std::size_t LanguageService::AddUsedLanguageChangedHandler(Handler handler) {
    const std::size_t id = _nextHandlerId++;
    _eventUsedLanguageChanged.emplace_back(id, std::move(handler));
    return id;
}

// The extra 1 avoids a division by zero without constraints and keeps the value below 1: three of
// three finished gives 0.75.
float LanguageService::Progress() const {
    return static_cast<float>(_finishedConstraints) / static_cast<float>(_totalConstraints + 1);
}

mirelon::platform::Routine LanguageService::Initialize() {
    const std::vector<ILanguageConstraint*> constraints = _registry.GetServices<ILanguageConstraint>();
    _supportedLanguages = AllLanguages();
    std::string list;
    for (ILanguageConstraint* constraint : constraints) {
        list += "\n- " + core::RuntimeTypeName(*constraint);
    }
    _logger.Log(*this, "Found " + std::to_string(constraints.size()) + " constraints: " + list,
                core::LogTypes::Log);
    // Both counters are set before the first constraint is asked, because a constraint may answer
    // inside the call itself.
    _totalConstraints = static_cast<int>(constraints.size());
    _finishedConstraints = 0;
    auto alive = std::make_shared<bool>(true);
    for (ILanguageConstraint* constraint : constraints) {
        constraint->GetValidLanguages([this, alive](const std::vector<LanguageId>& valid) {
            if (!*alive) {
                return;
            }
            // Keeps the intersection of the answers, so their order does not matter: {English,
            // German} and {German, French} leave German. An empty answer leaves no language
            // supported, and CurrentLanguage then gives the fallback.
            std::erase_if(_supportedLanguages, [&valid](LanguageId language) {
                return std::find(valid.begin(), valid.end(), language) == valid.end();
            });
            ++_finishedConstraints;
        });
    }
    // Answers may come in later frames. A constraint that does not answer keeps the routine
    // waiting here; with no constraints the loop is skipped.
    while (_finishedConstraints < _totalConstraints) {
        co_await mirelon::platform::NextFrame();
    }
    _logger.Log(*this,
                "Supported languages (" + std::to_string(_supportedLanguages.size()) +
                    "): " + Names(_supportedLanguages),
                core::LogTypes::Log);
    // Set last, so that the getters do not expose a set that is still being narrowed.
    _isInitialized = true;
}

mirelon::platform::Routine LanguageService::Deinitialize() {
    co_return;
}

// Stores the enum's number, so German is written as 15 and no choice as null. Renumbering the enum
// would change the meaning of existing saves.
std::string LanguageService::Serialize() {
    nlohmann::json data = nlohmann::json::object();
    data["SelectedLanguage"] = _saveData.SelectedLanguage
                                   ? nlohmann::json(static_cast<int>(*_saveData.SelectedLanguage))
                                   : nlohmann::json(nullptr);
    return data.dump();
}

void LanguageService::Deserialize(std::string_view json) {
    SaveData read;
    // With exceptions turned off, malformed text gives a discarded value, which is no object and
    // ends in the warning below.
    const nlohmann::json data = nlohmann::json::parse(json, nullptr, false);
    if (data.is_object() && data.contains("SelectedLanguage")) {
        const nlohmann::json& selected = data["SelectedLanguage"];
        // The number is checked before it is accepted: 15 selects German, while 99 or a string is
        // logged and leaves nothing selected.
        if (selected.is_number_integer() &&
            mirelon::content::IsKnownLanguage(static_cast<LanguageId>(selected.get<int>()))) {
            read.SelectedLanguage = static_cast<LanguageId>(selected.get<int>());
        } else if (!selected.is_null()) {
            mirelon::platform::EngineLog::Warning("language save data holds no language: " + selected.dump());
        }
    } else if (!data.is_object()) {
        mirelon::platform::EngineLog::Warning("language save data is not a JSON object; nothing selected");
    }
    _saveData = read;
    _hasLoadedLanguage = true;
    // The flag is already set and the list emptied before the handlers run, so a handler that
    // registers another has it called immediately rather than queued.
    const auto handlers = std::move(_eventLoadedLanguageData);
    _eventLoadedLanguageData.clear();
    for (const Handler& handler : handlers) {
        handler();
    }
}

// The format has not changed between versions, so old data passes through as it is.
std::string LanguageService::ConvertOldJson(std::string_view oldJson, int, int) {
    return std::string(oldJson);
}

// Covers the case that Deserialize did not run, as with no saved data: waiting handlers are still
// called, and the selection stays as it is.
void LanguageService::OnAllDeserialized() {
    if (_hasLoadedLanguage) {
        return;
    }
    _hasLoadedLanguage = true;
    const auto handlers = _eventLoadedLanguageData;
    for (const Handler& handler : handlers) {
        handler();
    }
}

} // namespace corvane::services::languages
