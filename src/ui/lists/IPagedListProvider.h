#pragma once

#include "platform/core/Subscription.h"

#include <cstdint>
#include <functional>

namespace mirelon::ui {

class IPagedList;

// A binder that shows one page of a paged list at a time, as pagers see it.
class IPagedListProvider {
public:
    virtual ~IPagedListProvider() = default;
    virtual void NextPage() = 0;
    virtual void PreviousPage() = 0;
    virtual void JumpToPage(std::int32_t pageIndex) = 0;
    // None before the first update.
    virtual IPagedList* PagedList() = 0;
    [[nodiscard]] virtual platform::Subscription SubscribeSubsetChanged(std::function<void()> handler) = 0;
    [[nodiscard]] virtual platform::Subscription SubscribePrevPage(std::function<void()> handler) = 0;
    [[nodiscard]] virtual platform::Subscription SubscribeNextPage(std::function<void()> handler) = 0;
};

} // namespace mirelon::ui
