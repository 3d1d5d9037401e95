/*
 * Turns messages from the bus into load progress and decides when the player may enter the park.
 * Awake subscribes the handlers; they raise a capped step counter, set one of three readiness
 * flags, or both, and ValidateParkReady then checks flags and counter together. OnLoggedIn clears
 * the flags and the caption for a new load but leaves the counter alone; only
 * SessionReloadLoadingScreen sets that back to zero. The caption is two strings, a text that the
 * dots routine rewrites and a percentage that the counter rewrites, joined whenever either
 * changes.
 */
#include "ui/loading/LoadingScreen.h"

#include "content/resources/PreloadDoneMessage.h"
#include "kernel/messages/GameStateMessages.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/LoginMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/IInitializable.h"
#include "kernel/services/IInitializer.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/services/ServiceManager.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/values/ListShuffler.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/KeptComponent.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "presentation/land/VisualParkExtensionSpawningDone.h"
#include "server/account/IUserManager.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "server/seams/ISoundManager.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "world/factories/placement/PlacementMessages.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace mirelon::ui {
namespace {

// Trailing blanks and full stops go, so the dots do not pile up.
std::string WithoutDots(std::string text) {
    // The emptiness test comes first because back() on an empty string is undefined; a text of
    // only dots and blanks ends up empty.
    while (!text.empty() && (text.back() == ' ' || text.back() == '.')) {
        text.pop_back();
    }
    return text;
}

std::string ReplaceToken(std::string text, const std::string& token, const std::string& value) {
    const std::string marker = "$" + token + "$";
    // The search goes on behind the inserted value, so a value that contains the marker is not
    // expanded again and cannot loop forever. With "v$version$" and "1.2" the marker at 1 is
    // replaced and the search resumes at 4.
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
    return text;
}

} // namespace

LoadingScreen* LoadingScreen::Instance(const platform::SceneGraph& graph) {
    return platform::FindKeptComponent<LoadingScreen>(graph);
}

std::string LoadingScreen::PercentageText(std::int32_t done, std::int32_t total) {
    // 1 of 8 is 12.5 and gives "12%", 3 of 8 is 37.5 and gives "38%". A total of zero or less
    // gives "0%" instead of a division by zero.
    const float p = total > 0 ? static_cast<float>(done) * 100.0f / static_cast<float>(total) : 0.0f;
    // The default rounding mode rounds halves to the even neighbour.
    return std::to_string(static_cast<std::int64_t>(std::nearbyint(p))) + "%";
}

