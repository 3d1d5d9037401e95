/*
 * Builds the data for the staff popups and runs the popups that hire teams, extend contracts, fire
 * teams and buy employee slots. The free Show functions publish a data object on the message bus;
 * the matching popup checks its type in MissingRequirement and copies what it needs in
 * ProcessData. Template lists travel from a popup through a team card to its contract buttons,
 * which work out the price that a click handler reads back. Handlers act on state stored by
 * ProcessData, so that must have run first, and they end in EmployeeManager calls, commands or
 * payment requests. The two popups that list teams to fire keep team ids and look the teams up
 * again when the player acts.
 */
#include "features/staff/ui/EmployeePopups.h"

#include "features/products/ProductManager.h"
#include "features/staff/ContractPricing.h"
#include "features/staff/EmployeeContractCommands.h"
#include "features/staff/EmployeeManager.h"
#include "features/staff/StaffMessages.h"
#include "features/staff/ui/EmployeesWindow.h"
#include "features/staff/ui/StaffWindowRules.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/StringUtils.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/employees/EmployeeDataProvider.h"
#include "park/employees/GrantEmployeeXPCommand.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LocaText.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/widgets/Displays.h"
#include "world/entities/GameEntity.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>

namespace mirelon::features {

namespace {

// Scene references may be unset in a template, so a null object is skipped here instead of being
// checked at each call.
void Show(platform::SceneObject* object, bool show) {
    if (object != nullptr) {
        object->SetActive(show);
    }
}

// Same null tolerance for a component: the scene object that owns it is switched, which hides the
// component together with everything else on that object.
template <class T> void ShowOwner(T* component, bool show) {
    if (component != nullptr) {
        component->Owner().SetActive(show);
    }
}

// The contract button a click was sent from: the payload object or one above it.
ContractButtonViewModel* ButtonOf(const ui::BinderParameters& parameters) {
    if (parameters.empty()) {
        return nullptr;
    }
    // The pointer form of any_cast gives null for a payload of another type instead of throwing.
    // The walk then starts at null, the loop body never runs and the click is ignored.
    const auto* object = std::any_cast<platform::SceneObject*>(&parameters.front());
    for (platform::SceneObject* at = object != nullptr ? *object : nullptr; at != nullptr;
         at = at->Parent()) {
        if (auto* button = at->GetComponent<ContractButtonViewModel>()) {
            return button;
        }
    }
    return nullptr;
}

// Gives null when the data is of another type. The ProcessData methods dereference the result
// unchecked, so they depend on MissingRequirement having turned such data away beforehand.
template <class Data> const Data* DataOf(const std::shared_ptr<kernel::INotificationData>& data) {
    return dynamic_cast<const Data*>(data.get());
}

} // namespace

// The result points into the given vector, so that vector must outlive the list and must not be
// resized meanwhile. Without an id every template is offered. With one, only the first employee of
// a template counts: for id "b", a team of {"b", "c"} is kept, while {"c", "b"} and a team without
// employees are left out.
TeamTemplateList HireTeamTemplates(const std::vector<park::VOEmployeeTeamTemplate>& templates,
                                   const std::optional<std::string>& employeeTemplateId) {
    TeamTemplateList list;
    for (const park::VOEmployeeTeamTemplate& templ : templates) {
        if (!employeeTemplateId ||
            (!templ.Employees.empty() && templ.Employees.front() == *employeeTemplateId)) {
            list.push_back(&templ);
        }
    }
    return list;
}

// Groups teams by template id in order of first appearance: teams of templates A, B, A give (A,
// 2), (B, 1). Teams whose template the manager doesn't know are skipped, so the counts can add up
// to less than the number of teams.
std::vector<std::pair<const park::VOEmployeeTeamTemplate*, std::int32_t>>
FiredTeamCards(const std::vector<park::VOEmployeeTeam*>& teams, const EmployeeManager& manager) {
    std::vector<std::pair<const park::VOEmployeeTeamTemplate*, std::int32_t>> cards;
    for (const park::VOEmployeeTeam* team : teams) {
        const park::VOEmployeeTeamTemplate* templ = manager.FindTeamTemplate(team->EmployeesTeamId);
        if (templ == nullptr) {
            continue;
        }
        auto found =
            std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return c.first->Id == templ->Id; });
        if (found == cards.end()) {
            cards.emplace_back(templ, 1);
        } else {
            ++found->second;
        }
    }
    return cards;
}

// Adds up the collected XP over the work logs of all employees in all teams: entries of 5 and 10
// for one employee and 20 for another give 35. Entries must not be null; an empty list gives 0.
std::int32_t CollectedTeamXp(const std::vector<park::VOEmployeeTeam*>& teams) {
    std::int32_t xp = 0;
    for (const park::VOEmployeeTeam* team : teams) {
        for (const park::VOEmployee& employee : team->Employees) {
            for (const park::VOEmployeeWork& work : employee.WorkLog) {
                xp += work.XPCollected;
            }
        }
    }
    return xp;
}

