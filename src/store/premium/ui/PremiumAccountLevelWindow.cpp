/*
 * Fills the level list of the premium account with its rows, the daily-bonus popup and the popup
 * that sells the next level. The window's Refresh caches XP and active level, pushes the level
 * templates through the list delegate into each row's SetData, and then starts a routine that
 * scrolls to the active level once the layout has settled. Bus messages about XP, level-ups and
 * the account being disabled repeat that path without the animation. The popups read the managers
 * directly, and a purchase passes through a second confirmation popup before the level manager is
 * told to buy.
 */
#include "store/premium/ui/PremiumAccountLevelWindow.h"

#include "content/localisation/Loca.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "server/wallet/VOPrice.h"
#include "store/premium/PremiumAccountBonusManager.h"
#include "store/premium/PremiumAccountDailyBonusManager.h"
#include "store/premium/PremiumAccountLevelCommands.h"
#include "store/premium/PremiumAccountLevelManager.h"
#include "store/premium/PremiumAccountManager.h"
#include "store/premium/PremiumAccountMessages.h"
#include "store/premium/ui/PremiumAccountWindow.h"
#include "tasks/actions/GrantActions.h"
#include "tasks/actions/ItemGrantActions.h"
#include "ui/account/IHelpNotification.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"
#include "ui/popups/RewardNotification.h"
#include "ui/popups/SharedPopups.h"
#include "ui/settings/IPremiumAccountManager.h"
#include "ui/widgets/Displays.h"
#include "ui/widgets/ToolTip.h"

#include <algorithm>

