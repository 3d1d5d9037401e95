/*
 * Carries an amount, its currency and two display flags as the balance kind of IBasePrice. Clone
 * and Copy both return a new price owned by the caller, the first rescaled and the second
 * unchanged.
 */
#pragma once

#include "server/wallet/Currency.h"
#include "server/wallet/IBasePrice.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mirelon::server {

// A price in one currency, as server templates carry it.
class VOPrice : public IBasePrice {
public:
    VOPrice() = default;
    VOPrice(std::uint32_t price, Currency currency, bool isPriceGain = false, bool discounted = false)
        : _price(price), _currency(currency), _discounted(discounted), _isPriceGain(isPriceGain) {}

    template <class V> void Visit(V& v) {
        v("price", _price);
        v("Currency", _currency);
        v("Discounted", _discounted);
        v("IsPriceGain", _isPriceGain);
    }

    PriceType Type() const override { return PriceType::Balance; }
    std::uint32_t Price() const override { return _price; }
    // Changes the amount alone; the discount flag stays as it was.
    void Price(std::uint32_t value) override { _price = value; }
    // "coin_big" for the default currency, "ammonit_big" for every other.
    std::string GetIcon() const override;
    // The factor is a percentage. 50 on a price of 250 gives 125, or 126 with bonus; the result is
    // never below 1. The clone counts as discounted when the factor is under 100, and it loses the
    // gain flag, which Copy keeps.
    std::unique_ptr<IBasePrice> Clone(float factor, bool bonus) const override;
    std::unique_ptr<IBasePrice> Copy() const override { return std::make_unique<VOPrice>(*this); }
    bool Discounted() const override { return _discounted; }
    void Discounted(bool value) { _discounted = value; }

    // This accessor hides the enum's name inside the class, hence the server:: in front of the
    // type.
    server::Currency Currency() const { return _currency; }
    void Currency(server::Currency value) { _currency = value; }
    // Received rather than paid: displays skip the affordability colouring.
    bool IsPriceGain() const { return _isPriceGain; }
    void IsPriceGain(bool value) { _isPriceGain = value; }

    // The flags count too: 100 coins discounted and 100 coins at full price are not equal.
    friend bool operator==(const VOPrice& a, const VOPrice& b) {
        return a._price == b._price && a._currency == b._currency && a._discounted == b._discounted &&
               a._isPriceGain == b._isPriceGain;
    }

private:
    std::uint32_t _price = 0;
    server::Currency _currency = server::Currency::Default;
    bool _discounted = false;
    bool _isPriceGain = false;
};

} // namespace mirelon::server
