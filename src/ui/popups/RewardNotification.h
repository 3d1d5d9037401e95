#pragma once

#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"
#include "server/seams/IAction.h"
#include "server/seams/IActionViewList.h"
#include "ui/binding/ViewModelBehavior.h"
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

// One reward cell: the granted action's icon and, for a product grant, its amount. A cell without
// an action shows nothing.
class ActionViewModel : public ViewModelBehavior, public server::IActionViewModel {
public:
    void Action(std::shared_ptr<server::IVisualizableAction> action) override;
    const std::shared_ptr<server::IVisualizableAction>& Action() const { return _action; }
    void DropEffect(bool on) override { _dropEffect = on; }
    bool DropEffect() const { return _dropEffect; }
    void PlayAnimation() override;

    // Shows the amount as text even where an icon would carry it.
    bool ForceText = false;
    bool ShowAmount = true;

    platform::Image* _icon = nullptr;
    platform::TextLabel* _amount = nullptr;
    platform::SceneObject* _content = nullptr; // hidden while the cell is empty

    template <class V> void Visit(V& v) {
        v("ForceText", ForceText);
        v("ShowAmount", ShowAmount);
        v("_icon", _icon);
        v("_amount", _amount);
        v("_content", _content);
    }

    // The icon of an action: a product grant's product, else the booster's sprite; empty for none.
    static std::string IconOf(const server::IVisualizableAction& action);
    // "x3" for a product grant shown with its amount, else empty.
    static std::string AmountOf(const server::IVisualizableAction& action, bool showAmount);

private:
    void Refresh();
    std::shared_ptr<server::IVisualizableAction> _action;
    bool _dropEffect = false;
};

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
