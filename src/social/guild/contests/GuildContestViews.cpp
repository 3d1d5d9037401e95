/*
 * Drives the screens on which guild members follow contests, join them, donate animals and see
 * their reward. The windows subscribe to contest messages first and then ask the contest manager
 * for a refresh; the answers go through list providers into rows. Providers reuse rows, so binding
 * has to set the parts a former entry left behind, and a null bind empties the row. Rows open
 * popups over the bus, and a popup reads its data object in ProcessData before it calls the
 * manager or hands a donation command to the payment manager.
 */
#include "social/guild/contests/GuildContestViews.h"

#include "content/localisation/Loca.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "server/seams/IAction.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/PaymentNotificationData.h"
#include "social/guild/GuildManager.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/contests/GuildContestCommands.h"
#include "social/guild/contests/GuildContestManager.h"
#include "social/guild/contests/GuildContestMessages.h"
#include "social/guild/contests/GuildContestPopupData.h"
#include "social/guild/contests/GuildContestRankingViews.h"
#include "social/guild/contests/GuildContestRules.h"
#include "social/guild/contests/GuildContestViewParts.h"
#include "ui/lists/Pagers.h"
#include "ui/popups/ActionViewModel.h"
#include "ui/swipe/SwipeListConfig.h"

#include <algorithm>
#include <utility>

