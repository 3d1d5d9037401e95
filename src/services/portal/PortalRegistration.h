#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace mirelon::kernel {
class IUrlOpener;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::platform {
class IHttpClient;
class IKeyValueStore;
class IProtectedStore;
} // namespace mirelon::platform

namespace mirelon::services::portal {

class IDeletionPopups;
class IPortalPopups;

struct PortalPlatform {
    platform::IHttpClient& Http;
    platform::IProtectedStore& Secrets;
    kernel::IUrlOpener& Urls;
    IPortalPopups& Popups;
    std::string TextsJson; // the portal's texts by language code
    // Account deletion: its popups and texts, and what it wipes.
    IDeletionPopups& DeletionPopups;
    std::string DeletionTextsJson;
    platform::IKeyValueStore& Store;
    std::filesystem::path DataRoot;
};

// Removes every file and folder inside the data folder (not the folder itself); the count.
std::size_t RemoveDataFolderContents(const std::filesystem::path& root);

// "MirelonBackendPortalService" in the game's container, and the portal and account-deletion
// services among the maker's packages, the portal one answering kernel::IPortalLogin.
void AddPortalServices(kernel::ServiceCatalog& catalog, PortalPlatform platform);

} // namespace mirelon::services::portal
