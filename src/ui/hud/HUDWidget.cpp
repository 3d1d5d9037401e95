/*
 * Keeps the main HUD's level, balance, popularity and park displays in step with the game and
 * turns its button clicks into navigation, popups or camera moves. RegisterServices fetches the
 * services, connects the buttons and subscribes to the bus; each message handler then reads or
 * receives the new values and writes them to the controls, mostly through short tweens. The widget
 * also registers itself as the effect anchors and the cheat displays, so other code can ask it for
 * screen points and debug texts. Release undoes the subscriptions, balance tweens and
 * registrations. Scene references may be unset, and the code checks them before use.
 */
#include "ui/hud/HUDWidget.h"

#include "content/localisation/Loca.h"
#include "input/modes/InputManager.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/values/StringUtils.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/popularity/PopularityMessages.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "platform/core/Log.h"
#include "platform/json/EnumNames.h"
#include "platform/scene/KeptComponent.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiSystem.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LevelMessages.h"
#include "server/account/UserMessages.h"
#include "server/seams/IAction.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/IProductManager.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/seams/LevelUpNotificationData.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "ui/hud/MenuViews.h"
#include "ui/hud/MenuWidget.h"
#include "ui/hud/PopularityNotificationData.h"
#include "ui/hud/UnlockMessages.h"
#include "ui/widgets/ToolTip.h"
#include "ui/widgets/WorldGUIUtils.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/grid/Cell.h"
#include "world/grid/CellExtensions.h"

#include <cmath>
#include <cstdio>

