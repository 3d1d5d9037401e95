#pragma once

#include "ui/popups/BaseNotification.h"

namespace mirelon::boosters {

// The popup presenting the first active special offer.
class SpecialOfferNotification : public ui::StandardNotification {};

// The question before an offer is bought, with its price.
class SpecialOfferConfirmationNotification : public ui::StandardNotification {};

} // namespace mirelon::boosters
