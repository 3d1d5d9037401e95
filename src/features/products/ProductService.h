#pragma once

#include "features/products/collections/ProductCollectionTemplate.h"
#include "kernel/services/ServiceManager.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

#include <string>
#include <vector>

namespace mirelon::server {
class IRemoteServices;
}

namespace mirelon::features {

class VOProduct;

// The result of "products.getProducts": the whole catalogue. The checksum is read and not used:
// the client sends none and keeps no copy, so every start loads the full list.
struct GetProductsResponse {
    bool ChecksumMatches = false;
    std::string Checksum;
    // VOProduct is complete only where a response is read or destroyed: those files include it.
    std::vector<VOProduct> Products;

    template <class V> void Visit(V& v) {
        v("checksum_matches", ChecksumMatches);
        v("Checksum", Checksum);
        v("templates", Products);
    }
};

// The remote service "products".
class ProductService : public server::BaseService {
public:
    using Inject = kernel::Inject<server::IRemoteServices>;
    explicit ProductService(server::IRemoteServices& remoting);
    ~ProductService() override;

    // Queues "getProducts" with no parameters.
    void GetProducts();
    // Queues "getProductCollections" with no parameters.
    void GetProductCollections();

    server::CorvaneJsonCall<GetProductsResponse> getProducts;
    server::CorvaneJsonCall<ProductCollectionResponse> getProductCollections;
};

} // namespace mirelon::features
