/*
 * Lists the employee slots picked by the remaining contract time of their teams, and offers to
 * extend or fire the expired ones. RefreshSlots is the hub: it runs from Init and again on each
 * EmployeesChangedMessage, rebuilds the list from the manager, fills the cards, prices a week for
 * all of them, and closes the window when nothing is left to show. The two published operations
 * don't use that list; they ask the manager again for the expired teams and hand them to a popup,
 * which does the extending or firing.
 */
#include "features/staff/ui/EmployeesExpiredWindow.h"

#include "features/staff/EmployeeManager.h"
#include "features/staff/StaffMessages.h"
#include "features/staff/ui/EmployeePopups.h"
#include "features/staff/ui/EmployeesWindow.h"
#include "features/staff/ui/StaffWindowRules.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/LocaText.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/widgets/Displays.h"

namespace mirelon::features {

namespace {

void Show(platform::SceneObject* object, bool show) {
    if (object != nullptr) {
        object->SetActive(show);
    }
}

} // namespace

void EmployeesExpiredWindow::RegisterServices() {
    BaseWindow::RegisterServices();
    _employeeManager = LocateEmployeeManager(_serviceLocator);
    _constants = _serviceLocator->GetService<kernel::IGameConstants>();
    _loca = _serviceLocator->GetService<kernel::ILoca>();
}

// The two operations are published by name, so the strings must match the ones the window's
// buttons are bound to.
void EmployeesExpiredWindow::OnAwake() {
    BaseWindow::OnAwake();
    if (_description != nullptr) {
        _description->SetText(server::LocaText(_loca, "employees_expired_window_description") + " " +
                              server::LocaText(_loca, "advisor_hint_employees_expired_window"));
    }
    PublishOperation("ExtendAllEmployees", [this](const ui::BinderParameters&) { ExtendAllEmployees(); });
    PublishOperation("FireEmployeesAndClose",
                     [this](const ui::BinderParameters&) { FireEmployeesAndClose(); });
}

void EmployeesExpiredWindow::Init() {
    BaseWindow::Init();
    // The provider is built once and kept when Init runs again. Its delegate reads
    // _employeeBuilding at the time a card is filled, so it picks up the building of the latest
    // refresh.
    if (_employeeList != nullptr && !_employeeSlotsContentProvider) {
        _employeeSlotsContentProvider = std::make_unique<SlotProvider>(*_employeeList);
        _employeeSlotsContentProvider->UpdateDelegate = [this](EmployeeSlotViewModel& card,
                                                               const park::VOEmployeeSlot& slot, std::int32_t,
                                                               std::int32_t) {
            // The building first: a card last filled in another park still holds that park's
            // building, gone since the switch, and setting the slot redraws the card at once.
            card.BuildingDataProvider(_employeeBuilding);
            card.EmployeeSlot(slot);
        };
        // An unused card gives up its slot, so it doesn't go on showing the team it last held.
        _employeeSlotsContentProvider->ResetDelegate = [](EmployeeSlotViewModel& card, std::int32_t) {
            card.EmployeeSlot(std::nullopt);
        };
    }
    RefreshSlots();
    // FireEmployeesAndClose switches this button off, so Init makes sure that the window starts
    // with it on.
    if (_closeButton != nullptr) {
        _closeButton->SetInteractable(true);
    }
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<EmployeesChangedMessage>(
            [this](const EmployeesChangedMessage&) { RefreshSlots(); }));
    }
}

void EmployeesExpiredWindow::CloseEmpty() {
    Show(_buttonContainer, false);
    Show(_swipeListPager, false);
    Close(CloseType::NeverAnimate, false);
}

