/*
 * Fills the premium account's main window and draws the bonus cells of its list, reading the
 * account, levels and bonuses through the manager found in the service locator. RegisterServices
 * must have set the manager before Init, which stops early when there is no account. Init then
 * writes the view in one pass, from the level bar to the bonus list and the daily-bonus button,
 * and ends with OnTimerTick for the time left. Bus messages bring later changes: a collected daily
 * bonus only quiets its button, while a disabled account runs Init again, so drawing steps must
 * bear being repeated. The player's actions come in as operations published in OnAwake and mostly
 * pass on to the manager.
 */
#include "store/premium/ui/PremiumAccountWindow.h"

#include "content/localisation/Loca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/LegacyAnimation.h"
#include "platform/ui/Selectables.h"
#include "store/premium/PremiumAccountBonusManager.h"
#include "store/premium/PremiumAccountDailyBonusManager.h"
#include "store/premium/PremiumAccountLevelManager.h"
#include "store/premium/PremiumAccountManager.h"
#include "store/premium/PremiumAccountMessages.h"
#include "tasks/actions/ItemGrantActions.h"
#include "ui/account/IHelpNotification.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"
#include "ui/widgets/ToolTip.h"

#include <algorithm>

namespace mirelon::store {

namespace {

constexpr const char* WobbleClip = "button_wobble";

// Takes the entry at the index, held inside the list: with three entries, -1 gives the first and 7
// gives the last. An empty list gives a default value, which is an empty name for the sprite
// lists.
template <class T> T Pick(const std::vector<T>& list, std::int64_t index) {
    // An empty list has to leave here, because the clamp below would get an upper bound of -1
    // under its lower bound of 0, which std::clamp does not allow.
    if (list.empty()) {
        return T{};
    }
    return list[static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, std::int64_t(list.size()) - 1))];
}

} // namespace

PremiumAccountManager* FindPremiumAccountManager(kernel::IServiceLocator* locator) {
    if (locator == nullptr) {
        return nullptr;
    }
    // The locator knows the service by its interface, and the cast reaches the concrete manager.
    // Another implementation behind that interface also ends as null, so callers test the result.
    return dynamic_cast<PremiumAccountManager*>(locator->GetService<ui::IPremiumAccountManager>());
}

std::string PremiumAccountBonusSubIcon(const IPremiumAccountBonus& bonus) {
    const std::string icon = bonus.Icon();
    // Rows match by substring and the first hit wins, so order matters:
    // "bonus_balance_helpallfriends" also contains "bonus_balance" and would get the ticket-office
    // sprite if the two rows were swapped.
    static const std::pair<const char*, const char*> rows[] = {
        {"bonus_xp", "bonus_xp"},
        {"bonus_duration", "bonus_duration"},
        {"bonus_balance_helpallfriends", "bonus_balance_helpallfriends"},
        {"bonus_balance", "bonus_balance_ticketoffice_store"},
        {"bonus_breeding_enclosure", "bonus_breeding_enclosure"},
        {"bonus_breeding_t", "bonus_breeding_twins_triplets"},
    };
    for (const auto& [part, sprite] : rows) {
        if (icon.find(part) != std::string::npos) {
            return sprite;
        }
    }
    // Reached only when no row matched, so a daily bonus whose icon fits a row takes that row's
    // sprite whatever its action is.
    if (const auto* daily = dynamic_cast<const DailyActionBonus*>(&bonus)) {
        if (const auto* grant = dynamic_cast<const tasks::AddProductAction*>(daily->Action().get())) {
            return grant->HasConvertibleProduct() ? "bonus_action_addproductaction" : "";
        }
    }
    return "";
}

// --- bonus cells --------------------------------------------------------------------------------------