// Holds a wanted amount within 1 to maxAmount: with a maximum of 4, 9 becomes 4 and 0 becomes 1. A
// maximum below 1 returns 0 early, because std::clamp is undefined when its lower bound exceeds
// the upper one. The amount comes in as 64 bits so that a huge typed number is clamped before it
// is narrowed.
std::int32_t ClampUnlockAmount(std::int64_t typed, std::int32_t maxAmount) {
    if (maxAmount < 1) {
        return 0;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(typed, 1, maxAmount));
}

// The config carries no buttons, since the contract buttons inside the popup's team card do the
// confirming. Templates and slots are passed on unfiltered; null templates are dropped later, in
// the popup's ProcessData.
void ShowExtendContractPopup(kernel::IMessageBus& bus, kernel::SenderRef sender, const kernel::ILoca* loca,
                             TeamTemplateList templates, std::vector<park::VOEmployeeSlot> slots,
                             const std::string& titleKey, const std::string& textKey) {
    auto data = std::make_shared<ExtendEmployeeContractNotificationData>(
        kernel::NotificationConfig(StaffPopups::Extend, {}), server::LocaText(loca, titleKey),
        server::LocaText(loca, textKey), true, "", kernel::PopupPriority::PRIORITY_STANDARD, false);
    data->EmployeeTeamTemplates = std::move(templates);
    data->EmployeeSlots = std::move(slots);
    bus.Publish(kernel::ShowPopupMessage(sender, StaffPopups::Extend, std::move(data)));
}

// The text names the number of employees, not teams: two teams of three ask about 6. The teams
// must be non-null, and they are counted before the list is moved into the data. Both callbacks
// are optional.
void ShowFireEmployeePopup(kernel::IMessageBus& bus, kernel::SenderRef sender, const kernel::ILoca* loca,
                           std::vector<park::VOEmployeeTeam*> teams, std::function<void()> onConfirmed,
                           std::function<void(kernel::INotification&)> onClose) {
    std::size_t employees = 0;
    for (const park::VOEmployeeTeam* team : teams) {
        employees += team->Employees.size();
    }
    kernel::NotificationButton yes(server::LocaText(loca, "alert_button_yes"),
                                   [onConfirmed = std::move(onConfirmed)](kernel::INotification& popup) {
                                       // On another kind of popup the button does nothing at all.
                                       // On the fire popup the order is close, then the caller's
                                       // callback, then Confirm, so onConfirmed runs before this
                                       // popup has fired the teams.
                                       if (auto* fire = dynamic_cast<FireEmployeeNotification*>(&popup)) {
                                           popup.Close();
                                           if (onConfirmed) {
                                               onConfirmed();
                                           }
                                           fire->Confirm();
                                       }
                                   });
    auto data = std::make_shared<FireEmployeeNotificationData>(
        kernel::NotificationConfig(StaffPopups::Fire, {std::move(yes)}),
        server::LocaText(loca, "fire_employee_notification_title"),
        server::LocaText(loca, "fire_employee_notification_description", "amount", std::to_string(employees)),
        true, "", kernel::PopupPriority::PRIORITY_STANDARD, false);
    data->TeamsToFire = std::move(teams);
    data->OnClose = std::move(onClose);
    bus.Publish(kernel::ShowPopupMessage(sender, StaffPopups::Fire, std::move(data)));
}

// The price is that of a single slot; the popup multiplies it by the chosen amount. The building
// is passed as a plain pointer that the data doesn't own, and it may be null, in which case the
// popup finds no slots to sell.
void ShowUnlockSlotPopup(kernel::IMessageBus& bus, kernel::SenderRef sender, const kernel::ILoca* loca,
                         const park::VOEmployeeSlot& slot, park::BuildingDataProvider* building,
                         const server::VOPrice& price) {
    auto data = std::make_shared<UnlockEmployeeSlotNotificationData>(
        kernel::NotificationConfig(StaffPopups::Unlock, {}),
        server::LocaText(loca, "popup_unlock_employee_slot_title"),
        server::LocaText(loca, "popup_unlock_employee_slot_description"), true, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    data->EmployeeSlot = slot;
    data->BuildingDataProvider = building;
    data->Price = price;
    bus.Publish(kernel::ShowPopupMessage(sender, StaffPopups::Unlock, std::move(data)));
}

// --- contract button ---

void ContractButtonViewModel::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _constants = _serviceLocator->GetService<kernel::IGameConstants>();
    _loca = _serviceLocator->GetService<kernel::ILoca>();
}

