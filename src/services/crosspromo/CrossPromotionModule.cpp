#include "services/crosspromo/CrossPromotionModule.h"

#include "kernel/seams/IUrlOpener.h"
#include "platform/codec/Codec.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/crypto/Crypto.h"
#include "platform/device/WebView.h"
#include "platform/loop/RoutineHost.h"
#include "platform/net/IHttpClient.h"
#include "platform/net/UrlPolicy.h"
#include "platform/storage/IKeyValueStore.h"
#include "services/crosspromo/WebViewMessage.h"
#include "ui/popups/BugReportLink.h"

namespace mirelon::services::crosspromo {

namespace {

constexpr const char* InstallsKey = "CrosspromoInstalls";
constexpr const char* NewAppsKey = "CrosspromoNewApps";
constexpr double RequestTimeout = 30.0;

const char* const ActionNames[] = {
    "Close", "GetInstalledApps", "InstallApp", "InstallRegistered", "LaunchApp",
    "Log",   "NavigateToURL",    "PageChanged"};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

std::string UrlUnescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
            HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Unreserved and reserved characters stay; everything else is percent-encoded.
std::string EscapeUriString(const std::string& text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    static const std::string Kept = "-_.~;/?:@&=+$,#[]!'()*";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) && u < 128) {
            out += c;
        } else if (Kept.find(c) != std::string::npos) {
            out += c;
        } else {
            out += '%';
            out += Hex[u >> 4];
            out += Hex[u & 15];
        }
    }
    return out;
}

// Links the page may open: https pages and the phone stores.
bool AllowedLink(const std::string& url) {
    return url.rfind("https://", 0) == 0 || url.rfind("market://", 0) == 0 ||
           url.rfind("itms-apps://", 0) == 0;
}

// The log's excerpt of a text the page or a server sent, on one line.
std::string Sanitised(std::string_view raw) {
    std::string text = platform::LogExcerpt(raw);
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = ' ';
        }
    }
    return text;
}