const kernel::ILoca* PremiumAccountBonusViewModel::Loca() const {
    // Looked up on each call instead of being kept in the cell. Without a manager the bonus is
    // asked for its text with a null localisation.
    const PremiumAccountManager* manager = FindPremiumAccountManager(_serviceLocator);
    return manager != nullptr ? manager->Loca() : nullptr;
}

std::string PremiumAccountBonusViewModel::GetToolTipText() const {
    return _bonus ? _bonus->DisplayNameAndAmount(Loca()) : std::string();
}

// Runs whenever a bonus is set, also on a cell that showed something else before. Each branch
// therefore has to undo what the other one leaves, such as the faded background and the disabled
// images.
void PremiumAccountBonusViewModel::Refresh() {
    if (!_bonus) {
        if (_background != nullptr) {
            _background->SetColor({1, 1, 1, 0.4f});
        }
        if (_icon != nullptr) {
            _icon->SetEnabled(false);
        }
        if (_subIcon != nullptr) {
            _subIcon->SetEnabled(false);
        }
        if (_text != nullptr) {
            _text->SetText("");
        }
        if (_toolTip != nullptr) {
            _toolTip->SetTextAlreadyTranslatet("", "");
        }
        return;
    }
    if (_background != nullptr) {
        _background->SetColor({1, 1, 1, 1});
    }
    if (_icon != nullptr) {
        _icon->SetEnabled(true);
        _icon->SetSprite(_bonus->Icon());
    }
    if (_text != nullptr) {
        _text->SetText(_bonus->DisplayAmount());
    }
    if (_toolTip != nullptr) {
        _toolTip->SetTextAlreadyTranslatet("", GetToolTipText());
    }
    if (_subIcon != nullptr) {
        _subIcon->SetEnabled(true);
        const std::string sub = PremiumAccountBonusSubIcon(*_bonus);
        // A bonus that matches no row keeps the sprite the cell had.
        const bool daily = dynamic_cast<const DailyActionBonus*>(_bonus.get()) != nullptr;
        // The test on daily lets an empty result through: a daily bonus without its own mark
        // clears the sprite, and a sprite left from the cell's previous bonus does not stay.
        if (!sub.empty() || daily) {
            _subIcon->SetSprite(sub);
        }
        // Decided by the sprite the image ends up with, not by the lookup result, so a kept sprite
        // stays visible and a cleared one hides the object.
        _subIcon->Owner().SetActive(!_subIcon->Sprite().empty());
    }
}

void PremiumAccountBonusTextViewModel::Refresh() {
    // The base version must run first, since it writes the bare amount into the same label and
    // would overwrite the longer text. For an empty cell its blank text stands.
    PremiumAccountBonusViewModel::Refresh();
    if (_bonus && _text != nullptr) {
        _text->SetText(_bonus->DisplayNameAndAmount(Loca()));
    }
}

// --- the main window ----------------------------------------------------------------------------------

PremiumAccountWindow::PremiumAccountWindow() = default;
// Defined here because the header only forward-declares ListProvider, and destroying the
// unique_ptr to it needs the complete type.
PremiumAccountWindow::~PremiumAccountWindow() = default;

void PremiumAccountWindow::OnAwake() {
    BaseWindow::OnAwake();
    PublishOperation("ExtendAccountTime", [this](const ui::BinderParameters&) { ExtendAccountTime(); });
    PublishOperation("ShowLevelOverview", [this](const ui::BinderParameters&) { ShowLevelOverview(); });
    PublishOperation("ShowLevelHelp", [this](const ui::BinderParameters&) { ShowLevelHelp(); });
    PublishOperation("ShowOverviewHelp", [this](const ui::BinderParameters&) { ShowOverviewHelp(); });
    PublishOperation("ShowStamps", [this](const ui::BinderParameters&) { ShowStamps(); });
    PublishOperation("ShowDailyBonus", [this](const ui::BinderParameters&) { ShowDailyBonus(); });
}

