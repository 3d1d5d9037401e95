#pragma once

namespace mirelon::server {
class IWarehouseProduct;
}

namespace mirelon::input {

// A mode that places a new object from a warehouse stack (or buys it); the placement bar reads
// the stack to show its price.
class IProductPlacementInputMode {
public:
    virtual ~IProductPlacementInputMode() = default;
    virtual server::IWarehouseProduct* WarehouseProduct() const = 0;
    virtual void WarehouseProduct(server::IWarehouseProduct* warehouseProduct) = 0;
};

} // namespace mirelon::input