void LoadingScreen::Awake() {
    _isVisible = true;
    _gameFirstStartup = true;
    // Set before anything else that needs a service: the bus lookup below, CountToInitialize and
    // AppVersion all go through it.
    _locator = kernel::ServiceLocator::Instance();
    kernel::IMessageBus* bus = _locator != nullptr ? _locator->GetService<kernel::IMessageBus>() : nullptr;
    if (bus == nullptr) {
        // Without the bus the three readiness flags are never set, so OnPressStart cannot leave
        // the screen either.
        platform::EngineLog::Warning("[LoadingScreen] no message bus: the screen does not count");
    } else {
        _subscriptions.push_back(
            bus->Subscribe<kernel::InitializedMessage>([this](const kernel::InitializedMessage& m) {
                IncreaseProgressBarCurrentAmount(1);
                // The translated version line can only be fetched once the localisation service
                // itself reports in; until then the plain "Version: " text set at the end of Awake
                // stands.
                if (dynamic_cast<kernel::ILoca*>(m.InitializedObject()) != nullptr &&
                    _clientVersionText != nullptr) {
                    _clientVersionText->SetText(
                        ReplaceToken(Loca("settings_game_version"), "version", AppVersion()));
                }
            }));
        _subscriptions.push_back(bus->Subscribe<content::PreloadDoneMessage>([this](const auto&) {
            // The preload is a condition but not a counted step, so this handler has to ask for
            // the readiness check itself.
            _preloadDone = true;
            ValidateParkReady();
        }));
        _subscriptions.push_back(bus->Subscribe<park::ParkBackendSimulationMessage>([this](const auto&) {
            // The flag goes first: IncreaseProgressBarCurrentAmount ends with the readiness check,
            // which would miss a flag set after it if this were the last condition.
            _firstTickDone = true;
            IncreaseProgressBarCurrentAmount(1);
        }));
        _subscriptions.push_back(
            bus->Subscribe<kernel::UserLoggedInMessage>([this](const auto&) { OnLoggedIn(); }));
        _subscriptions.push_back(
            bus->Subscribe<server::UserDataReceivedMessage>([this](const server::UserDataReceivedMessage& m) {
                if (_supportIdText != nullptr && m.UserData() != nullptr) {
                    _supportIdText->SetText(
                        ReplaceToken(Loca("settings_support_id"), "id", "\n" + m.UserData()->SupportId()));
                }
            }));
        _subscriptions.push_back(
            bus->Subscribe<presentation::VisualParkExtensionSpawningDone>([this](const auto&) {
                _visualParkExtensionSpawningDone = true;
                IncreaseProgressBarCurrentAmount(2);
            }));
        _subscriptions.push_back(bus->Subscribe<server::SwitchToOtherUserParkMessage>(
            [this](const auto&) { ParkSwitchLoadingScreen(); }));
        _subscriptions.push_back(bus->Subscribe<kernel::HideLoadingScreenMessage>(
            [this, bus](const kernel::HideLoadingScreenMessage& m) {
                // The start-up and reload screens are left through the start button only: the
                // first park's load also asks to hide, before the player could press start.
                if (!_parkSwitch) {
                    return;
                }
                // Cleared so that a further hide request is ignored until the next park switch.
                _parkSwitch = false;
                bus->Publish(kernel::LoadingScreenHiddenMessage(_sender));
                if (m.FromFriend()) {
                    bus->Publish(
                        world::FocusTransformMessage(_sender, {56.0f, 40.0f, 0.0f}, 0.0f, false, true, true));
                }
                _isVisible = false;
                Owner().SetActive(false);
            }));
        _subscriptions.push_back(bus->Subscribe<kernel::GameExitMessage>([this](const auto&) {
            // Stays true until the first successful press on start, so an exit while the start
            // button is already showing is reported as well.
            if (_gameFirstStartup) {
                ReportFirstStart("GAMEQUIT - app was closed during first loading");
            }
        }));
    }
    _toInitialize = CountToInitialize();
    if (_clientVersionText != nullptr) {
        _clientVersionText->SetText("Version: " + AppVersion());
    }
    if (_startButton != nullptr) {
        _startButton->OnClick().AddListener([this] { OnPressStart(); });
    }
}

void LoadingScreen::OnDestroy() {
    // The handlers hold a raw this pointer, so the tokens are let go together with the component.
    _subscriptions.clear();
}

std::int32_t LoadingScreen::CountToInitialize() const {
    auto* initializer = _locator != nullptr ? _locator->GetService<kernel::IInitializer>() : nullptr;
    // With 40 services the total is 43: one step for each InitializedMessage, one for the
    // simulation answer and two for the extension signs. Without an initializer only the three
    // park steps remain.
    return (initializer != nullptr ? initializer->GetToInitializeCount() : 0) + AdditionalLoadAmount;
}

std::string LoadingScreen::Loca(const std::string& key) const {
    auto* loca = _locator != nullptr ? _locator->GetService<kernel::ILoca>() : nullptr;
    // Falls back to the key itself, so a label shows the raw key rather than nothing.
    return loca != nullptr ? loca->Get(key) : key;
}

std::string LoadingScreen::AppVersion() const {
    auto* root = _locator != nullptr ? _locator->GetService<kernel::Bootstrap>() : nullptr;
    return root != nullptr ? root->Device().appVersion : std::string();
}