namespace mirelon::store {

namespace {

// Accepts null, so callers can pass view fields that a template left unassigned.
void Show(platform::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

} // namespace

// Turns a row position into a scroll position between 0 and 1 that puts the row in the middle of
// the viewport, as far as the ends of the list allow. With content 2000 high, a viewport of 500
// and a row at -1000, the result is (-1000 + 2000 - 250) / 1500 = 0.5. A row at -100 would give
// 1.1 and is clamped to 1.
float PremiumAccountLevelScrollTarget(float rowY, float contentHeight, float viewportHeight) {
    const float range = contentHeight - viewportHeight;
    // Content that fits the viewport has no range to scroll, and the early return avoids a
    // division by zero. Written as a negation so that a NaN height ends here too.
    if (!(range > 0.0f)) {
        return 0.0f;
    }
    return std::clamp((rowY + contentHeight - viewportHeight / 2.0f) / range, 0.0f, 1.0f);
}

// --- level rows ---------------------------------------------------------------------------------------

PremiumAccountLevelViewModel::PremiumAccountLevelViewModel() = default;
PremiumAccountLevelViewModel::~PremiumAccountLevelViewModel() = default;

// Stores the level and the account figures, then refreshes. Refresh reads these fields, so it has
// to come last. lastLevelXp is the XP at which the level below was reached, or -1 when there is
// none.
void PremiumAccountLevelViewModel::SetData(const server::VOLevelTemplate& level,
                                           std::vector<BonusPtr> bonuses, std::int64_t currentUserXp,
                                           std::int64_t lastLevelXp, std::uint32_t activeLevel) {
    _template = level;
    _bonuses = std::move(bonuses);
    _currentUserXp = currentUserXp;
    _lastLevelXp = lastLevelXp;
    _activeLevel = activeLevel;
    Refresh();
}

// Returns a localisation key, not the text. Having exactly the needed XP counts as reached.
std::string PremiumAccountLevelViewModel::GetToolTipText() const {
    return _currentUserXp < _template.NeededXP() ? "pma_level_not_reached_tooltip_description"
                                                 : "pma_level_reached_tooltip_description";
}

void PremiumAccountLevelViewModel::Refresh() {
    if (_bonusList != nullptr && _bonusList->Prefab != nullptr && _bonusList->LayoutGroup != nullptr) {
        if (!_bonusProvider) {
            _bonusProvider =
                std::make_unique<ui::ListProvider<BonusPtr, PremiumAccountBonusTextViewModel>>(*_bonusList);
            _bonusProvider->UpdateDelegate = [](PremiumAccountBonusTextViewModel& cell,
                                                const BonusPtr& bonus) { cell.Bonus(bonus); };
        }
        _bonusProvider->UpdateData(_bonuses);
    }
    const std::int32_t level = _template.Level();
    if (_levelText != nullptr) {
        _levelText->SetText(std::to_string(level));
    }
    if (_toolTip != nullptr) {
        // Names and values alternate. "xp" is what is still missing: 500 needed with 320 owned
        // gives 180. At a reached level it is zero or negative, and GetToolTipText picks the other
        // key there.
        _toolTip->ManualReplacements = {"level", std::to_string(level), "xp",
                                        std::to_string(_template.NeededXP() - _currentUserXp)};
        _toolTip->SetText("pma_level_tooltip_title", GetToolTipText(), false);
    }
    PremiumAccountManager* manager = FindPremiumAccountManager(_serviceLocator);
    // This is the level stored in the account, while _activeLevel comes from the level manager.
    // Checkmark, lock and bar visibility follow the first, the upper lock and greying follow the
    // second, so the two must not be swapped. Without an account it is 0, which locks the rows
    // from level 1 up.
    const std::int64_t reached =
        manager != nullptr && manager->Account() != nullptr ? manager->Account()->CurrentLevel() : 0;
    const std::uint32_t maxLevel = manager != nullptr ? manager->LevelManager().GetMaxLevel() : 0;
    Show(_checkmark, reached >= level);
    Show(_lock, reached < level);
    // Marks the border above the active level; at the highest level there is nothing further to
    // lock.
    Show(_lockUpper, _activeLevel == static_cast<std::uint32_t>(level) && _activeLevel != maxLevel);
    // Share of the way from the level below to this one: from 100 to 300 XP with 150 owned gives
    // 50 / 200 = 0.25. A first level that needs 0 XP gets -1 as its start, so its span is 1 and it
    // shows full at 0 XP. A span of zero or less counts as full.
    const std::int64_t span = _template.NeededXP() - _lastLevelXp;
    _fill = span > 0
                ? std::clamp(static_cast<float>(_currentUserXp - _lastLevelXp) / static_cast<float>(span),
                             0.0f, 1.0f)
                : 1.0f;
    if (_completeFilling != nullptr) {
        // The upper anchor makes the bar cover that share of its parent's height. The position is
        // reset afterwards so that no offset remains from the earlier anchors.
        _completeFilling->SetAnchorMax({1, _fill});
        _completeFilling->SetAnchoredPosition({0, 0});
        // Shown on reached levels and on the one being worked towards: at level 4 the bar appears
        // on rows up to 5.
        _completeFilling->Owner().SetActive(reached >= level - 1);
    }
    // The sprite list must not be empty, since the clamp below would otherwise get an upper bound
    // of -1, under its lower bound.
    if (_tierImage != nullptr && manager != nullptr && !_fillbarSprites.empty()) {
        // Clamped before the cast, because a negative level would wrap to a huge unsigned number.
        const VOPremiumAccountTierTemplate* tier =
            manager->LevelManager().GetTierTemplateByLevel(static_cast<std::uint32_t>(std::max(level, 0)));
        // Tiers count from 1 and sprites from 0. A missing tier gives -1 and is clamped to the
        // first sprite; tier 3 with only two sprites uses the second.
        const std::int64_t index = (tier != nullptr ? static_cast<std::int64_t>(tier->Tier()) : 0) - 1;
        _tierImage->SetSprite(_fillbarSprites[static_cast<std::size_t>(
            std::clamp<std::int64_t>(index, 0, std::int64_t(_fillbarSprites.size()) - 1))]);
    }
    _greyed = _activeLevel < static_cast<std::uint32_t>(std::max(level, 0));
    // The material is assigned in both cases, so a row that was grey before loses it once its
    // level becomes active.
    const std::string material = _greyed ? _grayScaleImage : std::string();
    if (_bonusContent != nullptr) {
        for (platform::Image* image : _bonusContent->GetComponentsInChildren<platform::Image>(true)) {
            image->SetMaterial(material);
        }
    }
    if (_checkmark != nullptr) {
        if (auto* image = _checkmark->GetComponent<platform::Image>()) {
            image->SetMaterial(material);
        }
    }
}

// --- the level window ---------------------------------------------------------------------------------

PremiumAccountLevelWindow::PremiumAccountLevelWindow() = default;
PremiumAccountLevelWindow::~PremiumAccountLevelWindow() = default;

void PremiumAccountLevelWindow::OnAwake() {
    BaseWindow::OnAwake();
    PublishOperation("BuyLevel", [this](const ui::BinderParameters&) { BuyLevel(); });
    PublishOperation("ExtendTime", [this](const ui::BinderParameters&) { ExtendTime(); });
    PublishOperation("ShowAreasHelp", [this](const ui::BinderParameters&) { ShowAreasHelp(); });
}

void PremiumAccountLevelWindow::RegisterServices() {
    BaseWindow::RegisterServices();
    // Looked up once here and used by the whole window; it may be null, so each user checks it.
    // The popups below look the manager up on each use instead.
    _manager = FindPremiumAccountManager(_serviceLocator);
}

const std::vector<PremiumAccountLevelViewModel*>& PremiumAccountLevelWindow::Rows() const {
    static const std::vector<PremiumAccountLevelViewModel*> none;
    return _rows ? _rows->DataProvider() : none;
}

void PremiumAccountLevelWindow::Init() {
    BaseWindow::Init();
    if (_bus != nullptr) {
        // The messages only signal that something changed; Refresh reads the new state from the
        // manager. They pass false so that an update while the window is open does not replay the
        // opening scroll.
        AddSubscribtionForCleanup(
            _bus->Subscribe<PremiumAccountDisabledMessage>([this](const auto&) { Refresh(false); }));
        AddSubscribtionForCleanup(
            _bus->Subscribe<ui::PremiumAccountLevelUpMessage>([this](const auto&) { Refresh(false); }));
        AddSubscribtionForCleanup(
            _bus->Subscribe<tasks::PremiumAccountXpReceivedMessage>([this](const auto&) { Refresh(false); }));
    }
    if (!_rows && _levelListConfig != nullptr && _levelListConfig->Prefab != nullptr &&
        _levelListConfig->LayoutGroup != nullptr) {
        _rows = std::make_unique<ui::ListProvider<server::VOLevelTemplate, PremiumAccountLevelViewModel>>(
            *_levelListConfig);
        // Runs for rows filled by UpdateData and relies on _currentXp and _activeLevel, which
        // Refresh has to set beforehand.
        _rows->UpdateDelegate = [this](PremiumAccountLevelViewModel& row,
                                       const server::VOLevelTemplate& level) {
            if (_manager == nullptr) {
                return;
            }
            // The template one level lower supplies the XP where this row's bar starts; the lowest
            // level has none and passes -1.
            const server::VOLevelTemplate* previous =
                _manager->LevelManager().GetLevelTemplateByLevel(level.Level() - 1);
            row.SetData(level, _manager->BonusManager().GetBonusesForLevelOnly(level.Level()), _currentXp,
                        previous != nullptr ? previous->NeededXP() : -1, _activeLevel);
        };
    }
    // Comes after the list is set up, as Refresh fills rows only when the provider exists.
    Refresh(true);
}

void PremiumAccountLevelWindow::Refresh(bool animate) {
    // The overlay stays up while rows are filled and laid out; ScrollToActiveLevel hides it after
    // two frame ends.
    Show(_overlay, true);
    const VOPremiumAccount* account = _manager != nullptr ? _manager->Account() : nullptr;
    if (account == nullptr) {
        platform::EngineLog::Warning("[Premium] the level window opened without an account");
        return;
    }
    PremiumAccountLevelManager& levels = _manager->LevelManager();
    const bool enabled = _manager->IsAccountEnabled();
    _currentXp = account->CurrentXp();
    _activeLevel = levels.GetActiveLevel();
    // A local copy, so sorting does not change the order of the manager's own templates. The
    // highest level comes first in the list.
    std::vector<server::VOLevelTemplate> sorted = levels.GetLevelTemplates();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.Level() > b.Level(); });
    if (_rows) {
        _rows->UpdateData(sorted);
    }
    // Buying a level needs a running account below the highest level. A disabled account gets the
    // extension button and the disclaimer instead.
    Show(_buyLevelButton, enabled && account->CurrentLevel() < levels.GetMaxLevel());
    Show(_extendTimeButton, !enabled);
    Show(_inactiveDisclaimer, !enabled);
    // A refresh during the opening scroll takes over: the old tween would keep moving the list.
    _scroll.Stop();
    if (_scrollTween) {
        _scrollTween->Kill();
        _scrollTween.reset();
    }
    _scroll = StartRoutine(ScrollToActiveLevel(animate));
    platform::EngineLog::Info("[Premium] level window: " + std::to_string(sorted.size()) +
                              " levels, active level " + std::to_string(_activeLevel) + ", " +
                              std::to_string(_currentXp) + " XP");
}

