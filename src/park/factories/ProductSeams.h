#pragma once

#include "server/seams/IProductManager.h"

#include <optional>
#include <string>

namespace mirelon::park {

// What a shop product builds: the kind ("animal", "building", "enclosure", "decoration",
// "enclosure_object", "enclosure_deco", "ground", "employee", "all") and the template id.
struct ProductConstruction {
    std::string ConstructionType;
    std::string ObjectId;
};

// A shop product as the factories read it; the products area implements it.
class IConstructionProduct : public virtual server::IProduct {
public:
    // None for a product that builds nothing.
    virtual std::optional<ProductConstruction> Construction() const = 0;
};

} // namespace mirelon::park