// Stores the whole offer before refreshing, because the price depends on all three values
// together: the templates, the contract days with their voucher, and whether this is an extension.
void ContractButtonViewModel::SetData(TeamTemplateList teamTemplates, ContractData contract,
                                      bool extendContract) {
    _teamTemplates = std::move(teamTemplates);
    _contract = contract;
    _extend = extendContract;
    _hasData = true;
    Refresh();
}

void ContractButtonViewModel::Refresh() {
    // A button with nothing to offer hides and also drops its old price. The click handlers test
    // Price(), so a stale price left here could still be taken for a valid offer.
    if (!_hasData || _teamTemplates.empty()) {
        Owner().SetActive(false);
        _price.reset();
        return;
    }
    Owner().SetActive(true);
    // The discount depends on the number of teams, the days, whether it is an extension and
    // whether a voucher is present. Three templates for 30 days without a voucher give an offer of
    // 3 teams, 30 days, no voucher.
    const ContractOffer offer{static_cast<std::int32_t>(_teamTemplates.size()), _contract.HireDays, _extend,
                              _contract.Product.has_value()};
    try {
        // A constant that can't be found is reported as out_of_range. It is logged and counts as
        // no discount, so the button stays usable at the undiscounted price instead of the
        // exception leaving Refresh.
        _discountPercent = _constants != nullptr ? ContractDiscountPercent(offer, *_constants) : 0.0f;
    } catch (const std::out_of_range& missing) {
        platform::EngineLog::Warning(std::string("[Staff] contract discount: ") + missing.what());
        _discountPercent = 0.0f;
    }
    _price = ContractPrice(_teamTemplates, offer, _discountPercent);
    if (_priceDisplay != nullptr) {
        // The price can be absent, and the display then gets null instead of the address of an
        // empty optional's value.
        _priceDisplay->BasePrice(_price ? &*_price : nullptr);
    }
    // The percentage label is for partial discounts only. A discount of 25 that doesn't count as
    // free shows "-25%" on the standard button; a free contract hides the label and swaps in the
    // free button; 0 shows the standard button without a label.
    const bool labelled = _discountPercent > 0.0f && !IsFreeContract(_discountPercent);
    Show(_discountContainer, labelled);
    if (_discountText != nullptr && labelled) {
        std::ostringstream text;
        text << "-" << _discountPercent << "%";
        _discountText->SetText(text.str());
    }
    if (_buttonText != nullptr) {
        _buttonText->SetText(
            server::LocaText(_loca, "hire_button_text", "days", std::to_string(_contract.HireDays)));
    }
    Show(_freeEmployeeButton, IsFreeContract(_discountPercent));
    Show(_standardButton, !IsFreeContract(_discountPercent));
}

// --- team card ---

void EmployeeTeamTemplateViewModel::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _loca = _serviceLocator->GetService<kernel::ILoca>();
    // Vouchers need the concrete ProductManager. If the registered service is missing or of
    // another class, the cast gives null and the card offers paid contracts without vouchers.
    _productManager = dynamic_cast<ProductManager*>(_serviceLocator->GetService<server::IProductManager>());
}

// These three icons stand for a group of teams and never change their sprites, so they are set
// once here and Refresh merely shows or hides them.
void EmployeeTeamTemplateViewModel::Init() {
    if (_keeperEmployeeTeamIcon != nullptr) {
        _keeperEmployeeTeamIcon->SetSprite("char_zookeeper_three_big");
    }
    if (_gardnerEmployeeTeamIcon != nullptr) {
        _gardnerEmployeeTeamIcon->SetSprite("char_gardener_three_big");
    }
    if (_garbageEmployeeTeamIcon != nullptr) {
        _garbageEmployeeTeamIcon->SetSprite("char_garbageman_three_big");
    }
}

// Setting the list refreshes the card at once, and Refresh hands ExtendContract on to the buttons.
// Callers therefore have to set ExtendContract before calling this, or the buttons are priced for
// the wrong kind of contract.
void EmployeeTeamTemplateViewModel::TeamTemplates(TeamTemplateList templates) {
    _teamTemplates = std::move(templates);
    _hasTemplates = true;
    Refresh();
}

