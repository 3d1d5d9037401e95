#include "server/ServerServices.h"

#include "kernel/startup/ServiceCatalog.h"
#include "server/transport/StandardJsonConverter.h"

namespace mirelon::server {

void AddServerServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<IJsonConverter, StandardJsonConverter>("IJsonConverter");
}

} // namespace mirelon::server
