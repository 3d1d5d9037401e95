#pragma once

#include "boosters/offers/SpecialOfferRecords.h"
#include "kernel/messages/StandardNotificationData.h"

#include <memory>

namespace mirelon::boosters {

// The offer popup's data: the standard parts and the offer it presents.
class SpecialOfferNotificationData : public kernel::StandardNotificationData {
public:
    using StandardNotificationData::StandardNotificationData;
    std::shared_ptr<VOSpecialOffer> ActiveSpecialOffer;
};

} // namespace mirelon::boosters
