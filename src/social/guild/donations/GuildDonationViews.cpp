/*
 * Drives the guild's donation screens: the window of running projects, the popup to start a
 * project and the popup to donate to one. Views change nothing themselves; they ask the donation
 * manager, and the answers come back as bus messages that refill the lists or open reply popups.
 * The window fills reusable slots from the manager's held donations, and a slot opens the donate
 * popup or hands a collect click back to the window. The donate popup recalculates its limits on
 * each picker change, has the amount confirmed, exchanges premium if needed and then donates. Role
 * checks compare against Member before starting or redeeming.
 */
#include "social/guild/donations/GuildDonationViews.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "guidance/events/EventButtons.h"
#include "guidance/events/EventManager.h"
#include "guidance/events/EventTemplates.h"
#include "guidance/events/EventWindows.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/StringUtils.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IEventManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/ExchangeDiamondsCommand.h"
#include "server/wallet/IBalanceProvider.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildPopups.h"
#include "social/guild/GuildViewParts.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/donations/GuildDonationViewRules.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/Pagers.h"
#include "ui/popups/PopupFields.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/widgets/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mirelon::social {
namespace {

using guildviews::OnClick;
using guildviews::SetActive;
using guildviews::SetSprite;
using guildviews::SetText;

// A missing locator and a missing service both come out as null, so callers have one pointer to
// test.
IGuildManager* GuildsOf(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<IGuildManager>() : nullptr;
}

server::IEventManager* EventsOf(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<server::IEventManager>() : nullptr;
}

// Without a manager or an own member entry the role falls back to Member, so the checks for a
// higher role refuse instead of letting the action through.
GuildMemberRole OwnRole(const IGuildManager* guilds) {
    const IGuildMember* own = guilds != nullptr ? guilds->UserMember() : nullptr;
    return own != nullptr ? own->Role() : GuildMemberRole::Member;
}

// The separator is handed over as a function that looks it up in the localisation, so grouping
// follows the player's language.
std::string Formatted(std::int64_t value) {
    return kernel::StringUtils::FormatNumber(
        value, [] { return content::Loca::Get("string_format_separator_thousand"); });
}

void SetInteractable(platform::Button* button, bool interactable) {
    if (button != nullptr) {
        button->SetInteractable(interactable);
    }
}

// A null component gives a null object instead of a dereference; SetActive then receives that
// pointer as it is.
platform::SceneObject* ObjectOf(platform::Component* component) {
    return component != nullptr ? &component->Owner() : nullptr;
}

// Takes over the data. Without a bus nothing is published and the data is dropped.
void ShowPopup(kernel::IMessageBus* bus, const kernel::MessageSender& sender, const std::string& type,
               std::shared_ptr<kernel::INotificationData> data) {
    if (bus != nullptr) {
        bus->Publish(kernel::ShowPopupMessage(sender, type, std::move(data),
                                              kernel::ShowPopupOptions{0.0f, true, false}));
    }
}

// The bar from 0 to the price at the donated amount, its label the floor of what it shows.
void ShowProgress(ui::ProgressBar* bar, std::int64_t donated, std::int64_t price) {
    if (bar == nullptr) {
        return;
    }
    bar->MinAmount(0.0f);
    bar->ShowLabelText = true;
    bar->UpdateCurrentAndMaxAmount(static_cast<float>(donated), static_cast<float>(price));
    // The label is read back from the bar, so this has to come after the update above. A bar
    // standing at 1234.6 is labelled with 1234.
    if (bar->FillText != nullptr) {
        bar->FillText->SetText(Formatted(static_cast<std::int64_t>(std::floor(bar->CurrentAmount()))));
    }
}

} // namespace

// --- a project's slot -----------------------------------------------------------------------------

void GuildDonationActionSlotViewModel::OnAwake() {
    // Bound once per slot. The handlers read the donation held at click time, so a refilled slot
    // acts for its current project.
    OnClick(_donateButton, [this] { OnDonateClicked(); });
    OnClick(_collectButton, [this] { OnCollectDonationClicked(); });
}

IGuildManager* GuildDonationActionSlotViewModel::Guilds() const {
    return GuildsOf(_serviceLocator);
}

