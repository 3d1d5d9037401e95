/*
 * Draws the staff window: a tab of slot cards, a tab with a card per employee template, and the
 * toggles that switch between them. EmployeeSlotsView has the building's slots put in order and
 * hands them to a swipe list, whose delegates fill the cards; EmployeesInfoView feeds its list
 * from the manager's templates. A click on a card leads to a popup or to a call on the manager,
 * and bus messages make the views rebuild their lists. Services are fetched in RegisterServices,
 * which has to run before Init, since Init already reads the manager.
 */
#include "features/staff/ui/EmployeesWindow.h"

#include "features/staff/EmployeeManager.h"
#include "features/staff/StaffMessages.h"
#include "features/staff/ui/EmployeePopups.h"
#include "features/staff/ui/StaffWindowRules.h"
#include "input/hints/AdvisorHintMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/offline/ParkVisitorSeams.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LocaText.h"
#include "ui/lists/ListConfig.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/widgets/Displays.h"
#include "ui/widgets/ProgressBar.h"
#include "world/entities/GameEntity.h"

#include <algorithm>
#include <cmath>

namespace mirelon::features {

namespace {

void Show(platform::SceneObject* object, bool show) {
    if (object != nullptr) {
        object->SetActive(show);
    }
}

template <class T> void ShowOwner(T* component, bool show) {
    if (component != nullptr) {
        component->Owner().SetActive(show);
    }
}

// Binds the manager into the callback that the ordering rules expect. The manager is captured by
// reference, so the callback must not outlive it. The time is read anew for each slot, and a
// missing team or contract time gives nullopt, which OrderEmployeeSlots places ahead of the other
// occupied slots.
SlotRemainingSeconds RemainingOf(EmployeeManager& manager) {
    return [&manager](const park::VOEmployeeSlot& slot) -> std::optional<std::int64_t> {
        const park::VOEmployeeTeam* team = manager.GetEmployeeTeamForSlot(slot);
        if (team == nullptr || !team->ContractTime) {
            return std::nullopt;
        }
        return team->RemainingSeconds(manager.NowSeconds());
    };
}

} // namespace

// A null result covers both a park without the building and a building without the module.
park::BuildingDataProvider* EmployeeBuildingProvider(EmployeeManager& manager) {
    world::GameEntity* building = manager.EmployeeBuildingEntity();
    return building != nullptr ? building->GetModule<park::BuildingDataProvider>() : nullptr;
}

// The service is registered under its interface, while the views need the concrete class. The cast
// also gives null when nothing is registered or another implementation is, so callers have to
// check.
EmployeeManager* LocateEmployeeManager(kernel::IServiceLocator* locator) {
    return locator != nullptr
               ? dynamic_cast<EmployeeManager*>(locator->GetService<server::IEmployeeManager>())
               : nullptr;
}

// --- slot card ---

void EmployeeSlotViewModel::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _employeeManager = LocateEmployeeManager(_serviceLocator);
    _userManager = _serviceLocator->GetService<server::IUserManager>();
    _constants = _serviceLocator->GetService<kernel::IGameConstants>();
    _loca = _serviceLocator->GetService<kernel::ILoca>();
}

void EmployeeSlotViewModel::OnAwake() {
    PublishOperation("OnClick", [this](const ui::BinderParameters&) { OnClick(); });
    PublishOperation("OnFire", [this](const ui::BinderParameters&) { OnFire(); });
}

// Stores the card's own copy of the slot; nullopt empties the card, and Refresh then hides it.
void EmployeeSlotViewModel::EmployeeSlot(std::optional<park::VOEmployeeSlot> slot) {
    _slot = std::move(slot);
    Refresh();
}

void EmployeeSlotViewModel::BuildingDataProvider(park::BuildingDataProvider* building) {
    _building = building;
    Refresh();
}