void EmployeeTeamTemplateViewModel::Refresh() {
    // An empty list hides the card. The hire list relies on this: its ResetDelegate passes an
    // empty list to clear a card that is no longer used.
    if (!_hasTemplates || _teamTemplates.empty()) {
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    // Two or more templates make a group card with the shared description and the three fixed
    // icons. A single template shows its own text, found under its id plus "_description", and its
    // own icon, with "_big" appended when the large one is wanted.
    const bool group = _teamTemplates.size() >= 2;
    if (_employeeTeamDescription != nullptr) {
        _employeeTeamDescription->SetText(
            group ? server::LocaText(_loca, "employee_team_all_description")
                  : server::LocaText(_loca, _teamTemplates.front()->Id + "_description"));
    }
    if (_employeeTeamIcon != nullptr) {
        _employeeTeamIcon->Owner().SetActive(!group);
        if (!group) {
            _employeeTeamIcon->SetSprite(_teamTemplates.front()->Icon + (_useBigIcon ? "_big" : ""));
        }
    }
    ShowOwner(_keeperEmployeeTeamIcon, group);
    ShowOwner(_gardnerEmployeeTeamIcon, group);
    ShowOwner(_garbageEmployeeTeamIcon, group);
    // Vouchers hire one team; a group card offers none.
    const std::vector<StaffVoucher> vouchers =
        !group && _productManager != nullptr ? TeamVouchers(*_productManager, _teamTemplates.front()->Id)
                                             : std::vector<StaffVoucher>();
    // The contract lengths are fixed per button. Each one gets the same templates and the voucher
    // matching its days, if there is one, so a team with just a 30-day voucher has paid offers on
    // the 7- and 90-day buttons.
    const std::pair<ContractButtonViewModel*, std::int32_t> buttons[] = {
        {_contractButton7d, 7}, {_contractButton30d, 30}, {_contractButton90d, 90}};
    for (const auto& [button, days] : buttons) {
        if (button != nullptr) {
            button->SetData(_teamTemplates, ContractData{days, VoucherForDays(vouchers, days)},
                            ExtendContract);
        }
    }
}

// --- fired-team card ---

void FireEmployeeTeamViewModel::SetData(const park::VOEmployeeTeamTemplate* templ, std::int32_t count) {
    _teamTemplate = templ;
    _count = count;
    // A null template is how the list clears a card: the card hides, and icon and count are left
    // untouched because nobody sees them.
    Owner().SetActive(templ != nullptr);
    if (templ == nullptr) {
        return;
    }
    if (Icon != nullptr) {
        Icon->SetSprite(templ->Icon);
    }
    if (Count != nullptr) {
        Count->SetText("x" + std::to_string(count));
    }
}

// --- hire popup ---

std::optional<std::string>
HireEmployeeNotification::MissingRequirement(const kernel::INotificationData& data) const {
    // The returned text is the reason why the popup can't be used with this data. Checking the
    // type here is what lets ProcessData use its cast without a null test. The other popups in the
    // file do the same with their own data types.
    if (dynamic_cast<const HireEmployeeNotificationData*>(&data) == nullptr) {
        return "its data is no hire request";
    }
    return BaseNotification::MissingRequirement(data);
}

void HireEmployeeNotification::RegisterServices() {
    BaseNotification::RegisterServices();
    _employeeManager = LocateEmployeeManager(_serviceLocator);
}

void HireEmployeeNotification::OnAwake() {
    BaseNotification::OnAwake();
    PublishOperation("OnHandleContractButtonClick", [this](const ui::BinderParameters& parameters) {
        if (ContractButtonViewModel* button = ButtonOf(parameters)) {
            OnHandleContractButtonClick(*button);
        }
    });
}

// Copies the slot and the optional template filter out of the data and rebuilds the offered teams
// from the manager's current templates. Without a manager or templates the list is empty and no
// cards are filled.
void HireEmployeeNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = DataOf<HireEmployeeNotificationData>(_data);
    _slot = data->EmployeeSlot;
    _hireEmployeeTemplateId = data->HireEmployeeTemplateId;
    _offered.clear();
    if (_employeeManager != nullptr && _employeeManager->TeamTemplates()) {
        _offered = HireTeamTemplates(*_employeeManager->TeamTemplates(), _hireEmployeeTemplateId);
    }
    if (EmployeeTeamsConfig == nullptr) {
        return;
    }
    // The provider is made once and reused when the popup gets new data. Its delegates capture
    // nothing, so they stay valid whatever happens to the popup's other members.
    if (!_employeeTeamsContentProvider) {
        _employeeTeamsContentProvider = std::make_unique<TeamProvider>(*EmployeeTeamsConfig);
        _employeeTeamsContentProvider->UpdateDelegate = [](EmployeeTeamTemplateViewModel& card,
                                                           const park::VOEmployeeTeamTemplate* const& templ,
                                                           std::int32_t, std::int32_t) {
            // Set before TeamTemplates, which refreshes the card and prices its buttons at once.
            // Each card gets a list of one template, so it is never a group card and can offer
            // vouchers.
            card.ExtendContract = false;
            card.TeamTemplates({templ});
        };
        _employeeTeamsContentProvider->ResetDelegate = [](EmployeeTeamTemplateViewModel& card, std::int32_t) {
            card.TeamTemplates({});
        };
    }
    _employeeTeamsContentProvider->UpdateData(_offered);
    EmployeeTeamsConfig->UpdateDataProvider(*_employeeTeamsContentProvider);
}