// Fills or empties a reusable slot. Null clears and hides it; otherwise the slot keeps its own
// copy of the donation and shows one of two states: still collecting money, or ready to be
// collected. Both states set the same areas and buttons, so nothing of the previous project stays
// visible.
void GuildDonationActionSlotViewModel::SetData(const VOGuildDonation* donation) {
    if (donation == nullptr) {
        _donation.reset();
        // Cleared together with the donation, so a late click on an emptied slot does nothing.
        _donatingAllowed = false;
        Owner().SetActive(false);
        return;
    }
    _donation = *donation;
    Owner().SetActive(true);
    SetActive(_occupied, true);
    IGuildManager* guilds = Guilds();
    const VOGuildDonationTemplate* donationTemplate =
        guilds != nullptr ? guilds->GetDonationManager().GetDonationTemplate(donation->TemplateId) : nullptr;
    SetSprite(_icon, DonationTemplateIcon(donation->TemplateId));
    SetText(_titleText, content::Loca::Get(donation->TemplateId));
    // Without a template the price counts as 0, so any donated amount of 0 or more takes the
    // collect branch below. The window leaves such projects out before they reach a slot.
    const std::int64_t price = donationTemplate != nullptr ? donationTemplate->Price : 0;
    if (donationTemplate != nullptr) {
        SetSprite(_priceCurrencyIcon,
                  DonationCurrencyIcon(donationTemplate->Currency, EventsOf(_serviceLocator)));
        SetText(_priceText, Formatted(price));
    }
    // With a price of 1000 and 400 donated the bar shows 400 of 1000 and donating is open. At 1000
    // the test fails and the collect state follows.
    if (donation->Donated < price && !donation->Redeemed) {
        SetActive(ObjectOf(_collectButton), false);
        SetActive(ObjectOf(_progressBar), true);
        SetActive(_priceArea, true);
        SetActive(ObjectOf(_donateButton), true);
        _donatingAllowed = true;
        ShowProgress(_progressBar, donation->Donated, price);
        return;
    }
    // Ordinary members see the collect button too, but can't press it; a role above Member is
    // needed.
    SetInteractable(_collectButton, OwnRole(guilds) > GuildMemberRole::Member);
    SetActive(_redeemLockIcon, false);
    SetActive(ObjectOf(_collectButton), true);
    SetActive(_priceArea, false);
    SetActive(ObjectOf(_progressBar), false);
    SetActive(ObjectOf(_donateButton), false);
    _donatingAllowed = false;
}

// The flag is tested as well as the donation, because a fully paid project still has a donation in
// its slot.
void GuildDonationActionSlotViewModel::OnDonateClicked() {
    if (!_donation || !_donatingAllowed || _bus == nullptr) {
        return;
    }
    // The popup gets its own copy of the donation, so refilling this slot later doesn't change
    // what the popup shows.
    auto data = std::make_shared<GuildDonateNotificationData>(
        *_donation, content::Loca::Get("guild_popup_donate_title"), "");
    _bus->Publish(kernel::ShowPopupMessage(std::make_shared<int>(0), GuildDonateNotificationData::PopupType,
                                           std::move(data), kernel::ShowPopupOptions{0.0f, true, false}));
}

// The slot doesn't redeem by itself. It passes the project to the callback that the window sets on
// each fill, where the role is checked once more.
void GuildDonationActionSlotViewModel::OnCollectDonationClicked() {
    if (_donation && OnCollect) {
        OnCollect(*_donation);
    }
}

// --- the donation window --------------------------------------------------------------------------

void GuildDonationRankingWindow::OnAwake() {
    GuildBaseWindow::OnAwake();
    // Operations are published under these strings, so a renamed one no longer answers to its old
    // name.
    PublishOperation("RefreshAll", [this](const ui::BinderParameters&) { RefreshAll(); });
    PublishOperation("OpenSelectDonateActionPopup",
                     [this](const ui::BinderParameters&) { OpenSelectDonateActionPopup(); });
    PublishOperation("ShowCurrentEvent", [this](const ui::BinderParameters&) { ShowCurrentEvent(); });
}

IGuildManager* GuildDonationRankingWindow::Guilds() const {
    return GuildsOf(_serviceLocator);
}

// Prepares the list, subscribes to the answers, looks up the running guild event and finally asks
// for the donations. The request comes last, so the subscriptions and the list provider are in
// place when its answer arrives.
void GuildDonationRankingWindow::Init() {
    GuildBaseWindow::Init();
    // The provider is built once and kept, so a further Init reuses it along with its delegates.
    if (_listConfig != nullptr && !_provider) {
        _provider = std::make_unique<SlotProvider>(*_listConfig);
        _provider->UpdateDelegate = [this](GuildDonationActionSlotViewModel& slot,
                                           const VOGuildDonation& donation, std::int32_t,
                                           std::int32_t index) {
            slot.Owner().SetName("Slot" + std::to_string(index));
            // Set on each fill, before the data, so a visible slot always has a target for its
            // collect click.
            slot.OnCollect = [this](const VOGuildDonation& d) { RedeemDonation(d); };
            slot.SetData(&donation);
        };
        // Emptying a slot goes through the null path of SetData, which hides it and drops its
        // donation.
        _provider->ResetDelegate = [](GuildDonationActionSlotViewModel& slot, std::int32_t) {
            slot.SetData(nullptr);
        };
    }
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<DonationsChangedMessage>(
            [this](const DonationsChangedMessage&) { OnDonationsChanged(); }));
        // The three answers to starting, redeeming and donating share one path: a rule function
        // turns the message into title, text and closing behaviour, and ShowReply displays it.
        AddSubscribtionForCleanup(_bus->Subscribe<DonationStartedMessage>(
            [this](const DonationStartedMessage& m) { ShowReply(DonationStartedReply(m.Result())); }));
        AddSubscribtionForCleanup(_bus->Subscribe<DonationRedeemedMessage>(
            [this](const DonationRedeemedMessage& m) { ShowReply(DonationRedeemedReply(m.Result())); }));
        AddSubscribtionForCleanup(_bus->Subscribe<DonationDonatedMessage>(
            [this](const DonationDonatedMessage& m) { ShowReply(DonationDonatedReply(m)); }));
        // Outdated data is requested again; the list changes only when the new donations are
        // announced.
        AddSubscribtionForCleanup(_bus->Subscribe<GuildDonationsOutdatedMessage>(
            [this](const GuildDonationsOutdatedMessage&) { RefreshDonations(); }));
        // A failed request would otherwise leave the list waiting.
        AddSubscribtionForCleanup(_bus->Subscribe<GuildRequestFailedMessage>(
            [this](const GuildRequestFailedMessage&) { SetActive(_waitingIndicator, false); }));
    }
    // Dropped first, so an event from an earlier Init can't linger when none is found now.
    _currentEvent.reset();
    // The guild event is read from the concrete EventManager. A missing service or another
    // implementation gives null here, and the window then shows the panel for no event.
    const auto* events = dynamic_cast<const guidance::EventManager*>(EventsOf(_serviceLocator));
    if (const guidance::VOEventTemplate* guildEvent = events != nullptr ? events->GetGuildEvent() : nullptr;
        guildEvent != nullptr && events->Active()) {
        // GetGuildEvent gives a plain pointer. The active list is searched for the same address to
        // obtain the shared pointer, which keeps the event alive while the window uses it. A guild
        // event that isn't in the active list counts as none.
        for (const auto& candidate : *events->Active()) {
            if (candidate.get() == guildEvent) {
                _currentEvent = candidate;
            }
        }
    }
    if (_currentEvent != nullptr) {
        SetText(_eventName, _currentEvent->Name());
        SetSprite(_eventIcon, _currentEvent->GetIcon());
        StartTimer(1.0f);
        // Ticks once at once, so the remaining time doesn't wait a second to appear. The tick may
        // drop an expired event, which is why the panel is chosen only afterwards.
        OnTimerTick();
    } else {
        StopTimer();
    }
    ShowEventPanel(_currentEvent != nullptr);
    RefreshDonations();
}