namespace mirelon::social {
namespace {

using contestviews::AnimalName;
using contestviews::ContestsOf;
using contestviews::ShowPopup;

// Stack id of the row that stands in when the player owns no fitting animal. OnPagerUpdated
// compares against it, so that this id never gets into the selection that Donate passes to the
// command.
constexpr const char* PlaceholderStackId = "dummy_user_product";

// Labels, like the objects in SetActive, may be absent from a layout; the null check lets the
// views fill their fields without testing each one first.
void SetText(platform::TextLabel* label, std::string text) {
    if (label != nullptr) {
        label->SetText(std::move(text));
    }
}

void SetActive(platform::SceneObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

} // namespace

// --- the contest row ---------------------------------------------------------------------------------

void GuildContestViewModel::OnAwake() {
    PublishOperation("Donate", [this](const ui::BinderParameters&) { Donate(); });
    PublishOperation("ShowGlobalRanking", [this](const ui::BinderParameters&) { ShowGlobalRanking(); });
    PublishOperation("ShowGuildRanking", [this](const ui::BinderParameters&) { ShowGuildRanking(); });
    PublishOperation("ShowRewards", [this](const ui::BinderParameters&) { ShowRewards(); });
}

// Also serves as the row's reset: null hides the content and stops the timer, so an unused row
// doesn't go on ticking. With a contest, the texts are filled once and only the countdown is
// refreshed afterwards.
void GuildContestViewModel::Contest(std::shared_ptr<IGuildContest> contest) {
    _contest = std::move(contest);
    if (_contest == nullptr) {
        SetActive(_animalPart, false);
        StopTimer();
        return;
    }
    const auto* animal = dynamic_cast<const AnimalContest*>(_contest.get());
    if (animal == nullptr) {
        return;
    }
    SetActive(_animalPart, true);
    const std::string product = AnimalName(animal->ProductId());
    SetText(_title, content::Loca::Get("window_guild_contest_title", "product", product));
    // The template id picks the text, so a template "t1" needs the localisation key
    // "t1_contest_description".
    SetText(_description,
            content::Loca::Get(animal->TemplateId() + "_contest_description", "product", product));
    if (_figure != nullptr) {
        _figure->SetSprite(animal->Provider() + "_big");
    }
    StartTimer(1.0f);
    // The first tick is made by hand, as the countdown and the donate button would otherwise show
    // the previous contest's state until the timer fires.
    Tick();
}

void GuildContestViewModel::OnTimerTick() {
    ui::ViewModelBehavior::OnTimerTick();
    Tick();
}

// Recomputes the remaining time from the end date and the manager's clock on each call instead of
// counting down, so a late or skipped tick causes no drift.
void GuildContestViewModel::Tick() {
    if (_contest == nullptr) {
        return;
    }
    GuildContestManager* contests = ContestsOf(_serviceLocator);
    const std::int64_t now = contests != nullptr ? contests->Now() : 0;
    const auto& end = _contest->EndData();
    // Clamped at zero: an end of 1000 at a clock of 1060 gives -60 and thus 0, which shows the
    // time-over text and disables donating. A contest without an end date also counts as over.
    const std::int64_t left = end ? std::max<std::int64_t>(end->ToLong() - now, 0) : 0;
    if (left <= 0) {
        SetText(_timerText, content::Loca::Get("guild_contest_time_over_text"));
    } else {
        const auto automatic = kernel::DateUtils::TimeUnitVisibility::Auto;
        SetText(_timerText,
                content::Loca::Get("guild_contest_timer_text", "time",
                                   kernel::DateUtils::TimeSpanString(static_cast<double>(left), automatic,
                                                                     automatic, automatic, automatic, -10)));
    }
    if (_donateButton != nullptr) {
        _donateButton->SetInteractable(left > 0);
    }
}

void GuildContestViewModel::Donate() {
    // The button state is tested again here because Tick uses it to mark a contest that has run
    // out; an operation that arrives after that opens no popup. A layout without the button skips
    // this test.
    if (_contest == nullptr || (_donateButton != nullptr && !_donateButton->Interactable())) {
        return;
    }
    ShowPopup(_bus, "GuildContestDonationNotification",
              std::make_shared<GuildContestDonationNotificationData>(_contest));
}

void GuildContestViewModel::ShowGlobalRanking() {
    ShowGlobalRankingPopup(_bus, _contest, false);
}

void GuildContestViewModel::ShowGuildRanking() {
    // The guild ranking takes the contest by reference, so null has to be caught before it is
    // dereferenced; the global ranking and the rewards info are given the pointer itself.
    if (_contest != nullptr) {
        ShowGuildRankingPopup(_bus, *_contest, false);
    }
}

void GuildContestViewModel::ShowRewards() {
    ShowRewardsInfoPopup(_bus, _contest);
}

// --- the contest window ------------------------------------------------------------------------------

void GuildContestWindow::Init() {
    GuildBaseWindow::Init();
    // The provider is built only once, so a further Init keeps it together with its delegates.
    if (_listConfig != nullptr && !_provider) {
        _provider = std::make_unique<ContestProvider>(*_listConfig);
        _provider->UpdateDelegate = [](GuildContestViewModel& row,
                                       const std::shared_ptr<IGuildContest>& contest, std::int32_t,
                                       std::int32_t index) {
            row.Owner().SetName("Contest" + std::to_string(index));
            row.Contest(contest);
        };
        // Passing null makes the row hide its content and stop its timer when the list gives it
        // up.
        _provider->ResetDelegate = [](GuildContestViewModel& row, std::int32_t) { row.Contest(nullptr); };
    }
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<GuildContestReceivedMessage>(
            [this](const GuildContestReceivedMessage& m) { OnContests(m.Contests()); }));
    }
    SetActive(_emptyText != nullptr ? &_emptyText->Owner() : nullptr, false);
    SetActive(_waitingIndicator, true);
    if (_figure != nullptr) {
        _figure->SetSprite("char_butler_big");
    }
    // Requested last: if the manager publishes its answer at once, the subscription above is
    // already there to receive it, and the waiting state set before doesn't overwrite the result.
    if (GuildContestManager* contests = ContestsOf(_serviceLocator)) {
        contests->RefreshCurrentContest(false);
    }
}

// An empty list is a valid answer. It shows the empty text and still goes to the provider, so that
// rows of an earlier answer don't stay on screen.
void GuildContestWindow::OnContests(const GuildContestList& contests) {
    SetActive(_waitingIndicator, false);
    SetActive(_emptyText != nullptr ? &_emptyText->Owner() : nullptr, contests.empty());
    if (!_provider || _listConfig == nullptr) {
        return;
    }
    // Page jumps are locked only with exactly one contest; the flag is set before the list takes
    // over the provider so that it applies to this update.
    _provider->LockPageJump = contests.size() == 1;
    _provider->UpdateData(contests);
    _listConfig->UpdateDataProvider(*_provider);
    platform::EngineLog::Info("[Guild] contest window shows " + std::to_string(contests.size()) +
                              " contest(s)");
}