// Looked up on each call instead of being cached, so a team that has since been fired is not
// reached through an old pointer. A non-null result also proves that both _slot and
// _employeeManager are set, which the callers rely on.
park::VOEmployeeTeam* EmployeeSlotViewModel::HiredTeam() const {
    return _slot && _employeeManager != nullptr ? _employeeManager->GetEmployeeTeamForSlot(*_slot) : nullptr;
}

// Draws the card from scratch for one of three cases. Cards are reused for other slots, so each
// branch sets all three state objects and the icon, including those it hides.
void EmployeeSlotViewModel::Refresh() {
    // Both the slot and the building are needed, and the two setters each call Refresh, so a new
    // card stays hidden until the second one has run.
    if (!_slot || _building == nullptr) {
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    ShowOwner(_textLabel, true);
    const park::VOEmployeeSlotTemplate* templ = FindSlotTemplate(_building->Template().EmployeeSlots, *_slot);
    park::VOEmployeeTeam* team = HiredTeam();
    if (!_slot->Unlocked) {
        Show(_occupiedState, false);
        ShowOwner(_employeeTeamIcon, false);
        Show(_freeState, false);
        // Without a user the level counts as 0. At level 12 a slot with MinLevel 15 shows none of
        // the three states, while one with MinLevel 10 shows the locked state.
        const std::int32_t level = _userManager != nullptr && _userManager->User() != nullptr
                                       ? _userManager->User()->CurrentLevel()
                                       : 0;
        // A slot without template is treated as reachable.
        Show(_lockedState, templ == nullptr || level >= templ->MinLevel);
        ShowOwner(_textLabel, false);
        if (_priceDisplay != nullptr) {
            // The same lookup and truncation to whole units as in OnUnlockSlot, so the card and
            // the popup show the same price; keep the two in step.
            const float cost =
                _constants != nullptr && _constants->HasConstant(kernel::constkeys::EmployeeSlotBaseCost)
                    ? _constants->GetNumber(kernel::constkeys::EmployeeSlotBaseCost)
                    : 0.0f;
            _priceDisplay->VoPrice(
                server::VOPrice(static_cast<std::int64_t>(cost), server::Currency::Premium));
        }
    } else if (team != nullptr) {
        Show(_occupiedState, true);
        ShowOwner(_employeeTeamIcon, true);
        Show(_freeState, false);
        Show(_lockedState, false);
        if (_employeeTeamIcon != nullptr) {
            // The icon belongs to the team's template, not to the hired team; an unknown template
            // clears the sprite.
            const park::VOEmployeeTeamTemplate* teamTemplate =
                _employeeManager->FindTeamTemplate(team->EmployeesTeamId);
            _employeeTeamIcon->SetSprite(teamTemplate != nullptr ? teamTemplate->Icon : "");
        }
        DrawContractLabel();
    } else {
        Show(_freeState, true);
        Show(_occupiedState, false);
        ShowOwner(_employeeTeamIcon, false);
        Show(_lockedState, false);
        // Counts over all slots of the building, because OrderEmployeeSlots lets just one open
        // slot into the list. With three free slots there is one free card, and its label says 3.
        const auto free = std::count_if(
            _building->Data().EmployeeSlots.begin(), _building->Data().EmployeeSlots.end(),
            [](const park::VOEmployeeSlot& s) { return SlotStateOf(s) == EmployeeSlotState::Free; });
        if (_textLabel != nullptr) {
            _textLabel->SetText(
                "(" + server::LocaText(_loca, "employee_slot_free", "amount", std::to_string(free)) + ")");
        }
    }
    // The flag keeps a repeated Refresh from starting the one-second timer again, and makes sure
    // it is stopped once when the team is gone. It has to change together with StartTimer and
    // StopTimer.
    if (team != nullptr && !_ticking) {
        _ticking = true;
        StartTimer(1.0f);
    } else if (team == nullptr && _ticking) {
        _ticking = false;
        StopTimer();
    }
}

void EmployeeSlotViewModel::OnTimerTick() {
    // The team can vanish between two refreshes, or the slot can be cleared, which returns early
    // from Refresh with the timer still on. The tick then ends the timer itself.
    if (HiredTeam() == nullptr) {
        _ticking = false;
        StopTimer();
        return;
    }
    DrawContractLabel();
}

// Runs on each Refresh of an occupied card and on each tick. With 90000 seconds left the time is
// in the default colour, with 3600 it is red, and at 0 the expired text replaces it, also in red.
void EmployeeSlotViewModel::DrawContractLabel() {
    const park::VOEmployeeTeam* team = HiredTeam();
    if (team == nullptr || _textLabel == nullptr) {
        return;
    }
    const std::int64_t left = team->RemainingSeconds(_employeeManager->NowSeconds());
    const ContractLabelTone tone = ContractToneFor(left);
    if (tone == ContractLabelTone::Expired) {
        _textLabel->SetText(server::LocaText(_loca, "employee_expired"));
    } else {
        using Unit = kernel::DateUtils::TimeUnitVisibility;
        _textLabel->SetText(kernel::DateUtils::TimeSpanString(static_cast<double>(left), Unit::Auto,
                                                              Unit::Auto, Unit::Auto, Unit::Auto, -10));
    }
    const bool red = tone != ContractLabelTone::Default;
    // Colour and font material are both set each time, since a contract that was extended has to
    // turn the label back from red.
    _textLabel->SetColor(red ? RedColour : DefaultColour);
    _textLabel->SetFontMaterial(red ? _fontMaterialRed : _fontMaterialDefault);
}

// An unlocked slot with a team extends, an unlocked one without a team hires, and a locked one
// without a team offers the unlock. A locked slot that carries a team id does nothing, nor does
// one whose team the manager can't find.
void EmployeeSlotViewModel::OnClick() {
    if (!_slot) {
        return;
    }
    const bool hasTeam = !_slot->EmployeeTeamId.empty();
    if (_slot->Unlocked && hasTeam) {
        if (HiredTeam() != nullptr) {
            OnExtendContract();
        }
    } else if (_slot->Unlocked) {
        OnHire();
    } else if (!hasTeam) {
        OnUnlockSlot();
    }
}

void EmployeeSlotViewModel::OnHire() {
    if (_employeeManager != nullptr && _slot) {
        // Points into the card's own copy of the slot, which the next EmployeeSlot call replaces,
        // so the pointer is good only until the card is refilled.
        _employeeManager->ShowHireEmployeeNotification(&*_slot, std::nullopt);
    }
}

void EmployeeSlotViewModel::OnExtendContract() {
    park::VOEmployeeTeam* team = HiredTeam();
    if (team == nullptr || _bus == nullptr) {
        return;
    }
    // Prefers the manager's current slot for the team over the card's copy, which may be older.
    // Falling back to *_slot is valid because HiredTeam found a team through it.
    const park::VOEmployeeSlot* slot = _employeeManager->GetSlotForEmployee(*team);
    ShowExtendContractPopup(*_bus, _sender, _loca,
                            {_employeeManager->FindTeamTemplate(team->EmployeesTeamId)},
                            {slot != nullptr ? *slot : *_slot}, "popup_extend_contract_title",
                            "popup_extend_contract_description");
}

void EmployeeSlotViewModel::OnUnlockSlot() {
    if (_slot && _bus != nullptr) {
        const float cost =
            _constants != nullptr && _constants->HasConstant(kernel::constkeys::EmployeeSlotBaseCost)
                ? _constants->GetNumber(kernel::constkeys::EmployeeSlotBaseCost)
                : 0.0f;
        ShowUnlockSlotPopup(*_bus, _sender, _loca, *_slot, _building,
                            server::VOPrice(static_cast<std::int64_t>(cost), server::Currency::Premium));
    }
}

void EmployeeSlotViewModel::OnFire() {
    // The team is looked up at the click, so a card whose team has just gone opens no popup.
    if (park::VOEmployeeTeam* team = HiredTeam(); team != nullptr && _bus != nullptr) {
        ShowFireEmployeePopup(*_bus, _sender, _loca, {team}, nullptr);
    }
}

// --- slot tab ---

void EmployeeSlotsView::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _employeeManager = LocateEmployeeManager(_serviceLocator);
}