void PremiumAccountWindow::RegisterServices() {
    BaseWindow::RegisterServices();
    _manager = FindPremiumAccountManager(_serviceLocator);
    // May stay null; Init then sets the level bar to its final height at once.
    _tweens = _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>() : nullptr;
}

void PremiumAccountWindow::Init() {
    BaseWindow::Init();
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<PremiumDailyBonusCollectedMessage>(
            [this](const PremiumDailyBonusCollectedMessage&) {
                // Changes just the button, so the level bar does not play its fill again after
                // collecting.
                StopWobble();
                if (_dailyBonusButton != nullptr) {
                    _dailyBonusButton->SetInteractable(false);
                }
            }));
        AddSubscribtionForCleanup(_bus->Subscribe<PremiumAccountDisabledMessage>(
            [this](const PremiumAccountDisabledMessage&) { Init(); }));
    }
    const VOPremiumAccount* account = _manager != nullptr ? _manager->Account() : nullptr;
    if (account == nullptr) {
        platform::EngineLog::Warning("[Premium] the premium-account window opened without an account");
        return;
    }
    PremiumAccountLevelManager& levels = _manager->LevelManager();
    const bool enabled = _manager->IsAccountEnabled();
    for (platform::SceneObject* object : _notEnabledObjects) {
        if (object != nullptr) {
            object->SetActive(!enabled);
        }
    }
    for (platform::SceneObject* object : _enabledObjects) {
        if (object != nullptr) {
            object->SetActive(enabled);
        }
    }
    // Only an enabled account starts the timer. Otherwise the direct OnTimerTick call at the end
    // of Init still writes the text once.
    if (enabled) {
        StartTimer(1.0f);
    }

    // Level bar.
    const auto level = static_cast<std::int32_t>(account->CurrentLevel());
    const server::VOLevelTemplate* current = levels.GetLevelTemplateByLevel(level);
    // The templates of this level and the next one bound the XP range of the bar. Either can be
    // null, so they are tested before use.
    const server::VOLevelTemplate* next = levels.GetLevelTemplateByLevel(level + 1);
    if (_charIcon != nullptr) {
        _charIcon->SetSprite("char_master");
    }
    if (_fillText != nullptr) {
        _fillText->SetText(std::to_string(level));
    }
    if (_filling != nullptr) {
        // A fill still running from an earlier Init would go on writing the anchor and fight with
        // the new value.
        if (_tweens != nullptr) {
            _tweens->KillAll(_filling);
        }
        _filling->SetAnchorMax({1, 0});
        // The highest level has no range to the next one to measure, so the bar is full straight
        // away and no tween starts.
        if (account->CurrentLevel() == levels.GetMaxLevel()) {
            _targetFill = 1.0f;
            _filling->SetAnchorMax({1, 1});
            _filling->SetAnchoredPosition({0, 0});
        } else {
            // A missing template or an empty range shows a full bar rather than dividing by zero.
            float fill = 1.0f;
            // The share of the way from this level's threshold to the next. With thresholds of 100
            // and 300, 150 XP gives 50 / 200 = 0.25. The clamp keeps the bar within its frame when
            // the XP lies outside the range.
            if (current != nullptr && next != nullptr && next->NeededXP() > current->NeededXP()) {
                fill = std::clamp(static_cast<float>(account->CurrentXp() - current->NeededXP()) /
                                      static_cast<float>(next->NeededXP() - current->NeededXP()),
                                  0.0f, 1.0f);
            }
            _targetFill = fill;
            // The rect can be destroyed while the tween is still running, so the callback holds a
            // reference and tests it at each step instead of keeping a raw pointer.
            auto rect = platform::RefTo(*_filling);
            const auto apply = [rect](float f) {
                if (platform::RectTransform* r = rect.Get()) {
                    r->SetAnchorMax({1, f});
                    r->SetAnchoredPosition({0, 0});
                }
            };
            // Setting the rect as the tween's target is what lets the KillAll call above find it
            // on the next Init.
            if (_tweens != nullptr) {
                _tweens->Float(0.0f, fill, FillSeconds, apply)->SetTarget(_filling);
            } else {
                apply(fill);
            }
        }
    }
    // The bar's colour sprite follows the tier that belongs to the level, while the membership
    // sprite further down follows the tier stored in the account.
    const VOPremiumAccountTierTemplate* levelTier = levels.GetTierTemplateByLevel(account->CurrentLevel());
    // Tiers count from 1 and sprites from 0, so tier 2 takes entry 1. A missing tier gives -1,
    // which Pick turns into the first sprite.
    const std::string fillSprite =
        Pick(_fillbarSprites, (levelTier != nullptr ? static_cast<std::int64_t>(levelTier->Tier()) : 0) - 1);
    for (platform::Image* image : {_fillingImage, _fillingImageTop}) {
        if (image != nullptr) {
            image->SetSprite(fillSprite);
        }
    }
    // The cast to a signed type comes before the subtraction, so tier 0 becomes -1 and then 0
    // instead of wrapping round to a huge index.
    if (_membershipContainer != nullptr) {
        _membershipContainer->SetSprite(Pick(
            _membershipSprites, std::max<std::int64_t>(static_cast<std::int64_t>(account->Tier()) - 1, 0)));
    }

    // Bonus list.
    PremiumAccountBonusManager& bonuses = _manager->BonusManager();
    // The single null entry makes the list build one cell, which Refresh draws as the empty
    // placeholder. A level without a template is treated the same way as level 0.
    if (current == nullptr || current->Level() == 0) {
        _shownBonuses = {nullptr};
    } else {
        _shownBonuses = SortPremiumAccountBonuses(enabled ? bonuses.GetActiveBonuses()
                                                          : bonuses.GetAllBonusesUpToCurrentLevel());
    }
    if (_bonusList != nullptr && _bonusList->Prefab != nullptr && _bonusList->LayoutGroup != nullptr) {
        // The provider is built once and kept, so a repeated Init updates the existing list. Its
        // delegate has to be in place before UpdateData, as it is what hands each cell its bonus
        // and so triggers the redraw.
        if (!_bonusProvider) {
            _bonusProvider =
                std::make_unique<ui::ListProvider<BonusPtr, PremiumAccountBonusViewModel>>(*_bonusList);
            _bonusProvider->UpdateDelegate = [](PremiumAccountBonusViewModel& cell, const BonusPtr& bonus) {
                cell.Bonus(bonus);
            };
        }
        _bonusProvider->UpdateData(_shownBonuses);
    }
    if (_bonusLabel != nullptr) {
        // The vector holds placeholder names and values in turn. For an enabled account the value
        // is empty, and the label loses its note about being inactive.
        _bonusLabel->SetText(content::Loca::Get(
            "window_premium_account_main_bonus_text",
            std::vector<std::string>{
                "active",
                enabled ? std::string() : content::Loca::Get("window_premium_account_main_bonus_inactive")}));
    }

    // Daily bonus.
    StopWobble();
    // At level 0 the bonus cannot be collected even if the account's flag says so; the button is
    // then disabled and does not wobble.
    const bool collectable = account->DailyBonusCollectable() && account->CurrentLevel() != 0;
    if (_dailyBonusButton != nullptr) {
        _dailyBonusButton->SetInteractable(collectable);
    }
    if (collectable && _dailyBonusWobble != nullptr) {
        _dailyBonusWobble->Play(WobbleClip);
    }
    // Writes the time text now instead of leaving it blank until the first tick.
    OnTimerTick();
    platform::EngineLog::Info("[Premium] main window: level " + std::to_string(level) + ", " +
                              (enabled ? "enabled" : "not enabled") + ", " +
                              std::to_string(_shownBonuses.size()) + " bonus cells" +
                              (collectable ? ", daily bonus collectable" : ""));
}