// Waits for the layout, finds the active level's row and moves the list there. _content is
// switched off for one frame end and on for the next, so that the rows just filled have their
// positions and heights before they are measured. Measuring right after UpdateData could yield the
// old layout.
platform::Routine PremiumAccountLevelWindow::ScrollToActiveLevel(bool animate) {
    if (_content != nullptr) {
        _content->SetEnabled(false);
    }
    co_await platform::EndOfFrame();
    if (_content != nullptr) {
        _content->SetEnabled(true);
    }
    co_await platform::EndOfFrame();
    Show(_overlay, false);
    // No co_await follows, so the raw row pointer cannot be outdated by another refresh before it
    // is used.
    const PremiumAccountLevelViewModel* row = nullptr;
    for (const PremiumAccountLevelViewModel* candidate : Rows()) {
        if (candidate->Level() == static_cast<std::int32_t>(_activeLevel)) {
            row = candidate;
            break;
        }
    }
    float y = 0.0f;
    if (const auto* rect = row != nullptr ? row->Owner().GetComponent<platform::RectTransform>() : nullptr) {
        y = rect->AnchoredPosition().y;
    }
    float contentHeight = 0.0f;
    float visibleHeight = 0.0f;
    if (_content != nullptr) {
        if (const auto* rect = _content->Owner().GetComponent<platform::RectTransform>()) {
            contentHeight = rect->GetRect().height;
        }
        // The content's parent serves as the viewport. If a rectangle is missing its height stays
        // 0, and PremiumAccountLevelScrollTarget copes with that.
        if (platform::SceneObject* parent = _content->Owner().Parent()) {
            if (const auto* rect = parent->GetComponent<platform::RectTransform>()) {
                visibleHeight = rect->GetRect().height;
            }
        }
    }
    // No row of the active level leaves the list at the top.
    _scrollTarget = row != nullptr ? PremiumAccountLevelScrollTarget(y, contentHeight, visibleHeight) : 0.0f;
    if (_background == nullptr) {
        co_return;
    }
    auto* tweens =
        _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>() : nullptr;
    // Without a tween service an animated opening falls through to the direct jump below.
    if (animate && tweens != nullptr) {
        _background->SetVerticalNormalizedPosition(0.0f);
        // The tween may outlive the scroll view, so the callback holds a reference it can test on
        // every step instead of a raw pointer.
        auto scroll = platform::RefTo(*_background);
        _scrollTween = tweens->Float(0.0f, _scrollTarget, ScrollSeconds, [scroll](float p) {
            if (platform::ScrollRect* s = scroll.Get()) {
                s->SetVerticalNormalizedPosition(p);
            }
        });
    } else {
        _background->SetVerticalNormalizedPosition(_scrollTarget);
    }
}