// Starts the display afresh for a login and for a park switch. The counter keeps its value, so the
// emptied bar jumps to the real share with the next step.
void LoadingScreen::OnLoggedIn() {
    if (_progressFill != nullptr) {
        _progressFill->SetFillAmount(0.0f);
    }
    if (_startButton != nullptr) {
        _startButton->Owner().SetActive(false);
    }
    if (_wheelImage != nullptr) {
        _wheelImage->SetActive(false);
    }
    auto* users = _locator != nullptr ? _locator->GetService<server::IUserManager>() : nullptr;
    // An empty map is treated like a missing user manager. The pointer is used within this call
    // only.
    const std::map<std::string, std::string>* texts =
        users != nullptr && !users->PreloadLocas().empty() ? &users->PreloadLocas() : nullptr;
    // Emptied first, so that a missing key does not leave the text of the previous load standing.
    _loadingText.clear();
    if (texts != nullptr) {
        if (auto it = texts->find("loadingscreen_loading_park"); it != texts->end()) {
            _loadingText = it->second;
        }
    }
    // The dots must not run on an empty text: their trailing blank would make it non-empty, and
    // the percentage would then be put in brackets behind nothing.
    _dotCoroutine.Stop();
    if (_loadingText.empty()) {
        _percentageText = "0%";
    } else {
        _percentageText = "(0%)";
        StartDots();
    }
    RefreshCaption();
    _tips.clear();
    if (texts != nullptr) {
        for (const auto& [key, value] : *texts) {
            // Matches the marker anywhere in the key, not just at its start.
            if (key.find("loadingscreen_tip_") != std::string::npos) {
                _tips.push_back(value);
            }
        }
        // Every order equally likely (a swap with the first element only would favour some).
        kernel::ListShuffler::Shuffle(_tips);
    }
    if (_tipText != nullptr) {
        _tipText->SetText(_tips.empty() ? std::string() : _tips.front());
    }
    // Only messages that arrive from here on count towards this load. Clearing _parkReady lets
    // ReadyLoadingScreen run once more.
    _preloadDone = false;
    _visualParkExtensionSpawningDone = false;
    _firstTickDone = false;
    _parkReady = false;
}

void LoadingScreen::StartDots() {
    _dotCoroutine = StartRoutine(Dots(platform::RefTo(*this)));
}

// The routine can resume after the screen is destroyed, so it goes through the scene reference on
// each pass and does not touch this. It ends by itself once the screen is inactive; OnLoggedIn
// starts it again.
platform::Routine LoadingScreen::Dots(platform::SceneRef<LoadingScreen> self) {
    for (int i = 0; self.Get() != nullptr && self.Get()->Owner().ActiveInHierarchy(); i = (i + 1) % 4) {
        LoadingScreen& screen = *self.Get();
        // The old dots are cut before the new ones are added: "Loading.. " becomes "Loading" and
        // then "Loading... ". The last blank separates the text from the percentage. A cycle of
        // zero to three dots takes about 1.2 seconds.
        screen._loadingText =
            WithoutDots(screen._loadingText) + std::string(static_cast<std::size_t>(i), '.') + " ";
        screen.RefreshCaption();
        co_await platform::WaitSeconds(0.3);
    }
}

void LoadingScreen::RefreshCaption() {
    if (_progressText != nullptr) {
        _progressText->SetText(Caption());
    }
}

void LoadingScreen::IncreaseProgressBarCurrentAmount(std::int32_t increment) {
    // The cap keeps the share at 1 or below: 42 of 43 plus 2 gives 43, not 44.
    _alreadyInitialized = std::min(_alreadyInitialized + increment, _toInitialize);
    if (_progressFill != nullptr && _toInitialize > 0) {
        _progressFill->SetFillAmount(static_cast<float>(_alreadyInitialized) /
                                     static_cast<float>(_toInitialize));
    }
    if (_alreadyInitialized < _toInitialize) {
        // 199 of 200 is 99.5, which rounds to "100%" although a step is still open; such a value
        // is skipped.
        const std::string percent = PercentageText(_alreadyInitialized, _toInitialize);
        // At 100 % the caption keeps its last percentage; "100%" would be rounding's doing.
        if (percent != "100%") {
            _percentageText = _loadingText.empty() ? percent : "(" + percent + ")";
            RefreshCaption();
            platform::EngineLog::Info("[LoadingScreen] " + percent);
        }
    }
    // Runs even when the counter was already full, because the caller may just have set the last
    // flag.
    ValidateParkReady();
}

bool LoadingScreen::ValidateParkReady() {
    const bool ready = _preloadDone && _firstTickDone && _visualParkExtensionSpawningDone &&
                       _alreadyInitialized >= _toInitialize;
    // _parkReady makes the switch to the finished state happen once per load, although this check
    // runs after each step and on each press of start.
    if (ready && !_parkReady) {
        ReadyLoadingScreen();
    }
    return ready;
}

// Does not look at _gameFirstStartup itself; the callers test it first.
void LoadingScreen::ReportFirstStart(const std::string& warning) {
    if (auto* errors = _locator != nullptr ? _locator->GetService<kernel::ErrorLogger>() : nullptr) {
        errors->LogError(platform::LogType::Warning, warning, warning);
    }
}

