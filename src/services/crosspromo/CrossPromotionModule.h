#pragma once

#include "kernel/packages/IModule.h"
#include "platform/core/Event.h"
#include "platform/loop/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IUrlOpener;
}
namespace mirelon::platform {
class IHttpClient;
class IInstalledApps;
class IKeyValueStore;
class IWebView;
class RoutineHost;
struct HttpResponse;
} // namespace mirelon::platform

namespace mirelon::services::crosspromo {

struct CrosspromotionGameData {
    std::int32_t GameId = 0;
    std::string UserId;
    std::int32_t CurrencySystem = 0;
    std::string Lang;
    std::string OS;
    std::string Store;
};

enum class CrossPromotionAction {
    Close = 0,
    GetInstalledApps = 1,
    InstallApp = 2,
    InstallRegistered = 3,
    LaunchApp = 4,
    Log = 5,
    NavigateToURL = 6,
    PageChanged = 7,
};
// By member name (exact case) or number; none for anything else.
std::optional<CrossPromotionAction> ParseCrossPromotionAction(const std::string& action);

enum class CrossPromotionPage { Crosspromo = 0, Games = 1, Mobilenews = 2, Socialmedia = 3 };

struct CrossPromotionSettings {
    // The maker's https host, e.g. "https://promo.example"; the page and the API live there.
    std::string Host;
    // Shared with the maker's API for the install hash; a setting, never built in.
    std::string Secret;
    // This game's id at the maker, and the device facts the API expects.
    std::int32_t GameId = 0;
    std::string Lang;
    std::string OS;
    std::string Store;
};

struct CrossPromotionEnvironment {
    platform::IHttpClient* Http = nullptr;
    platform::IKeyValueStore* Store = nullptr;
    platform::IWebView* WebView = nullptr;
    platform::IInstalledApps* Apps = nullptr;
    kernel::IUrlOpener* Urls = nullptr;
    platform::RoutineHost* Routines = nullptr; // the 10-s check runs in game time
    std::function<std::int64_t()> Ticks;       // local time in 100-ns ticks from year 1
};

// The module as the maker's module registry keys it.
class ICrossPromotion2Module : public corvane::modules::core::IModule {
public:
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void SetGameData(std::int64_t userId, std::int32_t gameId, std::int32_t currencySystem) = 0;
};

// The maker's cross-promotion page: the app list, the page in a web view with its message bridge,
// and the installs started from it, reported in batches once the app is on the device.
class CrossPromotion2Module : public ICrossPromotion2Module {
public:
    static constexpr const char* ModuleVersion = "1.0.3";
    static constexpr int MAX_APP_SEEN_COUNT = 5;
    static constexpr int MaxTries = 4;
    static constexpr const char* UserAgent = "Engine corvane-crosspromo";

    CrossPromotion2Module(CrossPromotionEnvironment environment, CrossPromotionSettings settings);
    ~CrossPromotion2Module() override;

    // The registry's lifecycle calls have nothing to do: the game's manager drives the module.
    void OnRegister() override {}
    void OnGameInitialized() override {}
    void Dispose() override {}

    // The language, OS and store come from the settings.
    void SetGameData(std::int64_t userId, std::int32_t gameId, std::int32_t currencySystem) override;
    const CrossPromotionSettings& Settings() const { return _settings; }
    const std::optional<CrosspromotionGameData>& GameData() const { return _gameData; }
    void Open() override;
    void Close() override;
    bool IsActive() const { return _isActive; }
    bool Registering() const { return _registering; }

    // A message from the page.
    void OnMessageFromJS(const std::string& rawMessage);
    void CheckForNewInstallations();
    // Registers one recorded installation by itself (a form POST); the module registers in
    // batches and never calls this. answered gets the API's status ("OK", "ALREADY_INSTALLED"),
    // empty on a failure; the answer changes nothing here.
    void RegisterInstallation(const nlohmann::json& installation,
                              std::function<void(const std::string& status)> answered = {});

    // SHA-1 of UserId + GameId + targetGameId + secret, numbers in decimal, as 40 hex digits.
    static std::string CalculateHash(const std::string& userId, std::int32_t gameId,
                                     std::int32_t targetGameId, const std::string& secret);
    // The app-list address and the page address, every query value percent-encoded.
    std::string AppListUrl(std::int64_t ticks) const;
    std::string PageUrl(std::int64_t ticks) const;
    // The page's installed-apps answer: base64 of the URI-escaped JSON.
    static std::string EncodeForPage(const std::string& json);

    const nlohmann::json& Installations() const { return _installations; }

    platform::Event<const std::string&>& EventError() { return _eventError; }
    platform::Event<>& EventOpen() { return _eventOpen; }
    platform::Event<>& EventClose() { return _eventClose; }
    platform::Event<std::int32_t>& EventInstallationRegistered() { return _eventRegistered; }
    // An install the API never confirmed within its tries: dropped, not registered.
    platform::Event<std::int32_t>& EventInstallationGivenUp() { return _eventGivenUp; }
    platform::Event<>& EventInstallationAvailable() { return _eventInstallationAvailable; }
    platform::Event<>& EventNewAppAvailable() { return _eventNewApp; }
    platform::Event<bool>& EventIsCrosspromotionActive() { return _eventActive; }
    platform::Event<CrossPromotionPage>& EventPageChanged() { return _eventPageChanged; }

private:
    void OnError(const std::string& text);
    void Get(const std::string& url, std::function<void(const platform::HttpResponse&)> done);
    void LookUpEndpoint(std::function<void()> then);
    void GetCrosspromoData(std::function<void()> then);
    void ReadAppList(const std::string& body);
    void OpenPage();
    void SetSeenApps(const nlohmann::json& apps);
    void AnswerInstalledApps(const std::string& promotedPackages);
    void InstallApp(std::int32_t targetGameId, const std::string& packageName, const std::string& url);
    void LaunchApp(const std::string& packageName, const std::string& url);
    void OpenLink(const std::string& url);
    bool KnownPackage(const std::string& packageName) const;
    void RegisterInstallations(const nlohmann::json& batch);
    void InstallationRegistered(const nlohmann::json& answer);
    void Load();
    void Save();
    platform::Routine Loop();

    CrossPromotionEnvironment _env;
    CrossPromotionSettings _settings;
    std::optional<CrosspromotionGameData> _gameData;
    std::string _apiUrl;
    bool _isActive = false;
    bool _pageOpened = false;
    bool _pageError = false;
    bool _registering = false;
    bool _webViewReady = false;
    nlohmann::json _installations = nlohmann::json::array();
    nlohmann::json _seenApps = nlohmann::json::array();
    nlohmann::json _listedApps = nlohmann::json::array(); // the last app list read
    platform::RoutineHandle _loop;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    platform::Event<const std::string&> _eventError;
    platform::Event<> _eventOpen;
    platform::Event<> _eventClose;
    platform::Event<std::int32_t> _eventRegistered;
    platform::Event<std::int32_t> _eventGivenUp;
    platform::Event<> _eventInstallationAvailable;
    platform::Event<> _eventNewApp;
    platform::Event<bool> _eventActive;
    platform::Event<CrossPromotionPage> _eventPageChanged;
};

} // namespace mirelon::services::crosspromo