void PremiumAccountLevelWindow::BuyLevel() {
    if (_manager != nullptr) {
        _manager->LevelManager().BuyLevelUp();
    }
}

void PremiumAccountLevelWindow::ExtendTime() {
    if (_manager != nullptr) {
        _manager->ShowExtensionWindow(nullptr);
    }
}

void PremiumAccountLevelWindow::ShowAreasHelp() {
    auto* help = _serviceLocator != nullptr ? _serviceLocator->GetService<ui::IHelpNotification>() : nullptr;
    if (help != nullptr) {
        help->Initialize("tip_pma_areas", true, false);
    }
}

// Closing leads back to the premium account's main window instead of leaving the feature.
void PremiumAccountLevelWindow::OnCloseClicked() {
    BaseWindow::OnCloseClicked();
    if (_manager != nullptr) {
        _manager->ShowMainWindow();
    }
}

// --- the daily-bonus popup ----------------------------------------------------------------------------

CollectPremiumAccountDailyBonusNotification::CollectPremiumAccountDailyBonusNotification() = default;
CollectPremiumAccountDailyBonusNotification::~CollectPremiumAccountDailyBonusNotification() = default;

void CollectPremiumAccountDailyBonusNotification::OnAwake() {
    StandardNotification::OnAwake();
    PublishOperation("OnCollectAll", [this](const ui::BinderParameters&) { OnCollectAll(); });
    PublishOperation("OnExtendAccount", [this](const ui::BinderParameters&) { OnExtendAccount(); });
}

