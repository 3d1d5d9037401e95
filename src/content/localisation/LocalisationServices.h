#pragma once

namespace mirelon::platform {
class DataFolder;
}
namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::content {

// What the localisation services need beyond the scene root's instances; must outlive it.
struct LocalisationPlatform {
    const platform::DataFolder& Data;
};

// The text table ("LocalizationConfigService", "ILocalization" → CachedLocalization, also the
// kernel's ILoca), the device language held under the setting "language", the chunk cache folder,
// and the maker's language service, which the login waits for.
void AddLocalisationServices(kernel::ServiceCatalog& catalog, LocalisationPlatform platform);

} // namespace mirelon::content