// The order matters: RefreshSlots needs the building, and Hand needs both the sorted slots and a
// provider with its delegates set. The building is fetched only here, so a change of building
// shows after another Init, not after EmployeesChangedMessage.
void EmployeeSlotsView::Init() {
    _employeeBuildingDataProvider =
        _employeeManager != nullptr ? EmployeeBuildingProvider(*_employeeManager) : nullptr;
    RefreshSlots();
    // Created once; a later Init keeps the provider and its delegates and just hands it new data.
    if (EmployeeSlotsConfig != nullptr && !_employeeSlotsContentProvider) {
        _employeeSlotsContentProvider = std::make_unique<SlotProvider>(*EmployeeSlotsConfig);
        _employeeSlotsContentProvider->UpdateDelegate = [this](EmployeeSlotViewModel& card,
                                                               const park::VOEmployeeSlot& slot, std::int32_t,
                                                               std::int32_t) {
            // The building first: a card filled in another park still holds a building gone since.
            card.BuildingDataProvider(_employeeBuildingDataProvider);
            card.EmployeeSlot(slot);
        };
        // Without a slot the card's Refresh hides it, so a released card doesn't keep showing its
        // old team.
        _employeeSlotsContentProvider->ResetDelegate = [](EmployeeSlotViewModel& card, std::int32_t) {
            card.EmployeeSlot(std::nullopt);
        };
    }
    Hand();
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(
            _bus->Subscribe<EmployeesChangedMessage>([this](const EmployeesChangedMessage&) {
                RefreshSlots();
                Hand();
            }));
    }
}