// --- the donation popup ------------------------------------------------------------------------------

GuildContestDonationNotificationData::GuildContestDonationNotificationData(
    std::shared_ptr<IGuildContest> contest)
    : StandardNotificationData(kernel::NotificationConfig("GuildContestDonationNotification", {}),
                               content::Loca::Get("popup_guild_contest_donation_title"), "", true, "",
                               kernel::PopupPriority::PRIORITY_STANDARD, false),
      Contest(std::move(contest)) {}

void GuildContestDonationViewModel::OnAwake() {
    PublishOperation("OnPagerUpdated", [this](const ui::BinderParameters&) { OnPagerUpdated(); });
}

// Fills one row of the donation list, which comes in two kinds: an entry without a stack id is the
// shop row for buying animals, and one with a stack id offers animals from the warehouse. Both end
// in OnPagerUpdated, so the popup learns the starting amount even if the pager reports no change.
void GuildContestDonationViewModel::Bind(GuildContestDonationNotification* popup,
                                         const GuildContestDonationEntry* entry, std::int32_t presetAmount) {
    _popup = popup;
    // The entry is copied, so the row doesn't depend on the popup's entry list staying unchanged.
    // The product inside it is still a borrowed pointer.
    _entry = entry != nullptr ? std::optional<GuildContestDonationEntry>(*entry) : std::nullopt;
    // A null entry comes with a null popup from the reset delegate. With both cleared,
    // OnPagerUpdated returns early and a late pager event can't alter the selection.
    if (!_entry) {
        SetActive(_animalPart, false);
        SetActive(_shopPart, false);
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    // Rows are bound many times, but the pager must be wired once. Without the check on the
    // subscription, a second bind would add second click listeners and one click would step the
    // amount by two.
    if (_pager != nullptr && !_pagerChanged.Active()) {
        _pagerChanged = _pager->OnValueChanged().Subscribe([this] { OnPagerUpdated(); });
        // The pager's own buttons step it; the row only listens to the value.
        if (_pager->DecreaseButton != nullptr) {
            _pager->DecreaseButton->OnClick().AddListener([this] { _pager->Decrease(); });
        }
        if (_pager->IncreaseButton != nullptr) {
            _pager->IncreaseButton->OnClick().AddListener([this] { _pager->Increase(); });
        }
    }
    const std::string name = _entry->Product != nullptr ? _entry->Product->LocalizedName() : std::string();
    SetText(_nameText, name);
    if (!_entry->StackId) {
        SetActive(_animalPart, false);
        SetActive(_shopPart, true);
        _unitPrice = _entry->Product != nullptr ? _entry->Product->ShopPrice() : server::VOPrice();
        // The upper limit stays 0 when there is no balance provider or the price isn't positive,
        // so the pager then offers a range of 0 to 0 and nothing can be bought. Otherwise the
        // limit is what the balance can pay for.
        std::int32_t most = 0;
        auto* balance =
            _serviceLocator != nullptr ? _serviceLocator->GetService<server::IBalanceProvider>() : nullptr;
        if (balance != nullptr && _unitPrice.Price() > 0) {
            most = balance->GetMaxPossibleBuyAmount(_unitPrice);
        }
        if (_pager != nullptr) {
            _pager->Owner().SetActive(true);
            _pager->Init(0, most, presetAmount);
        }
        // Has to follow the pager's Init, since the price is worked out from the pager's current
        // amount.
        ShowPrice();
        OnPagerUpdated();
        return;
    }
    SetActive(_shopPart, false);
    SetActive(_animalPart, true);
    SetText(_countText, std::to_string(_entry->Count) + "x");
    const bool marked = _entry->HasAnimalInfo && _entry->Count >= 1;
    SetActive(_levelText != nullptr ? &_levelText->Owner() : nullptr, marked);
    SetText(_levelText, marked ? std::to_string(_entry->Level) : std::string());
    SetActive(_babyMarker, marked && _entry->Baby);
    SetActive(_animalView, marked);
    SetActive(_emptyText != nullptr ? &_emptyText->Owner() : nullptr, _entry->Count < 1);
    if (_pager != nullptr) {
        _pager->Owner().SetActive(_entry->Count > 0);
        // The stack's count is the upper limit, so no more can be chosen than the stack held when
        // the popup was filled.
        _pager->Init(0, _entry->Count, presetAmount);
    }
    OnPagerUpdated();
}

void GuildContestDonationViewModel::ShowPrice() {
    const std::int64_t amount = _pager != nullptr ? _pager->CurrentAmount() : 0;
    // The price is widened to 64 bits before the multiplication so that a large total doesn't
    // overflow. A unit price of 250 and an amount of 4 show 1000, and without a pager the price
    // shown is 0.
    SetText(_priceText, std::to_string(static_cast<std::int64_t>(_unitPrice.Price()) * amount));
}

// Passes the pager's amount on to the popup, which owns the donation state. Shop rows report an
// amount to buy and also refresh their price, while warehouse rows report under their stack id.
void GuildContestDonationViewModel::OnPagerUpdated() {
    if (_popup == nullptr || !_entry || _pager == nullptr) {
        return;
    }
    if (!_entry->StackId) {
        ShowPrice();
        _popup->OnBuyAmount(_pager->CurrentAmount());
    } else if (*_entry->StackId != PlaceholderStackId) {
        _popup->OnWarehouseAmount(*_entry->StackId, _pager->CurrentAmount());
    }
}

GuildContestManager* GuildContestDonationNotification::Contests() const {
    return ContestsOf(_serviceLocator);
}

// The popup walks the stacks through the concrete product manager. Another implementation of the
// interface gives null here, and ProcessData then finds no product and leaves the list empty.
features::ProductManager* GuildContestDonationNotification::Products() const {
    auto* products =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IProductManager>() : nullptr;
    return dynamic_cast<features::ProductManager*>(products);
}

void GuildContestDonationNotification::OnAwake() {
    BaseNotification::OnAwake();
    PublishOperation("Donate", [this](const ui::BinderParameters&) { Donate(); });
}

void GuildContestDonationNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto data = std::dynamic_pointer_cast<GuildContestDonationNotificationData>(GetData());
    _contest = data != nullptr ? data->Contest : nullptr;
    _selection.clear();
    _buyAmount = 0;
    _entries.clear();
    _product = nullptr;
    if (_listConfig != nullptr && !_provider) {
        _provider = std::make_unique<EntryProvider>(*_listConfig);
        _provider->UpdateDelegate = [this](GuildContestDonationViewModel& row,
                                           const GuildContestDonationEntry& entry, std::int32_t,
                                           std::int32_t index) {
            row.Owner().SetName("Entry" + std::to_string(index));
            // Looks up the amount chosen earlier, so a row that is bound again keeps it: 3 picked
            // from a stack of 8 comes back as 3. The shop row has no stack id to look up and
            // starts at 0.
            const auto selected = entry.StackId ? _selection.find(*entry.StackId) : _selection.end();
            row.Bind(this, &entry, selected != _selection.end() ? selected->second : 0);
        };
        _provider->ResetDelegate = [](GuildContestDonationViewModel& row, std::int32_t) {
            row.Bind(nullptr, nullptr, 0);
        };
    }
    const auto* animal = dynamic_cast<const AnimalContest*>(_contest.get());
    features::ProductManager* products = Products();
    if (animal != nullptr && products != nullptr) {
        _product = products->FindProduct(animal->ProductId());
    }
    if (_product != nullptr) {
        // The missing stack id is what marks this as the shop row, both in the row's Bind and in
        // OnPagerUpdated.
        _entries.push_back({std::nullopt, _product, 0});
        const auto& construction = _product->ConstructionData();
        const std::string objectId = construction ? construction->ObjectId : std::string();
        for (const auto& stack : products->Stacks()) {
            const features::VOProduct* stackProduct = products->FindProduct(stack->Product_id);
            // Stacks are matched by the object their product constructs and not by product id, so
            // different products that build the same object can all be donated. The test for an
            // empty id keeps a contest product without construction data from matching stacks
            // whose own object id is empty.
            if (stack->Count() < 1 || stackProduct == nullptr || !stackProduct->ConstructionData() ||
                objectId.empty() || stackProduct->ConstructionData()->ObjectId != objectId) {
                continue;
            }
            GuildContestDonationEntry entry{stack->Id().ToString(), stackProduct, stack->Count()};
            if (const park::WarehouseProductInfo* info = stack->Info()) {
                entry.HasAnimalInfo = true;
                entry.Level = info->Level();
                entry.Baby = info->Baby;
            }
            _entries.push_back(std::move(entry));
        }
        // A size of 1 means that only the shop row was added and no stack matched.
        if (_entries.size() == 1) {
            _entries.push_back({std::string(PlaceholderStackId), _product, 0});
        }
    }
    if (_provider && _listConfig != nullptr) {
        _provider->UpdateData(_entries);
        _listConfig->UpdateDataProvider(*_provider);
    }
    if (_donateButton != nullptr) {
        // Disabled last, since binding the rows above goes through RefreshDonateButton. From here
        // on, the button follows the amounts the rows report.
        _donateButton->SetInteractable(false);
    }
}

