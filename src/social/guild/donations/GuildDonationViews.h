/*
 * Declares the views of guild donations: a window that lists running projects, a popup that offers
 * templates for new ones, a popup for giving to one project, and the row view models they fill.
 * Project data goes down into the rows by value or pointer, and clicks come back up through
 * std::function members that the owner of a row assigns. Scene components are raw pointers that
 * start as null and are listed by name in each Visit. Two data classes carry what the popups need
 * to open.
 */
#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "platform/core/Subscription.h"
#include "social/guild/GuildBaseWindow.h"
#include "social/guild/GuildDonationRecords.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
// Forward declarations suffice for these because this header only names pointers to them; code
// that calls their methods has to include the full headers.
class Button;
class ComponentRegistry;
class Image;
class RectTransform;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class AmountPager;
class ListConfig;
class ProgressBar;
class SwipeListConfig;
// Has to match the template's real parameter list. GuildDonateNotification owns an instance
// through a unique_ptr, so code that constructs or destroys that popup needs the full definition
// as well.
template <class Type, class Comp> class ListProvider;
} // namespace mirelon::ui
namespace mirelon::guidance {
class VOEventTemplate;
}

namespace mirelon::social {

class DonationDonatedMessage;
class DonationRankingForDonationChangedMessage;
class IGuildManager;
struct DonationReplyPopup;

// One running project of the donation window: its progress and donate button while it collects,
// the collect button (for the lead and co-leads) once it is full.
class GuildDonationActionSlotViewModel : public ui::ViewModelBehavior {
public:
    // None hides the slot.
    void SetData(const VOGuildDonation* donation);
    // Takes no argument: the slot acts on the project it holds from the last SetData call.
    void OnDonateClicked();
    void OnCollectDonationClicked();
    bool DonatingAllowed() const { return _donatingAllowed; }
    const std::optional<VOGuildDonation>& Donation() const { return _donation; }
    // The window's redeem, for the collect button.
    std::function<void(const VOGuildDonation&)> OnCollect;

    // Null until something fills them through Visit, so code that may run earlier or with a partly
    // built scene has to test each pointer.
    platform::SceneObject* _occupied = nullptr;
    platform::SceneObject* _priceArea = nullptr;
    platform::Image* _icon = nullptr;
    platform::SceneObject* _redeemLockIcon = nullptr;
    platform::Image* _priceCurrencyIcon = nullptr;
    platform::TextLabel* _titleText = nullptr;
    platform::TextLabel* _priceText = nullptr;
    ui::ProgressBar* _progressBar = nullptr;
    platform::Button* _donateButton = nullptr;
    platform::Button* _collectButton = nullptr;

    // Hands each member over as a modifiable reference beside its name, so a visitor can fill it
    // as well as read it. The names are plain strings: renaming a member doesn't change its
    // string, and a new member stays unknown to visitors until it gets a line here.
    template <class V> void Visit(V& v) {
        v("_occupied", _occupied);
        v("_priceArea", _priceArea);
        v("_icon", _icon);
        v("_redeemLockIcon", _redeemLockIcon);
        v("_priceCurrencyIcon", _priceCurrencyIcon);
        v("_titleText", _titleText);
        v("_priceText", _priceText);
        v("_progressBar", _progressBar);
        v("_donateButton", _donateButton);
        v("_collectButton", _collectButton);
    }

protected:
    void OnAwake() override;

private:
    IGuildManager* Guilds() const;

    // Held by value, whereas SetData receives a pointer, so the slot can still answer a click
    // after the list that pointer came from has been rebuilt.
    std::optional<VOGuildDonation> _donation;
    bool _donatingAllowed = false;
};

// The guild's running projects, the start button and the current guild event's panel; it answers
// the donation manager's replies with popups.
class GuildDonationRankingWindow : public GuildBaseWindow {
public:
    static constexpr const char* WindowType = "GuildDonationRankingWindow";
    using SlotProvider = ui::SwipeListContentProvider<GuildDonationActionSlotViewModel, VOGuildDonation>;