// The provider gets the new slots first, so the list config finds them when it is given the
// provider. Call it after each RefreshSlots, which alone changes nothing on screen.
void EmployeeSlotsView::Hand() {
    if (_employeeSlotsContentProvider && EmployeeSlotsConfig != nullptr) {
        _employeeSlotsContentProvider->UpdateData(_slots);
        EmployeeSlotsConfig->UpdateDataProvider(*_employeeSlotsContentProvider);
    }
}

void EmployeeSlotsView::LateInit() {
    if (_bus == nullptr) {
        return;
    }
    const auto* loca = _serviceLocator->GetService<kernel::ILoca>();
    // EmployeesInfoView::Init publishes the hide message, so the hint of the slot tab goes when
    // the info tab comes up.
    input::AdvisorHintConfig config("advisor_hint_employees_window",
                                    server::LocaText(loca, "advisor_hint_employees_window"),
                                    input::AdvisorHintPriority::Normal, 0.0f, false, true, 5, false);
    _bus->Publish(input::ShowAdvisorHintMessage(_sender, config));
}

void EmployeeSlotsView::RefreshSlots() {
    // Cleared before the checks, so a missing building leaves an empty list and not the slots of
    // an earlier one.
    _slots.clear();
    if (_employeeManager == nullptr || _employeeBuildingDataProvider == nullptr) {
        return;
    }
    _slots = OrderEmployeeSlots(_employeeBuildingDataProvider->Data().EmployeeSlots,
                                _employeeBuildingDataProvider->Template().EmployeeSlots,
                                RemainingOf(*_employeeManager));
}

// --- info card ---

void EmployeeInfoViewModel::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _loca = _serviceLocator->GetService<kernel::ILoca>();
    _visitors = _serviceLocator->GetService<park::IParkVisitors>();
}

void EmployeeInfoViewModel::OnAwake() {
    PublishOperation("OnHireClicked", [this](const ui::BinderParameters&) { OnHireClicked(); });
    PublishOperation("OnInfoClicked", [this](const ui::BinderParameters&) { OnInfoClicked(); });
}