void GuildContestDonationNotification::OnWarehouseAmount(const std::string& stackId, std::int32_t amount) {
    // Stacks set back to zero are removed instead of stored as 0, because RefreshDonateButton
    // takes a non-empty selection as something to donate. Going from 3 to 0 with nothing to buy
    // therefore disables the button again.
    if (amount > 0) {
        _selection[stackId] = amount;
    } else {
        _selection.erase(stackId);
    }
    RefreshDonateButton();
}

void GuildContestDonationNotification::OnBuyAmount(std::int32_t amount) {
    _buyAmount = std::max(amount, 0);
    RefreshDonateButton();
}

void GuildContestDonationNotification::RefreshDonateButton() {
    if (_donateButton != nullptr) {
        _donateButton->SetInteractable(!_selection.empty() || _buyAmount > 0);
    }
}

// Puts warehouse animals and bought ones into a single command. A pure warehouse donation is
// executed at once, whereas one that includes a purchase waits for a confirmation that shows the
// cost. This popup closes in both cases.
void GuildContestDonationNotification::Donate() {
    std::erase_if(_selection, [](const auto& entry) { return entry.second < 1; });
    GuildContestManager* contests = Contests();
    // Checked again because the operation doesn't look at the button state; with nothing chosen,
    // the popup stays open.
    if ((_selection.empty() && _buyAmount == 0) || contests == nullptr || _contest == nullptr ||
        _product == nullptr) {
        return;
    }
    const server::VOPrice unitPrice = _product->ShopPrice();
    auto command = std::make_shared<DonateToContestCommand>(*contests, _contest, _selection, unitPrice,
                                                            static_cast<std::uint32_t>(_buyAmount));
    server::IPaymentManager* payments = contests->Manager().Payments();
    if (_buyAmount > 0) {
        // The lambda shares ownership of the command, which has to outlive this popup: Close below
        // runs without waiting for the answer. If the player doesn't confirm, the command is never
        // executed.
        kernel::NotificationButton yes(content::Loca::Get("alert_button_yes"),
                                       [command, payments](kernel::INotification& popup) {
                                           popup.Close();
                                           if (payments != nullptr) {
                                               payments->ExecuteRequest(*command);
                                           }
                                       });
        auto confirm = std::make_shared<server::PaymentNotificationData>(
            kernel::NotificationConfig("StandardNotification", {std::move(yes)}),
            content::Loca::Get("popup_guild_contest_donation_confirm_title"), "", true, "icon_donations_big",
            kernel::PopupPriority::PRIORITY_STANDARD, false);
        // Only the bought part costs anything, so 3 animals at a unit price of 50 show 150 in the
        // product's currency, however many come from the warehouse.
        confirm->Price =
            server::VOPrice(unitPrice.Price() * static_cast<std::uint32_t>(_buyAmount), unitPrice.Currency());
        confirm->AdditionalTexts.push_back(content::Loca::Get(
            "popup_guild_contest_donation_confirm_text",
            {{"amount", std::to_string(_buyAmount)}, {"product", _product->LocalizedName()}}));
        ShowPopup(_bus, "StandardNotification", std::move(confirm));
    } else if (payments != nullptr) {
        payments->ExecuteRequest(*command);
    }
    Close();
}