void HireEmployeeNotification::OnHandleContractButtonClick(ContractButtonViewModel& button) {
    const std::optional<StaffVoucher> voucher = button.Contract().Product;
    // A hire needs a team and some way to pay: a price or a voucher. A button with neither is
    // ignored and the popup stays open.
    if (button.EmployeeTeamTemplates().empty() || (!button.Price() && !voucher)) {
        return;
    }
    // Everything needed is copied to locals before Close, because closing may clear the button and
    // the popup's own state. The template is kept by id and looked up again afterwards; if the
    // manager no longer knows it, nothing is hired.
    const std::string templateId = button.EmployeeTeamTemplates().front()->Id;
    const std::optional<server::VOPrice> price = button.Price();
    const std::int32_t days = button.Contract().HireDays;
    const park::VOEmployeeSlot slot = _slot;
    EmployeeManager* manager = _employeeManager;
    Close();
    if (manager != nullptr) {
        if (const park::VOEmployeeTeamTemplate* known = manager->FindTeamTemplate(templateId)) {
            manager->HireEmployee(slot, known, price, days, voucher);
        }
    }
}

// --- extend popup ---

std::optional<std::string>
ExtendEmployeeContractNotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (dynamic_cast<const ExtendEmployeeContractNotificationData*>(&data) == nullptr) {
        return "its data is no extension";
    }
    return BaseNotification::MissingRequirement(data);
}

void ExtendEmployeeContractNotification::OnAwake() {
    BaseNotification::OnAwake();
    PublishOperation("OnHandleContractButtonClick", [this](const ui::BinderParameters& parameters) {
        if (ContractButtonViewModel* button = ButtonOf(parameters)) {
            OnHandleContractButtonClick(*button);
        }
    });
}

void ExtendEmployeeContractNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    _employeeManager = LocateEmployeeManager(_serviceLocator);
    const auto* data = DataOf<ExtendEmployeeContractNotificationData>(_data);
    _employeeSlots = data->EmployeeSlots;
    // A team without a known template adds nothing to the price.
    _employeeTeamTemplates.clear();
    // Null entries stand for teams with an unknown template. Dropping them means this list can be
    // shorter than the slots: 3 slots with 1 unknown template leave 2 priced templates.
    for (const park::VOEmployeeTeamTemplate* templ : data->EmployeeTeamTemplates) {
        if (templ != nullptr) {
            _employeeTeamTemplates.push_back(templ);
        }
    }
    if (_viewModel != nullptr) {
        // The flag comes first, since TeamTemplates refreshes the card and its buttons read the
        // flag to price an extension instead of a new hire.
        _viewModel->ExtendContract = true;
        _viewModel->TeamTemplates(_employeeTeamTemplates);
    }
}

void ExtendEmployeeContractNotification::OnHandleContractButtonClick(ContractButtonViewModel& button) {
    // Unlike hiring, an extension needs a price; a voucher by itself isn't enough to go on.
    if (!button.Price()) {
        return;
    }
    const server::VOPrice price = *button.Price();
    const std::int32_t days = button.Contract().HireDays;
    // The single path needs exactly one slot and one known template. With 2 slots of which 1 has a
    // known template, the button has one template, but the bulk path is still taken.
    const bool single = _employeeSlots.size() == 1 && button.EmployeeTeamTemplates().size() == 1;
    EmployeeManager* manager = _employeeManager;
    std::vector<park::VOEmployeeTeam*> teams;
    if (manager != nullptr) {
        // Teams are found by slot now, not taken from the popup's data, so a slot whose team has
        // left in the meantime is simply skipped. This happens before Close, while the slots are
        // sure to be intact.
        for (const park::VOEmployeeSlot& slot : _employeeSlots) {
            if (park::VOEmployeeTeam* team = manager->GetEmployeeTeamForSlot(slot)) {
                teams.push_back(team);
            }
        }
    }
    Close();
    if (manager == nullptr || teams.empty()) {
        return;
    }
    // In the bulk call the price covers the whole selection: it is the one the button worked out
    // over all its templates, not a price per team.
    if (single) {
        manager->ExtendEmployeeContract(*teams.front(), price, days);
    } else {
        manager->ExtendAllEmployeeContracts(teams, price, days);
    }
}

// --- fire popup ---

