/*
 * Shows employee slots on swipe list cards of the type the staff window's slot tab uses as well.
 * The widget pointers are public and offered by name through Visit, while the services, the
 * content provider and the listed slots stay private. Other code reads the current list through
 * Listed().
 */
#pragma once

#include "park/records/EmployeeRecords.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/windows/BaseWindow.h"

#include <memory>
#include <optional>
#include <vector>

namespace mirelon::kernel {
class IGameConstants;
class ILoca;
} // namespace mirelon::kernel
namespace mirelon::platform {
class Button;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::park {
class BuildingDataProvider;
}
namespace mirelon::ui {
class PriceDisplay;
class SwipeListConfig;
} // namespace mirelon::ui

namespace mirelon::features {

class EmployeeManager;
class EmployeeSlotViewModel;

// Opened by a contract that ran out: every team with less than a day left, the price of a week
// for all of them, extend-all and fire-the-expired; it closes itself once nothing is left.
class EmployeesExpiredWindow : public ui::BaseWindow {
public:
    static constexpr const char* Type = "EmployeesExpiredWindow";
    using SlotProvider = ui::SwipeListContentProvider<EmployeeSlotViewModel, park::VOEmployeeSlot>;

    void RefreshSlots();
    void ExtendAllEmployees();
    void FireEmployeesAndClose();
    // Gives a reference to the window's own vector, so a caller that needs the list past the next
    // change must copy it.
    const std::vector<park::VOEmployeeSlot>& Listed() const { return _listed; }

    // Plain pointers that this class never deletes; each one is null until it is set from outside.
    platform::TextLabel* _description = nullptr;
    ui::SwipeListConfig* _employeeList = nullptr;
    ui::PriceDisplay* _priceExtendAll = nullptr;
    platform::SceneObject* _discountFlag = nullptr;
    platform::SceneObject* _buttonContainer = nullptr;
    platform::SceneObject* _swipeListPager = nullptr;
    platform::Button* _closeButton = nullptr;
    platform::Button* _extendAllButton = nullptr;

    // The base fields go first, then each pointer under its own name as key. A new widget field
    // needs an entry here to be seen by a visitor.
    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_description", _description);
        v("_employeeList", _employeeList);
        v("_priceExtendAll", _priceExtendAll);
        v("_discountFlag", _discountFlag);
        v("_buttonContainer", _buttonContainer);
        v("_swipeListPager", _swipeListPager);
        v("_closeButton", _closeButton);
        v("_extendAllButton", _extendAllButton);
    }

protected:
    void OnAwake() override;
    void Init() override;
    void RegisterServices() override;

private:
    // Yields pointers to the team records, not copies.
    std::vector<park::VOEmployeeTeam*> ExpiredTeams() const;
    void CloseEmpty();

    std::unique_ptr<SlotProvider> _employeeSlotsContentProvider;
    EmployeeManager* _employeeManager = nullptr;
    park::BuildingDataProvider* _employeeBuilding = nullptr;
    const kernel::IGameConstants* _constants = nullptr;
    const kernel::ILoca* _loca = nullptr;
    // Holds slot values, so an entry doesn't follow later changes to the building's slot.
    std::vector<park::VOEmployeeSlot> _listed;
};

} // namespace mirelon::features
