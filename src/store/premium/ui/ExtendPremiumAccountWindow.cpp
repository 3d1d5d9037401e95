/*
 * Lets the player pick a premium tier and a duration, and confirms the choice in a popup. Data
 * flows down: the window's Init sorts the tiers into pages, each page turns its tier into option
 * cards or a single conversion card, and each card draws itself in Refresh. A click flows up: the
 * card sends its option as text to the window, which finds the tier again by id and asks the
 * manager to extend. The window closes when PremiumAccountExtendedMessage arrives, not on the
 * click. The manager's account and tier data are shared by all of them.
 */
#include "store/premium/ui/ExtendPremiumAccountWindow.h"

#include "content/localisation/Loca.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/StringUtils.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/IBasePrice.h"
#include "server/wallet/VOPrice.h"
#include "store/premium/ExtendPremiumAccountRequest.h"
#include "store/premium/PremiumAccountBonusManager.h"
#include "store/premium/PremiumAccountLevelManager.h"
#include "store/premium/PremiumAccountManager.h"
#include "store/premium/PremiumAccountMessages.h"
#include "store/premium/ui/PremiumAccountWindow.h"
#include "ui/account/IHelpNotification.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"
#include "ui/widgets/Displays.h"

#include <algorithm>
#include <sstream>

namespace mirelon::store {

namespace {

using V = kernel::DateUtils::TimeUnitVisibility;

std::string Remaining(const kernel::EpochTime& until, const kernel::DateUtils& clock) {
    return kernel::DateUtils::TimeSpanString(static_cast<double>(until.GetRemainingSeconds(clock)), V::Auto,
                                             V::Auto, V::Auto, V::Auto, -10);
}

void Show(platform::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// Clamps the index instead of failing: with three sprites, -1 picks the first and 7 the last. An
// empty list gives an empty name.
std::string PickSprite(const std::vector<std::string>& sprites, std::int64_t index) {
    if (sprites.empty()) {
        return {};
    }
    return sprites[static_cast<std::size_t>(
        std::clamp<std::int64_t>(index, 0, std::int64_t(sprites.size()) - 1))];
}

std::string TierName(const VOPremiumAccountTierTemplate* tier) {
    return tier != nullptr ? content::Loca::Get(tier->NameKey()) : std::string();
}

} // namespace

// Builds one option for each duration of the tier, in the tier's own order. The options hold a
// pointer to the tier, so it has to outlive them.
std::vector<ExtensionWrapper> PremiumAccountExtensionOptions(PremiumAccountManager& manager,
                                                             const VOPremiumAccountTierTemplate& tier,
                                                             const server::IProductManager* products) {
    const VOPremiumAccountTierTemplate* current = manager.LevelManager().GetCurrentTier();
    // Stays empty without an account, which matches no tier read from the server, since tiers with
    // an empty id are left out there.
    const std::string currentId = manager.Account() != nullptr ? manager.Account()->CurrentTier() : "";
    std::vector<ExtensionWrapper> options;
    for (const PremiumAccountExtendData& entry : tier.ExtendData()) {
        bool voucher = false;
        if (products != nullptr && !entry.ProductId.empty()) {
            auto* stack = const_cast<server::IProductManager*>(products)->GetWarehouseProductByTemplateId(
                kernel::MongoId(entry.ProductId), nullptr, false, true);
            // A stack that is present but used up does not count as a voucher.
            voucher = stack != nullptr && stack->Count() > 0;
        }
        // Whether this is an extension is decided by id, upgrade and downgrade by minimum level.
        // With a current tier from level 10, a tier from level 20 is an upgrade and one from level
        // 5 a downgrade; equal levels are neither. Without a current tier both are false.
        options.emplace_back(&tier, entry.Days, voucher, tier.Id() == currentId,
                             current != nullptr && tier.MinLevel() < current->MinLevel(),
                             current != nullptr && current->MinLevel() < tier.MinLevel(), 0);
    }
    return options;
}

// --- option cards -------------------------------------------------------------------------------------

void PremiumAccountTierTemplateViewModel::OnAwake() {
    PublishOperation("OnClick", [this](const ui::BinderParameters&) { OnClick(); });
    PublishOperation("OnInactiveClick", [this](const ui::BinderParameters&) { OnInactiveClick(); });
    PublishOperation("ShowStampWindow", [this](const ui::BinderParameters&) { ShowStampWindow(); });
}

// Writes the id, the bought days and the voucher flag, such as "pma_tier_gold|30|1" for 30 days
// paid with a voucher. OnAccountExtended splits the text at the same bars, so an id must not
// contain one, and the order of the parts must change in both places together. Extra days are not
// sent.
std::string PremiumAccountTierTemplateViewModel::Encode(const ExtensionWrapper& option) {
    return (option.Template != nullptr ? option.Template->Id() : std::string()) + "|" +
           std::to_string(option.Days) + "|" + (option.UseProduct ? "1" : "0");
}

void PremiumAccountTierTemplateViewModel::Refresh() {
    if (!_extendOption || _extendOption->Template == nullptr) {
        Owner().SetActive(false);
        return;
    }
    const ExtensionWrapper& option = *_extendOption;
    const VOPremiumAccountTierTemplate& tier = *option.Template;
    PremiumAccountManager* manager = FindPremiumAccountManager(_serviceLocator);
    // A missing manager counts as not reached, so the card shows its lock and cannot be bought.
    const bool reached = manager != nullptr && manager->LevelManager().IsTierReached(tier.Id());
    if (_lock != nullptr) {
        _lock->SetEnabled(!reached);
    }
    for (platform::Button* button : {_priceButton, _productButton}) {
        if (button != nullptr) {
            // A downgrade to a reached tier shows no lock, yet its buttons stay disabled;
            // OnInactiveClick has a text of its own for that case.
            button->SetInteractable(reached && !option.IsDowngrade);
        }
    }
    const auto& entries = tier.ExtendData();
    // The option carries only its days, so stamps, discounts and the position in the list are
    // looked up again from the tier's entry with the same days.
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const PremiumAccountExtendData& e) { return e.Days == option.Days; });
    const PremiumAccountExtendData* entry = it != entries.end() ? &*it : nullptr;
    const std::int32_t stamps = entry != nullptr ? entry->Stamps : 0;
    // A first purchase is neither extension nor upgrade, so it shows no stamps even when its entry
    // lists some.
    Show(_stampImage, stamps >= 1 && (option.IsExtension || option.IsUpgrade));
    if (_stampAmount != nullptr) {
        _stampAmount->SetText(std::to_string(stamps) + "x");
    }
    Owner().SetActive(true);
    if (_priceButton != nullptr) {
        // Exactly one of the two buttons is meant to be visible: the voucher button when a voucher
        // is at hand, otherwise the price button.
        _priceButton->Owner().SetActive(!option.UseProduct);
    }
    if (_productButton != nullptr) {
        _productButton->Owner().SetActive(option.UseProduct);
    }
    // Without a matching entry the index is -1, which PickSprite turns into the first hourglass
    // and which can never be the best price.
    const std::int64_t index = entry != nullptr ? it - entries.begin() : -1;
    // The last entry of the list gets the best-price look, whatever its discount: with three
    // entries that is index 2, and a lone entry gets it too. The order of the tier's options
    // therefore matters.
    const bool best = entry != nullptr && index == static_cast<std::int64_t>(entries.size()) - 1;
    Show(_bestPrice, best);
    if (_background != nullptr) {
        _background->SetSprite(best ? "bg_academy_package_special" : "bg_academy_package_standard");
    }
    if (_hourglassImage != nullptr) {
        _hourglassImage->SetSprite(PickSprite(_hourglassSprites, index));
    }
    if (_daysText != nullptr) {
        // Converted days are added for display alone: 30 bought and 4 converted days read as 34,
        // while the price below is asked for 30.
        _daysText->SetText(content::Loca::Get(
            "premium_account_tier_template_days",
            std::vector<std::string>{"days", std::to_string(option.Days + option.ExtraDays)}));
    }
    const std::int32_t discount =
        entry == nullptr ? 0 : (option.IsExtension ? entry->ExtensionDiscount : entry->Discount);
    if (_buttonPrice != nullptr && manager != nullptr) {
        const auto price = manager->GetBalancePriceForOption(tier, option.Days);
        // A price that is not a VOPrice becomes null in the cast, and that null is passed on to
        // the display.
        _buttonPrice->BasePrice(dynamic_cast<const server::VOPrice*>(price.get()));
    }
    if (_discountText != nullptr) {
        _discountText->SetText("-" + std::to_string(discount) + "%");
    }
    // With no discount the text above has become "-0%", so its base has to be hidden.
    Show(_discountBase, discount > 0);
}

