#pragma once

#include "store/manager/StoreNotificationData.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"
#include "ui/widgets/ToolTip.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace mirelon::platform {
class Button;
class Toggle;
class ToggleGroup;
} // namespace mirelon::platform
namespace mirelon::server {
class IVisualizableAction;
}
namespace mirelon::ui {
class ActionViewModel;
class SwipeListConfig;
template <class Comp, class Type> class SwipeListContentProvider;
} // namespace mirelon::ui

namespace mirelon::store {

class PaymentItemSelectionNotification;

// The tool tip of one option: its first reward's amount and name as the heading, the others'
// below.
class PaymentItemToolTip : public ui::ToolTip {
public:
    void SetData(std::vector<std::shared_ptr<server::IVisualizableAction>> actions);
    void ShowTip() override;
    void EndTip() override;

protected:
    bool ShowsWithoutKeys() const override { return true; }

private:
    std::vector<std::shared_ptr<server::IVisualizableAction>> _rewardsList;
};

// One option of the item choice: an animal in front, any other reward behind, and a toggle of the
// popup's group.
class PaymentItemSelectionViewModel : public ui::ViewModelBehavior {
public:
    using Option = PaymentItemSelectionNotificationData::Option;

    void SetData(const Option& actions, std::int32_t index, PaymentItemSelectionNotification* notification);
    void OnToggle();
    void OnClickInfo();
    std::int32_t Index() const { return _index; }

    ui::ActionViewModel* _foregroundActionVM = nullptr;
    ui::ActionViewModel* _backgroundActionVM = nullptr;
    platform::Toggle* _toggle = nullptr;

    template <class V> void Visit(V& v) {
        v("_foregroundActionVM", _foregroundActionVM);
        v("_backgroundActionVM", _backgroundActionVM);
        v("_toggle", _toggle);
    }

protected:
    void OnAwake() override;

private:
    std::shared_ptr<server::IVisualizableAction> _foreGroundAction;
    std::shared_ptr<server::IVisualizableAction> _backgroundAction;
    std::int32_t _index = -1;
    PaymentItemSelectionNotification* _notification = nullptr;
    PaymentItemToolTip* _toolTip = nullptr;
};

// The choice among a paid payment's item options: the select button collects the chosen one; a
// close request does the same, and without a choice the popup stays.
class PaymentItemSelectionNotification : public ui::StandardNotification {
public:
    using Option = PaymentItemSelectionNotificationData::Option;

    ui::SwipeListConfig* swipeListConfig = nullptr;
    platform::Button* _selectButton = nullptr;

    PaymentItemSelectionNotification();
    ~PaymentItemSelectionNotification() override;

    void UpdateSelectItem(std::int32_t index);
    void OnSelect();
    void OnCloseTooltipp();
    platform::ToggleGroup* Group() const { return _toggleGroup; }
    std::int32_t SelectedItemIndex() const { return _selectedItemIndex; }
    const std::vector<Option>& Options() const { return _options; }

    template <class V> void Visit(V& v) {
        StandardNotification::Visit(v);
        v("swipeListConfig", swipeListConfig);
        v("_selectButton", _selectButton);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;
    void OnCloseMessage() override { OnSelect(); }

private:
    using Provider = ui::SwipeListContentProvider<PaymentItemSelectionViewModel, Option>;

    platform::ToggleGroup* _toggleGroup = nullptr;
    std::int32_t _selectedItemIndex = -1;
    std::unique_ptr<Provider> _provider;
    std::vector<Option> _options;
    std::shared_ptr<server::VOUserPayment> _payment;
};

} // namespace mirelon::store