// --- participation ---------------------------------------------------------------------------------

void GuildContestParticipationViewModel::OnAwake() {
    PublishOperation("Participate", [this](const ui::BinderParameters&) { Participate(); });
}

// Fills a row for a contest that can be joined. The active contest and the permission are kept as
// well, since Participate passes them on to the info popup.
void GuildContestParticipationViewModel::Bind(std::shared_ptr<IGuildContest> contest, bool permission,
                                              std::shared_ptr<IGuildContest> active) {
    _contest = std::move(contest);
    _active = std::move(active);
    _permission = permission;
    if (_contest == nullptr) {
        SetActive(_animalPart, false);
        Owner().SetActive(false);
        return;
    }
    const auto* animal = dynamic_cast<const AnimalContest*>(_contest.get());
    if (animal == nullptr) {
        return;
    }
    Owner().SetActive(true);
    SetActive(_animalPart, true);
    SetText(_title,
            content::Loca::Get("window_guild_contest_title", "product", AnimalName(animal->ProductId())));
    SetText(_participants, std::to_string(animal->Participants()));
    // The rule for button, marker, grey look and background lies in this one function, so the row
    // only applies its result.
    const ParticipationRowLook look = ParticipationRowLookOf(*_contest, _active.get(), _permission);
    SetActive(_participateButton, look.showParticipate);
    SetActive(_participatingMarker, look.participating);
    // The material is set on each image in both cases, because a reused row may still be grey from
    // the contest it showed before.
    for (platform::Image* image : Owner().GetComponentsInChildren<platform::Image>(true)) {
        image->SetMaterial(look.grey ? _greyMaterial : std::string());
    }
    if (_background != nullptr) {
        _background->SetSprite(look.background);
    }
}