void PremiumAccountTierTemplateViewModel::OnClick() {
    if (_extendOption) {
        Owner().SendMessageUpwards(ExtendedMessage, platform::MethodArgument::Text(Encode(*_extendOption)));
    }
}

// Buys nothing; it tells the player why the card is blocked. When a tier is both a downgrade and
// not reached, the downgrade text is the one shown.
void PremiumAccountTierTemplateViewModel::OnInactiveClick() {
    if (_bus == nullptr || !_extendOption) {
        return;
    }
    const bool downgrade = _extendOption->IsDowngrade;
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {}),
        content::Loca::Get(downgrade ? "popup_downgrade_pma_tier_title" : "popup_pma_tier_not_reached_title"),
        content::Loca::Get(downgrade ? "popup_downgrade_pma_tier_text" : "popup_pma_tier_not_reached_text"),
        true, "attention_yellow", kernel::PopupPriority::PRIORITY_STANDARD, false);
    _bus->Publish(kernel::ShowPopupMessage(kernel::MessageSender(this), "StandardNotification",
                                           std::move(data), kernel::ShowPopupOptions{0.0f, true, false}));
}

void PremiumAccountTierTemplateViewModel::ShowStampWindow() {
    if (PremiumAccountManager* manager = FindPremiumAccountManager(_serviceLocator)) {
        // Zero means that no stamps are being added; the window passes a positive number here
        // after an extension.
        manager->ShowStampNotification(0);
    }
}

