#pragma once

#include "content/localisation/LanguageId.h"
#include "kernel/packages/IGameSerializer.h"
#include "kernel/packages/IInitializeableService.h"
#include "kernel/packages/ServiceLogger.h"

#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::services::core {
class ServiceManager;
}

namespace corvane::services::languages {

using mirelon::content::LanguageId;

// A package service that can serve only some languages (portal, consent, video ads).
class ILanguageConstraint {
public:
    virtual ~ILanguageConstraint() = default;
    virtual void GetValidLanguages(std::function<void(const std::vector<LanguageId>&)> onCompletion) = 0;
};

// Thrown by the asserting members before initialisation.
class LanguageServiceNotInitialized : public std::logic_error {
public:
    LanguageServiceNotInitialized()
        : std::logic_error("Attempted to use language service before initialization") {}
};

// The language of the maker's packages: the player's saved choice, else the device language,
// narrowed to what every constraint can serve, with the fallback language otherwise. The start-up
// runs its Initialize to the end before the login.
class LanguageService : public virtual initializeable::IInitializeableService,
                        public virtual serialization::IGameSerializer {
public:
    struct SaveData {
        std::optional<LanguageId> SelectedLanguage;
    };
    using Handler = std::function<void()>;

    LanguageService(core::ServiceManager& registry, LanguageId systemLanguage,
                    LanguageId fallbackLanguage = LanguageId::English);

    static std::string FallbackPrefsKey(std::string_view applicationId) {
        return std::string(applicationId) + "_languageData";
    }

    const std::set<LanguageId>& SupportedLanguages() const;
    virtual LanguageId FallbackLanguage() const;
    LanguageId SystemLanguage() const;
    virtual std::optional<LanguageId> SelectedLanguage() const;
    LanguageId CurrentLanguage() const;
    void UseLanguage(LanguageId language);
    bool HasLoadedLanguage() const { return _hasLoadedLanguage; }

    // Before the save data is read the handler waits; afterwards it runs at once.
    void AddLoadedLanguageDataHandler(Handler handler);
    std::size_t AddUsedLanguageChangedHandler(Handler handler);

    // IService
    void OnRegister() override;
    void OnUnRegister() override {}
    void OnAllRegistered() override {}
    void OnBeforeSceneChanged() override {}
    void OnAfterSceneChanged() override {}
    void OnSceneReady() override {}

    // IInitializeableService
    bool IsInitialized() const override { return _isInitialized; }
    float Progress() const override;
    std::string InitializeMessage() const override { return "Configuring languages"; }
    initializeable::GameInitializingPriorities Priority() const override {
        return initializeable::GameInitializingPriorities::LanguageService;
    }
    mirelon::platform::Routine Initialize() override;
    mirelon::platform::Routine Deinitialize() override;
    void OnEverythingInitialized() override {}

    // IGameSerializer: the save data is {"SelectedLanguage": <value 0..42 or null>}.
    std::string Serialize() override;
    void Deserialize(std::string_view json) override;
    std::string ConvertOldJson(std::string_view oldJson, int gameVersion, int patchVersion) override;
    void OnAllDeserialized() override;
    bool Serialized() const override { return _serialized; }
    void SetSerialized(bool serialized) override { _serialized = serialized; }
    bool DeSerialized() const override { return _deSerialized; }
    void SetDeSerialized(bool deSerialized) override { _deSerialized = deSerialized; }

protected:
    virtual void SetSelectedLanguage(LanguageId language);

private:
    void RequireInitialized() const;

    core::ServiceManager& _registry;
    core::ServiceLogger _logger;
    LanguageId _systemLanguage;
    LanguageId _fallbackLanguage;
    SaveData _saveData;
    std::set<LanguageId> _supportedLanguages;
    bool _hasLoadedLanguage = false;
    std::vector<Handler> _eventLoadedLanguageData;
    std::vector<std::pair<std::size_t, Handler>> _eventUsedLanguageChanged;
    std::size_t _nextHandlerId = 0;
    bool _deSerialized = false;
    bool _serialized = true;
    int _totalConstraints = 0;
    int _finishedConstraints = 0;
    bool _isInitialized = false;
};

} // namespace corvane::services::languages