// Without a manager or a building the list stays empty after the clear, and the window closes
// instead of showing old slots. The building is set first because the card delegate needs it once
// the swipe list updates.
void EmployeesExpiredWindow::RefreshSlots() {
    _employeeBuilding = _employeeManager != nullptr ? EmployeeBuildingProvider(*_employeeManager) : nullptr;
    _listed.clear();
    if (_employeeBuilding != nullptr) {
        EmployeeManager& manager = *_employeeManager;
        _listed = ExpiringEmployeeSlots(
            _employeeBuilding->Data().EmployeeSlots,
            [&manager](const park::VOEmployeeSlot& slot) -> std::optional<std::int64_t> {
                const park::VOEmployeeTeam* team = manager.GetEmployeeTeamForSlot(slot);
                // No value means that the slot has no team, which is different from 0 seconds, an
                // expired contract.
                if (team == nullptr) {
                    return std::nullopt;
                }
                return team->RemainingSeconds(manager.NowSeconds());
            });
    }
    // Past this return the list is not empty, which implies a manager, so the code below uses
    // _employeeManager without a check.
    if (_listed.empty()) {
        CloseEmpty();
        return;
    }
    if (_employeeSlotsContentProvider && _employeeList != nullptr) {
        _employeeSlotsContentProvider->UpdateData(_listed);
        _employeeList->UpdateDataProvider(*_employeeSlotsContentProvider);
    }
    std::int64_t perDay = 0;
    bool anyExpired = false;
    for (const park::VOEmployeeSlot& slot : _listed) {
        const park::VOEmployeeTeam* team = _employeeManager->GetEmployeeTeamForSlot(slot);
        const park::VOEmployeeTeamTemplate* templ =
            team != nullptr ? _employeeManager->FindTeamTemplate(team->EmployeesTeamId) : nullptr;
        // A slot whose team or template can't be found adds nothing to the sum, but still counts
        // in the list size given to the offer.
        if (templ != nullptr) {
            perDay += templ->Price.Price();
        }
        // Same limit as in ExpiredTeams, so the button is enabled only if that method has a team
        // to return.
        anyExpired =
            anyExpired || (team != nullptr && team->RemainingSeconds(_employeeManager->NowSeconds()) < 1);
    }
    // A missing constant means no discount.
    const float discount =
        _constants != nullptr && _constants->HasConstant(kernel::constkeys::EmployeeExtendAllDiscount7Days)
            ? _constants->GetNumber(kernel::constkeys::EmployeeExtendAllDiscount7Days)
            : 0.0f;
    const ExtendAllOffer offer = ExtendAllWeekOffer(perDay, discount, _listed.size());
    Show(_discountFlag, offer.Discounted);
    if (_priceExtendAll != nullptr) {
        _priceExtendAll->VoPrice(server::VOPrice(offer.Price, server::Currency::Premium));
    }
    // Only expired teams are extended: without one the popup would get empty lists.
    if (_extendAllButton != nullptr) {
        _extendAllButton->SetInteractable(anyExpired);
    }
    platform::EngineLog::Info("[Staff] expired-contracts window lists " + std::to_string(_listed.size()) +
                              " teams, a week for all costs " + std::to_string(offer.Price));
    // An offer of 0 closes the window just like an empty list, even though the cards are already
    // filled.
    if (offer.Price == 0) {
        CloseEmpty();
    }
}

// Less than one second left counts as expired: of teams with 5000, 1 and 0 seconds only the last
// is returned. The pointers belong to the manager.
std::vector<park::VOEmployeeTeam*> EmployeesExpiredWindow::ExpiredTeams() const {
    std::vector<park::VOEmployeeTeam*> teams;
    if (_employeeManager == nullptr) {
        return teams;
    }
    for (park::VOEmployeeTeam* team : _employeeManager->EmployeeTeams()) {
        if (team->RemainingSeconds(_employeeManager->NowSeconds()) < 1) {
            teams.push_back(team);
        }
    }
    return teams;
}

void EmployeesExpiredWindow::ExtendAllEmployees() {
    const std::vector<park::VOEmployeeTeam*> teams = ExpiredTeams();
    if (teams.empty() || _bus == nullptr) {
        return;
    }
    TeamTemplateList templates;
    std::vector<park::VOEmployeeSlot> slots;
    for (park::VOEmployeeTeam* team : teams) {
        const park::VOEmployeeSlot* slot = _employeeManager->GetSlotForEmployee(*team);
        // Skipping before either push keeps both lists the same length, with the template and slot
        // of one team at the same index.
        if (slot == nullptr) {
            continue;
        }
        templates.push_back(_employeeManager->FindTeamTemplate(team->EmployeesTeamId));
        slots.push_back(*slot);
    }
    ShowExtendContractPopup(*_bus, _sender, _loca, std::move(templates), std::move(slots),
                            "employees_expired_window_header", "popup_extend_all_contracts_description");
}

void EmployeesExpiredWindow::FireEmployeesAndClose() {
    if (_closeButton != nullptr) {
        _closeButton->SetInteractable(false);
    }
    std::vector<park::VOEmployeeTeam*> teams = ExpiredTeams();
    // With nothing to fire this acts as a plain click on close, and no popup is opened.
    if (teams.empty() || _bus == nullptr) {
        OnCloseClicked();
        return;
    }
    // The popup's callbacks can outlive this window, so they hold a scene reference and test it,
    // where a captured this could dangle.
    platform::SceneRef<EmployeesExpiredWindow> self = platform::RefTo(*this);
    // A yes runs the first callback, which closes this window before anyone is fired. The second
    // runs however the popup closes, so after a refusal the window stays open with its close
    // button working again.
    ShowFireEmployeePopup(
        *_bus, _sender, _loca, std::move(teams),
        [self] {
            if (EmployeesExpiredWindow* window = self.Get()) {
                window->Close(CloseType::NeverAnimate, false);
            }
        },
        [self](kernel::INotification&) {
            if (EmployeesExpiredWindow* window = self.Get();
                window != nullptr && window->_closeButton != nullptr) {
                window->_closeButton->SetInteractable(true);
            }
        });
}

} // namespace mirelon::features