// --- confirmation popup -------------------------------------------------------------------------------

void PremiumAccountConfirmationNotification::ProcessData(const ui::PopupFields& fields) {
    // The base fills the common parts first. Data of any other class casts to null below, which
    // leaves the warning empty and hides both the warning and the price.
    StandardNotification::ProcessData(fields);
    const auto* data = dynamic_cast<const PremiumAccountConfirmationNotificationData*>(_data.get());
    const std::string warning = data != nullptr ? data->Warning : std::string();
    if (_warning != nullptr) {
        _warning->SetText(warning);
    }
    // An empty text counts as blank too, because all_of is true for an empty range. The parameter
    // is unsigned char because isspace is undefined for negative values, which bytes of non-ASCII
    // letters can be where char is signed.
    const bool blank =
        std::all_of(warning.begin(), warning.end(), [](unsigned char c) { return std::isspace(c); });
    Show(_warningBase, !blank);
    if (_confirmationPrice != nullptr) {
        _confirmationPrice->Owner().SetActive(data != nullptr && data->Price.has_value());
        if (data != nullptr && data->Price) {
            _confirmationPrice->VoPrice(server::VOPrice(*data->Price, server::Currency::Premium));
        }
    }
}

// --- tier pages ---------------------------------------------------------------------------------------

ExtendPremiumAccountViewModel::ExtendPremiumAccountViewModel() = default;
ExtendPremiumAccountViewModel::~ExtendPremiumAccountViewModel() = default;

void ExtendPremiumAccountViewModel::OnAwake() {
    PublishOperation("ShowAreasHelp", [this](const ui::BinderParameters&) { ShowAreasHelp(); });
}

// Gives a shared empty list before the first Refresh has built the provider and while the
// conversion card stands in for the option cards, so callers can iterate without a check.
const std::vector<PremiumAccountTierTemplateViewModel*>& ExtendPremiumAccountViewModel::OptionCards() const {
    static const std::vector<PremiumAccountTierTemplateViewModel*> none;
    return _optionProvider && !_showsConversion ? _optionProvider->DataProvider() : none;
}

