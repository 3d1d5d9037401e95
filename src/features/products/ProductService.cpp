/*
 * Ties two parameterless calls to the remote service "products"; each public method hands its call
 * object, built in the constructor with the waiting cursor on, to SendRequest.
 */
#include "features/products/ProductService.h"

#include "features/products/VOProduct.h"
#include "park/records/ParkType.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::features {

ProductService::ProductService(server::IRemoteServices& remoting)
    : BaseService(remoting, "products"), getProducts(*this, "getProducts", {.ShowWaitingCursor = true}),
      getProductCollections(*this, "getProductCollections", {.ShowWaitingCursor = true}) {}

// Defined here because destroying the response's product list needs the complete VOProduct, which
// the header only declares.
ProductService::~ProductService() = default;

void ProductService::GetProducts() {
    server::SendRequest(getProducts);
}

void ProductService::GetProductCollections() {
    server::SendRequest(getProductCollections);
}

} // namespace mirelon::features
