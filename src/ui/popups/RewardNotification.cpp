/*
 * Fills the popup's swipe list with the rewards carried by its data, then toggles the button row
 * over two frame ends. The type check in MissingRequirement has to pass before ProcessData, whose
 * reference cast would otherwise throw.
 */
#include "ui/popups/RewardNotification.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/seams/RewardNotificationData.h"
#include "ui/binding/RootRoutines.h"
#include "ui/swipe/SwipeListConfig.h"

namespace mirelon::ui {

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
        // Built on the first data only; later data reuses the provider and its delegates and just
        // replaces the rewards.
        if (!_actionProvider) {
            _actionProvider = std::make_unique<ActionProvider>(*_actionConfig);
            _actionProvider->UpdateDelegate = [](ActionViewModel& cell,
                                                 const std::shared_ptr<server::IVisualizableAction>& action,
                                                 std::int32_t, std::int32_t) {
                // Set ahead of the action, so the flag is already in place when the cell receives
                // it.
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

// Switches the row on, off at the first frame end and on again at the next. It holds a SceneRef
// and looks the row up after each wait, since the row may be destroyed meanwhile; the remaining
// steps then do nothing.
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