// Exactly one of the two panels is switched on.
void GuildDonationRankingWindow::ShowEventPanel(bool active) {
    SetActive(_activeEventPanel, active);
    SetActive(_inactiveEventPanel, !active);
}

// Shows the time left until the event's RemoveDate. No event, no clock and an expired date all
// count as 0 seconds, and then the timer stops, the event is released and the panels swap. Once
// released, ShowCurrentEvent has nothing to open.
void GuildDonationRankingWindow::OnTimerTick() {
    GuildBaseWindow::OnTimerTick();
    const auto* clock =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::DateUtils>() : nullptr;
    const std::int64_t left = _currentEvent != nullptr && clock != nullptr
                                  ? _currentEvent->RemoveDate.GetRemainingSeconds(*clock)
                                  : 0;
    if (left > 0) {
        const auto automatic = kernel::DateUtils::TimeUnitVisibility::Auto;
        SetText(_eventTimer, kernel::DateUtils::TimeSpanString(static_cast<double>(left), automatic,
                                                               automatic, automatic, automatic, -10));
        return;
    }
    StopTimer();
    _currentEvent.reset();
    ShowEventPanel(false);
}

// Only starts the request. The indicator goes on first, so an answer that arrives during the call
// can still switch it off; OnDonationsChanged or a failed guild request does that.
void GuildDonationRankingWindow::RefreshDonations() {
    SetActive(_waitingIndicator, true);
    if (IGuildManager* guilds = Guilds()) {
        guilds->GetDonationManager().RefreshDonations();
    }
}

// Rebuilds the shown list from what the manager holds, leaving out redeemed projects and those of
// unknown templates. If nothing is held the list is still updated, so old slots are emptied.
void GuildDonationRankingWindow::OnDonationsChanged() {
    SetActive(_waitingIndicator, false);
    _shown.clear();
    IGuildManager* guilds = Guilds();
    if (guilds != nullptr) {
        const IGuildDonationManager& donations = guilds->GetDonationManager();
        if (const auto& held = donations.GetActiveDonations()) {
            for (const VOGuildDonation& donation : *held) {
                // A redeemed project is finished; kept in the list, it would show a collect button
                // again.
                if (donation.Redeemed) {
                    continue;
                }
                // Without its template a project has no title, price or picture to show.
                if (donations.GetDonationTemplate(donation.TemplateId) == nullptr) {
                    platform::EngineLog::Warning("[Guild] project " + donation.Id.ToString() +
                                                 " of the unknown template " + donation.TemplateId +
                                                 " left out");
                    continue;
                }
                _shown.push_back(donation);
            }
        }
    }
    if (_provider && _listConfig != nullptr) {
        // The provider gets the new data before the list is told to read from it.
        _provider->UpdateData(_shown);
        _listConfig->UpdateDataProvider(*_provider);
    }
    platform::EngineLog::Info("[Guild] donation window shows " + std::to_string(_shown.size()) +
                              " running project(s)");
}

// Offers only templates that have no running project. The popup filters them again through the
// manager when it opens.
void GuildDonationRankingWindow::OpenSelectDonateActionPopup() {
    IGuildManager* guilds = Guilds();
    if (guilds == nullptr) {
        return;
    }
    auto data = std::make_shared<SelectGuildDonateActionNotificationData>(
        TemplatesWithoutRunningProject(guilds->GetDonationManager()), nullptr,
        content::Loca::Get("guild_popup_select_donation_action_title"), "");
    ShowPopup(_bus, _sender, SelectGuildDonateActionNotificationData::PopupType, std::move(data));
}