// Both pointers are kept, not copied, and used again by later clicks, so template and manager must
// outlive their use by the card. Null for either hides the card.
void EmployeeInfoViewModel::SetData(const park::VOEmployeeTemplate* templ, EmployeeManager* manager) {
    _employeeTemplate = templ;
    _employeeManager = manager;
    Refresh();
}

void EmployeeInfoViewModel::Refresh() {
    if (_employeeTemplate == nullptr || _employeeManager == nullptr) {
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    // Counts single employees by template id, whichever team they belong to. The need below goes
    // by employee type instead.
    _count = 0;
    for (const park::VOEmployee* employee : _employeeManager->GetEmployees()) {
        if (employee->TemplateId() == _employeeTemplate->Id) {
            ++_count;
        }
    }
    switch (_employeeTemplate->employee_type) {
    case server::EmployeeType::Gardener:
        _need = _employeeManager->CalcRequiredGardenersCount();
        break;
    case server::EmployeeType::Zookeeper:
        _need = _employeeManager->CalcRequiredZookeepersCount();
        break;
    case server::EmployeeType::Garbageman: {
        std::int32_t bins = 0;
        std::int32_t waste = 0;
        // Fills two separate needs by reference, and the larger one decides: 2 for bins and 3 for
        // waste make a need of 3. Without the visitor service the visitor count goes in as 0.
        _employeeManager->CalcRequiredGarbagemenCount(
            bins, waste, _visitors != nullptr ? _visitors->CurrentMaxVisitorCount() : 0);
        _need = std::max(bins, waste);
        break;
    }
    default:
        // A type without a rule needs nobody, so OnInfoClicked always shows its info texts and
        // never the alert.
        _need = 0;
    }
    if (_progressBar != nullptr) {
        _progressBar->MaxAmount(static_cast<float>(_need));
        _progressBar->CurrentAmount(static_cast<float>(_count));
    }
    // Reset first, because a reused card would otherwise keep the former employee's team. The
    // first team made up of just this employee lends the card its name and icon: a team of A alone
    // fits A, a team of A and B doesn't. The pointer is kept for OnInfoClicked.
    _teamTemplate = nullptr;
    if (const auto& teams = _employeeManager->TeamTemplates()) {
        for (const park::VOEmployeeTeamTemplate& team : *teams) {
            if (team.Employees.size() == 1 && team.Employees[0] == _employeeTemplate->Id) {
                _teamTemplate = &team;
                break;
            }
        }
    }
    if (_titleText != nullptr) {
        _titleText->SetText(_teamTemplate != nullptr
                                ? server::LocaText(_loca, _teamTemplate->Id + "_name")
                                : server::LocaText(_loca, _employeeTemplate->Id + "_name"));
    }
    if (_icon != nullptr) {
        _icon->SetSprite(_teamTemplate != nullptr ? _teamTemplate->Icon : "");
    }
}

void EmployeeInfoViewModel::OnHireClicked() {
    if (_employeeManager != nullptr && _employeeTemplate != nullptr) {
        // The reverse of the slot card's OnHire: no slot is given, but the employee template is.
        _employeeManager->ShowHireEmployeeNotification(nullptr, _employeeTemplate->Id);
    }
}

void EmployeeInfoViewModel::OnInfoClicked() {
    if (_employeeTemplate == nullptr || _bus == nullptr) {
        return;
    }
    const std::string& id = _employeeTemplate->Id;
    std::string title;
    std::string text;
    // Uses the figures of the last Refresh, so the popup agrees with the progress bar. With 2 of 5
    // employees the alert names a shortfall of 3; with 5 of 5 the info texts appear.
    if (_count >= _need) {
        title = server::LocaText(_loca, "employee_info_title_" + id);
        text = server::LocaText(_loca, "employee_info_text_" + id);
    } else {
        title = server::LocaText(_loca, "employee_alert_title_" + id);
        text = server::LocaText(_loca, "employee_alert_text_" + id, "amount", std::to_string(_need - _count));
    }
    kernel::NotificationButton ok(server::LocaText(_loca, "alert_button_ok"),
                                  [](kernel::INotification& popup) { popup.Close(); });
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("BigImageStandardNotification", {std::move(ok)}), title, text, true,
        _teamTemplate != nullptr ? _teamTemplate->Icon : "", kernel::PopupPriority::PRIORITY_STANDARD, false);
    _bus->Publish(kernel::ShowPopupMessage(_sender, "BigImageStandardNotification", std::move(data)));
}

