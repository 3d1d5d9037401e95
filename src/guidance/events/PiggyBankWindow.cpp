/*
 * Fills the piggy-bank window from the event in its window action, the user's counted coins and
 * the store's price. WindowActionInit calls Draw, which does nearly all the work in one pass: bar
 * and arrow, tier markers, piggy-bank pictures, texts and buy button. After that the one-second
 * timer only renews the countdown and closes the window at the end date. Draw leaves two results
 * behind for later: the marker list, which is built once, and _price, without which OnClickBuy
 * does nothing.
 */
#include "guidance/events/PiggyBankWindow.h"

#include "content/localisation/Loca.h"
#include "guidance/events/EventManager.h"
#include "guidance/events/PiggyBankProgress.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/StringUtils.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/IEventManager.h"
#include "server/seams/IStorePurchases.h"

#include <algorithm>

namespace mirelon::guidance {
namespace {

std::string Formatted(std::int64_t amount) {
    const std::string separator = content::Loca::Has("string_format_separator_thousand")
                                      ? content::Loca::Get("string_format_separator_thousand")
                                      : std::string(".");
    return kernel::StringUtils::FormatNumber(amount, separator);
}

void Show(platform::SceneObject* object, bool on) {
    if (object != nullptr) {
        object->SetActive(on);
    }
}

// Setting both anchors to the same point and the offset to zero pins the rect at that share of the
// parent's height, so it keeps its place when the parent is resized. A ratio of 0.25 puts it at a
// quarter.
void Anchor(platform::RectTransform* rect, float ratio) {
    if (rect != nullptr) {
        rect->SetAnchorMin({0.5f, ratio});
        rect->SetAnchorMax({0.5f, ratio});
        rect->SetAnchoredPosition({0, 0});
    }
}

// Returns the amount of the first premium grant among the tier's actions, with the currency
// written either as 1 or as "premium". An amount of 50 gives 50, and a premium grant without a
// numeric amount gives 0. Only a tier with no premium grant gives -1, which Draw takes as the sign
// to create no marker.
std::int32_t PremiumGrant(const VOPiggyBankTier& tier) {
    if (!tier.Actions.is_array()) {
        return -1;
    }
    for (const nlohmann::json& action : tier.Actions) {
        if (!action.is_object() || action.value("type", std::string()) != "GrantBalanceAction") {
            continue;
        }
        const auto currency = action.find("currency");
        const bool premium = currency != action.end() &&
                             ((currency->is_number_integer() && currency->get<int>() == 1) ||
                              (currency->is_string() && currency->get<std::string>() == "premium"));
        const auto amount = action.find("amount");
        if (premium) {
            return amount != action.end() && amount->is_number() ? amount->get<std::int32_t>() : 0;
        }
    }
    return -1;
}

} // namespace

// --- PiggyBankTierViewModel ----------------------------------------------------------------------

void PiggyBankTierViewModel::Setup(const VOPiggyBankTier& tier, std::int32_t premium, float ratio) {
    if (_premiumPayout != nullptr) {
        _premiumPayout->SetText(Formatted(premium));
    }
    if (_coinThreshold != nullptr) {
        _coinThreshold->SetText(Formatted(tier.MinValue));
    }
    // The marker is placed before its line is moved to another parent; from then on the line no
    // longer follows the marker.
    Anchor(Owner().GetComponent<platform::RectTransform>(), ratio);
    // The lines sit behind every marker: under the bar's parent, right after its background.
    platform::SceneObject* parent = Owner().Parent();
    platform::SceneObject* holder = parent != nullptr ? parent->Parent() : nullptr;
    if (_line != nullptr && holder != nullptr) {
        _line->Owner().SetParent(holder, true);
        _line->Owner().SetSiblingIndex(1);
    }
}

void PiggyBankTierViewModel::Refresh(bool showPayout) {
    Show(_payout, showPayout);
}

// --- PiggyBankEventWindow ------------------------------------------------------------------------

void PiggyBankEventWindow::OnAwake() {
    BaseWindow::OnAwake();
    PublishOperation("OnClickInfo", [this](const ui::BinderParameters&) { OnClickInfo(); });
    PublishOperation("OnClickBuy", [this](const ui::BinderParameters&) { OnClickBuy(); });
}

void PiggyBankEventWindow::RegisterServices() {
    BaseWindow::RegisterServices();
    _userManager = _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr;
}

void PiggyBankEventWindow::WindowActionInit() {
    BaseWindow::WindowActionInit();
    Draw();
}

void PiggyBankEventWindow::Draw() {
    // Shows the countdown at once; the timer's own first tick would come a second later.
    OnTimerTick();
    if (_sortingCanvas != nullptr) {
        _sortingCanvas->SetSortingLayerName("UI");
    }
    const PiggyBankEvent* event = _windowAction ? _windowAction->CurrentEvent.get() : nullptr;
    if (event == nullptr) {
        return;
    }
    const std::vector<VOPiggyBankTier> sorted = event->SortedTiers();
    if (sorted.empty()) {
        return;
    }
    const server::IUser* user = _userManager != nullptr ? _userManager->User() : nullptr;
    const std::int32_t spent = user != nullptr ? user->PiggyBank().SpendCoins() : 0;
    auto* events =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IEventManager>() : nullptr;
    const auto* manager = dynamic_cast<const EventManager*>(events);
    const std::int32_t payout = manager != nullptr ? manager->GetCurrentPayout(*event) : 0;
    const bool pending = events != nullptr && events->IsPiggyBankPaymentPending();
    // TierRatios follows ascending MinValue, so using one index for it and for sorted works only
    // while SortedTiers has that same order.
    const PiggyBankProgress progress = ComputePiggyBankProgress(sorted, spent, payout, pending);

    Anchor(_progressArrow, progress.Ratio);
    if (_filling != nullptr) {
        _filling->SetFillAmount(progress.Ratio);
    }
    // Markers are created once. A repeated Draw keeps them along with their positions and only
    // refreshes which payouts are visible.
    if (_tierViews.empty() && _tierViewTemplate != nullptr && _tiersParent != nullptr) {
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            const std::int32_t premium = PremiumGrant(sorted[i]);
            if (premium < 0) {
                continue;
            }
            platform::SceneObject& marker =
                Owner().Graph().Instantiate(*_tierViewTemplate, &_tiersParent->Owner());
            marker.SetActive(true);
            if (auto* view = marker.GetComponent<PiggyBankTierViewModel>()) {
                view->Setup(sorted[i], premium, progress.TierRatios[i]);
                _tierViews.push_back(view);
                // Skipped tiers make marker positions and tier indexes drift apart, so the tier
                // index is kept beside each view. If tier 0 has no premium grant, view 0 belongs
                // to tier 1.
                _tierViewTiers.push_back(i);
            }
        }
    }
    _currentTier = EventManager::GetCurrentTier(sorted, spent);
    // Stays 0 when no tier is reached, so that case looks the same as being on the first tier.
    // Example: with thresholds 0, 1000, 2000 and 4000, 2500 coins spent and 2000 as the current
    // tier, current is 2. The bar stands at 0.625, the first two markers hide their payouts, and
    // the text counts towards 4000.
    std::size_t current = 0;
    if (_currentTier) {
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            // Tiers are matched by threshold; among equal thresholds the last one wins.
            if (sorted[i].MinValue == _currentTier->MinValue) {
                current = i;
            }
        }
    }
    for (std::size_t i = 0; i < _tierViews.size(); ++i) {
        _tierViews[i]->Refresh(_tierViewTiers[i] >= current);
    }
    // On the highest tier there is no next threshold to count towards: the progress text is left
    // alone and the arrow is hidden.
    if (current + 1 < sorted.size()) {
        if (_coinProgress != nullptr) {
            _coinProgress->SetText(Formatted(spent) + "/" + Formatted(sorted[current + 1].MinValue));
        }
    } else if (_progressArrow != nullptr) {
        _progressArrow->Owner().SetActive(false);
    }
    // The cases only switch pictures on. Those not named keep the state the scene gave them.
    if (current == 0) {
        Show(_sadPiggybank, true);
    } else if (current + 1 < sorted.size()) {
        Show(_neutralPiggybank, true);
        Show(_ammonitesMid, true);
    } else {
        Show(_happyPiggybank, true);
        Show(_ammonitesMid, true);
        Show(_ammonitesBack, true);
    }
    if (_title != nullptr) {
        _title->SetText(event->Name());
    }
    if (_description != nullptr) {
        _description->SetText(content::Loca::Get("window_piggy_bank_text"));
    }
    auto* store =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IStorePurchases>() : nullptr;
    // Kept in the member because OnClickBuy checks it again. Without a price the button stays off,
    // even when the payout alone would allow buying.
    _price = store != nullptr ? store->PackagePrice(PackageId) : std::nullopt;
    if (_buttonText != nullptr) {
        _buttonText->SetText(_price.value_or(""));
    }
    if (_buyButton != nullptr) {
        _buyButton->SetInteractable(progress.MayBuy && _price.has_value());
    }
    platform::EngineLog::Info("[PiggyBank] window of " + event->Id + ": spent " + std::to_string(spent) +
                              ", tier " + std::to_string(current) + " of " + std::to_string(sorted.size()) +
                              ", fill " + std::to_string(progress.Ratio) + ", buy " +
                              (_buyButton != nullptr && _buyButton->Interactable() ? "on" : "off"));
}