void GuildContestParticipationViewModel::Participate() {
    if (_contest == nullptr) {
        return;
    }
    // Joining isn't done here: the info popup explains the conditions first and makes the actual
    // request.
    ShowPopup(
        _bus, "GuildContestParticipationInfoNotification",
        std::make_shared<GuildContestParticipationInfoNotificationData>(_contest, _permission, _active));
}

// Waits for two independent answers, the guild's current contest and the contests open for
// joining. Flags record which has arrived, and the list is filled only when both are there, as
// each row's look depends on both.
void GuildContestParticipationWindow::Init() {
    GuildBaseWindow::Init();
    if (_listConfig != nullptr && !_provider) {
        _provider = std::make_unique<ContestProvider>(*_listConfig);
        _provider->UpdateDelegate = [this](GuildContestParticipationViewModel& row, const Row& contest,
                                           std::int32_t, std::int32_t index) {
            row.Owner().SetName("Contest" + std::to_string(index));
            row.Bind(contest, _permission, _active);
        };
        _provider->ResetDelegate = [](GuildContestParticipationViewModel& row, std::int32_t) {
            row.Bind(nullptr, false, nullptr);
        };
    }
    auto* guilds = _serviceLocator != nullptr ? _serviceLocator->GetService<IGuildManager>() : nullptr;
    // This is only the starting value taken from the member; a running contest withdraws it below.
    _permission = MayParticipate(guilds != nullptr ? guilds->UserMember() : nullptr);
    _open.clear();
    _active = nullptr;
    // Cleared on each Init, so that flags from an earlier opening can't let Fill run with only one
    // new answer.
    _currentReceived = false;
    _openReceived = false;
    SetActive(_waitingIndicator, true);
    SetActive(_emptyText != nullptr ? &_emptyText->Owner() : nullptr, false);
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(
            _bus->Subscribe<GuildContestReceivedMessage>([this](const GuildContestReceivedMessage& m) {
                // Only the first contest of the list counts as the active one. Having any takes
                // the permission away, so the rows and the info popup no longer offer to join
                // another.
                _active = m.Contests().empty() ? nullptr : m.Contests().front();
                if (_active != nullptr) {
                    _permission = false;
                }
                _currentReceived = true;
                Fill();
            }));
        AddSubscribtionForCleanup(_bus->Subscribe<GuildContestForParticipationReceivedMessage>(
            [this](const GuildContestForParticipationReceivedMessage& m) {
                _open = m.Contests();
                _openReceived = true;
                SetActive(_emptyText != nullptr ? &_emptyText->Owner() : nullptr, _open.empty());
                Fill();
            }));
    }
    // Both requests come after the subscriptions and the cleared flags, so an answer published
    // during the call is neither missed nor reset.
    if (GuildContestManager* contests = ContestsOf(_serviceLocator)) {
        contests->RefreshAllActiveContests();
        contests->RefreshCurrentContest(false);
    }
}