namespace {

// The fired-team cards of a list: one per template with its count; an unused card hides.
template <class Provider>
void ShowFiredTeamCards(
    ui::SwipeListConfig* list, std::unique_ptr<Provider>& provider,
    const std::vector<std::pair<const park::VOEmployeeTeamTemplate*, std::int32_t>>& cards) {
    if (list == nullptr) {
        return;
    }
    // Provider and reset delegate are made once per popup and kept across openings. A null
    // template in the reset hides the card.
    if (!provider) {
        provider = std::make_unique<Provider>(*list);
        provider->ResetDelegate = [](FireEmployeeTeamViewModel& card, std::int32_t) {
            card.SetData(nullptr, 0);
        };
    }
    // The cards are the popup's own member, which outlives its provider.
    provider->UpdateDelegate = [&cards](FireEmployeeTeamViewModel& card,
                                        const park::VOEmployeeTeamTemplate* const& templ, std::int32_t,
                                        std::int32_t index) {
        // The templates handed to the provider are built from the same cards in the same order, so
        // the item index finds the matching count. An index outside the cards, including a
        // negative one that becomes huge when converted, shows 0.
        const auto at = static_cast<std::size_t>(index);
        card.SetData(templ, at < cards.size() ? cards[at].second : 0);
    };
    std::vector<const park::VOEmployeeTeamTemplate*> templates;
    for (const auto& [templ, count] : cards) {
        templates.push_back(templ);
    }
    provider->UpdateData(templates);
    list->UpdateDataProvider(*provider);
}

} // namespace

std::optional<std::string>
FireEmployeeNotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (dynamic_cast<const FireEmployeeNotificationData*>(&data) == nullptr) {
        return "its data is no firing";
    }
    return BaseNotification::MissingRequirement(data);
}

void FireEmployeeNotification::RegisterServices() {
    BaseNotification::RegisterServices();
    _employeeManager = LocateEmployeeManager(_serviceLocator);
}

void FireEmployeeNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = DataOf<FireEmployeeNotificationData>(_data);
    // Kept by id: a team may leave while the popup is open.
    _employeesToFire.clear();
    for (const park::VOEmployeeTeam* team : data->TeamsToFire) {
        _employeesToFire.push_back(team->Id.ToString());
    }
    // The total is worked out once when the popup opens, for display only. Confirm adds up each
    // employee's XP afresh, so work logged in between is still taken into account. The XP display
    // hides when there is nothing to collect.
    _collectedXp = CollectedTeamXp(data->TeamsToFire);
    Show(_xpDisplay, _collectedXp > 0);
    if (_xpAmount != nullptr) {
        _xpAmount->SetText(kernel::StringUtils::FormatNumber(_collectedXp, "."));
    }
    _cards = _employeeManager != nullptr ? FiredTeamCards(data->TeamsToFire, *_employeeManager)
                                         : decltype(_cards){};
    ShowFiredTeamCards(_employeeList, _employeeProvider, _cards);
}

// Fires the teams remembered by ProcessData. It works on a copy of the ids, so changes to the
// member during the commands don't disturb the loop, and a team that has already gone is skipped.
void FireEmployeeNotification::Confirm() {
    EmployeeManager* manager = _employeeManager;
    if (manager == nullptr) {
        return;
    }
    const std::vector<std::string> ids = _employeesToFire;
    for (const std::string& id : ids) {
        park::VOEmployeeTeam* team = manager->FindTeam(id);
        if (team == nullptr) {
            continue;
        }
        for (const park::VOEmployee& employee : team->Employees) {
            std::int32_t xp = 0;
            for (const park::VOEmployeeWork& work : employee.WorkLog) {
                xp += work.XPCollected;
            }
            // The entity is looked up only for an employee with at least 1 XP collected. One with
            // log entries of 0 and 0, or without an entity or data provider, is passed over and
            // the team is still fired.
            world::GameEntity* entity =
                xp >= 1 ? manager->GetEmployeeEntity(employee.Id.ToString()) : nullptr;
            if (auto* provider =
                    entity != nullptr ? entity->GetModule<park::EmployeeDataProvider>() : nullptr) {
                std::make_shared<park::GrantEmployeeXPCommand>(*provider)->Execute();
            }
        }
        // The XP grants and this log entry come before the fire command, because they read the
        // team and its employees, which may be gone once it has run.
        platform::EngineLog::Info("[Staff] firing team " + id + " (" + team->EmployeesTeamId + ")");
        std::make_shared<FireEmployeeCommand>(*manager, *team)->Execute();
    }
}

// --- extend-or-fire popup ---

std::optional<std::string>
ExtendOrFireEmployeeNotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (dynamic_cast<const ExtendOrFireEmployeeNotificationData*>(&data) == nullptr) {
        return "its data names no teams";
    }
    return BaseNotification::MissingRequirement(data);
}

void ExtendOrFireEmployeeNotification::RegisterServices() {
    BaseNotification::RegisterServices();
    _employeeManager = LocateEmployeeManager(_serviceLocator);
}