    // Does no more than RefreshDonations, so another part of the window that should take part in a
    // full refresh has to be added here.
    void RefreshAll() { RefreshDonations(); }
    void RefreshDonations();
    void OpenSelectDonateActionPopup();
    // Takes the project itself and not a list position, which fits the signature of a slot's
    // OnCollect and stays valid when the list is reordered.
    void RedeemDonation(const VOGuildDonation& donation);
    void ShowCurrentEvent();
    // The projects the list shows: the held ones not yet redeemed.
    const std::vector<VOGuildDonation>& Shown() const { return _shown; }
    bool HasCurrentEvent() const { return _currentEvent != nullptr; }

    ui::SwipeListConfig* _listConfig = nullptr;
    platform::SceneObject* _waitingIndicator = nullptr;
    platform::SceneObject* _activeEventPanel = nullptr;
    platform::SceneObject* _inactiveEventPanel = nullptr;
    platform::TextLabel* _eventName = nullptr;
    platform::TextLabel* _eventTimer = nullptr;
    platform::Image* _eventIcon = nullptr;

    template <class V> void Visit(V& v) {
        // Visit is a template and so can't be virtual; this one hides the base's. Without the
        // explicit call the fields of GuildBaseWindow would be left out.
        GuildBaseWindow::Visit(v);
        v("_listConfig", _listConfig);
        v("_waitingIndicator", _waitingIndicator);
        v("_activeEventPanel", _activeEventPanel);
        v("_inactiveEventPanel", _inactiveEventPanel);
        v("_eventName", _eventName);
        v("_eventTimer", _eventTimer);
        v("_eventIcon", _eventIcon);
    }

protected:
    void OnAwake() override;
    void Init() override;
    void OnTimerTick() override;

private:
    void OnDonationsChanged();
    void ShowReply(const DonationReplyPopup& reply);
    void ShowEventPanel(bool active);
    IGuildManager* Guilds() const;

    std::unique_ptr<SlotProvider> _provider;
    // Shown returns a reference to this vector, so a caller that needs the list beyond the next
    // refresh has to copy it.
    std::vector<VOGuildDonation> _shown;
    // Shared ownership keeps the template alive while the window uses it, even if its source lets
    // go of it. Null means that no event is current, which is what HasCurrentEvent tests.
    std::shared_ptr<const guidance::VOEventTemplate> _currentEvent;
};

// Brings the templates on offer to the selection popup. It owns its own vector, so the caller's
// list may change or go away while the popup is open.
class SelectGuildDonateActionNotificationData : public kernel::StandardNotificationData {
public:
    static constexpr const char* PopupType = "SelectGuildDonateActionNotification";
    // The arguments are taken by value, so a caller that no longer needs its templates or texts
    // can move them in and avoid a copy.
    SelectGuildDonateActionNotificationData(std::vector<VOGuildDonationTemplate> templates,
                                            std::function<void(kernel::INotification&)> onClose,
                                            std::string title, std::string description);
    std::vector<VOGuildDonationTemplate> DonationTemplates;
};

class SelectGuildDonateActionNotification;

// A template the guild may start: greyed with its minimum level while the guild is below it.
class SelectableGuildDonateActionViewModel : public ui::ViewModelBehavior {
public:
    const std::optional<VOGuildDonationTemplate>& Template() const { return _template; }
    // The setter shares its name with the getter above. The guild level comes along with the
    // template because the lock depends on both, so after a change of level the row has to be set
    // again.
    void Template(std::optional<VOGuildDonationTemplate> donationTemplate, std::int32_t guildLevel);
    void Refresh();
    void OnClick();
    bool Locked() const { return _locked; }
    // A constant none: a tooltip on this row can have a text but no heading.
    std::optional<std::string> ToolTipTitle() const { return std::nullopt; }
    std::optional<std::string> ToolTipText() const;
    // Empty until the owner of the row assigns it, and calling an empty std::function throws
    // std::bad_function_call.
    std::function<void(const VOGuildDonationTemplate&)> OnSelected;

