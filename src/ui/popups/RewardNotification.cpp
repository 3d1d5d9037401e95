#include "ui/popups/RewardNotification.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/seams/RewardNotificationData.h"
#include "ui/binding/RootRoutines.h"
#include "ui/swipe/SwipeListConfig.h"

namespace mirelon::ui {

std::string ActionViewModel::IconOf(const server::IVisualizableAction& action) {
    if (const auto* product = dynamic_cast<const server::IAddProductAction*>(&action)) {
        return product->ProductId();
    }
    return action.GetSubIcon();
}

std::string ActionViewModel::AmountOf(const server::IVisualizableAction& action, bool showAmount) {
    const auto* product = dynamic_cast<const server::IAddProductAction*>(&action);
    if (!showAmount || product == nullptr) {
        return {};
    }
    return "x" + std::to_string(product->Amount());
}

void ActionViewModel::Action(std::shared_ptr<server::IVisualizableAction> action) {
    _action = std::move(action);
    Refresh();
}

void ActionViewModel::Refresh() {
    if (_content != nullptr) {
        _content->SetActive(_action != nullptr);
    }
    if (_action == nullptr) {
        return;
    }
    const std::string icon = IconOf(*_action);
    if (_icon != nullptr) {
        _icon->Owner().SetActive(!icon.empty());
        _icon->SetSprite(icon);
    }
    if (_amount != nullptr) {
        // A cell with no icon names its reward in text.
        const std::string amount = AmountOf(*_action, ShowAmount || ForceText);
        _amount->SetText(amount);
        _amount->Owner().SetActive(!amount.empty());
    }
}

void ActionViewModel::PlayAnimation() {
    if (_action != nullptr) {
        _action->PlayEffect(_dropEffect);
    }
}

std::optional<std::string>
RewardNotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (dynamic_cast<const server::RewardNotificationData*>(&data) == nullptr) {
        return "its data is no reward list";
    }
    return BaseNotification::MissingRequirement(data);
}

void RewardNotification::ProcessData(const PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto& rewards = dynamic_cast<const server::RewardNotificationData&>(*_data);
    if (_actionConfig != nullptr) {
        if (!_actionProvider) {
            _actionProvider = std::make_unique<ActionProvider>(*_actionConfig);
            _actionProvider->UpdateDelegate = [](ActionViewModel& cell,
                                                 const std::shared_ptr<server::IVisualizableAction>& action,
                                                 std::int32_t, std::int32_t) {
                cell.ForceText = true;
                cell.Action(action);
            };
            _actionProvider->ResetDelegate = [](ActionViewModel& cell, std::int32_t) {
                cell.Action(nullptr);
            };
        }
        _actionProvider->UpdateData(rewards.Rewards);
        _actionConfig->UpdateDataProvider(*_actionProvider);
    }
    if (_buttonContainer != nullptr) {
        StartRootRoutine(Owner().Graph(), RelayoutButtons(_buttonContainer->Ref()));
    }
}

platform::Routine RewardNotification::RelayoutButtons(platform::SceneRef<platform::SceneObject> container) {
    if (auto* row = container.Get()) {
        row->SetActive(true);
    }
    co_await platform::EndOfFrame();
    if (auto* row = container.Get()) {
        row->SetActive(false);
    }
    co_await platform::EndOfFrame();
    if (auto* row = container.Get()) {
        row->SetActive(true);
    }
}

} // namespace mirelon::ui