// Serves both reward lists. The provider is passed by reference, so the first call creates it in
// the caller's member and later calls reuse it. A config without prefab or layout group leaves the
// list untouched.
void CollectPremiumAccountDailyBonusNotification::Fill(std::unique_ptr<RewardList>& provider,
                                                       ui::ListConfig* config, const Rewards& rewards) {
    if (config == nullptr || config->Prefab == nullptr || config->LayoutGroup == nullptr) {
        return;
    }
    if (!provider) {
        provider = std::make_unique<RewardList>(*config);
        provider->UpdateDelegate = [](ui::ActionViewModel& cell,
                                      const std::shared_ptr<tasks::AddProductAction>& a) {
            // Set before Action, so the cell already has the flag when it receives its reward.
            cell.ForceText = true;
            cell.Action(a);
        };
    }
    provider->UpdateData(rewards);
}

void CollectPremiumAccountDailyBonusNotification::Init() {
    StandardNotification::Init();
    if (_bus != nullptr) {
        // The popup closes itself when the account is disabled while it is open.
        AddSubscribtionForCleanup(
            _bus->Subscribe<PremiumAccountDisabledMessage>([this](const auto&) { Close(); }));
    }
    PremiumAccountManager* manager = FindPremiumAccountManager(_serviceLocator);
    if (manager == nullptr) {
        return;
    }
    PremiumAccountDailyBonusManager& daily = manager->GetDailyBonusManager();
    // Both sets are taken once when the popup opens; rewards that change later do not alter the
    // lists or the counts.
    const Rewards collectible = PremiumAccountDailyBonusManager::Sort(daily.GetCollectibleRewards());
    const Rewards missed = PremiumAccountDailyBonusManager::Sort(daily.GetUncollectibleRewards());
    _collectible = collectible.size();
    _missed = missed.size();
    Fill(_dailyProvider, _dailyBonusList, collectible);
    // The missed list gets a provider only when there is something to show; otherwise its whole
    // section is hidden below.
    if (!missed.empty()) {
        Fill(_missedProvider, _missedBonusesList, missed);
    }
    Show(_missedBonusesBase, !missed.empty());
    if (_bubbleText != nullptr) {
        _bubbleText->SetText(content::Loca::Get("popup_pma_daily_bonus_bubble_text"));
    }
    if (_missedText != nullptr) {
        _missedText->SetText(content::Loca::Get("popup_pma_daily_bonus_missed_text"));
    }
    platform::EngineLog::Info("[Premium] daily bonus popup: " + std::to_string(_collectible) +
                              " to collect, " + std::to_string(_missed) + " missed");
}