void ExtendOrFireEmployeeNotification::OnAwake() {
    BaseNotification::OnAwake();
    PublishOperation("OnExtend", [this](const ui::BinderParameters&) { OnExtend(); });
    PublishOperation("OnFire", [this](const ui::BinderParameters&) { OnFire(); });
}

void ExtendOrFireEmployeeNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = DataOf<ExtendOrFireEmployeeNotificationData>(_data);
    // Ids are kept instead of the pointers in the data, for the same reason as in the fire popup:
    // a team can leave while the choice is on screen. The cards show the teams as they were when
    // the popup opened.
    _employeesToFire.clear();
    for (const park::VOEmployeeTeam* team : data->TeamsToFire) {
        _employeesToFire.push_back(team->Id.ToString());
    }
    _cards = _employeeManager != nullptr ? FiredTeamCards(data->TeamsToFire, *_employeeManager)
                                         : decltype(_cards){};
    ShowFiredTeamCards(_employeeList, _employeeProvider, _cards);
}

void ExtendOrFireEmployeeNotification::OnExtend() {
    Close();
}

// Turns the ids back into teams, leaving out those that no longer exist, and hands them to the
// fire popup for confirmation. Nothing is fired here. If no team is left, the popup just closes.
// The empty callback is fine, since the fire popup's own Confirm does the firing.
void ExtendOrFireEmployeeNotification::OnFire() {
    EmployeeManager* manager = _employeeManager;
    std::vector<park::VOEmployeeTeam*> teams;
    for (const std::string& id : _employeesToFire) {
        if (park::VOEmployeeTeam* team = manager != nullptr ? manager->FindTeam(id) : nullptr) {
            teams.push_back(team);
        }
    }
    Close();
    if (manager != nullptr && !teams.empty()) {
        ShowFireEmployeePopup(manager->Bus(), _sender, _serviceLocator->GetService<kernel::ILoca>(),
                              std::move(teams), {});
    }
}

// --- unlock popup ---

std::optional<std::string>
UnlockEmployeeSlotNotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (dynamic_cast<const UnlockEmployeeSlotNotificationData*>(&data) == nullptr) {
        return "its data is no slot purchase";
    }
    return BaseNotification::MissingRequirement(data);
}

void UnlockEmployeeSlotNotification::RegisterServices() {
    BaseNotification::RegisterServices();
    _paymentManager = _serviceLocator->GetService<server::IPaymentManager>();
    _employeeManager = LocateEmployeeManager(_serviceLocator);
    _userManager = _serviceLocator->GetService<server::IUserManager>();
    _balanceProvider = _serviceLocator->GetService<server::IBalanceProvider>();
}

void UnlockEmployeeSlotNotification::OnAwake() {
    BaseNotification::OnAwake();
    PublishOperation("IncreaseCount", [this](const ui::BinderParameters&) { IncreaseCount(); });
    PublishOperation("DecreaseCount", [this](const ui::BinderParameters&) { DecreaseCount(); });
    PublishOperation("Buy", [this](const ui::BinderParameters&) { Buy(); });
    if (_amountInputField != nullptr) {
        // The new text in the event is ignored, because OnChangedCount reads the field itself.
        _fieldListener =
            _amountInputField->OnValueChanged().AddListener([this](const std::string&) { OnChangedCount(); });
    }
}

void UnlockEmployeeSlotNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = DataOf<UnlockEmployeeSlotNotificationData>(_data);
    _basePrice = data->Price;
    if (BaseBuyPrice != nullptr) {
        BaseBuyPrice->VoPrice(_basePrice);
    }
    if (_displayedEmployeeSlot != nullptr) {
        _displayedEmployeeSlot->EmployeeSlot(data->EmployeeSlot);
        _displayedEmployeeSlot->BuildingDataProvider(data->BuildingDataProvider);
    }
    _amount = 1;
    _slotsToUnlock.clear();
    if (data->BuildingDataProvider != nullptr) {
        // Without a signed-in user the level counts as 0, so just the slots purchasable at level 0
        // are offered.
        const std::int32_t level = _userManager != nullptr && _userManager->User() != nullptr
                                       ? _userManager->User()->CurrentLevel()
                                       : 0;
        _slotsToUnlock =
            PurchasableEmployeeSlots(data->BuildingDataProvider->Data().EmployeeSlots,
                                     data->BuildingDataProvider->Template().EmployeeSlots, level);
    }
    // A price of 0 or less counts as nothing affordable and isn't passed to the balance provider,
    // so such an offer can't be bought.
    const std::int32_t affordable = _balanceProvider != nullptr && _basePrice.Price() > 0
                                        ? _balanceProvider->GetMaxPossibleBuyAmount(_basePrice)
                                        : 0;
    // The limit is the smaller of slots on sale and slots the player can pay for: 4 slots with
    // money for 2 give 2. It must be known before RefreshPrice, which sets the buttons by it.
    _maxAmount = std::min(static_cast<std::int32_t>(_slotsToUnlock.size()), affordable);
    RefreshPrice();
    // Cleared for each new set of data, so a popup that is shown again can buy again.
    _buyClicked = false;
}