void ExtendPremiumAccountViewModel::Refresh() {
    if (_tierTemplate == nullptr) {
        Owner().SetActive(false);
        return;
    }
    PremiumAccountManager* manager = FindPremiumAccountManager(_serviceLocator);
    // Without a manager the page is left exactly as it was, neither shown nor hidden.
    if (manager == nullptr) {
        return;
    }
    if (_extendDescription != nullptr) {
        _extendDescription->SetText(content::Loca::Get("extend_premium_account_viewmodel_choose"));
    }
    // Has to run before the option list is filled: it sets _showsConversion, which decides below
    // whether the list gets options or is emptied.
    SetUpConversion(*manager);
    Owner().SetActive(true);
    const VOPremiumAccountTierTemplate* highest = manager->LevelManager().GetHighestPossibleTier();
    // Compared by id, so at most the page of the highest tier open to the player carries the
    // recommendation.
    Show(_recommendedImage, highest != nullptr && highest->Id() == _tierTemplate->Id());

    // A missing product manager is allowed here; the options are then built without vouchers.
    const auto* products =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IProductManager>() : nullptr;
    if (_extendOptionList != nullptr && _extendOptionList->Prefab != nullptr &&
        _extendOptionList->LayoutGroup != nullptr) {
        // The provider and its delegate are made once and kept; later refreshes only hand it new
        // data.
        if (!_optionProvider) {
            _optionProvider =
                std::make_unique<ui::ListProvider<ExtensionWrapper, PremiumAccountTierTemplateViewModel>>(
                    *_extendOptionList);
            // Numbered, so that each card has an address of its own.
            _optionProvider->UpdateWithIndexDelegate = [](PremiumAccountTierTemplateViewModel& card,
                                                          const ExtensionWrapper& option,
                                                          std::int32_t index) {
                card.Owner().SetName("Card" + std::to_string(index));
                card.ExtendOption(option);
            };
        }
        // An empty list is passed on purpose during conversion, so that cards from an earlier
        // refresh do not stay behind the conversion card.
        _optionProvider->UpdateData(_showsConversion
                                        ? std::vector<ExtensionWrapper>{}
                                        : PremiumAccountExtensionOptions(*manager, *_tierTemplate, products));
    }
    if (_bonusList != nullptr && _bonusList->Prefab != nullptr && _bonusList->LayoutGroup != nullptr) {
        if (!_bonusProvider) {
            _bonusProvider =
                std::make_unique<ui::ListProvider<BonusPtr, PremiumAccountBonusViewModel>>(*_bonusList);
            _bonusProvider->UpdateDelegate = [](PremiumAccountBonusViewModel& cell, const BonusPtr& bonus) {
                cell.Bonus(bonus);
            };
        }
        _bonusProvider->UpdateData(
            SortPremiumAccountBonuses(manager->BonusManager().GetBonusOfTier(*_tierTemplate)));
    }
}

// Decides whether the page offers a conversion, where the time left on the current tier becomes
// extra days on this higher one, and fills the conversion card if so. Otherwise the plain option
// list is shown. Refresh calls this only with a tier set, which the code relies on.
void ExtendPremiumAccountViewModel::SetUpConversion(PremiumAccountManager& manager) {
    PremiumAccountLevelManager& levels = manager.LevelManager();
    const VOPremiumAccountTierTemplate* current = levels.GetCurrentTier();
    // b is the place of the current tier in the tier order, -1 without one, and d the place of
    // this page's tier.
    const std::int32_t b = current != nullptr ? levels.GetOrderForTemplate(*current) : -1;
    const std::int32_t d = levels.GetOrderForTemplate(*_tierTemplate);
    const std::int32_t extra = manager.GetConvertedExtraDays(*_tierTemplate);
    const auto& entries = _tierTemplate->ExtendData();
    // The option with the most days, the first of them on a tie; the end iterator when the tier
    // sells no options.
    const auto longest = std::max_element(entries.begin(), entries.end(),
                                          [](const auto& x, const auto& y) { return x.Days < y.Days; });
    // All three must hold: the tier sells something, conversion yields extra days, and this tier
    // stands above the current one. With the current tier at place 0, a page at place 2 and 4
    // extra days, the conversion is shown; on the page at place 0 the option list is.
    _showsConversion = longest != entries.end() && extra != 0 && b < d;
    if (_extendOptionList != nullptr) {
        _extendOptionList->Owner().SetActive(!_showsConversion);
    }
    Show(_discountExtend, _showsConversion);
    if (!_showsConversion) {
        return;
    }
    if (_remainingDays != nullptr) {
        // These are the days left on the current tier, not the extra days they turn into, which
        // the card itself adds to its total.
        _remainingDays->SetText(
            content::Loca::Get("premium_account_tier_template_days",
                               std::vector<std::string>{"days", std::to_string(manager.GetRemainingDays())}));
    }
    if (_convertBackground != nullptr) {
        _convertBackground->SetSprite(PickSprite(_tierSprites, b));
    }
    if (_extendDescription != nullptr) {
        _extendDescription->SetText(
            content::Loca::Get("extend_premium_account_viewmodel_choose_utilized_discount",
                               std::vector<std::string>{"currentTier", TierName(current), "choosenTier",
                                                        TierName(_tierTemplate)}));
    }
    if (_convertModel != nullptr) {
        // Offers only the longest option, never by voucher, and marked as an extension although
        // the tier changes. The card therefore uses ExtensionDiscount and may show stamps. With 90
        // days as the longest and 4 extra, it reads 94 days but sends 90 when clicked.
        _convertModel->ExtendOption(ExtensionWrapper(_tierTemplate, longest->Days, false, true,
                                                     _tierTemplate->MinLevel() < current->MinLevel(),
                                                     current->MinLevel() < _tierTemplate->MinLevel(), extra));
    }
}