// The role is asked again at click time, because the button's state dates from the last fill and
// the role may have changed since.
void GuildDonationRankingWindow::RedeemDonation(const VOGuildDonation& donation) {
    IGuildManager* guilds = Guilds();
    if (guilds == nullptr || OwnRole(guilds) == GuildMemberRole::Member) {
        return;
    }
    guilds->GetDonationManager().RedeemDonation(donation);
}

void GuildDonationRankingWindow::ShowCurrentEvent() {
    // Only an XP event has a window to open here. For another kind of event, or none, the cast
    // gives null and the click does nothing.
    auto xp = std::dynamic_pointer_cast<const guidance::XpEvent>(_currentEvent);
    if (xp == nullptr || _bus == nullptr) {
        return;
    }
    // The event is held as const while the window action takes a mutable pointer, hence the cast.
    // Both share ownership of the same event.
    _bus->Publish(
        kernel::Navigate(_sender, guidance::XpEventWindow::Type, kernel::NavigateAction::Show,
                         guidance::EventWindowOptions(std::make_shared<guidance::XpEventWindowAction>(
                             std::const_pointer_cast<guidance::XpEvent>(xp)))));
}

// Opens one popup for any donation answer. The reply decides whether the donations are requested
// anew, which text is shown and what the OK button closes.
void GuildDonationRankingWindow::ShowReply(const DonationReplyPopup& reply) {
    if (_bus == nullptr) {
        return;
    }
    if (reply.Refresh) {
        RefreshDonations();
    }
    // An empty value marks a text without a placeholder; otherwise the value is put in for
    // "value".
    std::string text = reply.Value.empty() ? content::Loca::Get(reply.Text)
                                           : content::Loca::Get(reply.Text, "value", reply.Value);
    // Copied out because the button is pressed after this method has returned, when the reply
    // reference may no longer be valid.
    const auto close = reply.Close;
    kernel::NotificationButton ok(content::Loca::Get("alert_button_ok"),
                                  [this, close](kernel::INotification& popup) {
                                      // The reply sets the order: the window goes before the
                                      // popup, after it, or stays open. The popup itself closes in
                                      // each case.
                                      if (close == DonationReplyPopup::Closing::WindowThenPopup) {
                                          OnCloseClicked();
                                      }
                                      popup.Close();
                                      if (close == DonationReplyPopup::Closing::PopupThenWindow) {
                                          OnCloseClicked();
                                      }
                                  });
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(ok)}), content::Loca::Get(reply.Title),
        "", true, reply.Image, reply.Priority, false);
    data->AdditionalTexts.push_back(std::move(text));
    platform::EngineLog::Info("[Guild] donation reply: " + reply.Title);
    ShowPopup(_bus, _sender, "StandardNotification", std::move(data));
}

// --- the template selection -----------------------------------------------------------------------

SelectGuildDonateActionNotificationData::SelectGuildDonateActionNotificationData(
    std::vector<VOGuildDonationTemplate> templates, std::function<void(kernel::INotification&)> onClose,
    std::string title, std::string description)
    : StandardNotificationData(kernel::NotificationConfig(PopupType, {}), std::move(title),
                               std::move(description), true, "", kernel::PopupPriority::PRIORITY_STANDARD,
                               false),
      DonationTemplates(std::move(templates)) {
    // An empty callback is a normal value here: the donation window passes nullptr.
    OnClose = std::move(onClose);
}

void SelectableGuildDonateActionViewModel::OnAwake() {
    // Qualified because the class has its own OnClick, which hides the helper of the same name.
    guildviews::OnClick(_selectButton, [this] { OnClick(); });
}

// Stores template and guild level together before refreshing, since the lock compares the two. An
// empty template hides the entry.
void SelectableGuildDonateActionViewModel::Template(std::optional<VOGuildDonationTemplate> donationTemplate,
                                                    std::int32_t guildLevel) {
    _template = std::move(donationTemplate);
    _guildLevel = guildLevel;
    Refresh();
}

