#pragma once

#include "server/seams/IProductManager.h"

#include <optional>

namespace mirelon::park {

struct ConstructionInfo;

// A shop product as the factories read it; the products area implements it.
class IConstructionProduct : public virtual server::IProduct {
public:
    // None for a product that builds nothing.
    virtual std::optional<ConstructionInfo> Construction() const = 0;
};

} // namespace mirelon::park