std::string Text(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::int64_t Int(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

nlohmann::json ReadList(const std::string& text) {
    const nlohmann::json stored = nlohmann::json::parse(text, nullptr, false);
    if (stored.is_object() && stored.contains("Data") && stored["Data"].is_array()) {
        return stored["Data"];
    }
    return nlohmann::json::array();
}

} // namespace

std::optional<CrossPromotionAction> ParseCrossPromotionAction(const std::string& action) {
    for (int i = 0; i < 8; ++i) {
        if (action == ActionNames[i] || action == std::to_string(i)) {
            return static_cast<CrossPromotionAction>(i);
        }
    }
    return std::nullopt;
}

CrossPromotion2Module::CrossPromotion2Module(CrossPromotionEnvironment environment,
                                             CrossPromotionSettings settings)
    : _env(std::move(environment)), _settings(std::move(settings)) {
    if (_env.Routines != nullptr) {
        _loop = _env.Routines->Start(Loop());
    }
}

CrossPromotion2Module::~CrossPromotion2Module() {
    *_alive = false;
    _loop.Stop();
}

std::string CrossPromotion2Module::CalculateHash(const std::string& userId, std::int32_t gameId,
                                                 std::int32_t targetGameId, const std::string& secret) {
    return platform::codec::HexLower(
        platform::crypto::Sha1(userId + std::to_string(gameId) + std::to_string(targetGameId) + secret));
}

std::string CrossPromotion2Module::EncodeForPage(const std::string& json) {
    return platform::codec::Base64Encode(EscapeUriString(json));
}

std::string CrossPromotion2Module::AppListUrl(std::int64_t ticks) const {
    const CrosspromotionGameData& d = *_gameData;
    // The user id travels quoted, as the API reads it; the quotes are encoded like the rest.
    return _apiUrl + "?pure_game=" + std::to_string(d.GameId) + "&lang=" + ui::PercentEncode(d.Lang) +
           "&os=" + ui::PercentEncode(d.OS) + "&store=" + ui::PercentEncode(d.Store) +
           "&userId=" + ui::PercentEncode("\"" + d.UserId + "\"") +
           "&show_all=1&no-cache=" + std::to_string(ticks) + "&moduleVersion=" + ModuleVersion;
}

std::string CrossPromotion2Module::PageUrl(std::int64_t ticks) const {
    const CrosspromotionGameData& d = *_gameData;
    nlohmann::ordered_json data;
    data["pure_game"] = d.GameId;
    data["customReward"] = std::to_string(d.CurrencySystem);
    data["currencySystem"] = std::to_string(d.CurrencySystem);
    data["lang"] = d.Lang;
    data["os"] = d.OS;
    data["store"] = d.Store;
    data["userId"] = d.UserId;
    return _settings.Host + "/crosspromo/?crossPromoData=" + ui::PercentEncode(data.dump()) +
           "&no-cache=" + std::to_string(ticks) + "&moduleVersion=" + ModuleVersion;
}

void CrossPromotion2Module::OnError(const std::string& text) {
    platform::EngineLog::Info("OnError " + text);
    _pageError = true;
    _eventError.Raise(text);
}

void CrossPromotion2Module::Get(const std::string& url,
                                std::function<void(const platform::HttpResponse&)> done) {
    platform::HttpHeaders headers;
    headers.Add("User-Agent", UserAgent);
    std::weak_ptr<bool> alive = _alive;
    _env.Http->Get(url, std::move(headers), RequestTimeout,
                   [alive, done = std::move(done)](const platform::HttpResponse& response) {
                       if (!alive.expired()) {
                           done(response);
                       }
                   });
}

void CrossPromotion2Module::SetGameData(std::int64_t userId, std::int32_t gameId,
                                        std::int32_t currencySystem) {
    if (_env.WebView == nullptr || !_env.WebView->Available()) {
        OnError("No WebView available");
        return;
    }
    _gameData = CrosspromotionGameData{gameId,         std::to_string(userId), currencySystem,
                                       _settings.Lang, _settings.OS,           _settings.Store};
    GetCrosspromoData(nullptr);
}

void CrossPromotion2Module::LookUpEndpoint(std::function<void()> then) {
    Get(_settings.Host + "/api/crosspromo/endpoint?moduleVersion=" + ModuleVersion,
        [this, then = std::move(then)](const platform::HttpResponse& response) {
            if (!response.Ok()) {
                OnError(response.error);
            } else if (response.body.empty()) {
                OnError("API Endpoint is empty!");
            } else {
                const nlohmann::json endpoint = nlohmann::json::parse(response.body, nullptr, false);
                const std::string url = endpoint.is_object() ? Text(endpoint, "endpoint") : std::string();
                if (platform::UrlRefusal(url)) {
                    OnError("API Endpoint is not a secure address");
                } else {
                    _apiUrl = url;
                }
            }
            if (then) {
                then();
            }
        });
}

void CrossPromotion2Module::GetCrosspromoData(std::function<void()> then) {
    if (_apiUrl.empty()) {
        LookUpEndpoint([this, then = std::move(then)]() mutable {
            if (_apiUrl.empty()) {
                OnError("No API Endpoint available!");
                return;
            }
            GetCrosspromoData(std::move(then));
        });
        return;
    }
    Load();
    if (!_gameData) {
        OnError("No game data defined!");
        return;
    }
    const std::string url = AppListUrl(_env.Ticks ? _env.Ticks() : 0);
    platform::EngineLog::Info("GetCrosspromoData from this URL: " + platform::UrlHost(url));
    Get(url, [this, then = std::move(then)](const platform::HttpResponse& response) {
        if (!response.Ok() || response.body.empty()) {
            OnError(response.Ok() ? std::string("empty app list") : response.error);
            return;
        }
        ReadAppList(response.body);
        if (then) {
            then();
        }
    });
}

void CrossPromotion2Module::ReadAppList(const std::string& body) {
    const nlohmann::json apps = nlohmann::json::parse(body, nullptr, false);
    if (!apps.is_array()) {
        platform::EngineLog::Error("Unable to read json string '{\"Data\":" + Sanitised(body) +
                                   "}' with exception 'not a list of apps'.");
        _isActive = false;
        platform::EngineLog::Info("Crosspromotion is not active for this game!");
        return;
    }
    _listedApps = apps;
    const std::int32_t gameId = _gameData->GameId;
    bool installable = false;
    bool active = false;
    for (const nlohmann::json& app : apps) {
        const bool appActive = app.is_object() && app.value("crosspromotion_active", false);
        if (appActive && Int(app, "is_installed") == 0 && Int(app, "id") != gameId) {
            installable = true;
        }
        if (app.is_object() && Int(app, "id") == gameId) {
            active = appActive;
        }
    }
    if (installable) {
        _eventInstallationAvailable.Raise();
    }
    SetSeenApps(apps);
    CheckForNewInstallations();
    _isActive = active;
    _eventActive.Raise(active);
    if (!active) {
        platform::EngineLog::Info("Crosspromotion is not active for this game!");
    }
}

void CrossPromotion2Module::SetSeenApps(const nlohmann::json& apps) {
    bool newApp = false;
    for (const nlohmann::json& app : apps) {
        if (!app.is_object()) {
            continue;
        }
        const std::string identifier = Text(app, "identifier");
        auto seen = std::find_if(_seenApps.begin(), _seenApps.end(), [&](const nlohmann::json& s) {
            return Text(s, "identifier") == identifier;
        });
        if (seen != _seenApps.end()) {
            newApp = newApp || Int(*seen, "seenCount") < MAX_APP_SEEN_COUNT;
        } else {
            _seenApps.push_back(app);
            newApp = true;
        }
    }
    Save();
    if (newApp) {
        _eventNewApp.Raise();
    }
}

void CrossPromotion2Module::Open() {
    GetCrosspromoData([this] { OpenPage(); });
}

void CrossPromotion2Module::OpenPage() {
    if (!_gameData) {
        return;
    }
    if (_env.WebView == nullptr || !_env.WebView->Available()) {
        OnError("No WebView available");
        return;
    }
    if (_pageOpened) {
        return;
    }
    const std::string url = PageUrl(_env.Ticks ? _env.Ticks() : 0);
    // Only the maker's own secure page.
    if (_settings.Host.rfind("https://", 0) != 0 && platform::UrlRefusal(_settings.Host)) {
        OnError("the cross-promotion page is not on a secure host");
        return;
    }
    _pageOpened = true;
    platform::EngineLog::Info("load " + url);
    if (!_webViewReady) {
        platform::IWebView::Callbacks callbacks;
        std::weak_ptr<bool> alive = _alive;
        callbacks.OnMessage = [this, alive](const std::string& message) {
            if (!alive.expired()) {
                OnMessageFromJS(message);
            }
        };
        callbacks.OnError = [this, alive](const std::string& error) {
            if (!alive.expired()) {
                OnError(error);
            }
        };
        _env.WebView->Init(std::move(callbacks));
        _env.WebView->Hide();
        _webViewReady = true;
    }
    _env.WebView->SetMargins(0, 0, 0, 0);
    _env.WebView->Show();
    _env.WebView->Load(url);
    _eventOpen.Raise();
    CheckForNewInstallations();
}

void CrossPromotion2Module::Close() {
    platform::EngineLog::Info("Close Webview");
    if (_env.WebView != nullptr) {
        _env.WebView->Hide();
    }
    if (!_pageError) {
        CheckForNewInstallations();
        GetCrosspromoData(nullptr);
    }
    _pageError = false;
    _pageOpened = false;
    _eventClose.Raise();
}

void CrossPromotion2Module::OnMessageFromJS(const std::string& rawMessage) {
    if (rawMessage.empty() || rawMessage == "undefined") {
        return;
    }
    platform::EngineLog::Info("OnMessageFromJS rawMessage:" + Sanitised(rawMessage));
    const std::optional<WebViewMessage> message = WebViewMessage::Read(rawMessage);
    const std::optional<CrossPromotionAction> action =
        message ? ParseCrossPromotionAction(message->action) : std::nullopt;
    if (!action) {
        OnError("unreadable page message");
        return;
    }
    const std::string url = UrlUnescape(message->url);
    switch (*action) {
    case CrossPromotionAction::Close:
        Close();
        break;
    case CrossPromotionAction::GetInstalledApps:
        AnswerInstalledApps(message->promotedPackages);
        break;
    case CrossPromotionAction::InstallApp:
        InstallApp(message->targetGameId, message->packageName, url);
        break;
    case CrossPromotionAction::InstallRegistered:
        break;
    case CrossPromotionAction::LaunchApp:
        LaunchApp(message->packageName, url);
        break;
    case CrossPromotionAction::Log:
        platform::EngineLog::Info("CrossPromotionAction.Log : " + Sanitised(message->log));
        break;
    case CrossPromotionAction::NavigateToURL:
        OpenLink(url);
        break;
    case CrossPromotionAction::PageChanged: {
        const std::string& page = message->page;
        const char* const pages[] = {"Crosspromo", "Games", "Mobilenews", "Socialmedia"};
        for (int i = 0; i < 4; ++i) {
            if (page == pages[i]) {
                _eventPageChanged.Raise(static_cast<CrossPromotionPage>(i));
            }
        }
        break;
    }
    }
}

void CrossPromotion2Module::OpenLink(const std::string& url) {
    if (!AllowedLink(url)) {
        platform::EngineLog::Warning(
            "[CrossPromotion] the page asked to open a link that is neither https nor a "
            "store link; refused");
        return;
    }
    if (_env.Urls != nullptr) {
        _env.Urls->OpenURL(url);
    }
}

bool CrossPromotion2Module::KnownPackage(const std::string& packageName) const {
    return !packageName.empty() &&
           std::any_of(_listedApps.begin(), _listedApps.end(),
                       [&](const nlohmann::json& app) { return Text(app, "identifier") == packageName; });
}

void CrossPromotion2Module::AnswerInstalledApps(const std::string& promotedPackages) {
    const std::optional<std::string> decoded = platform::codec::Base64Decode(promotedPackages);
    const nlohmann::json apps =
        decoded ? nlohmann::json::parse(UrlUnescape(*decoded), nullptr, false) : nlohmann::json();
    if (!apps.is_array()) {
        OnError("unreadable promoted packages");
        return;
    }
    Load();
    nlohmann::json answer = nlohmann::json::array();
    for (nlohmann::json app : apps) {
        if (!app.is_object()) {
            continue;
        }
        const std::string identifier = Text(app, "identifier");
        const bool installed =
            Int(app, "is_installed") == 1 || (_env.Apps != nullptr && _env.Apps->IsAppInstalled(identifier));
        app["is_installed"] = installed ? 1 : 0;
        auto seen = std::find_if(_seenApps.begin(), _seenApps.end(), [&](const nlohmann::json& s) {
            return Text(s, "identifier") == identifier;
        });
        app["is_new"] = seen == _seenApps.end() || Int(*seen, "seenCount") < MAX_APP_SEEN_COUNT;
        if (seen != _seenApps.end()) {
            (*seen)["seenCount"] = std::min<std::int64_t>(Int(*seen, "seenCount") + 1, MAX_APP_SEEN_COUNT);
        }
        answer.push_back(std::move(app));
    }
    Save();
    _env.WebView->EvaluateJavaScript("setInstalledAppsBase64('" +
                                     EncodeForPage(nlohmann::json{{"Data", answer}}.dump()) + "');");
}

void CrossPromotion2Module::InstallApp(std::int32_t targetGameId, const std::string& packageName,
                                       const std::string& url) {
    if (!_gameData || !KnownPackage(packageName)) {
        platform::EngineLog::Warning("[CrossPromotion] install of a package outside the app list refused");
        return;
    }
    const std::string hash =
        CalculateHash(_gameData->UserId, _gameData->GameId, targetGameId, _settings.Secret);
    Load();
    const bool known = std::any_of(_installations.begin(), _installations.end(),
                                   [&](const nlohmann::json& i) { return Text(i, "Hash") == hash; });
    if (!known) {
        _installations.push_back(nlohmann::json{{"GameId", _gameData->GameId},
                                                {"Lang", _gameData->Lang},
                                                {"PackageName", packageName},
                                                {"TargetGameId", targetGameId},
                                                {"UserId", _gameData->UserId},
                                                {"Hash", hash},
                                                {"Status", false},
                                                {"TriesToRegister", 0},
                                                {"StatusCode", ""}});
    }
    Save();
    OpenLink(url);
}

void CrossPromotion2Module::LaunchApp(const std::string& packageName, const std::string& url) {
    if (!KnownPackage(packageName)) {
        platform::EngineLog::Warning("[CrossPromotion] launch of a package outside the app list refused");
        return;
    }
    // Without a launch intent the store page opens instead.
    if (_env.Apps == nullptr || !_env.Apps->IsAppInstalled(packageName) ||
        !_env.Apps->LaunchApp(packageName)) {
        OpenLink(url);
    }
}

void CrossPromotion2Module::CheckForNewInstallations() {
    if (!_webViewReady || !_gameData) {
        _registering = false;
        return;
    }
    // One batch at a time, whoever asks.
    if (_registering) {
        return;
    }
    _registering = true;
    Load();
    nlohmann::json batch = nlohmann::json::array();
    for (const nlohmann::json& installation : _installations) {
        const std::string expected =
            CalculateHash(_gameData->UserId, _gameData->GameId,
                          static_cast<std::int32_t>(Int(installation, "TargetGameId")), _settings.Secret);
        if (_env.Apps != nullptr && _env.Apps->IsAppInstalled(Text(installation, "PackageName")) &&
            Text(installation, "Hash") == expected) {
            batch.push_back(installation);
        }
    }
    if (batch.empty()) {
        _registering = false;
        return;
    }
    RegisterInstallations(batch);
}

void CrossPromotion2Module::RegisterInstallations(const nlohmann::json& batch) {
    const std::string url = _apiUrl + "?mode=registerinstallbatch&batch=" +
                            ui::PercentEncode(nlohmann::json{{"Data", batch}}.dump()) +
                            "&moduleVersion=" + ModuleVersion;
    platform::EngineLog::Info("RegisterInstallations URL: " + platform::UrlHost(url));
    Get(url, [this](const platform::HttpResponse& response) {
        if (!response.Ok() || response.body.empty()) {
            if (!response.Ok()) {
                OnError(response.error);
            }
            _registering = false;
            return;
        }
        platform::EngineLog::Info("RegisterInstallations response " + Sanitised(response.body));
        nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
        if (answer.is_array()) {
            answer = nlohmann::json{{"Data", answer}};
        }
        InstallationRegistered(answer);
    });
}

void CrossPromotion2Module::RegisterInstallation(const nlohmann::json& installation,
                                                 std::function<void(const std::string& status)> answered) {
    const auto fail = [&answered] {
        if (answered) {
            answered(std::string());
        }
    };
    if (!installation.is_object()) {
        OnError("No installation to register");
        fail();
        return;
    }
    if (_apiUrl.empty()) {
        LookUpEndpoint([this, installation, answered = std::move(answered)]() mutable {
            if (_apiUrl.empty()) {
                OnError("No API Endpoint available!");
                if (answered) {
                    answered(std::string());
                }
                return;
            }
            RegisterInstallation(installation, std::move(answered));
        });
        return;
    }
    // Every form value is percent-encoded, whatever the record holds.
    const std::string body =
        "mode=registerinstall&userId=" + ui::PercentEncode(Text(installation, "UserId")) +
        "&gameId=" + std::to_string(Int(installation, "GameId")) +
        "&targetId=" + std::to_string(Int(installation, "TargetGameId")) +
        "&lang=" + ui::PercentEncode(Text(installation, "Lang")) +
        "&hash=" + ui::PercentEncode(Text(installation, "Hash"));
    platform::HttpHeaders headers;
    headers.Add("User-Agent", UserAgent);
    headers.Add("Content-Type", "application/x-www-form-urlencoded");
    std::weak_ptr<bool> alive = _alive;
    _env.Http->Post(
        _apiUrl + "?moduleVersion=" + ModuleVersion, body, std::move(headers), RequestTimeout,
        [this, alive, answered = std::move(answered)](const platform::HttpResponse& response) {
            if (alive.expired()) {
                return;
            }
            std::string status;
            if (!response.Ok()) {
                OnError(response.error);
            } else {
                const nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
                status = answer.is_object() ? Text(answer, "status") : std::string();
                platform::EngineLog::Info("RegisterInstallation response " + Sanitised(response.body));
            }
            if (answered) {
                answered(status);
            }
        });
}

void CrossPromotion2Module::InstallationRegistered(const nlohmann::json& answer) {
    if (!answer.is_object() || !answer.contains("Data") || !answer["Data"].is_array()) {
        platform::EngineLog::Info("no installations");
        _registering = false;
        return;
    }
    for (const nlohmann::json& returned : answer["Data"]) {
        if (!returned.is_object()) {
            continue;
        }
        const std::int64_t target = Int(returned, "TargetGameId");
        const bool registered = returned.value("Status", false) == true;
        const bool givenUp = !registered && Int(returned, "TriesToRegister") >= MaxTries;
        if (registered || givenUp) {
            nlohmann::json kept = nlohmann::json::array();
            for (const nlohmann::json& stored : _installations) {
                if (Int(stored, "TargetGameId") != target) {
                    kept.push_back(stored);
                }
            }
            _installations = std::move(kept);
            if (registered && _pageOpened && _env.WebView != nullptr) {
                _env.WebView->EvaluateJavaScript("onInstallRegistered('" + std::to_string(target) + "')");
            }
            (registered ? _eventRegistered : _eventGivenUp).Raise(static_cast<std::int32_t>(target));
        } else {
            for (nlohmann::json& stored : _installations) {
                if (Int(stored, "TargetGameId") == target) {
                    stored["TriesToRegister"] = Int(stored, "TriesToRegister") + 1;
                    break;
                }
            }
        }
    }
    Save();
    _registering = false;
}

void CrossPromotion2Module::Load() {
    if (_env.Store->Has(InstallsKey)) {
        _installations = ReadList(_env.Store->GetString(InstallsKey));
    }
    if (_env.Store->Has(NewAppsKey)) {
        _seenApps = ReadList(_env.Store->GetString(NewAppsKey));
    }
}

void CrossPromotion2Module::Save() {
    _env.Store->SetString(InstallsKey, nlohmann::json{{"Data", _installations}}.dump());
    _env.Store->SetString(NewAppsKey, nlohmann::json{{"Data", _seenApps}}.dump());
    _env.Store->Save();
}

platform::Routine CrossPromotion2Module::Loop() {
    while (true) {
        co_await platform::WaitSeconds(10.0f);
        if (!_registering) {
            CheckForNewInstallations();
        }
    }
}

} // namespace mirelon::services::crosspromo