void SelectableGuildDonateActionViewModel::Refresh() {
    if (!_template) {
        _locked = false;
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    // The minimum level itself is enough: with a MinLevel of 5 a guild at level 4 finds the entry
    // locked, and at level 5 it is open.
    _locked = _guildLevel < _template->MinLevel;
    SetSprite(_icon, DonationTemplateIcon(_template->Id.ToString()));
    SetText(_minLevelText, std::to_string(_template->MinLevel));
    if (_selectButton != nullptr) {
        _selectButton->SetInteractable(!_locked);
    }
    SetActive(_lock, _locked);
    SetActive(ObjectOf(_titleText), !_locked);
    SetActive(ObjectOf(_priceCurrencyIcon), !_locked);
    SetActive(ObjectOf(_priceText), !_locked);
    // The material is written for locked and open entries alike, because a reused entry would
    // otherwise keep the look of its previous template.
    const std::string material = _locked ? _greyMaterial : std::string();
    for (platform::Image* image : {_reuseIcon, _icon, _background}) {
        if (image != nullptr) {
            image->SetMaterial(material);
        }
    }
    // Title and price are hidden while locked, so they are filled only for an open entry. The icon
    // and the minimum level are shown either way.
    if (!_locked) {
        SetText(_titleText, content::Loca::Get(_template->Id.ToString()));
        SetSprite(_priceCurrencyIcon, DonationCurrencyIcon(_template->Currency, EventsOf(_serviceLocator)));
        SetText(_priceText, Formatted(_template->Price));
    }
    SetActive(ObjectOf(_reuseIcon), _template->Reusable);
}

// Checks the lock itself and doesn't rely on the button being disabled.
void SelectableGuildDonateActionViewModel::OnClick() {
    if (_template && !_locked && OnSelected) {
        OnSelected(*_template);
    }
}

std::optional<std::string> SelectableGuildDonateActionViewModel::ToolTipText() const {
    return _template ? std::optional<std::string>(DonationTemplateDescription(_template->Id.ToString()))
                     : std::nullopt;
}

IGuildManager* SelectGuildDonateActionNotification::Guilds() const {
    return GuildsOf(_serviceLocator);
}

// Takes the guild level and the offered templates from the popup's data. Data of another type or a
// missing manager gives an empty offer, not a failure.
void SelectGuildDonateActionNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto data = std::dynamic_pointer_cast<SelectGuildDonateActionNotificationData>(_data);
    IGuildManager* guilds = Guilds();
    const IGuild* guild = guilds != nullptr ? guilds->Guild() : nullptr;
    // Without a guild the level is 0, which locks each template with a minimum level above 0.
    _guildLevel = guild != nullptr ? guild->CurrentLevel() : 0;
    _offered = data != nullptr && guilds != nullptr
                   ? OfferedDonationTemplates(data->DonationTemplates, guilds->GetDonationManager())
                   : std::vector<VOGuildDonationTemplate>{};
    FillList();
}

void SelectGuildDonateActionNotification::Init() {
    BaseNotification::Init();
    if (_listConfig == nullptr) {
        return;
    }
    if (!_provider) {
        _provider = std::make_unique<TemplateProvider>(*_listConfig);
        _provider->UpdateDelegate = [this](SelectableGuildDonateActionViewModel& entry,
                                           const VOGuildDonationTemplate& donationTemplate, std::int32_t,
                                           std::int32_t index) {
            entry.Owner().SetName("Entry" + std::to_string(index));
            entry.OnSelected = [this](const VOGuildDonationTemplate& t) { SelectDonateAction(t); };
            // The level is read when the entry is filled, so ProcessData has to set it before it
            // calls FillList.
            entry.Template(donationTemplate, _guildLevel);
        };
        _provider->ResetDelegate = [](SelectableGuildDonateActionViewModel& entry, std::int32_t) {
            entry.Template(std::nullopt, 0);
        };
    }
    FillList();
}

// Called from both ProcessData and Init. It does nothing until the provider exists, so whichever
// of the two runs last fills the list with complete data.
void SelectGuildDonateActionNotification::FillList() {
    if (_provider && _listConfig != nullptr) {
        _provider->UpdateData(_offered);
        _listConfig->UpdateDataProvider(*_provider);
    }
}

// Closes the selection whatever follows, then checks the role. Ordinary members can browse the
// offer, but choosing a project only brings them a notice; a role above Member starts it.
void SelectGuildDonateActionNotification::SelectDonateAction(
    const VOGuildDonationTemplate& donationTemplate) {
    Close();
    IGuildManager* guilds = Guilds();
    if (guilds == nullptr) {
        return;
    }
    if (OwnRole(guilds) > GuildMemberRole::Member) {
        guilds->GetDonationManager().StartDonation(donationTemplate);
        return;
    }
    if (_bus != nullptr) {
        ShowGuildNotice(*_bus, kernel::MessageSender(this), "start_donation_insufficient_role_title",
                        "start_donation_insufficient_role_text", "attention_yellow", "alert_button_yes");
    }
}

// --- the donate popup -----------------------------------------------------------------------------

GuildDonateNotificationData::GuildDonateNotificationData(VOGuildDonation donation, std::string title,
                                                         std::string description)
    : StandardNotificationData(kernel::NotificationConfig(PopupType, {}), std::move(title),
                               std::move(description), true, "", kernel::PopupPriority::PRIORITY_STANDARD,
                               false),
      Donation(std::move(donation)) {}

void GuildDonationEntryViewModel::SetData(const GuildDonationRankingEntry& entry, std::int32_t) {
    // The name is escaped so that markup characters in it appear as text and don't format the
    // line.
    SetText(_nameText, content::EscapeRichText(entry.Name));
    SetText(_amountText, Formatted(entry.Amount));
}

IGuildManager* GuildDonateNotification::Guilds() const {
    return GuildsOf(_serviceLocator);
}