// Closes even when no manager is found, so the button cannot leave the popup stuck.
void CollectPremiumAccountDailyBonusNotification::OnCollectAll() {
    if (PremiumAccountManager* manager = FindPremiumAccountManager(_serviceLocator)) {
        manager->GetDailyBonusManager().CollectAll();
    }
    Close();
}

// Unlike OnCollectAll, this does not call Close, so the rewards are neither collected nor
// dismissed here.
void CollectPremiumAccountDailyBonusNotification::OnExtendAccount() {
    if (PremiumAccountManager* manager = FindPremiumAccountManager(_serviceLocator)) {
        manager->ShowExtensionWindow(nullptr);
    }
}

// --- the buy-level popup ------------------------------------------------------------------------------

BuyPremiumAccountLevelUpNotification::BuyPremiumAccountLevelUpNotification() = default;
BuyPremiumAccountLevelUpNotification::~BuyPremiumAccountLevelUpNotification() = default;

void BuyPremiumAccountLevelUpNotification::OnAwake() {
    StandardNotification::OnAwake();
    PublishOperation("OnBuy", [this](const ui::BinderParameters&) { OnBuy(); });
}

void BuyPremiumAccountLevelUpNotification::ProcessData(const ui::PopupFields& fields) {
    StandardNotification::ProcessData(fields);
    // Data of another type gives null here, and the popup then keeps just what the base class
    // filled in.
    const auto* data = dynamic_cast<const PremiumAccountLevelUpNotificationData*>(_data.get());
    PremiumAccountManager* manager = FindPremiumAccountManager(_serviceLocator);
    if (data == nullptr || manager == nullptr || manager->Account() == nullptr) {
        return;
    }
    const server::VOLevelTemplate& next = data->NewLevel;
    // Only what the new level itself adds, not the bonuses gathered on the levels below.
    const std::vector<BonusPtr> bonuses = manager->BonusManager().GetBonusesForLevelOnly(next.Level());
    _bonusesShown = bonuses.size();
    if (_bonusList != nullptr && _bonusList->Prefab != nullptr && _bonusList->LayoutGroup != nullptr) {
        if (!_bonusProvider) {
            _bonusProvider =
                std::make_unique<ui::ListProvider<BonusPtr, PremiumAccountBonusViewModel>>(*_bonusList);
            _bonusProvider->UpdateDelegate = [](PremiumAccountBonusViewModel& cell, const BonusPtr& bonus) {
                cell.Bonus(bonus);
            };
        }
        _bonusProvider->UpdateData(bonuses);
    }
    // Without an old level the number is derived: a popup for level 1 then shows 0 as the level
    // being left.
    const std::int32_t oldLevel = data->OldLevel ? data->OldLevel->Level() : next.Level() - 1;
    if (_bubbleText != nullptr) {
        _bubbleText->SetText(
            content::Loca::Get("popup_pma_buy_levelup_bubble_text",
                               std::vector<std::string>{"level", std::to_string(next.Level())}));
    }
    if (_oldLevelText != nullptr) {
        _oldLevelText->SetText(std::to_string(oldLevel));
    }
    if (_newLevelText != nullptr) {
        _newLevelText->SetText(std::to_string(next.Level()));
    }
    PremiumAccountLevelManager& levels = manager->LevelManager();
    // The bar takes the colours of the tier the old level belongs to, even if the new level starts
    // another tier.
    const VOPremiumAccountTierTemplate* tier =
        levels.GetTierTemplateByLevel(static_cast<std::uint32_t>(std::max(oldLevel, 0)));
    if (!_fillbarSprites.empty()) {
        // Same mapping as in the level rows: tier number minus one, clamped to the sprites
        // available.
        const std::int64_t index = (tier != nullptr ? static_cast<std::int64_t>(tier->Tier()) : 0) - 1;
        const std::string& sprite = _fillbarSprites[static_cast<std::size_t>(
            std::clamp<std::int64_t>(index, 0, std::int64_t(_fillbarSprites.size()) - 1))];
        for (platform::Image* image : {_oldFillingImage, _oldFillingImageTop}) {
            if (image != nullptr) {
                image->SetSprite(sprite);
            }
        }
    }
    // The bar starts at the old level's XP: an account exactly there shows it empty.
    const std::int64_t from = data->OldLevel ? data->OldLevel->NeededXP() : 0;
    // From 300 to 500 XP with 350 owned, the bar shows 50 / 200 = 0.25. Without an old level it
    // starts at 0, not at -1 as the rows do.
    const std::int64_t span = next.NeededXP() - from;
    _fill = span > 0 ? std::clamp(static_cast<float>(manager->Account()->CurrentXp() - from) /
                                      static_cast<float>(span),
                                  0.0f, 1.0f)
                     : 1.0f;
    if (_oldFilling != nullptr) {
        _oldFilling->SetAnchorMax({1, _fill});
        _oldFilling->SetAnchoredPosition({0, 0});
    }
    if (_buyPrice != nullptr) {
        // The price follows from the XP still needed. OnBuy uses the same two calculations, so
        // both popups agree as long as the account's XP does not change between them.
        _buyPrice->VoPrice(
            server::VOPrice(BuyPremiumAccountLevelUpCommand::CalcPrice(
                                BuyPremiumAccountLevelUpCommand::CalcNeededXp(levels, *manager->Account()),
                                manager->Constants()),
                            server::Currency::Premium));
    }
}

