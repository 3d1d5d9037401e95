#pragma once

#include "server/seams/IAction.h"

#include <functional>
#include <memory>
#include <vector>

namespace mirelon::server {

// The view of one action in a reward list.
class IActionViewModel {
public:
    virtual ~IActionViewModel() = default;
    // The shown action; nullptr shows none.
    virtual void Action(std::shared_ptr<IVisualizableAction> action) = 0;
    virtual void DropEffect(bool on) = 0;
    virtual void PlayAnimation() = 0;
};

// A paged list of action views filled from a list of actions.
class IActionListProvider {
public:
    virtual ~IActionListProvider() = default;
    virtual void UpdateData(std::vector<std::shared_ptr<IVisualizableAction>> items) = 0;
    // The views present, in list order.
    virtual std::vector<IActionViewModel*> GetComponents() = 0;
};

// The swipe-list configuration of a popup's scene object.
class IActionSwipeListConfig {
public:
    using UpdateCallback = std::function<void(
        IActionViewModel& view, const std::shared_ptr<IVisualizableAction>& data, int pageIndex, int index)>;
    using ResetCallback = std::function<void(IActionViewModel& view, int index)>;

    virtual ~IActionSwipeListConfig() = default;
    virtual std::unique_ptr<IActionListProvider> CreateProvider(UpdateCallback update,
                                                                ResetCallback reset) = 0;
    virtual void UpdateDataProvider(IActionListProvider& provider) = 0;
};

} // namespace mirelon::server