// Called by both message handlers, so the order of the answers doesn't matter: the first call
// returns here with the waiting indicator still on, and the second fills the list. Later messages
// refill it.
void GuildContestParticipationWindow::Fill() {
    if (!_currentReceived || !_openReceived) {
        return;
    }
    SetActive(_waitingIndicator, false);
    if (_provider && _listConfig != nullptr) {
        _provider->UpdateData(_open);
        _listConfig->UpdateDataProvider(*_provider);
    }
}

GuildContestParticipationInfoNotificationData::GuildContestParticipationInfoNotificationData(
    std::shared_ptr<IGuildContest> contest, bool participateEnabled,
    std::shared_ptr<IGuildContest> activeContest)
    : StandardNotificationData(kernel::NotificationConfig("GuildContestParticipationInfoNotification", {}),
                               content::Loca::Get("popup_guild_contest_participation_title"), "", true, "",
                               kernel::PopupPriority::PRIORITY_STANDARD, false),
      Contest(std::move(contest)), ParticipateEnabled(participateEnabled),
      ActiveContest(std::move(activeContest)) {}

void GuildContestParticipationInfoNotification::OnAwake() {
    BaseNotification::OnAwake();
    PublishOperation("Participate", [this](const ui::BinderParameters&) { Participate(); });
    PublishOperation("OnOkButtonClicked", [this](const ui::BinderParameters&) { OnOkButtonClicked(); });
    PublishOperation("ShowGlobalRanking", [this](const ui::BinderParameters&) { ShowGlobalRanking(); });
}

// Shows either the join button or the OK button, never both, depending on the permission that the
// row passed along.
void GuildContestParticipationInfoNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    _info = std::dynamic_pointer_cast<GuildContestParticipationInfoNotificationData>(GetData());
    if (_info == nullptr) {
        return;
    }
    if (const auto* animal = dynamic_cast<const AnimalContest*>(_info->Contest.get())) {
        SetText(_titel,
                content::Loca::Get("window_guild_contest_title", "product", AnimalName(animal->ProductId())));
        SetText(_infoText, content::Loca::Get(
                               ParticipationInfoText(_info->ParticipateEnabled, _info->ActiveContest.get())));
        // The label follows what OnOkButtonClicked does: with an active contest the button leads
        // to the contest window, and without one it just closes the popup.
        SetText(_okButtonText, content::Loca::Get(_info->ActiveContest != nullptr
                                                      ? "popup_guild_contest_participation_button_text"
                                                      : "alert_button_ok"));
    }
    SetActive(_participateButton, _info->ParticipateEnabled);
    SetActive(_okButton, !_info->ParticipateEnabled);
}

