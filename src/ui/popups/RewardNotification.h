#pragma once

#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"
#include "server/seams/IAction.h"
#include "server/seams/IActionViewList.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/ActionViewModel.h"
#include "ui/popups/BaseNotification.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <memory>
#include <optional>
#include <string>

namespace mirelon::platform {
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::ui {

class SwipeListConfig;

// The reward popup: the standard parts and a swipe list of the merged rewards, one cell each.
class RewardNotification : public BaseNotification {
public:
    using ActionProvider =
        SwipeListContentProvider<ActionViewModel, std::shared_ptr<server::IVisualizableAction>>;

    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    ActionProvider* Provider() const { return _actionProvider.get(); }

    SwipeListConfig* _actionConfig = nullptr;
    platform::SceneObject* _buttonContainer = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_actionConfig", _actionConfig);
        v("_buttonContainer", _buttonContainer);
    }

protected:
    void ProcessData(const PopupFields& fields) override;

private:
    // Shown, hidden and shown again over two frame ends, so the button row is laid out anew.
    static platform::Routine RelayoutButtons(platform::SceneRef<platform::SceneObject> container);
    std::unique_ptr<ActionProvider> _actionProvider;
};

} // namespace mirelon::ui
