#pragma once

#include "kernel/messages/MessageSender.h"
#include "park/records/EmployeeRecords.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/lists/ListBinders.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/windows/BaseWindow.h"

#include <memory>
#include <optional>
#include <string>

namespace mirelon::kernel {
class IGameConstants;
class ILoca;
} // namespace mirelon::kernel
namespace mirelon::platform {
class Image;
class SceneObject;
class TextLabel;
class Toggle;
} // namespace mirelon::platform
namespace mirelon::park {
class BuildingDataProvider;
class IParkVisitors;
class VOEmployeeTemplate;
class VOEmployeeTeamTemplate;
} // namespace mirelon::park
namespace mirelon::server {
class IUserManager;
}
namespace mirelon::ui {
class ListConfig;
class PriceDisplay;
class ProgressBar;
class SwipeListConfig;
} // namespace mirelon::ui

namespace mirelon::features {

class EmployeeManager;

// The building's provider of the manager's employee building, or null.
park::BuildingDataProvider* EmployeeBuildingProvider(EmployeeManager& manager);
// The staff manager from the locator, or null.
EmployeeManager* LocateEmployeeManager(kernel::IServiceLocator* locator);

// One employee slot: locked (its price, the buy popup), free (how many are free, the hire popup)
// or occupied (the team's icon and time left, the extend and fire popups).
class EmployeeSlotViewModel : public ui::ViewModelBehavior {
public:
    static constexpr platform::Color RedColour{1.0f, 0.15f, 0.28f, 1.0f};
    static constexpr platform::Color DefaultColour{0.27f, 0.19f, 0.15f, 1.0f};

    void EmployeeSlot(std::optional<park::VOEmployeeSlot> slot);
    const std::optional<park::VOEmployeeSlot>& EmployeeSlot() const { return _slot; }
    void BuildingDataProvider(park::BuildingDataProvider* building);
    void Refresh();
    // The card's button, by the slot's state.
    void OnClick();
    void OnHire();
    void OnExtendContract();
    void OnUnlockSlot();
    void OnFire();
    void OnTimerTick() override;

    platform::SceneObject* _occupiedState = nullptr;
    platform::SceneObject* _freeState = nullptr;
    platform::SceneObject* _lockedState = nullptr;
    ui::PriceDisplay* _priceDisplay = nullptr;
    platform::TextLabel* _textLabel = nullptr;
    std::string _fontMaterialDefault;
    std::string _fontMaterialRed;
    platform::Image* _employeeTeamIcon = nullptr;

    template <class V> void Visit(V& v) {
        v("_occupiedState", _occupiedState);
        v("_freeState", _freeState);
        v("_lockedState", _lockedState);
        v("_priceDisplay", _priceDisplay);
        v("_textLabel", _textLabel);
        v("_fontMaterialDefault", _fontMaterialDefault);
        v("_fontMaterialRed", _fontMaterialRed);
        v("_employeeTeamIcon", _employeeTeamIcon);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;

private:
    void DrawContractLabel();
    park::VOEmployeeTeam* HiredTeam() const;

    std::optional<park::VOEmployeeSlot> _slot;
    park::BuildingDataProvider* _building = nullptr;
    bool _ticking = false;
    EmployeeManager* _employeeManager = nullptr;
    server::IUserManager* _userManager = nullptr;
    const kernel::IGameConstants* _constants = nullptr;
    const kernel::ILoca* _loca = nullptr;
    kernel::MessageSender _sender{this};
};

// The slot tab: the occupied slots by time left and the one free or locked slot of the lowest
// level in front.
class EmployeeSlotsView : public ui::ViewModelBehavior {
public:
    using SlotProvider = ui::SwipeListContentProvider<EmployeeSlotViewModel, park::VOEmployeeSlot>;

    void RefreshSlots();
    const std::vector<park::VOEmployeeSlot>& Slots() const { return _slots; }

    ui::SwipeListConfig* EmployeeSlotsConfig = nullptr;

    template <class V> void Visit(V& v) { v("EmployeeSlotsConfig", EmployeeSlotsConfig); }

protected:
    void RegisterServices() override;
    void Init() override;
    void LateInit() override;

private:
    void Hand();

    std::vector<park::VOEmployeeSlot> _slots;
    std::unique_ptr<SlotProvider> _employeeSlotsContentProvider;
    EmployeeManager* _employeeManager = nullptr;
    park::BuildingDataProvider* _employeeBuildingDataProvider = nullptr;
    kernel::MessageSender _sender{this};
};

// One kind of employee: how many work in the park against how many it needs.
class EmployeeInfoViewModel : public ui::ViewModelBehavior {
public:
    void SetData(const park::VOEmployeeTemplate* templ, EmployeeManager* manager);
    void OnHireClicked();
    // The info texts when the need is met, else the alert with the shortfall.
    void OnInfoClicked();
    std::int32_t Count() const { return _count; }
    std::int32_t Need() const { return _need; }

    platform::Image* _icon = nullptr;
    ui::ProgressBar* _progressBar = nullptr;
    platform::TextLabel* _titleText = nullptr;

    template <class V> void Visit(V& v) {
        v("_icon", _icon);
        v("_progressBar", _progressBar);
        v("_titleText", _titleText);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;

private:
    void Refresh();

    const park::VOEmployeeTemplate* _employeeTemplate = nullptr;
    EmployeeManager* _employeeManager = nullptr;
    const park::VOEmployeeTeamTemplate* _teamTemplate = nullptr;
    std::int32_t _count = 0;
    std::int32_t _need = 0;
    const kernel::ILoca* _loca = nullptr;
    const park::IParkVisitors* _visitors = nullptr;
    kernel::MessageSender _sender{this};
};

// The info tab: one card per employee template.
class EmployeesInfoView : public ui::ViewModelBehavior {
public:
    using InfoProvider = ui::ListProvider<const park::VOEmployeeTemplate*, EmployeeInfoViewModel>;

    void RefreshEmployeeInfos();
    const InfoProvider* Provider() const { return _employeesInfoListProvider.get(); }

    ui::ListConfig* EmployeesInfoListConfig = nullptr;

    template <class V> void Visit(V& v) { v("EmployeesInfoListConfig", EmployeesInfoListConfig); }

protected:
    void RegisterServices() override;
    void Init() override;

private:
    std::unique_ptr<InfoProvider> _employeesInfoListProvider;
    EmployeeManager* _employeeManager = nullptr;
    kernel::MessageSender _sender{this};
};

// The employee building's window: the slot tab and the info tab; every opening starts on the
// slot tab.
class EmployeesWindow : public ui::BaseWindow {
public:
    static constexpr const char* Type = "EmployeesWindow";

    void OnToggleTabs();
    void OnCloseClicked() override;

    platform::SceneObject* _containerInfo = nullptr;
    platform::SceneObject* _containerEmployeeSlots = nullptr;
    platform::Toggle* _toggleInfo = nullptr;
    platform::Toggle* _toggleEmployeeSlots = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_containerInfo", _containerInfo);
        v("_containerEmployeeSlots", _containerEmployeeSlots);
        v("_toggleInfo", _toggleInfo);
        v("_toggleEmployeeSlots", _toggleEmployeeSlots);
    }

protected:
    void OnAwake() override;
    // Every opening, and a confirmed no-more-slots popup, starts on the slot tab.
    void Init() override;

private:
    void ShowSlotTab();
};

} // namespace mirelon::features
