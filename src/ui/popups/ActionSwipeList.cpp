/*
 * Connects the server layer's popups to a typed swipe list. A created provider passes the list's
 * cell updates and resets on to the popup's two callbacks, and handing it back gives its list to
 * the config.
 */
#include "ui/popups/ActionSwipeList.h"

#include "ui/swipe/SwipeListConfig.h"

#include <stdexcept>
#include <utility>

namespace mirelon::ui {

std::unique_ptr<server::IActionListProvider> ActionSwipeList::CreateProvider(UpdateCallback update,
                                                                             ResetCallback reset) {
    auto provider = std::make_unique<ActionListProvider>(_config);
    provider->List().UpdateDelegate =
        [update = std::move(update)](
            ActionViewModel& cell, const std::shared_ptr<server::IVisualizableAction>& action,
            std::int32_t pageIndex, std::int32_t index) { update(cell, action, pageIndex, index); };
    provider->List().ResetDelegate = [reset = std::move(reset)](ActionViewModel& cell, std::int32_t index) {
        reset(cell, index);
    };
    return provider;
}

void ActionSwipeList::UpdateDataProvider(server::IActionListProvider& provider) {
    // Only the concrete type carries the list the config needs, so any other implementation throws
    // before the config is touched.
    auto* own = dynamic_cast<ActionListProvider*>(&provider);
    if (own == nullptr) {
        throw std::invalid_argument("ActionSwipeList: the provider was made by another list");
    }
    _config.UpdateDataProvider(own->List());
}

std::vector<server::IActionViewModel*> ActionListProvider::GetComponents() {
    std::vector<server::IActionViewModel*> views;
    // Null cells are skipped, so the result can be shorter than the list's own and a position in
    // it need not match a cell's.
    for (ActionViewModel* cell : _list.GetComponents()) {
        if (cell != nullptr) {
            views.push_back(cell);
        }
    }
    return views;
}

} // namespace mirelon::ui