void PremiumAccountWindow::OnTimerTick() {
    // Ticks arrive long after Init, so the account is looked up and tested afresh each time.
    if (_manager == nullptr || _manager->Account() == nullptr) {
        return;
    }
    const VOPremiumAccount& account = *_manager->Account();
    std::string time;
    // The expiry time comes first and the limit for extending stands in when there is none. With
    // neither, the time part of the text stays empty.
    const std::optional<kernel::EpochTime>& until =
        account.ExpireTime() ? account.ExpireTime() : account.ExtendTimeLimit();
    if (until) {
        time = kernel::DateUtils::TimeSpanString(
            static_cast<double>(until->GetRemainingSeconds(_manager->Clock())),
            kernel::DateUtils::TimeUnitVisibility::Auto, kernel::DateUtils::TimeUnitVisibility::Auto,
            kernel::DateUtils::TimeUnitVisibility::Auto, kernel::DateUtils::TimeUnitVisibility::Auto, -10);
    }
    const VOPremiumAccountTierTemplate* tier = _manager->LevelManager().GetCurrentTier();
    if (_membershipTimerText != nullptr) {
        _membershipTimerText->SetText(content::Loca::Get(
            "window_premium_account_main_membership_timer_text",
            std::vector<std::string>{"tier", tier != nullptr ? content::Loca::Get(tier->NameKey()) : "",
                                     "time", time}));
    }
}