void UnlockEmployeeSlotNotification::RefreshPrice() {
    if (_amountInputField != nullptr) {
        // Written without notifying, because a notification would call OnChangedCount, which calls
        // this method again.
        _amountInputField->SetTextWithoutNotify(std::to_string(_amount));
    }
    if (TotalBuyPrice != nullptr) {
        // Multiplied in 64 bits so that a large price times the amount doesn't overflow 32 bits:
        // 250 for 3 slots shows 750.
        TotalBuyPrice->VoPrice(
            server::VOPrice(_basePrice.Price() * static_cast<std::int64_t>(_amount), _basePrice.Currency()));
    }
    CheckAmountButtons();
}

void UnlockEmployeeSlotNotification::CheckAmountButtons() {
    if (_plusButton != nullptr) {
        // Both sides are compared as signed numbers, so a maximum of 0 disables the button as
        // intended. When nothing can be bought the amount still reads 1, and it is the buy button,
        // tied to the maximum, that blocks the purchase.
        _plusButton->SetInteractable(static_cast<std::int64_t>(_amount) < _maxAmount);
    }
    if (_minusButton != nullptr) {
        _minusButton->SetInteractable(_amount > 1);
    }
    if (_buyButton != nullptr) {
        _buyButton->SetInteractable(_maxAmount > 0);
    }
}

// At the limit the amount stays put: 3 of 3 tries 4 and gets 3 again. With a maximum of 0 the
// clamp gives 0, which is raised to 1 so that the field never shows 0.
void UnlockEmployeeSlotNotification::IncreaseCount() {
    _amount =
        static_cast<std::uint32_t>(std::max(1, ClampUnlockAmount(std::int64_t{_amount} + 1, _maxAmount)));
    RefreshPrice();
}

void UnlockEmployeeSlotNotification::DecreaseCount() {
    _amount = _amount > 1 ? _amount - 1 : 1;
    RefreshPrice();
}

void UnlockEmployeeSlotNotification::OnChangedCount() {
    // An empty field is left alone so that the player can delete the number and type a new one.
    // The previous amount stays in force until then.
    if (_amountInputField == nullptr || _amountInputField->Text().empty()) {
        return;
    }
    const std::string& text = _amountInputField->Text();
    std::int64_t typed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), typed);
    // The whole text must be a number that fits 64 bits. "12a" or an overlong number restores the
    // last good amount in the field.
    if (error != std::errc() || end != text.data() + text.size()) {
        RefreshPrice();
        return;
    }
    if (typed != static_cast<std::int64_t>(_amount)) {
        // Typed values are pulled into range: with a maximum of 5, "9" becomes 5 and "-2" becomes
        // 1. The refresh below also tidies text such as "007" to 7, even when the amount itself
        // hasn't changed.
        _amount = static_cast<std::uint32_t>(std::max(1, ClampUnlockAmount(typed, _maxAmount)));
    }
    RefreshPrice();
}

void UnlockEmployeeSlotNotification::Buy() {
    // A second click before the popup has gone must not send the purchases again.
    if (_buyClicked) {
        return;
    }
    _buyClicked = true;
    // Limits the amount once more, because it reads 1 even when the maximum is 0; then nothing is
    // requested and the popup just closes. The maximum is raised to 0 before the conversion, since
    // a negative one would become a huge unsigned number.
    const std::uint32_t amount =
        std::min<std::uint32_t>(_amount, static_cast<std::uint32_t>(std::max(0, _maxAmount)));
    std::uint32_t bought = 0;
    if (_employeeManager != nullptr && _paymentManager != nullptr) {
        for (std::uint32_t i = 0; i < amount && i < _slotsToUnlock.size(); ++i) {
            // One request per slot, each at the single-slot price, taken from the front of the
            // purchasable list. Three slots at 50 make three requests of 50, matching the total of
            // 150 on display.
            auto request =
                std::make_shared<BuyEmployeeSlotRequest>(*_employeeManager, _slotsToUnlock[i], _basePrice);
            _paymentManager->ExecuteRequest(*request);
            ++bought;
        }
    }
    // Listeners get one message after the loop, not one per slot, and none when no request was
    // made.
    if (bought > 0 && _bus != nullptr) {
        _bus->Publish(EmployeesChangedMessage(_sender));
    }
    Close();
}

} // namespace mirelon::features
