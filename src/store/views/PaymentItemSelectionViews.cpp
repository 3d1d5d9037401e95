/*
 * Lets the player choose one of several options for a payment and collects the payment with that
 * choice. ProcessData resets the popup and feeds the options to a paged swipe list, whose cells
 * are filled by PaymentItemSelectionViewModel::SetData. A cell that is switched on reports its
 * index through UpdateSelectItem, which enables the select button, and OnSelect passes that index
 * to the store. The index therefore has to be the option's position in _options across all pages,
 * not its position on one page. Each filled cell also carries a tooltip naming its actions.
 */
#include "store/views/PaymentItemSelectionViews.h"

#include "features/products/VOProduct.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IAction.h"
#include "server/seams/IProductManager.h"
#include "store/manager/StorePaymentManager.h"
#include "store/manager/StoreViewData.h"
#include "ui/popups/ActionViewModel.h"
#include "ui/popups/RewardCellLook.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <utility>

namespace mirelon::store {

// The first action's text becomes the header and a later one's the body, so the caller's order
// matters. A null entry is skipped but keeps its place: with null first and one action second, the
// header stays empty and only the body is filled.
void PaymentItemToolTip::SetData(std::vector<std::shared_ptr<server::IVisualizableAction>> actions) {
    _rewardsList = std::move(actions);
    std::string header;
    std::string body;
    for (std::size_t i = 0; i < _rewardsList.size(); ++i) {
        if (_rewardsList[i] == nullptr) {
            continue;
        }
        const std::string text = ui::LookOf(*_rewardsList[i]).AmountWithName;
        (i == 0 ? header : body) = text;
    }
    SetTextAlreadyTranslatet(std::move(header), std::move(body));
}

void PaymentItemToolTip::ShowTip() {
    ToolTip::ShowTip();
    Showing = true;
}

// Showing must follow the tip's real state, since OnClickInfo and OnCloseTooltipp decide by it
// whether to end the tip.
void PaymentItemToolTip::EndTip() {
    ToolTip::EndTip();
    Showing = false;
}

void PaymentItemSelectionViewModel::OnAwake() {
    PublishOperation("OnClickInfo", [this](const ui::BinderParameters&) { OnClickInfo(); });
    if (_toggle != nullptr) {
        _toggle->OnValueChanged().AddListener([this](bool) { OnToggle(); });
    }
}

// Takes one or two actions: an animal goes to the foreground cell, anything else to the
// background. An empty option hides the cell and leaves the rest of its state alone, which the
// list's add and reset delegates use to blank a cell.
void PaymentItemSelectionViewModel::SetData(const Option& actions, std::int32_t index,
                                            PaymentItemSelectionNotification* notification) {
    if (actions.empty() || actions.size() > 2) {
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    _index = index;
    _notification = notification;
    if (_toggle != nullptr) {
        // Switched off without notification, so that refilling a reused cell does not run
        // OnToggle.
        _toggle->SetIsOnWithoutNotify(false);
        _toggle->SetGroup(notification != nullptr ? notification->Group() : nullptr);
    }
    // Cells are reused page by page: a cell given one action forgets the other.
    _foreGroundAction.reset();
    _backgroundAction.reset();
    const auto* products =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IProductManager>() : nullptr;
    for (const auto& action : actions) {
        const auto* grant = dynamic_cast<const server::IAddProductAction*>(action.get());
        const features::VOProduct* product =
            grant != nullptr ? StoreCatalogueProduct(products, grant->ProductId()) : nullptr;
        const bool animal = product != nullptr && product->ConstructionData() &&
                            product->ConstructionData()->ConstructionType == park::ConstructionType::Animal;
        (animal ? _foreGroundAction : _backgroundAction) = action;
    }
    // A tour taps an option by its product: the foreground's (the animal), else the background's.
    const auto* named = dynamic_cast<const server::IAddProductAction*>(
        (_foreGroundAction != nullptr ? _foreGroundAction : _backgroundAction).get());
    Owner().SetName("Item-" + (named != nullptr ? named->ProductId() : std::to_string(index)));
    // A missing action is passed on as null too, so a reused cell does not keep the action of its
    // former option.
    for (auto [cell, action] : {std::pair{_foregroundActionVM, _foreGroundAction},
                                std::pair{_backgroundActionVM, _backgroundAction}}) {
        if (cell != nullptr) {
            cell->ForceText = true;
            cell->Action(action);
        }
    }
    // The tooltip is ended before it is removed and replaced, so an open tip of the former option
    // does not stay behind. The new one gets the foreground action first, which makes the animal
    // the header when there is one.
    if (_toolTip != nullptr) {
        _toolTip->EndTip();
        Owner().RemoveComponent(*_toolTip);
        _toolTip = nullptr;
    }
    std::vector<std::shared_ptr<server::IVisualizableAction>> tip;
    for (const auto& action : {_foreGroundAction, _backgroundAction}) {
        if (action != nullptr) {
            tip.push_back(action);
        }
    }
    _toolTip = &Owner().AddComponent<PaymentItemToolTip>();
    _toolTip->SetData(std::move(tip));
}

// Runs for switching on and off, but only switching on is reported. The popup keeps the last index
// after a switch-off, which is why OnSelect also asks the group whether a toggle is on.
void PaymentItemSelectionViewModel::OnToggle() {
    if (_toggle != nullptr && _toggle->IsOn() && _notification != nullptr) {
        _notification->UpdateSelectItem(_index);
    }
}

void PaymentItemSelectionViewModel::OnClickInfo() {
    if (_toolTip == nullptr) {
        return;
    }
    if (_toolTip->Showing) {
        _toolTip->EndTip();
    } else {
        _toolTip->ShowTip();
    }
}

PaymentItemSelectionNotification::PaymentItemSelectionNotification() = default;
PaymentItemSelectionNotification::~PaymentItemSelectionNotification() = default;

void PaymentItemSelectionNotification::OnAwake() {
    StandardNotification::OnAwake();
    _toggleGroup = Owner().GetComponent<platform::ToggleGroup>();
    PublishOperation("OnSelect", [this](const ui::BinderParameters&) { OnSelect(); });
    PublishOperation("OnCloseTooltipp", [this](const ui::BinderParameters&) { OnCloseTooltipp(); });
    if (_selectButton != nullptr) {
        _selectButton->OnClick().AddListener([this] { OnSelect(); });
    }
}

void PaymentItemSelectionNotification::ProcessData(const ui::PopupFields& fields) {
    StandardNotification::ProcessData(fields);
    const auto data = std::dynamic_pointer_cast<PaymentItemSelectionNotificationData>(_data);
    _options = data != nullptr ? data->Options : std::vector<Option>{};
    _payment = data != nullptr ? data->Payment : nullptr;
    _closeAnimDelay = data != nullptr ? data->CloseAnimDelay : _closeAnimDelay;
    // Nothing is chosen at the start: the index is -1, the toggles are off and the select button
    // stays disabled until UpdateSelectItem runs.
    _selectedItemIndex = -1;
    if (_toggleGroup != nullptr) {
        _toggleGroup->SetAllowSwitchOff(true);
        _toggleGroup->SetAllTogglesOff(false);
    }
    if (_selectButton != nullptr) {
        _selectButton->SetInteractable(false);
    }
    if (swipeListConfig == nullptr) {
        return;
    }
    // The provider and its delegates are made once, and later calls only give it new options. The
    // delegates outlive this call, so they hold their own copy of perPage; a later change of
    // ItemsPerPage does not reach them.
    if (!_provider) {
        _provider = std::make_unique<Provider>(*swipeListConfig);
        const std::int32_t perPage = std::max<std::int32_t>(swipeListConfig->ItemsPerPage, 1);
        _provider->UpdateDelegate = [this, perPage](PaymentItemSelectionViewModel& cell, const Option& option,
                                                    std::int32_t pageIndex, std::int32_t index) {
            cell.Owner().SetActive(true);
            // Turns page and place into the position in _options: with 4 per page, place 1 on page
            // 2 gives 1 + 2 * 4 = 9.
            cell.SetData(option, index + pageIndex * perPage, this);
        };
        _provider->AddDelegate = [this, perPage](PaymentItemSelectionViewModel& cell, std::int32_t) {
            cell.Owner().SetActive(true);
            const platform::SceneObject* parent = cell.Owner().Parent();
            const std::int32_t page =
                parent != nullptr ? static_cast<std::int32_t>(parent->SiblingIndex()) : 0;
            cell.SetData({}, static_cast<std::int32_t>(cell.Owner().SiblingIndex()) + page * perPage, this);
        };
        // The empty option makes SetData hide the cell until the update delegate fills it again.
        _provider->ResetDelegate = [this](PaymentItemSelectionViewModel& cell, std::int32_t) {
            cell.SetData({}, -1, this);
        };
    }
    _provider->UpdateData(_options);
    swipeListConfig->UpdateDataProvider(*_provider);
    platform::EngineLog::Info("[Payment] item choice popup: " + std::to_string(_options.size()) + " options");
}

void PaymentItemSelectionNotification::UpdateSelectItem(std::int32_t index) {
    _selectedItemIndex = index;
    if (_selectButton != nullptr) {
        _selectButton->SetInteractable(true);
    }
}

// Goes on only with a toggle on, an index within _options and a payment still held; with 3 options
// the valid indices are 0 to 2. A popup without a toggle group relies on the index alone.
void PaymentItemSelectionNotification::OnSelect() {
    const bool anyOn = _toggleGroup == nullptr || _toggleGroup->AnyTogglesOn();
    if (!anyOn || _selectedItemIndex < 0 || static_cast<std::size_t>(_selectedItemIndex) >= _options.size() ||
        _payment == nullptr) {
        return;
    }
    auto* store = _serviceLocator != nullptr ? _serviceLocator->GetService<StorePaymentManager>() : nullptr;
    // Returns before the payment is given up, so the choice is kept and the button can be pressed
    // again.
    if (store == nullptr) {
        platform::EngineLog::Error("[Payment] no store to collect the chosen option with");
        return;
    }
    platform::EngineLog::Info("[Payment] option " + std::to_string(_selectedItemIndex) +
                              " chosen for payment " + _payment->Id().ToString());
    // Once: a second press or close request finds no payment.
    const auto payment = std::move(_payment);
    _payment = nullptr;
    store->CollectPayment(payment, _selectedItemIndex);
    Close();
}

// Looks the tips up on each call, because SetData replaces a cell's tooltip whenever the cell is
// refilled and a stored pointer would go stale.
void PaymentItemSelectionNotification::OnCloseTooltipp() {
    for (auto* tip : Owner().GetComponentsInChildren<PaymentItemToolTip>()) {
        if (tip->Showing) {
            tip->EndTip();
        }
    }
}

} // namespace mirelon::store