// Stopping the clip can leave the button at whatever size the wobble had reached, so the scale is
// put back to 1 as well.
void PremiumAccountWindow::StopWobble() {
    if (_dailyBonusWobble != nullptr) {
        _dailyBonusWobble->Stop();
    }
    if (_dailyBonusButton != nullptr) {
        _dailyBonusButton->Owner().SetLocalScale({1, 1, 1});
    }
}

// Closes this window before asking for the extension window, unlike the actions below, which leave
// it open. A null manager still closes it.
void PremiumAccountWindow::ExtendAccountTime() {
    OnCloseClicked();
    if (_manager != nullptr) {
        _manager->ShowExtensionWindow(nullptr);
    }
}

void PremiumAccountWindow::ShowLevelOverview() {
    if (_manager != nullptr) {
        _manager->LevelManager().ShowOverviewWindow();
    }
}

// Shared by both help operations, which differ only in their tip key. Without a help service the
// click has no effect.
void PremiumAccountWindow::ShowHelp(const char* tip) {
    auto* help = _serviceLocator != nullptr ? _serviceLocator->GetService<ui::IHelpNotification>() : nullptr;
    if (help != nullptr) {
        help->Initialize(tip, true, false);
    }
}

void PremiumAccountWindow::ShowLevelHelp() {
    ShowHelp("tip_pma_level");
}
void PremiumAccountWindow::ShowOverviewHelp() {
    ShowHelp("tip_pma_overview");
}

void PremiumAccountWindow::ShowStamps() {
    if (_manager != nullptr) {
        _manager->ShowStampNotification(0);
    }
}

void PremiumAccountWindow::ShowDailyBonus() {
    if (_manager != nullptr) {
        _manager->GetDailyBonusManager().ShowCollectNotification();
    }
}

// ExtendAccountTime comes through here too, so it also plays the close sound.
void PremiumAccountWindow::OnCloseClicked() {
    PlayCloseSound();
    Close(CloseType::NeverAnimate, true);
}

// These strings are the names that templates refer to, so renaming a class does not by itself
// allow changing its string.
void RegisterPremiumAccountWindowViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<PremiumAccountWindow>(registry, PremiumAccountWindow::WindowName);
    platform::RegisterComponent<PremiumAccountBonusViewModel>(registry, "PremiumAccountBonusViewModel");
    platform::RegisterComponent<PremiumAccountBonusTextViewModel>(registry,
                                                                  "PremiumAccountBonusTextViewModel");
}

} // namespace mirelon::store
