#pragma once

#include "server/seams/IAction.h"
#include "server/seams/IActionViewList.h"
#include "ui/popups/ActionViewModel.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <memory>
#include <vector>

namespace mirelon::ui {

class SwipeListConfig;

// A swipe list of reward cells as the server layer's popups see it: the provider fills the
// list's ActionViewModel cells through the popup's callbacks.
class ActionSwipeList : public server::IActionSwipeListConfig {
public:
    using Provider = SwipeListContentProvider<ActionViewModel, std::shared_ptr<server::IVisualizableAction>>;

    explicit ActionSwipeList(SwipeListConfig& config) : _config(config) {}

    std::unique_ptr<server::IActionListProvider> CreateProvider(UpdateCallback update,
                                                                ResetCallback reset) override;
    // Throws std::invalid_argument for a provider this list did not create.
    void UpdateDataProvider(server::IActionListProvider& provider) override;

private:
    SwipeListConfig& _config;
};

// The provider ActionSwipeList creates.
class ActionListProvider : public server::IActionListProvider {
public:
    explicit ActionListProvider(SwipeListConfig& config) : _list(config) {}

    void UpdateData(std::vector<std::shared_ptr<server::IVisualizableAction>> items) override {
        _list.UpdateData(items);
    }
    std::vector<server::IActionViewModel*> GetComponents() override;
    ActionSwipeList::Provider& List() { return _list; }

private:
    ActionSwipeList::Provider _list;
};

} // namespace mirelon::ui
