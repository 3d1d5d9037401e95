#pragma once

#include <string>

namespace mirelon::features {

// The product-collection manager's unlock of a collection (products area).
class IProductCollectionUnlocks {
public:
    virtual ~IProductCollectionUnlocks() = default;
    // An id without a collection template is only logged.
    virtual void UnlockCollection(const std::string& collectionId) = 0;
};

} // namespace mirelon::features