    platform::SceneObject* _lock = nullptr;
    platform::Button* _selectButton = nullptr;
    platform::TextLabel* _titleText = nullptr;
    platform::TextLabel* _minLevelText = nullptr;
    platform::TextLabel* _priceText = nullptr;
    platform::Image* _icon = nullptr;
    platform::Image* _reuseIcon = nullptr;
    platform::Image* _background = nullptr;
    platform::Image* _priceCurrencyIcon = nullptr;
    // Unlike the pointers around it this is a string with a usable default, so a visitor of this
    // class has to accept std::string too. "grey" stays in force unless a visitor overwrites it.
    std::string _greyMaterial = "grey";

    template <class V> void Visit(V& v) {
        v("_lock", _lock);
        v("_selectButton", _selectButton);
        v("_titleText", _titleText);
        v("_minLevelText", _minLevelText);
        v("_priceText", _priceText);
        v("_icon", _icon);
        v("_reuseIcon", _reuseIcon);
        v("_background", _background);
        v("_priceCurrencyIcon", _priceCurrencyIcon);
        v("_greyMaterial", _greyMaterial);
    }

protected:
    void OnAwake() override;

private:
    std::optional<VOGuildDonationTemplate> _template;
    std::int32_t _guildLevel = 0;
    // False before a template is set as well, so Locked says something about the guild's level
    // only once the setter has run.
    bool _locked = false;
};

// The templates that can be started; choosing one starts a project for a lead or co-lead and
// explains the missing right to anyone else.
class SelectGuildDonateActionNotification : public ui::BaseNotification {
public:
    using TemplateProvider =
        ui::SwipeListContentProvider<SelectableGuildDonateActionViewModel, VOGuildDonationTemplate>;

    void SelectDonateAction(const VOGuildDonationTemplate& donationTemplate);
    // A reference into the popup's own state; it must not be kept after the popup is destroyed.
    const std::vector<VOGuildDonationTemplate>& Offered() const { return _offered; }

    ui::SwipeListConfig* _listConfig = nullptr;

    template <class V> void Visit(V& v) {
        // The base's Visit is hidden by this one and has to be called by hand, or the fields
        // common to popups would be skipped.
        BaseNotification::Visit(v);
        v("_listConfig", _listConfig);
    }

protected:
    void ProcessData(const ui::PopupFields& fields) override;
    void Init() override;

private:
    void FillList();
    IGuildManager* Guilds() const;

    std::vector<VOGuildDonationTemplate> _offered;
    std::int32_t _guildLevel = 0;
    // Null until the provider has been created, so code that touches the list has to allow for its
    // absence.
    std::unique_ptr<TemplateProvider> _provider;
};

// Holds a copy of the project as it was when the popup was asked for; donations that arrive later
// don't change it.
class GuildDonateNotificationData : public kernel::StandardNotificationData {
public:
    static constexpr const char* PopupType = "GuildDonateNotification";
    GuildDonateNotificationData(VOGuildDonation donation, std::string title, std::string description);
    VOGuildDonation Donation;
};

// One member's donation to the project: name and amount.
class GuildDonationEntryViewModel : public ui::ViewModelBehavior {
public:
    void SetData(const GuildDonationRankingEntry& entry, std::int32_t position);

    platform::TextLabel* _nameText = nullptr;
    platform::TextLabel* _amountText = nullptr;

    template <class V> void Visit(V& v) {
        v("_nameText", _nameText);
        v("_amountText", _amountText);
    }
};

// Donating to one project: coins and premium (worth the exchange factor each) for a coin project,
// premium for a premium one; the bar shows what the choice adds, the ranking who gave how much.
class GuildDonateNotification : public ui::BaseNotification {
public:
    // The handler carries no amount, so the current choice has to be read from the pickers.
    void OnAmountChanged();
    void DonateClicked();
    std::int64_t Total() const { return _total; }