void LoadingScreen::ReadyLoadingScreen() {
    if (_gameFirstStartup) {
        ReportFirstStart("FINISHED_LOADING - game finished loading");
    }
    _parkReady = true;
    if (_startButton != nullptr) {
        _startButton->Owner().SetActive(true);
    }
    if (_startButtonText != nullptr) {
        _startButtonText->SetText(Loca("button_start_game"));
    }
    if (_animator != nullptr) {
        _animator->SetTrigger("finished");
    }
    // Stopped before the text changes, or the next pass would add dots to the finished text.
    _dotCoroutine.Stop();
    _percentageText.clear();
    _loadingText = Loca("loadingscreen_finished");
    RefreshCaption();
    if (auto* sound = _locator != nullptr ? _locator->GetService<server::ISoundManager>() : nullptr) {
        sound->PlaySound("text_notification_phone_sound", server::SoundType::SFX);
    }
    platform::EngineLog::Info("[LoadingScreen] ready");
}

void LoadingScreen::OnPressStart() {
    // Checks the conditions anew instead of relying on the button being hidden.
    if (!ValidateParkReady()) {
        return;
    }
    if (_gameFirstStartup) {
        // From here on neither later loads nor the game's exit are reported as a first start.
        _gameFirstStartup = false;
        ReportFirstStart("EXIT_LOADINGSCREEN - user left loading screen");
    }
    if (auto* bus = _locator != nullptr ? _locator->GetService<kernel::IMessageBus>() : nullptr) {
        bus->Publish(kernel::LoadingScreenHiddenMessage(_sender));
    }
    _isVisible = false;
    Owner().SetActive(false);
    platform::EngineLog::Info("[LoadingScreen] left");
}

void LoadingScreen::ParkSwitchLoadingScreen() {
    _parkSwitch = true;
    _isVisible = true;
    // Activated before OnLoggedIn, since the dots routine it starts ends when it finds the screen
    // inactive.
    Owner().SetActive(true);
    OnLoggedIn();
    if (_wheelImage != nullptr) {
        // Has to follow OnLoggedIn, which switches the wheel off.
        _wheelImage->SetActive(true);
    }
    if (_progressBar != nullptr) {
        _progressBar->SetActive(false);
    }
    _wheelAngle = 0.0f;
}

void LoadingScreen::SessionReloadLoadingScreen() {
    // With this cleared, hide requests are ignored and the reload ends through the start button.
    _parkSwitch = false;
    _isVisible = true;
    Owner().SetActive(true);
    // Counted again because the number of services to initialise may differ from the first start.
    // Flags, caption and start button are reset later, by OnLoggedIn when the login message comes.
    _toInitialize = CountToInitialize();
    _alreadyInitialized = 0;
    if (_progressBar != nullptr) {
        _progressBar->SetActive(true);
    }
}

void LoadingScreen::OnUpdate(float dt) {
    // The park-switch wheel turns clockwise at 100 degrees a second.
    if (_wheelImage != nullptr && _wheelImage->ActiveSelf()) {
        // fmod keeps the sign, so the angle stays between -360 and 0 and does not lose precision
        // over time: -350 with a step of 0.2 seconds gives -370, stored as -10.
        _wheelAngle = std::fmod(_wheelAngle - 100.0f * dt, 360.0f);
        _wheelImage->SetLocalRotation(platform::Quaternion::Euler(0.0f, 0.0f, _wheelAngle));
    }
}

LoadingScreen* CreateLoadingScreen(platform::SceneGraph& graph, kernel::ServiceManager& services) {
    constexpr const char* Template = "Prefabs/UI/LoadingScreen";
    // The template is loaded only when the graph does not have it yet. A failed load and a
    // template without the component both end in the error below.
    platform::SceneObject* object = graph.HasTemplate(Template) || graph.LoadTemplate(Template) != nullptr
                                        ? graph.Instantiate(Template)
                                        : nullptr;
    auto* screen = object != nullptr ? object->GetComponent<LoadingScreen>() : nullptr;
    if (screen == nullptr) {
        platform::EngineLog::Error(std::string("[LoadingScreen] no loading screen in the template ") +
                                   Template);
        return nullptr;
    }
    object->SetName("LoadingScreen");
    graph.SetKeepAcrossScenes(*object);
    services.RegisterInstance<kernel::ILoadingScreen>(std::nullopt, screen);
    return screen;
}

} // namespace mirelon::ui