namespace mirelon::ui {
namespace {

void SetActive(platform::SceneObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

// Plain decimal text: no grouping, no exponent, no trailing zeros.
std::string PlainNumber(double value) {
    // Up to 15 significant digits are kept: 12.50 becomes "12.5" and 3.0 becomes "3". The longest
    // text this format can give for a finite double is well below 40 characters.
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// The name becomes part of sprite names and localisation keys, so a value with no listed name
// falls back to "main", which gives "advisor_bg_park_main" in OnParkSwitched.
std::string ParkTypeName(park::ParkType type) {
    for (const auto& member : platform::json::EnumNames<park::ParkType>::Members) {
        if (member.value == type) {
            return std::string(member.name);
        }
    }
    return "main";
}

} // namespace

// --- CheatDisplay ---

void CheatDisplay::Show(DisplayAction action, float timerTickInterval) {
    // The action is stored before the timer starts, so the first tick already finds it. Showing a
    // display that is already shown replaces its action and starts the timer with the new
    // interval.
    _onDisplayAction = std::move(action);
    Owner().SetActive(true);
    StartTimer(timerTickInterval);
}

void CheatDisplay::Hide() {
    // Clearing the action first turns a tick that still arrives into a no-op, and frees whatever
    // the action had captured.
    _onDisplayAction = nullptr;
    StopTimer();
    Owner().SetActive(false);
}

void CheatDisplay::OnTimerTick() {
    ViewModelBehavior::OnTimerTick();
    if (!_onDisplayAction) {
        return;
    }
    // The action works on copies of both label texts, which are written back afterwards. It can
    // therefore change one side and leave the other as it stands; a missing label takes part as an
    // empty text and its result is dropped.
    std::string left = _leftText != nullptr ? _leftText->Text() : std::string();
    std::string right = _rightText != nullptr ? _rightText->Text() : std::string();
    _onDisplayAction(left, right);
    if (_leftText != nullptr) {
        _leftText->SetText(left);
    }
    if (_rightText != nullptr) {
        _rightText->SetText(right);
    }
}

// --- HUDWidget ---

HUDWidget* HUDWidget::Instance(const platform::SceneGraph& graph) {
    return platform::FindKeptComponent<HUDWidget>(graph);
}

// Release runs from here as well as from OnDestroy, so it must stand being called twice: the
// second time the lists are empty and the services no longer point to this widget.
HUDWidget::~HUDWidget() {
    Release();
}

void HUDWidget::OnDestroy() {
    Release();
    ViewModelBehavior::OnDestroy();
}

// The rest of the game must not reach a HUD that is gone.
void HUDWidget::Release() {
    _subscriptions.clear();
    // The balance tweens capture this widget for Format, so they have to end before it goes. The
    // slider tweens are not in this list; they hold just a reference to their slider and check it
    // on each step.
    for (const auto& tween : _balanceTweens) {
        tween->Kill();
    }
    _balanceTweens.clear();
    if (kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance()) {
        // A service is taken back only while it still points to this widget. If another HUD has
        // registered itself in the meantime, its registration stays untouched.
        if (locator->GetService<server::IEffectAnchors>() == this) {
            locator->RegisterInstance<server::IEffectAnchors>(std::nullopt, nullptr);
        }
        if (locator->GetService<kernel::ICheatDisplays>() == this) {
            locator->RegisterInstance<kernel::ICheatDisplays>(std::nullopt, nullptr);
        }
    }
}

void HUDWidget::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _userManager = _serviceLocator->GetService<server::IUserManager>();
    _inputManager = _serviceLocator->GetService<kernel::IInputManager>();
    _unlockManager = _serviceLocator->GetService<server::IUnlockManager>();
    _tweens = _serviceLocator->GetService<platform::TweenManager>();
    _serviceLocator->RegisterInstance<server::IEffectAnchors>(std::nullopt, this);
    _serviceLocator->RegisterInstance<kernel::ICheatDisplays>(std::nullopt, this);
    ConnectButtons();
    // The tokens collected here keep the handlers connected until Release clears them. The
    // handlers capture this widget, so no token may outlive it.
    if (_bus != nullptr) {
        _subscriptions.push_back(
            _bus->Subscribe<server::UserDataReceivedMessage>([this](const auto&) { OnUserLoggedIn(); }));
        // User data and level configuration can arrive in either order. Each calls UpdateData,
        // which does nothing until both are there, so the later of the two fills the level
        // display.
        _subscriptions.push_back(_bus->Subscribe<server::LevelConfigRecievedMessage>([this](const auto&) {
            _lvlConfig = true;
            UpdateData();
        }));
        _subscriptions.push_back(
            _bus->Subscribe<server::UpdatedUserDataMessage>([this](const auto&) { UpdateData(); }));
        _subscriptions.push_back(
            _bus->Subscribe<server::BalanceChangedMessage>([this](const server::BalanceChangedMessage& m) {
                // The first balance after start has no old one: it counts from what is shown, none.
                OnBalanceChanged(m.OldBalance().value_or(m.NewBalance()), m.NewBalance());
            }));
        _subscriptions.push_back(_bus->Subscribe<park::PopularityChangedMessage>(
            [this](const park::PopularityChangedMessage& m) { OnPopularityChanged(m.PopularityInfo); }));
        _subscriptions.push_back(
            _bus->Subscribe<ui::UnlockedNewFeatureMessage>([this](const ui::UnlockedNewFeatureMessage& m) {
                OnFeatureUnlocked(static_cast<std::int32_t>(m.Feature));
            }));
        _subscriptions.push_back(
            _bus->Subscribe<ui::SetupFeaturesMessage>([this](const auto&) { SetElements(); }));
        _subscriptions.push_back(_bus->Subscribe<park::ParkSwitchedMessage>(
            [this](const park::ParkSwitchedMessage& m) { OnParkSwitched(m.New()); }));
    }
    // The scene root's stored switches reach the displays now that they have a receiver.
    if (auto* root = _serviceLocator->GetService<kernel::Bootstrap>()) {
        // Each switch is written back with its own current value: the setting stays the same and
        // just the setter's effect is repeated, now that ICheatDisplays is registered above.
        root->CheatFpsDisplay(root->CheatFpsDisplay());
        root->CheatSimtickDisplay(root->CheatSimtickDisplay());
    }
}

// The table pairs each button with a member function, so a new button needs one more row here. A
// button that is not set in the scene is skipped.
void HUDWidget::ConnectButtons() {
    const std::pair<platform::Button*, void (HUDWidget::*)()> buttons[] = {
        {_taskWindowButton, &HUDWidget::OnTaskButtonClicked},
        {_settingsButton, &HUDWidget::OnSettingsButtonClicked},
        {_advisorButton, &HUDWidget::OnAdvisorButtonClicked},
        {_levelButton, &HUDWidget::OnLevelClicked},
        {_popularityButton, &HUDWidget::OnPopularityClicked},
        {_balanceDefaultButton, &HUDWidget::OnBalanceDefaultClicked},
        {_balancePremiumButton, &HUDWidget::OnBalancePremiumClicked}};
    for (const auto& [button, handler] : buttons) {
        if (button != nullptr) {
            // The handler is copied into the listener because the table is local and gone once
            // this method returns.
            button->OnClick().AddListener([this, handler = handler] { (this->*handler)(); });
        }
    }
}

std::string HUDWidget::Loca(const std::string& key) const {
    return content::Loca::Get(key);
}

// The thousands separator comes from the localisation table instead of being fixed here, so
// amounts follow the player's language.
std::string HUDWidget::Format(std::int64_t value) const {
    return kernel::StringUtils::FormatNumber(value,
                                             [this] { return Loca("string_format_separator_thousand"); });
}

// --- messages ---

void HUDWidget::OnUserLoggedIn() {
    // The anchors are logged once, with the first user data; later user data skips this.
    if (!_anchorsLogged) {
        _anchorsLogged = true;
        LogAnchors();
    }
    server::IUser* user = _userManager != nullptr ? _userManager->User() : nullptr;
    // The starting amounts are written straight to the labels. Later changes come through
    // OnBalanceChanged and count up or down to the new value.
    if (user != nullptr) {
        if (_softCurrency != nullptr) {
            _softCurrency->SetText(Format(user->Balance().BalanceDefault()));
        }
        if (_hardCurrency != nullptr) {
            _hardCurrency->SetText(Format(user->Balance().BalancePremium()));
        }
        LogBalances(user->Balance());
    }
    UpdateData();
}

void HUDWidget::LogBalances(const server::Balance& balance) {
    platform::EngineLog::Info("[HUD] balances " + std::to_string(balance.BalanceDefault()) + " coins, " +
                              std::to_string(balance.BalancePremium()) + " premium");
}

// XP is an absolute total here, not the progress within a level. With 1000 XP for the current
// level, 1500 for the next and 1200 earned, the bar runs from 1000 to 1500 and stands at 40
// percent, and the tooltip asks for 300 more.
void HUDWidget::UpdateData() {
    server::IUser* user = _userManager != nullptr ? _userManager->User() : nullptr;
    if (user == nullptr || !_lvlConfig) {
        return;
    }
    const std::int32_t level = user->CurrentLevel();
    const double xp = user->CurrentXP();
    const bool maxLevel = user->MaxLevelReached();
    const std::int64_t nextLevelXp = _userManager->GetAchievedXPForLevel(level + 1);
    if (_levelSlider != nullptr) {
        _levelSlider->SetMinValue(static_cast<float>(_userManager->GetAchievedXPForLevel(level)));
        // At the top level the maximum is the player's own XP, so the bar is full and the
        // threshold looked up for the next level is not used.
        _levelSlider->SetMaxValue(maxLevel ? static_cast<float>(xp) : static_cast<float>(nextLevelXp));
        TweenSlider(_levelSlider, static_cast<float>(xp), _levelTween);
    }
    if (_currentLevel != nullptr) {
        _currentLevel->SetText(std::to_string(level));
    }
    if (_nextLevel != nullptr) {
        _nextLevel->SetText(std::to_string(maxLevel ? level : level + 1));
    }
    if (_toolTip != nullptr) {
        if (maxLevel) {
            _toolTip->ManualReplacements = {"level", std::to_string(level)};
            _toolTip->SetText("tt_user_level_title", "tt_max_level_reached_text", false);
        } else {
            // The replacements are a flat list of placeholder and value in turn; an entry added
            // without its partner would shift all that follow.
            _toolTip->ManualReplacements = {"level",      std::to_string(level),
                                            "needed_xp",  PlainNumber(static_cast<double>(nextLevelXp) - xp),
                                            "next_level", std::to_string(level + 1)};
            _toolTip->SetText("tt_user_level_title", "tt_user_level_text", false);
        }
    }
    platform::EngineLog::Info("[HUD] level " + std::to_string(level) + " xp " + PlainNumber(xp) + " next " +
                              (maxLevel ? std::string("max") : std::to_string(nextLevelXp)));
}

// Each slider has its own slot for the running tween, passed in by reference, so that a new target
// replaces the old tween of that slider and leaves the other slider's alone.
void HUDWidget::TweenSlider(platform::Slider* slider, float to, std::shared_ptr<platform::Tween>& running) {
    if (_tweens == nullptr) {
        slider->SetValue(to);
        return;
    }
    // The old tween must stop first, or both would write to the slider in turn. The new one starts
    // from the value the bar shows now: stopped at 1100 on its way to 1200, with 1300 as the new
    // target, it runs from 1100 to 1300.
    if (running) {
        running->Kill();
    }
    // The slider can be destroyed while the tween still runs, so the callback holds a checked
    // reference and not the bare pointer.
    platform::SceneRef<platform::Slider> target = platform::RefTo(*slider);
    running = _tweens->Float(slider->Value(), to, TweenSeconds, [target](float value) {
        if (!target.Destroyed()) {
            target->SetValue(value);
        }
    });
}

// When a message has no old balance, the subscription passes the new one for both: a first balance
// of 500 tweens from 500 to 500, so the label shows 500 from the start and nothing is logged. A
// currency that did not change is treated the same way.
void HUDWidget::OnBalanceChanged(const server::Balance& oldBalance, const server::Balance& newBalance) {
    TweenBalance(_softCurrency, oldBalance.BalanceDefault(), newBalance.BalanceDefault());
    TweenBalance(_hardCurrency, oldBalance.BalancePremium(), newBalance.BalancePremium());
    // What the labels count up to, so that the log's last line is what the HUD shows.
    if (oldBalance.BalanceDefault() != newBalance.BalanceDefault() ||
        oldBalance.BalancePremium() != newBalance.BalancePremium()) {
        LogBalances(newBalance);
    }
}

void HUDWidget::TweenBalance(platform::TextLabel* label, std::int64_t from, std::int64_t to) {
    if (label == nullptr) {
        return;
    }
    if (_tweens == nullptr) {
        label->SetText(Format(to));
        return;
    }
    // Finished tweens are dropped before a new one is added; otherwise the list would grow with
    // each balance change for as long as the HUD lives.
    std::erase_if(_balanceTweens, [](const auto& tween) { return !tween->IsActive(); });
    platform::SceneRef<platform::TextLabel> target = platform::RefTo(*label);
    // The tween runs over the share of the way, so 64-bit amounts keep every digit.
    _balanceTweens.push_back(_tweens->Float(0.0f, 1.0f, TweenSeconds, [this, target, from, to](float t) {
        if (target.Destroyed()) {
            return;
        }
        // Going from 100 to 250, the span is 150 and at half way the label shows 100 + 75 = 175.
        // The subtraction is done in long double because the difference of two 64-bit amounts may
        // not fit in 64 bits. At the end the target itself is used, so rounding cannot leave the
        // label off by one.
        const long double span = static_cast<long double>(to) - static_cast<long double>(from);
        const std::int64_t value =
            t >= 1.0f ? to
                      : from + static_cast<std::int64_t>(std::llround(span * static_cast<long double>(t)));
        target->SetText(Format(value));
    }));
}

void HUDWidget::OnPopularityChanged(const park::VOPopularityLevel& info) {
    // Kept for OnPopularityClicked, which explains the same level later without asking for it
    // again.
    _popularityInfo = info;
    if (_popularitySlider != nullptr) {
        // Like the XP bar, this one works on absolute values: a level that starts at 200 and ends
        // at 500 stands at 20 percent with a popularity of 260.
        _popularitySlider->SetMinValue(static_cast<float>(info.CurrentLevelPopularity));
        // Below 1 there is no next level: the bar is full, as the level bar is at the top level.
        _popularitySlider->SetMaxValue(
            static_cast<float>(info.NextLevelPopularity >= 1 ? info.NextLevelPopularity : info.Popularity));
        TweenSlider(_popularitySlider, static_cast<float>(info.Popularity), _popularityTween);
    }
    // Despite its name the label shows the popularity level, not a number of visitors.
    if (_visitorAmount != nullptr) {
        _visitorAmount->SetText(std::to_string(info.CurrentLevel));
    }
    platform::EngineLog::Info("[HUD] popularity level " + std::to_string(info.CurrentLevel) + ": " +
                              std::to_string(info.Popularity) + " in " +
                              std::to_string(info.CurrentLevelPopularity) + ".." +
                              std::to_string(info.NextLevelPopularity));
}

// Sets the whole unlock state at once, hiding what is locked as well as showing what is unlocked.
// Without an unlock manager all of these elements are hidden. OnFeatureUnlocked covers the same
// elements but just switches them on, so a new element belongs in both.
void HUDWidget::SetElements() {
    const auto unlocked = [this](server::UnlockFeature feature) {
        return _unlockManager != nullptr && _unlockManager->IsFeatureUnlocked(feature);
    };
    for (platform::SceneObject* object : _levelGOs) {
        SetActive(object, unlocked(server::UnlockFeature::xpinfo));
    }
    SetActive(_popularityGO, unlocked(server::UnlockFeature::visitorinfo));
    SetActive(_balanceGO, unlocked(server::UnlockFeature::balanceui));
    if (_taskWindowButton != nullptr) {
        _taskWindowButton->Owner().SetActive(unlocked(server::UnlockFeature::advisorui));
    }
}

void HUDWidget::OnFeatureUnlocked(std::int32_t feature) {
    switch (static_cast<server::UnlockFeature>(feature)) {
    case server::UnlockFeature::xpinfo:
        for (platform::SceneObject* object : _levelGOs) {
            SetActive(object, true);
        }
        break;
    case server::UnlockFeature::advisorui:
        if (_taskWindowButton != nullptr) {
            _taskWindowButton->Owner().SetActive(true);
        }
        break;
    case server::UnlockFeature::balanceui:
        SetActive(_balanceGO, true);
        break;
    case server::UnlockFeature::visitorinfo:
        SetActive(_popularityGO, true);
        break;
    // Features with no element of their own on this HUD need nothing here.
    default:
        break;
    }
}

void HUDWidget::OnParkSwitched(const park::Instance* instance) {
    // A missing instance, or one whose park data is not there yet, is treated as the main park.
    park::ParkType type = park::ParkType::main;
    if (instance != nullptr) {
        if (const auto& data = instance->ParkManager().ParkData()) {
            type = data->ParkType;
        }
    }
    const std::string name = ParkTypeName(type);
    if (_parkIcon != nullptr) {
        _parkIcon->SetSprite("advisor_bg_park_" + name);
    }
    // The main park has no bonus. Its tooltip is hidden and the method ends here, so the bonus
    // icon keeps its last sprite.
    if (type == park::ParkType::main) {
        if (_parkBonusTooltip != nullptr) {
            _parkBonusTooltip->Owner().SetActive(false);
        }
        return;
    }
    if (_parkBonusTooltip != nullptr) {
        _parkBonusTooltip->Owner().SetActive(true);
        const auto* constants = _serviceLocator->GetService<kernel::IGameConstants>();
        // The bonus values are read at each park switch. If the constants service is missing, the
        // tooltip shows 0 for them.
        const auto constant = [constants](const char* key) {
            return PlainNumber(constants != nullptr ? constants->GetNumber(key) : 0.0f);
        };
        _parkBonusTooltip->ManualReplacements = {
            "park",   Loca("park_" + name + "_name"),
            "xp",     constant(kernel::constkeys::ParkXpBonusPercentage),
            "chance", constant(kernel::constkeys::ParkBreedingBonusPercentage)};
        _parkBonusTooltip->SetText("", "park_bonus_tooltip", false);
    }
    if (_parkBonusIcon != nullptr) {
        _parkBonusIcon->SetSprite("icon_park_" + name + "_big");
    }
}

// --- buttons ---

void HUDWidget::OnTaskButtonClicked() {
    kernel::NavigateOptions options;
    options.ShowAdvisor = true;
    _bus->Publish(kernel::Navigate(_sender, "TaskWindow", kernel::NavigateAction::Show, options));
}

void HUDWidget::OnSettingsButtonClicked() {
    kernel::NavigateOptions options;
    options.ShowFadeIn = true;
    options.StartNewTracking = true;
    _bus->Publish(kernel::Navigate(_sender, "SettingsMenuWindow", kernel::NavigateAction::Show, options));
}

void HUDWidget::OnBalanceDefaultClicked() {
    _bus->Publish(kernel::Navigate(_sender, "BankWindow", kernel::NavigateAction::Show,
                                   kernel::ModalWithFadeInAndAdvisor()));
}

void HUDWidget::OnBalancePremiumClicked() {
    auto* store = _serviceLocator->GetService<server::IStorePaymentManager>();
    // The payment window opens only once the payment module is initialised. Until then, or with no
    // store at all, the player gets a popup whose one button closes it.
    if (store != nullptr && store->PaymentModuleInitialized()) {
        store->OpenPaymentWindow();
        return;
    }
    std::vector<kernel::NotificationButton> buttons;
    buttons.emplace_back(Loca("alert_button_ok"), [](kernel::INotification& popup) { popup.Close(); });
    ShowPopup("StandardNotification",
              std::make_shared<kernel::StandardNotificationData>(
                  kernel::NotificationConfig("StandardNotification", std::move(buttons)),
                  Loca("bank_window_payment_title"), Loca("bankwindow_nopaymentavailable"), true, "",
                  kernel::PopupPriority::PRIORITY_STANDARD, false));
}

void HUDWidget::OnAdvisorButtonClicked() {
    // SetElements hides the task button but not this one, so the unlock check has to be made here;
    // before the unlock a click does nothing.
    if (_unlockManager == nullptr || !_unlockManager->IsFeatureUnlocked(server::UnlockFeature::advisorui) ||
        _inputManager == nullptr) {
        return;
    }
    // Only the park camera itself: no placement, drag or other mode runs.
    if (dynamic_cast<kernel::IParkInputComponent*>(_inputManager->GetCurrentInputMode()) == nullptr) {
        return;
    }
    auto* instances = _serviceLocator->GetService<park::IInstanceManager>();
    if (instances == nullptr) {
        return;
    }
    const std::shared_ptr<world::GameEntity>& advisor = instances->Current().ParkManager().AdvisorEntity();
    // A park without an advisor has nothing to focus on.
    if (!advisor || advisor->Spatial() == nullptr) {
        return;
    }
    // The camera is sent to the world position of the advisor's cell, which is why an advisor
    // without a spatial module was turned away above.
    _bus->Publish(world::FocusTransformMessage(
        _sender, world::CellExtensions::ToWorldPos(advisor->Spatial()->GetCell()), 0.0f, false, true, false));
    // Selecting an entity is done through the concrete input manager, not the interface held here.
    // With another implementation the camera still moves, but nothing is selected.
    if (auto* manager = dynamic_cast<input::InputManager*>(_inputManager)) {
        manager->EntitySelected(advisor.get());
    }
}

void HUDWidget::OnLevelClicked() {
    server::IUser* user = _userManager != nullptr ? _userManager->User() : nullptr;
    if (user == nullptr) {
        return;
    }
    // At the top level there is no next level to preview, so a different popup opens and the
    // reward search below is skipped.
    if (user->MaxLevelReached()) {
        ShowPopup("MaxLevelReachedNotification",
                  std::make_shared<kernel::StandardNotificationData>(
                      kernel::NotificationConfig("MaxLevelReachedNotification", {}),
                      Loca("popup_max_content_reached_title"), Loca("popup_max_content_reached_text_2"), true,
                      "xp_big", kernel::PopupPriority::PRIORITY_STANDARD, false));
        return;
    }
    const std::int32_t next = user->CurrentLevel() + 1;
    // Templates are searched by their level number, not by position, so their order and gaps do
    // not matter. If none describes the next level, no popup opens.
    const server::VOLevelTemplate* level = nullptr;
    for (const auto& candidate : _userManager->LevelTemplates()) {
        if (candidate.Level() == next) {
            level = &candidate;
            break;
        }
    }
    if (level == nullptr) {
        return;
    }
    std::vector<std::shared_ptr<server::IVisualizableAction>> rewards;
    if (auto* actions = _serviceLocator->GetService<server::IActionFactory>()) {
        // A level describes its rewards in one of two ways. If it has actions, these alone are
        // shown and the granted currencies and products are not read; a record for which the
        // factory returns nothing is left out.
        if (level->HasActions()) {
            for (const auto& record : *level->Actions()) {
                if (auto action = actions->CreateAction(record)) {
                    rewards.push_back(std::move(action));
                }
            }
        } else {
            // The soft currency amount is cut to whole coins, so 99.9 becomes 99. Both currencies
            // are requested without checking for an amount of 0.
            rewards.push_back(actions->CreateGrantBalance(
                server::Currency::Default, static_cast<std::int64_t>(std::trunc(level->GrantedDefault()))));
            rewards.push_back(
                actions->CreateGrantBalance(server::Currency::Premium, level->GrantedPremium()));
            if (level->Products()) {
                for (const auto& product : *level->Products()) {
                    rewards.push_back(actions->CreateAddProduct(product.ProductId(), product.Amount()));
                }
            }
        }
    }
    std::vector<server::IProduct*> products;
    if (auto* catalogue = _serviceLocator->GetService<server::IProductManager>()) {
        for (server::IProduct* product : catalogue->GetProducts()) {
            // Only shop products that open at exactly the next level are listed: for a player on
            // level 5 that means a minimum level of 6, while 5 and 7 stay out.
            if (product != nullptr && static_cast<std::int64_t>(product->MinLevel()) == next &&
                (product->IncludeCategory() & server::ProductFlags::include_shop) != 0) {
                products.push_back(product);
            }
        }
    }
    const std::string levelText = std::to_string(level->Level());
    // The fraction is cut off after the subtraction: 1500 needed and 1200.5 earned leave 299.5,
    // shown as 299.
    const auto missing =
        static_cast<std::int64_t>(static_cast<double>(level->NeededXP()) - user->CurrentXP());
    std::string title =
        content::Loca::Get("new_level_preview_text", std::vector<std::string>{"level", levelText});
    std::string text = content::Loca::Get(
        "new_level_preview_message", std::vector<std::string>{"xp", Format(missing), "level", levelText});
    ShowPopup("LevelPreviewNotification", std::make_shared<server::LevelUpNotificationData>(
                                              std::move(rewards), std::move(products), *level,
                                              kernel::NotificationConfig("LevelPreviewNotification", {}),
                                              std::move(title), std::move(text), false));
}

void HUDWidget::OnPopularityClicked() {
    // Before the first popularity there is no level to explain.
    if (!_popularityInfo) {
        return;
    }
    const park::VOPopularityLevel& info = *_popularityInfo;
    // A next threshold of 0 or less marks the highest level and gets its own text. Otherwise the
    // bubble names the gap: a threshold of 500 with a popularity of 260 gives 240.
    std::string text =
        info.NextLevelPopularity <= 0
            ? content::Loca::Get("popularity_notification_max_visitor_reached")
            : content::Loca::Get(
                  "popularity_notification_bubble",
                  std::vector<std::string>{"popularity",
                                           std::to_string(info.NextLevelPopularity - info.Popularity)});
    auto data = std::make_shared<PopularityNotificationData>(
        kernel::NotificationConfig("PopularityNotification", {}), Loca("popularity_notification_header"),
        std::move(text), std::vector<std::string>{Loca("popularity_notification_description")});
    ShowPopup("PopularityNotification", std::move(data));
}

// Each caller in this class passes the same type name here as in the NotificationConfig inside the
// data.
void HUDWidget::ShowPopup(std::string type, std::shared_ptr<kernel::INotificationData> data) {
    _bus->Publish(kernel::ShowPopupMessage(_sender, std::move(type), std::move(data)));
}

// --- anchors and displays ---

void HUDWidget::LogAnchors() const {
    const auto text = [](const char* name, server::ScreenPoint p) {
        // The coordinates are cut to whole numbers for the log; the points handed to other code
        // keep their fractions.
        return std::string(" ") + name + " " + std::to_string(static_cast<int>(p.X)) + "," +
               std::to_string(static_cast<int>(p.Y));
    };
    platform::EngineLog::Info(
        "[HUD] anchors" + text("xp", XpTargetPosition()) + text("coins", DefaultCurrencyTarget()) +
        text("premium", PremiumCurrencyTarget()) + text("popularity", PopularityTarget()));
}

server::ScreenPoint HUDWidget::PositionOf(const platform::SceneObject* anchor) const {
    // An anchor that is not set gives a default point instead of a failure, so a caller cannot
    // tell from the result that the anchor is missing.
    if (anchor == nullptr) {
        return {};
    }
    // The anchor's x and y are taken as the screen point without conversion, and its depth is
    // dropped.
    const platform::Vector3 position = anchor->Position();
    return {position.x, position.y};
}

server::ScreenPoint HUDWidget::XpTargetPosition() const {
    return PositionOf(XpTarget);
}
server::ScreenPoint HUDWidget::DefaultCurrencyTarget() const {
    return PositionOf(DefaultCurrencyTarget_);
}
server::ScreenPoint HUDWidget::PremiumCurrencyTarget() const {
    return PositionOf(PremiumCurrencyTarget_);
}
server::ScreenPoint HUDWidget::PopularityTarget() const {
    return PositionOf(PopularityTarget_);
}

server::ScreenPoint HUDWidget::CanvasMainSize() const {
    // The size comes from the UI system's screen, not from a canvas object, and is read anew on
    // each call, so a changed screen size is picked up.
    const platform::Vector2 size = Owner().Graph().Extension<platform::UiSystem>().ScreenSize();
    return {size.x, size.y};
}

server::ScreenPoint HUDWidget::ProductDropTarget() const {
    // Bought products fly to the bottom menu's target; without a menu to the bottom middle.
    if (const MenuWidget* menu = MenuWidget::Instance(Owner().Graph());
        menu != nullptr && menu->ProductDropTarget != nullptr) {
        return PositionOf(menu->ProductDropTarget);
    }
    // On a screen 1920 wide the fallback point is 960, 0.
    const server::ScreenPoint size = CanvasMainSize();
    return {size.X / 2, 0.0f};
}

std::optional<server::ScreenPoint> HUDWidget::ProductPartDropTarget() const {
    // DNA parts fly to the menu's DNA button only while the drop-down shows it.
    const MenuWidget* menu = MenuWidget::Instance(Owner().Graph());
    // All conditions must hold before the target is used. Unlike the other drop targets this one
    // has no substitute point: the empty result tells the caller that there is nowhere to fly to.
    if (menu == nullptr || menu->ProductPartDropTarget == nullptr || menu->MenuDropdown_ == nullptr ||
        menu->MenuDropdown_->Action() != kernel::MenuAction::Open) {
        return std::nullopt;
    }
    return PositionOf(menu->ProductPartDropTarget);
}

server::ScreenPoint HUDWidget::BoosterDropTarget() const {
    // The fallback has two steps: without a booster target the product target of the menu is used,
    // and without that the bottom middle of the screen.
    if (const MenuWidget* menu = MenuWidget::Instance(Owner().Graph());
        menu != nullptr && menu->BoosterDropTarget != nullptr) {
        return PositionOf(menu->BoosterDropTarget);
    }
    return ProductDropTarget();
}

server::ScreenPoint HUDWidget::CellToScreenPosition(std::int32_t x, std::int32_t y) const {
    const platform::Vector2 point =
        WorldGUIUtils::CellToScreenPosition(Owner().Graph(), world::Cell::GetCell(x, y), 0.0f, "UI_Ingame");
    return {point.x, point.y};
}

server::ScreenPoint HUDWidget::WorldToScreenPosition(float x, float y, float z) const {
    const platform::Vector2 point =
        WorldGUIUtils::WorldToScreenPosition(Owner().Graph(), {x, y, z}, "UI_Ingame");
    return {point.x, point.y};
}

void HUDWidget::ToggleCheatDisplay(int index, bool show, DisplayAction action, float timerTickInterval) {
    // An index outside the list or an unset entry is ignored. With three displays the valid
    // indexes are 0 to 2.
    if (index < 0 || static_cast<std::size_t>(index) >= _cheatDisplays.size() ||
        _cheatDisplays[index] == nullptr) {
        return;
    }
    if (show) {
        _cheatDisplays[index]->Show(std::move(action), timerTickInterval);
    } else {
        // Hiding uses neither the action nor the interval, so callers can pass anything for them.
        _cheatDisplays[index]->Hide();
    }
}

} // namespace mirelon::ui