// Closes without waiting for the outcome of the request, and also when the contest or the manager
// is missing, so the popup never stays open after a click.
void GuildContestParticipationInfoNotification::Participate() {
    if (_info != nullptr && _info->Contest != nullptr) {
        if (GuildContestManager* contests = ContestsOf(_serviceLocator)) {
            contests->ParticipateInContest(_info->Contest->Id().ToString());
        }
    }
    Close();
}

void GuildContestParticipationInfoNotification::OnOkButtonClicked() {
    if (_info != nullptr && _info->ActiveContest != nullptr) {
        if (GuildContestManager* contests = ContestsOf(_serviceLocator)) {
            contests->ShowWindow();
        }
    }
    Close();
}

void GuildContestParticipationInfoNotification::ShowGlobalRanking() {
    // The ranking is requested before this popup closes, while the contest is still at hand.
    if (_info != nullptr) {
        ShowGlobalRankingPopup(_bus, _info->Contest, false);
    }
    Close();
}

// --- the reward popup ---------------------------------------------------------------------------------

void GuildContestRewardsNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto data = std::dynamic_pointer_cast<GuildContestRewardsNotificationData>(GetData());
    if (data == nullptr) {
        return;
    }
    const VOGuildContestReward& reward = data->Reward;
    GuildContestManager* contests = ContestsOf(_serviceLocator);
    if (_actionView != nullptr && reward.RewardAction && contests != nullptr &&
        contests->Actions() != nullptr) {
        // For display only: the redeem command has run the reward's own action.
        if (auto action = contests->Actions()->CreateAction(*reward.RewardAction)) {
            // The effect is switched off before the action is moved into the view; after the move
            // the local pointer is empty and can't be used any more.
            action->PlayEffect(false);
            _actionView->Action(std::move(action));
        }
    }
    const std::string rank = std::to_string(reward.Rank);
    SetText(_rankText, content::Loca::Get("guild_contest_rewards_notification_rank", "rank", rank));
    const VOGuildContestTemplate* contestTemplate =
        contests != nullptr ? contests->GetTemplate(reward.TemplateId.ToString()) : nullptr;
    // Points depend on the contest template and the rank. If the template is unknown or yields no
    // points for this rank, the whole row is hidden, so no misleading 0 appears.
    const auto points =
        contestTemplate != nullptr ? RewardPoints(*contestTemplate, reward.Rank) : std::nullopt;
    SetActive(_pointsRow, points.has_value());
    if (points) {
        SetText(_pointsText, std::to_string(*points));
    }
    const std::string product = AnimalName(reward.ProductId);
    SetText(_contestName,
            content::Loca::Get("guild_contest_rewards_notification_contest_name", "product", product));
    SetText(_flavourText, content::Loca::Get("guild_contest_rewards_notification_description",
                                             content::TokenDictionary{{"name", product}, {"rank", rank}}));
}

// Makes the views available to the component registry under string names. The names of the
// donation and participation popups are the same strings that the rows pass to ShowPopup and that
// their data objects put into NotificationConfig, so a rename has to change all of them together.
void RegisterGuildContestViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<GuildContestRewardsNotification>(registry, "GuildContestRewardsNotification");
    platform::RegisterComponent<GuildContestParticipationWindow>(registry,
                                                                 GuildContestParticipationWindow::WindowType);
    platform::RegisterComponent<GuildContestParticipationViewModel>(registry,
                                                                    "GuildContestParticipationViewModel");
    platform::RegisterComponent<GuildContestParticipationInfoNotification>(
        registry, "GuildContestParticipationInfoNotification");
    platform::RegisterComponent<GuildContestWindow>(registry, GuildContestWindow::WindowType);
    platform::RegisterComponent<GuildContestViewModel>(registry, "GuildContestViewModel");
    platform::RegisterComponent<GuildContestDonationNotification>(registry,
                                                                  "GuildContestDonationNotification");
    platform::RegisterComponent<GuildContestDonationViewModel>(registry, "GuildContestDonationViewModel");
}

} // namespace mirelon::social