// Asks for confirmation instead of buying at once, and closes this popup whether or not the
// confirmation could be opened.
void BuyPremiumAccountLevelUpNotification::OnBuy() {
    PremiumAccountManager* manager = FindPremiumAccountManager(_serviceLocator);
    if (manager != nullptr && manager->Account() != nullptr && _bus != nullptr) {
        // Calculated again at the tap rather than taken from the display, so XP received while the
        // popup was open is taken into account.
        const std::uint32_t price = BuyPremiumAccountLevelUpCommand::CalcPrice(
            BuyPremiumAccountLevelUpCommand::CalcNeededXp(manager->LevelManager(), *manager->Account()),
            manager->Constants());
        // The confirmation buys through the wallet and closes itself; declining leaves the level.
        auto data = std::make_shared<ui::ConfirmPremiumBuyNotificationData>(
            kernel::NotificationConfig("ConfirmPremiumBuyNotification", {}),
            content::Loca::Get("popup_pma_buy_levelup_title"),
            content::Loca::Get("popup_pma_buy_level_confirm_text"),
            server::VOPrice(price, server::Currency::Premium), "",
            [manager](kernel::INotification& popup) {
                // The callback captures the manager and not this popup, because Close below runs
                // before the player answers. The manager therefore has to outlive the
                // confirmation.
                manager->LevelManager().ConfirmBuyLevelUp();
                popup.Close();
            },
            [](kernel::INotification&) {});
        data->OverrideButtonText = content::Loca::Get("alert_button_yes");
        _bus->Publish(kernel::ShowPopupMessage(kernel::MessageSender(this), "ConfirmPremiumBuyNotification",
                                               std::move(data)));
    }
    Close();
}

// Ties each class to the name it is registered under. These strings have to stay in step with the
// names the templates use.
void RegisterPremiumAccountLevelViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<BuyPremiumAccountLevelUpNotification>(registry,
                                                                      "BuyPremiumAccountLevelUpNotification");
    platform::RegisterComponent<PremiumAccountLevelWindow>(registry, PremiumAccountLevelWindow::WindowName);
    platform::RegisterComponent<PremiumAccountLevelViewModel>(registry, "PremiumAccountLevelViewModel");
    platform::RegisterComponent<CollectPremiumAccountDailyBonusNotification>(
        registry, "CollectPremiumAccountDailyBonusNotification");
}

} // namespace mirelon::store