    platform::Image* _icon = nullptr;
    platform::TextLabel* _descriptionText = nullptr;
    platform::TextLabel* _totalText = nullptr;
    platform::Image* _totalCurrencyIcon = nullptr;
    platform::TextLabel* _priceText = nullptr;
    platform::Image* _priceCurrencyIcon = nullptr;
    // Two pickers because a coin project accepts both currencies, while a premium project takes
    // premium alone.
    ui::AmountPager* _defaultPicker = nullptr;
    ui::AmountPager* _premiumPicker = nullptr;
    ui::ProgressBar* _progressBar = nullptr;
    ui::ProgressBar* _eventBar = nullptr;
    platform::RectTransform* _progressOverlay = nullptr;
    platform::RectTransform* _overlayReference = nullptr;
    ui::ListConfig* _rankingListConfig = nullptr;
    platform::SceneObject* _rankingContainer = nullptr;
    platform::SceneObject* _rankingWaiting = nullptr;
    platform::Button* _donateButton = nullptr;
    platform::SceneObject* _eventBonusArea = nullptr;
    platform::TextLabel* _eventBonusPercent = nullptr;
    platform::Image* _eventBonusCurrencyIcon = nullptr;
    platform::TextLabel* _eventBonusText = nullptr;

    template <class V> void Visit(V& v) {
        // Same need as in the other popup: the base's fields are reached only through this call.
        BaseNotification::Visit(v);
        v("_icon", _icon);
        v("_descriptionText", _descriptionText);
        v("_totalText", _totalText);
        v("_totalCurrencyIcon", _totalCurrencyIcon);
        v("_priceText", _priceText);
        v("_priceCurrencyIcon", _priceCurrencyIcon);
        v("_defaultPicker", _defaultPicker);
        v("_premiumPicker", _premiumPicker);
        v("_progressBar", _progressBar);
        v("_eventBar", _eventBar);
        v("_progressOverlay", _progressOverlay);
        v("_overlayReference", _overlayReference);
        v("_rankingListConfig", _rankingListConfig);
        v("_rankingContainer", _rankingContainer);
        v("_rankingWaiting", _rankingWaiting);
        v("_donateButton", _donateButton);
        v("_eventBonusArea", _eventBonusArea);
        v("_eventBonusPercent", _eventBonusPercent);
        v("_eventBonusCurrencyIcon", _eventBonusCurrencyIcon);
        v("_eventBonusText", _eventBonusText);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;
    void Init() override;

private:
    void OnRanking(const DonationRankingForDonationChangedMessage& message);
    void ShowOverlay(std::int64_t added);
    void SetBarLabel(std::int64_t amount);
    void ShowEventBonus(const std::string& currencyIcon);
    // The total travels beside the two amounts because it isn't their plain sum in a coin project.
    // With an exchange factor of 10, for example, 200 coins and 3 premium count as 200 + 3 * 10 =
    // 230.
    void Donate(std::int64_t coins, std::int64_t premium, std::int64_t total);
    // Returned by value from a const method, so asking for it leaves the popup's own state
    // unchanged.
    DonationPicker Picker() const;
    IGuildManager* Guilds() const;

    // Project and template are separate optionals and either can be missing on its own, so both
    // need a test before use.
    std::optional<VOGuildDonation> _donation;
    std::optional<VOGuildDonationTemplate> _template;
    std::int64_t _total = 0;
    // The running guild donation event's percentage; none without such an event.
    std::optional<std::int32_t> _bonusPercent;
    // Declared after the project, template and total, and so destroyed before them, since members
    // go in reverse order.
    std::vector<platform::Subscription> _pickerChanged;
    std::unique_ptr<ui::ListProvider<GuildDonationRankingEntry, GuildDonationEntryViewModel>> _ranking;
};

// A component class added to this header isn't picked up by itself; it has to be registered in the
// body of this function.
void RegisterGuildDonationViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
