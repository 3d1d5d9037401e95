#pragma once

#include "boosters/offers/SpecialOfferRecords.h"
#include "kernel/messages/MessageBase.h"

#include <string>

namespace mirelon::boosters {

// The active special offers changed; the list is in expiry order and is the manager's own, so a
// listener that keeps it copies it.
class SpecialOffersChangedMessage : public kernel::MessageBase {
public:
    SpecialOffersChangedMessage(kernel::SenderRef sender, const SpecialOfferList& offers)
        : MessageBase(std::move(sender)), ActiveOffers(offers) {}
    const SpecialOfferList& ActiveOffers;
};

// Where the offer popup's rewards start their flight.
struct OfferWorldPosition {
    float X = 0, Y = 0, Z = 0;
};

// The player's special offers: the templates, the active offers in expiry order, the offer
// popup, and buying.
class ISpecialOffersManager {
public:
    virtual ~ISpecialOffersManager() = default;
    // Replaces the active offers (kept in expiry order), announces them and, when there are any,
    // opens the popup.
    virtual void AddSpecialOffers(const SpecialOfferList& specialOffers) = 0;
    // The first active offer of that id; an unknown id changes and announces nothing.
    virtual void RemoveSpecialOffer(const std::string& specialOfferId) = 0;
    virtual void ClearAllSpecialOffers() = 0;
    virtual const VOSpecialOfferTemplate* GetTemplate(const std::string& id) const = 0;
    virtual void ShowSpecialOfferNotification() = 0;
    virtual void BuySpecialOffer(const std::shared_ptr<VOSpecialOffer>& specialOffer,
                                 OfferWorldPosition worldPosition) = 0;
    virtual const SpecialOfferList& ActiveOffers() const = 0;
};

// Whether the store's starter pack is on offer: special offers wait while it is. The store
// registers it; without one no starter pack is ever current.
class IOfferStarterpackGate {
public:
    virtual ~IOfferStarterpackGate() = default;
    virtual bool HasCurrentStarterpack() const = 0;
};

} // namespace mirelon::boosters
