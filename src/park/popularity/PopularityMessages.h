#pragma once

#include "kernel/messages/MessageBase.h"
#include "park/popularity/IPopularityManager.h"

#include <utility>

namespace mirelon::park {

// The park's popularity or its level changed.
class PopularityChangedMessage : public kernel::MessageBase {
public:
    PopularityChangedMessage(kernel::SenderRef sender, const VOPopularityLevel& popularityInfo,
                             bool isOwnPark)
        : MessageBase(std::move(sender)), PopularityInfo(popularityInfo), IsOwnPark(isOwnPark) {}
    const VOPopularityLevel& PopularityInfo;
    bool IsOwnPark;
};

// The visitor cap may have changed (the first visitors were placed, or the level moved).
class VisitorCountChangedMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::park