void ExtendPremiumAccountViewModel::ShowAreasHelp() {
    auto* help = _serviceLocator != nullptr ? _serviceLocator->GetService<ui::IHelpNotification>() : nullptr;
    if (help != nullptr) {
        help->Initialize("tip_pma_areas", true, false);
    }
}

// --- the window ---------------------------------------------------------------------------------------

ExtendPremiumAccountWindow::ExtendPremiumAccountWindow() = default;
ExtendPremiumAccountWindow::~ExtendPremiumAccountWindow() = default;

void ExtendPremiumAccountWindow::OnAwake() {
    BaseWindow::OnAwake();
    PublishOperation("NextPage", [this](const ui::BinderParameters&) { NextPage(); });
    PublishOperation("PreviousPage", [this](const ui::BinderParameters&) { PreviousPage(); });
    // Receives what the cards send upwards in OnClick; both sides use the same ExtendedMessage
    // constant, so a card needs no pointer to the window.
    RegisterMethod(PremiumAccountTierTemplateViewModel::ExtendedMessage,
                   [this](const platform::MethodArgument& argument) { OnAccountExtended(argument.text); });
}

void ExtendPremiumAccountWindow::RegisterServices() {
    BaseWindow::RegisterServices();
    _manager = FindPremiumAccountManager(_serviceLocator);
}

const std::vector<ExtendPremiumAccountViewModel*>& ExtendPremiumAccountWindow::Pages() const {
    static const std::vector<ExtendPremiumAccountViewModel*> none;
    return _tierProvider ? _tierProvider->DataProvider() : none;
}

// The range check matters because _currentPage is 0 even when there are no pages; the result is
// then null.
const VOPremiumAccountTierTemplate* ExtendPremiumAccountWindow::CurrentTier() const {
    const auto& pages = Pages();
    return _currentPage >= 0 && static_cast<std::size_t>(_currentPage) < pages.size()
               ? pages[static_cast<std::size_t>(_currentPage)]->TierTemplate()
               : nullptr;
}

