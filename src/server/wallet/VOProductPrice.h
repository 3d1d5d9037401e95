#pragma once

#include "kernel/values/MongoId.h"
#include "server/wallet/IBasePrice.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mirelon::server {

class IProduct;

// A price in warehouse products of one template.
class VOProductPrice : public IBasePrice {
public:
    VOProductPrice() = default;
    VOProductPrice(kernel::MongoId productId, std::uint32_t amount, std::uint32_t minLevel = 0,
                   bool discounted = false)
        : _productId(std::move(productId)), _price(amount), _minLevel(minLevel), _discounted(discounted) {}

    template <class V> void Visit(V& v) {
        v("product_id", _productId);
        v("amount", _price);
        v("type", _type);
        v("min_level", _minLevel);
        v("Discounted", _discounted);
    }

    PriceType Type() const override { return PriceType::Product; }
    std::uint32_t Price() const override { return _price; }
    void Price(std::uint32_t value) override { _price = value; }
    // The product's skin, or "" when the product manager does not know the template.
    std::string GetIcon() const override;
    std::unique_ptr<IBasePrice> Clone(float factor, bool bonus) const override;
    std::unique_ptr<IBasePrice> Copy() const override { return std::make_unique<VOProductPrice>(*this); }
    bool Discounted() const override { return _discounted; }

    const kernel::MongoId& ProductId() const { return _productId; }
    std::uint32_t MinLevel() const { return _minLevel; }
    // The template, looked up through the product manager on first use and kept (nullptr when
    // unknown or when no product manager is registered).
    const IProduct* Product() const;
    bool InsufficientPriceColoring() const { return false; }
    bool UserConfirmationRequired() const { return true; }

private:
    kernel::MongoId _productId;
    std::uint32_t _price = 0;
    PriceType _type = PriceType::Product; // read and written for the wire, never consulted
    std::uint32_t _minLevel = 0;
    bool _discounted = false;
    mutable const IProduct* _product = nullptr;
};

} // namespace mirelon::server