void GuildDonateNotification::OnAwake() {
    BaseNotification::OnAwake();
    // Both pickers report to the same handler, because a change in one can alter the limits of the
    // other.
    for (ui::AmountPager* picker : {_defaultPicker, _premiumPicker}) {
        if (picker != nullptr) {
            _pickerChanged.push_back(picker->OnValueChanged().Subscribe([this] { OnAmountChanged(); }));
            // The pointer is captured by value, since the loop variable is gone when the button is
            // pressed. The buttons only move the picker; its change event does the recalculation.
            OnClick(picker->IncreaseButton, [picker] { picker->Increase(); });
            OnClick(picker->DecreaseButton, [picker] { picker->Decrease(); });
        }
    }
    OnClick(_donateButton, [this] { DonateClicked(); });
}

// Collects the figures the picker rules need: price, donated amount, exchange factor and both
// balances. It is built anew on each call, so a changed balance counts at once. Without a donation
// or template it returns a default picker.
DonationPicker GuildDonateNotification::Picker() const {
    DonationPicker picker;
    if (!_donation || !_template) {
        return picker;
    }
    picker.Price = _template->Price;
    picker.Donated = _donation->Donated;
    auto* constants =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::IGameConstants>() : nullptr;
    // Without the game constants one premium counts as one coin.
    picker.Factor =
        constants != nullptr ? constants->GetNumber(kernel::constkeys::DefaultToPremiumFactor) : 1.0;
    auto* wallet =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IBalanceProvider>() : nullptr;
    if (wallet != nullptr) {
        picker.CoinBalance = wallet->Balance().BalanceDefault();
        picker.PremiumBalance = wallet->Balance().BalancePremium();
    }
    return picker;
}

// Loads one project into the popup: ranking request, texts, pickers, bars and event bonus.
// Donating stays disabled until a picker is moved, and for good if the template is unknown.
void GuildDonateNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto data = std::dynamic_pointer_cast<GuildDonateNotificationData>(_data);
    IGuildManager* guilds = Guilds();
    // Both are cleared before the first early return, so a popup without usable data can't act for
    // the project it showed last.
    _donation.reset();
    _template.reset();
    if (data == nullptr || guilds == nullptr) {
        return;
    }
    _donation = data->Donation;
    SetActive(_rankingWaiting, true);
    SetActive(_rankingContainer, false);
    // Requested before the template is looked up, so the ranking also loads for a project whose
    // template is unknown.
    guilds->GetDonationManager().RefreshRankingForDonation(_donation->Id.ToString());
    if (const VOGuildDonationTemplate* found =
            guilds->GetDonationManager().GetDonationTemplate(_donation->TemplateId)) {
        // Copied, so the popup doesn't depend on the manager keeping its template in place.
        _template = *found;
    }
    SetSprite(_icon, DonationTemplateIcon(_donation->TemplateId));
    SetText(_descriptionText, DonationTemplateDescription(_donation->TemplateId));
    if (!_template) {
        platform::EngineLog::Warning("[Guild] no template " + _donation->TemplateId +
                                     " for the donate popup");
        SetInteractable(_donateButton, false);
        return;
    }
    // A project priced in coins offers both pickers, as premium can be exchanged into coins. One
    // priced in premium offers only the premium picker.
    if (_template->Currency == server::Currency::Default) {
        SetActive(ObjectOf(_defaultPicker), true);
        SetActive(ObjectOf(_premiumPicker), true);
    } else if (_template->Currency == server::Currency::Premium) {
        SetActive(ObjectOf(_defaultPicker), false);
        SetActive(ObjectOf(_premiumPicker), true);
    }
    const std::string currencyIcon = DonationCurrencyIcon(_template->Currency, EventsOf(_serviceLocator));
    SetSprite(_totalCurrencyIcon, currencyIcon);
    SetSprite(_priceCurrencyIcon, currencyIcon);
    SetText(_priceText, Formatted(_template->Price));
    ShowProgress(_progressBar, _donation->Donated, _template->Price);
    const DonationPicker picker = Picker();
    // The pickers count in 32 bits. A negative value becomes 0 and 3000000000 becomes 2147483647,
    // where a bare cast would not keep the value.
    const auto range = [](std::int64_t value) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, INT32_MAX));
    };
    if (_defaultPicker != nullptr) {
        // The limit is the smaller of what the project still needs and what the player owns: with
        // 600 remaining and 250 coins it is 250.
        _defaultPicker->Init(0, range(std::min(picker.Remaining(), picker.CoinBalance)), 0);
    }
    if (_premiumPicker != nullptr) {
        _premiumPicker->Init(0, range(std::min(picker.Remaining(), picker.PremiumBalance)), 0);
    }
    // Follows the pickers' Init, so the popup starts at zero with the button off even if setting
    // up a picker raised a change.
    ShowOverlay(0);
    _total = 0;
    SetInteractable(_donateButton, false);
    ShowEventBonus(currencyIcon);
    if (_eventBar != nullptr) {
        _eventBar->UpdateCurrentAndMaxAmount(0.0f, static_cast<float>(_template->Price));
    }
}

void GuildDonateNotification::Init() {
    BaseNotification::Init();
    if (_rankingListConfig != nullptr && !_ranking) {
        _ranking = std::make_unique<ui::ListProvider<GuildDonationRankingEntry, GuildDonationEntryViewModel>>(
            *_rankingListConfig);
        // Filled with an index delegate that captures nothing; each line gets its content from the
        // entry alone.
        _ranking->UpdateWithIndexDelegate = [](GuildDonationEntryViewModel& line,
                                               const GuildDonationRankingEntry& entry,
                                               std::int32_t position) { line.SetData(entry, position); };
    }
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<DonationRankingForDonationChangedMessage>(
            [this](const DonationRankingForDonationChangedMessage& m) { OnRanking(m); }));
    }
}