void ExtendPremiumAccountWindow::Init() {
    BaseWindow::Init();
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(
            _bus->Subscribe<PremiumAccountExtendedMessage>([this](const PremiumAccountExtendedMessage& m) {
                // Both values are copied before closing, so that neither the message nor the
                // window's members are needed once OnCloseClicked has run. The stamp popup comes
                // after the close, and only if stamps were added.
                const std::int32_t stamps = m.NewStamps;
                PremiumAccountManager* manager = _manager;
                OnCloseClicked();
                if (stamps > 0 && manager != nullptr) {
                    manager->ShowStampNotification(stamps);
                }
            }));
    }
    // All three areas start hidden, because the state found below switches on just the one it
    // needs.
    Show(_tipRoot, false);
    Show(_expiredRoot, false);
    Show(_discountRoot, false);
    const VOPremiumAccount* account = _manager != nullptr ? _manager->Account() : nullptr;
    if (account == nullptr) {
        platform::EngineLog::Warning("[Premium] the extension window opened without an account");
        return;
    }
    std::string state;
    // Neither time set means a first purchase. A set ExpireTime means a running period, even if
    // ExtendTimeLimit is set as well, and ExtendTimeLimit alone means the last chance. The times
    // are only tested for presence here, not compared with the clock.
    if (!account->ExpireTime() && !account->ExtendTimeLimit()) {
        state = "first purchase";
        Show(_tipRoot, true);
    } else if (account->ExpireTime()) {
        state = "running";
        const std::int32_t credit = _manager->GetExtensionDiscount();
        if (_discountText != nullptr) {
            _discountText->SetText(content::Loca::Get(
                "window_extend_premium_account_discount_text",
                std::vector<std::string>{"time", Remaining(*account->ExpireTime(), _manager->Clock())}));
        }
        if (_timeDiscountPriceText != nullptr) {
            _timeDiscountPriceText->SetText(
                kernel::StringUtils::FormatNumber(
                    credit, [] { return content::Loca::Get("string_format_separator_thousand"); }) +
                " <sprite name=\"currency_premium\">");
        }
        if (_discountPrice != nullptr) {
            // The amount is unsigned, so a negative credit is raised to 0 first; -1 would
            // otherwise turn into 4294967295.
            _discountPrice->VoPrice(
                server::VOPrice(static_cast<std::uint32_t>(std::max(credit, 0)), server::Currency::Premium));
        }
        // This is the state before any page is chosen; ShowPage at the end of Init sets it again
        // for the page shown.
        Show(_discountRoot, true);
    } else {
        state = "last chance";
        StartTimer(1.0f);
        // Called once by hand so that the remaining time is filled in before the area appears,
        // without waiting for the first tick.
        OnTimerTick();
        Show(_expiredRoot, true);
    }

    PremiumAccountLevelManager& levels = _manager->LevelManager();
    std::vector<const VOPremiumAccountTierTemplate*> tiers;
    for (const VOPremiumAccountTierTemplate& tier : levels.GetTierTemplates()) {
        // The pages keep these pointers, so the templates held by the level manager have to stay
        // in place while the window uses them.
        tiers.push_back(&tier);
    }
    // Page positions have to agree with GetOrderForTemplate, whose result is used as a page index
    // below. The stable sort keeps tiers of equal level in the order in which the level manager
    // lists them.
    std::stable_sort(tiers.begin(), tiers.end(),
                     [](const auto* a, const auto* b) { return a->MinLevel() < b->MinLevel(); });
    if (_tierList != nullptr && _tierList->Prefab != nullptr && _tierList->LayoutGroup != nullptr) {
        if (!_tierProvider) {
            _tierProvider = std::make_unique<
                ui::ListProvider<const VOPremiumAccountTierTemplate*, ExtendPremiumAccountViewModel>>(
                *_tierList);
            _tierProvider->UpdateWithIndexDelegate = [](ExtendPremiumAccountViewModel& page,
                                                        const VOPremiumAccountTierTemplate* const& tier,
                                                        std::int32_t index) {
                page.Owner().SetName("Page" + std::to_string(index));
                page.TierTemplate(tier);
            };
        }
        _tierProvider->UpdateData(tiers);
    }
    // The page of the highest tier the level reaches, by its position; 0 without one.
    const VOPremiumAccountTierTemplate* highest = levels.GetHighestPossibleTier();
    // A negative order, for a tier that has no place, falls back to the first page.
    ShowPage(highest != nullptr ? std::max(levels.GetOrderForTemplate(*highest), 0) : 0);
    platform::EngineLog::Info("[Premium] extension window: " + state + ", " + std::to_string(tiers.size()) +
                              " tier pages, page " + std::to_string(_currentPage) + " shown");
}

// Makes one page visible and hides the others. The index is clamped, so NextPage on the last of
// three pages asks for 3 and stays on 2, and PreviousPage on the first stays on 0.
void ExtendPremiumAccountWindow::ShowPage(std::int32_t index) {
    const auto& pages = Pages();
    if (pages.empty()) {
        _currentPage = 0;
        return;
    }
    _currentPage = std::clamp<std::int32_t>(index, 0, static_cast<std::int32_t>(pages.size()) - 1);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        pages[i]->Owner().SetActive(static_cast<std::int32_t>(i) == _currentPage);
    }
    // Title, banner and discount area depend on the page, so they are updated after _currentPage
    // has been set.
    OnSwipeListSwiped();
}

void ExtendPremiumAccountWindow::NextPage() {
    ShowPage(_currentPage + 1);
}
void ExtendPremiumAccountWindow::PreviousPage() {
    ShowPage(_currentPage - 1);
}