void PiggyBankEventWindow::LateInit() {
    BaseWindow::LateInit();
    StartTimer(1.0f);
}

void PiggyBankEventWindow::OnTimerTick() {
    BaseWindow::OnTimerTick();
    const PiggyBankEvent* event = _windowAction ? _windowAction->CurrentEvent.get() : nullptr;
    const auto* clock =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::DateUtils>() : nullptr;
    if (event == nullptr || clock == nullptr) {
        return;
    }
    const std::int64_t remaining = event->EndDate.GetRemainingSecondsWithNegatives(*clock);
    if (remaining < 1) {
        // Less than one second left closes the window, and the return keeps the countdown text
        // from being written after that.
        OnCloseClicked();
        return;
    }
    if (_remainingTime != nullptr) {
        using V = kernel::DateUtils::TimeUnitVisibility;
        _remainingTime->SetText(content::Loca::Get("popup_special_offer_countdown") + ": " +
                                kernel::DateUtils::TimeSpanString(static_cast<double>(remaining), V::Auto,
                                                                  V::Auto, V::Auto, V::Auto, -10));
    }
}

void PiggyBankEventWindow::OnClickInfo() {
    if (_bus == nullptr) {
        return;
    }
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {}),
        content::Loca::Get("popup_piggy_bank_info_title"), "", true, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    data->AdditionalTexts = {content::Loca::Get("popup_piggy_bank_info_text")};
    kernel::ShowPopupOptions options;
    options.DoublicatsOfTypeAllowed = true;
    options.ForceOpen = false;
    _bus->Publish(kernel::ShowPopupMessage(_sender, "StandardNotification", std::move(data), options));
}

void PiggyBankEventWindow::OnClickBuy() {
    // The operation can be called by name, so the price is checked here too and not just through
    // the button's state.
    if (!_price.has_value()) {
        return;
    }
    if (_buyButton != nullptr) {
        // Switched off before the purchase starts, so that a second tap on the button does not
        // order again.
        _buyButton->SetInteractable(false);
    }
    auto* events =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IEventManager>() : nullptr;
    if (auto* manager = dynamic_cast<EventManager*>(events)) {
        manager->OnClickBuyPiggyBank(PackageId);
    }
    // The window closes without waiting for the purchase's outcome. If it is opened again while
    // the event manager still reports a pending payment, Draw leaves the buy button off.
    Close(CloseType::NeverAnimate, false);
}

// The tier view's name is a plain literal and does not follow a renaming of the class; the
// window's name comes from its Type constant.
void RegisterPiggyBankWindowViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<PiggyBankTierViewModel>(registry, "PiggyBankTierViewModel");
    platform::RegisterComponent<PiggyBankEventWindow>(registry, PiggyBankEventWindow::Type);
}

} // namespace mirelon::guidance