void GuildDonateNotification::OnRanking(const DonationRankingForDonationChangedMessage& message) {
    SetActive(_rankingWaiting, false);
    SetActive(_rankingContainer, true);
    // Rankings are announced on the shared bus, so one for another project must not fill this
    // popup's list.
    if (!_donation || message.DonationId() != _donation->Id.ToString() || !_ranking) {
        return;
    }
    std::vector<GuildDonationRankingEntry> lines = message.Entries();
    // Largest amount first. The sort is stable, so equal amounts keep the order they came in: A
    // 50, B 80, C 50 becomes B, A, C.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const GuildDonationRankingEntry& a, const GuildDonationRankingEntry& b) {
                         return a.Amount > b.Amount;
                     });
    _ranking->UpdateData(lines);
    platform::EngineLog::Info("[Guild] donate popup ranking: " + std::to_string(lines.size()) + " donor(s)");
}

// Adds the picked amount to the label only and leaves the bar itself at the donated amount. With
// 400 donated and 150 picked the label reads 550.
void GuildDonateNotification::SetBarLabel(std::int64_t amount) {
    if (_progressBar != nullptr && _progressBar->FillText != nullptr) {
        _progressBar->FillText->SetText(Formatted(static_cast<std::int64_t>(
            std::floor(_progressBar->CurrentAmount() + static_cast<float>(amount)))));
    }
}

// Sizes the strip that previews the picked amount on the bar. It reads the bar's current and
// maximum amount, so ShowProgress must have run before. A missing bar or reference counts as 0.
void GuildDonateNotification::ShowOverlay(std::int64_t added) {
    if (_progressOverlay == nullptr) {
        return;
    }
    const float current = _progressBar != nullptr ? _progressBar->CurrentAmount() : 0.0f;
    const float maximum = _progressBar != nullptr ? _progressBar->MaxAmount() : 0.0f;
    const float reference = _overlayReference != nullptr ? _overlayReference->GetRect().width : 0.0f;
    _progressOverlay->SetSizeWithCurrentAnchors(
        0, DonationOverlayWidth(current, static_cast<float>(added), maximum, reference));
}

void GuildDonateNotification::OnAmountChanged() {
    // Testing the template covers the donation too: ProcessData clears both together and sets the
    // template only after the donation.
    if (!_template || _premiumPicker == nullptr) {
        return;
    }
    const DonationPicker picker = Picker();
    // No exchange is involved here, so the picked premium is the total as it stands.
    if (_template->Currency == server::Currency::Premium) {
        const std::int64_t premium = _premiumPicker->CurrentAmount();
        _total = premium;
    } else if (_template->Currency == server::Currency::Default && _defaultPicker != nullptr) {
        const std::int64_t coins = _defaultPicker->CurrentAmount();
        // Two passes are needed because the pickers limit each other. The first leaves premium out
        // and takes only the premium maximum from the coins. The second runs after that maximum is
        // set, reads the premium amount then held, and gives the coin maximum and the total.
        _premiumPicker->MaxAmount(
            DonationPickersAfterChange(picker, _template->Currency, coins, 0).PremiumMaximum);
        const DonationPickerLimits limits =
            DonationPickersAfterChange(picker, _template->Currency, coins, _premiumPicker->CurrentAmount());
        _defaultPicker->MaxAmount(limits.CoinMaximum);
        _total = limits.Total;
    } else {
        return;
    }
    SetText(_totalText, Formatted(_total));
    SetBarLabel(_total);
    ShowOverlay(_total);
    SetInteractable(_donateButton, _total > 0);
    if (_eventBar != nullptr) {
        // This bar counts from the start of the project: 400 already donated and 150 picked show
        // as 550.
        _eventBar->CurrentAmount(static_cast<float>(_total + _donation->Donated));
    }
    // Without a donation event the bonus is worked out at 0 percent; its area is hidden then
    // anyway.
    SetText(_eventBonusText, Formatted(DonationEventBonus(_total, _bonusPercent.value_or(0))));
}

// Reads the bonus percentage once when the popup is filled and keeps it for later picker changes.
// No guild event, or one of another kind, leaves it empty and hides both the bonus area and the
// event bar.
void GuildDonateNotification::ShowEventBonus(const std::string& currencyIcon) {
    _bonusPercent.reset();
    const auto* events = dynamic_cast<const guidance::EventManager*>(EventsOf(_serviceLocator));
    if (const auto* bonus = dynamic_cast<const guidance::GuildDonationEvent*>(
            events != nullptr ? events->GetGuildEvent() : nullptr)) {
        _bonusPercent = bonus->BonusPercent;
    }
    SetActive(_eventBonusArea, _bonusPercent.has_value());
    SetActive(ObjectOf(_eventBar), _bonusPercent.has_value());
    if (!_bonusPercent) {
        return;
    }
    SetText(_eventBonusPercent, "+" + std::to_string(*_bonusPercent) + "%");
    SetSprite(_eventBonusCurrencyIcon, currencyIcon);
    // Nothing is picked yet, so the bonus starts at zero; OnAmountChanged updates it.
    SetText(_eventBonusText, Formatted(0));
    platform::EngineLog::Info("[Guild] donate popup event bonus: +" + std::to_string(*_bonusPercent) +
                              "% of the donation");
}