void ExtendPremiumAccountWindow::OnSwipeListSwiped() {
    const VOPremiumAccountTierTemplate* tier = CurrentTier();
    const VOPremiumAccount* account = _manager != nullptr ? _manager->Account() : nullptr;
    if (tier == nullptr || account == nullptr) {
        return;
    }
    // Tests the times in the same order as Init, so title and visible area describe the same
    // state.
    const char* key = account->ExpireTime()        ? "window_extend_premium_account_title_extend"
                      : account->ExtendTimeLimit() ? "window_extend_premium_account_title_last_chance"
                                                   : "window_extend_premium_account_title_activate";
    if (_titleText != nullptr) {
        _titleText->SetText(content::Loca::Get(key, std::vector<std::string>{"tier", TierName(tier)}));
    }
    const VOPremiumAccountTierTemplate* highest = _manager->LevelManager().GetHighestPossibleTier();
    // The credit is shown only for a page above the current tier and not above the highest one
    // open to the player. With bronze running and gold reached, the silver and gold pages show it
    // and the bronze page does not. The comparisons need the enum to list the tiers in rising
    // order.
    const bool credit = !account->CurrentTier().empty() && account->ExpireTime() && highest != nullptr &&
                        highest->Tier() >= tier->Tier() && account->Tier() < tier->Tier();
    Show(_discountRoot, credit);
    if (_titleBanner != nullptr) {
        _titleBanner->SetSprite(PickSprite(_tierBanners, _currentPage));
    }
}

void ExtendPremiumAccountWindow::OnTimerTick() {
    BaseWindow::OnTimerTick();
    const VOPremiumAccount* account = _manager != nullptr ? _manager->Account() : nullptr;
    if (account == nullptr || _expiredText == nullptr) {
        return;
    }
    // If the limit has been cleared while the timer runs, a span of zero is shown.
    const std::string time =
        account->ExtendTimeLimit()
            ? Remaining(*account->ExtendTimeLimit(), _manager->Clock())
            : kernel::DateUtils::TimeSpanString(0, V::Auto, V::Auto, V::Auto, V::Auto, -10);
    _expiredText->SetText(content::Loca::Get("window_extend_premium_account_tip_last_chance",
                                             std::vector<std::string>{"time", time}));
}

// Reverses Encode: "pma_tier_gold|30|0" becomes the gold tier, 30 days and no voucher. The tier is
// looked up again by id, so an id the level manager does not know ends here with a warning and no
// purchase.
void ExtendPremiumAccountWindow::OnAccountExtended(const std::string& encoded) {
    if (_manager == nullptr) {
        return;
    }
    std::istringstream in(encoded);
    std::string id, days, product;
    std::getline(in, id, '|');
    std::getline(in, days, '|');
    std::getline(in, product, '|');
    const VOPremiumAccountTierTemplate* tier = _manager->LevelManager().GetTierTemplateById(id);
    std::int32_t count = 0;
    try {
        count = std::stoi(days);
    } catch (const std::exception&) {
        // stoi throws for text without a number and for one too large for int; clearing the tier
        // sends both to the same refusal as an unknown id.
        tier = nullptr;
    }
    if (tier == nullptr) {
        platform::EngineLog::Warning("[Premium] an option card named no known tier option: " + encoded);
        return;
    }
    platform::EngineLog::Info("[Premium] extension chosen: " + id + ", " + days + " days" +
                              (product == "1" ? " with a voucher" : ""));
    // Only the exact text "1" asks for a voucher. The window stays open here; the message
    // subscribed to in Init closes it.
    _manager->ExtendPremiumAccount(*tier, count, product == "1");
}

void ExtendPremiumAccountWindow::OnCloseClicked() {
    BaseWindow::OnCloseClicked();
    if (_windowAction && _windowAction->OnExtendPremiumAccountWindowClosed) {
        // Called through a copy, so the function stays alive even if the callback replaces or
        // drops _windowAction.
        auto onClosed = _windowAction->OnExtendPremiumAccountWindowClosed;
        onClosed();
    }
}

// Registers the window together with the pages, cards and popup it works with; the window goes
// under its own WindowName, the others under fixed names.
void RegisterExtendPremiumAccountViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<ExtendPremiumAccountWindow>(registry, ExtendPremiumAccountWindow::WindowName);
    platform::RegisterComponent<ExtendPremiumAccountViewModel>(registry, "ExtendPremiumAccountViewModel");
    platform::RegisterComponent<PremiumAccountTierTemplateViewModel>(registry,
                                                                     "PremiumAccountTierTemplateViewModel");
    platform::RegisterComponent<PremiumAccountConfirmationNotification>(
        registry, "PremiumAccountConfirmationNotification");
}

} // namespace mirelon::store