// --- info tab ---

void EmployeesInfoView::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _employeeManager = LocateEmployeeManager(_serviceLocator);
}

void EmployeesInfoView::Init() {
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<EmployeeHiredMessage>(
            [this](const EmployeeHiredMessage&) { RefreshEmployeeInfos(); }));
    }
    RefreshEmployeeInfos();
    if (_bus != nullptr) {
        _bus->Publish(input::HideAdvisorHintMessage(_sender, std::nullopt, false));
    }
}

// Also runs on each EmployeeHiredMessage. The provider is built on the first call that has a list
// config and a manager, and later calls only pass it the templates again, which makes the cards
// recount.
void EmployeesInfoView::RefreshEmployeeInfos() {
    if (EmployeesInfoListConfig == nullptr || _employeeManager == nullptr) {
        return;
    }
    if (!_employeesInfoListProvider) {
        _employeesInfoListProvider = std::make_unique<InfoProvider>(*EmployeesInfoListConfig);
        _employeesInfoListProvider->UpdateDelegate = [this](EmployeeInfoViewModel& card,
                                                            const park::VOEmployeeTemplate* const& templ) {
            card.SetData(templ, _employeeManager);
        };
    }
    _employeesInfoListProvider->UpdateData(_employeeManager->GetEmployeeTemplates());
}

// --- window ---

void EmployeesWindow::OnAwake() {
    BaseWindow::OnAwake();
    RegisterMethod("OnToggleTabs", [this](const platform::MethodArgument&) { OnToggleTabs(); });
    PublishOperation("OnToggleTabs", [this](const ui::BinderParameters&) { OnToggleTabs(); });
    // The listeners ignore the value they receive, since OnToggleTabs reads both toggles itself.
    // Being called twice for one switch, or through the named operation as well, gives the same
    // result.
    for (platform::Toggle* toggle : {_toggleInfo, _toggleEmployeeSlots}) {
        if (toggle != nullptr) {
            toggle->OnValueChanged().AddListener([this](bool) { OnToggleTabs(); });
        }
    }
}

void EmployeesWindow::Init() {
    BaseWindow::Init();
    ShowSlotTab();
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(
            _bus->Subscribe<RefreshEmployeesWindowMessage>([this](const RefreshEmployeesWindowMessage&) {
                // Hidden and shown again, so the slot tab initialises afresh.
                Show(_containerEmployeeSlots, false);
                ShowSlotTab();
            }));
    }
}

// Sets the toggles without notifying. Otherwise the listener could run OnToggleTabs after the
// first change, while _toggleInfo is still on, and show the info container too.
void EmployeesWindow::ShowSlotTab() {
    Show(_containerEmployeeSlots, true);
    if (_toggleEmployeeSlots != nullptr) {
        _toggleEmployeeSlots->SetIsOnWithoutNotify(true);
    }
    if (_toggleInfo != nullptr) {
        _toggleInfo->SetIsOnWithoutNotify(false);
    }
    Show(_containerInfo, false);
}

// Each container follows its own toggle; where a toggle is missing, its container stays as it is.
void EmployeesWindow::OnToggleTabs() {
    if (_toggleEmployeeSlots != nullptr) {
        Show(_containerEmployeeSlots, _toggleEmployeeSlots->IsOn());
    }
    if (_toggleInfo != nullptr) {
        Show(_containerInfo, _toggleInfo->IsOn());
    }
}

void EmployeesWindow::OnCloseClicked() {
    PlayCloseSound();
    Close(CloseType::AlwaysAnimate, false);
}

} // namespace mirelon::features