// Fixes the picked amounts, asks for confirmation in a second popup and closes this one. Nothing
// is spent here; the OK button there calls Donate.
void GuildDonateNotification::DonateClicked() {
    if (!_template || !_donation || _premiumPicker == nullptr) {
        return;
    }
    const bool coins = _template->Currency == server::Currency::Default && _defaultPicker != nullptr;
    const std::int64_t c = coins ? _defaultPicker->CurrentAmount() : 0;
    const std::int64_t p = _premiumPicker->CurrentAmount();
    // Premium is worth the whole part of the factor in coins: 100 coins and 3 premium at a factor
    // of 10.9 make 100 + 3 * 10 = 130. For a premium project the total is the premium alone.
    const std::int64_t total = coins ? c + p * static_cast<std::int64_t>(std::trunc(Picker().Factor)) : p;
    if (total < 1) {
        return;
    }
    // Only parts above zero become prices, coins before premium, and the confirmation below relies
    // on that order.
    std::vector<server::VOPrice> prices;
    if (c > 0) {
        prices.emplace_back(static_cast<std::uint32_t>(c), server::Currency::Default);
    }
    if (p > 0) {
        prices.emplace_back(static_cast<std::uint32_t>(p), server::Currency::Premium);
    }
    // The amounts are captured by value, so the confirmed donation is the one picked at the click
    // and the pickers aren't read again.
    kernel::NotificationButton ok(content::Loca::Get("alert_button_ok"),
                                  [this, c, p, total, coins](kernel::INotification& popup) {
                                      popup.Close();
                                      Donate(coins ? c : 0, p, total);
                                  });
    auto confirm = std::make_shared<ui::NotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(ok)}));
    confirm->TitleText = content::Loca::Get("guild_donate_title");
    confirm->ImageName = "icon_donations_big";
    confirm->AdditionalTexts.push_back(content::Loca::Get("guild_donate_content"));
    confirm->Priority = kernel::PopupPriority::PRIORITY_STANDARD;
    if (!prices.empty()) {
        confirm->Price = std::make_shared<server::VOPrice>(prices.front());
    }
    // With 100 coins and 3 premium the coins are the main price and the premium the additional
    // one. With only one kind there is a single price.
    if (prices.size() > 1) {
        confirm->AdditionalPrice = prices.back();
    }
    ShowPopup(_bus, kernel::MessageSender(this), "StandardNotification", std::move(confirm));
    Close();
}

// Runs after confirmation. For a coin project the premium part is exchanged first, and only then
// is the total donated in the project's own currency.
void GuildDonateNotification::Donate(std::int64_t coins, std::int64_t premium, std::int64_t total) {
    IGuildManager* guilds = Guilds();
    if (guilds == nullptr || !_donation || !_template) {
        return;
    }
    // The premium part becomes coins first; nothing to exchange is no exchange, and a refused one
    // (the balance no longer covers it) leaves the donation unmade rather than short.
    if (_template->Currency == server::Currency::Default && premium > 0) {
        auto exchange =
            std::make_shared<server::ExchangeDiamondsCommand>(static_cast<std::uint32_t>(premium));
        if (!exchange->Execute().Ok()) {
            platform::EngineLog::Warning("[Guild] the premium exchange was refused; nothing donated");
            return;
        }
    }
    // Never sends more than the project's full price: a total of 1050 at a price of 1000 goes out
    // as 1000. The clamp needs a price that isn't negative.
    const auto amount = static_cast<std::int32_t>(std::clamp<std::int64_t>(total, 0, _template->Price));
    platform::EngineLog::Info("[Guild] donating " + std::to_string(amount) + " to " + _donation->TemplateId +
                              " (" + std::to_string(coins) + " coins, " + std::to_string(premium) +
                              " premium)");
    // The manager gets only the combined amount. The split into coins and premium serves the log
    // line above.
    guilds->GetDonationManager().Donate(*_donation, amount);
}

// Ties each component type to the name it is registered under. A new view of this kind needs its
// own line here to be found by name.
void RegisterGuildDonationViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<GuildDonationRankingWindow>(registry, "GuildDonationRankingWindow");
    platform::RegisterComponent<GuildDonationActionSlotViewModel>(registry,
                                                                  "GuildDonationActionSlotViewModel");
    platform::RegisterComponent<SelectGuildDonateActionNotification>(registry,
                                                                     "SelectGuildDonateActionNotification");
    platform::RegisterComponent<SelectableGuildDonateActionViewModel>(registry,
                                                                      "SelectableGuildDonateActionViewModel");
    platform::RegisterComponent<GuildDonateNotification>(registry, "GuildDonateNotification");
    platform::RegisterComponent<GuildDonationEntryViewModel>(registry, "GuildDonationEntryViewModel");
}

} // namespace mirelon::social
