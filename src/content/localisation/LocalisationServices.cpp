/*
 * Hands the start-up catalog the factories and type pairs from which localisation is built. The
 * instance factory needs the key-value store and the scene root registered beforehand. The
 * language service goes to the separate package manager instead, but takes its system language
 * from the same name lookup.
 */
#include "content/localisation/LocalisationServices.h"

#include "content/localisation/CachedLocalization.h"
#include "content/localisation/DeviceLanguage.h"
#include "content/localisation/LanguageService.h"
#include "content/localisation/LocalizationConfigService.h"
#include "kernel/packages/ServiceManager.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/ServiceCatalog.h"
#include "platform/device/DeviceInfo.h"
#include "platform/storage/IKeyValueStore.h"
#include "server/transport/IRemoteServices.h"
#include "server/util/UtilService.h"

#include <memory>
#include <stdexcept>

namespace mirelon::content {
namespace {

// The platform reports its language by name ("German"); a name the table lacks is Unknown.
LanguageId SystemLanguageOf(const platform::DeviceInfo& device) {
    return LanguageFromName(device.systemLanguage).value_or(LanguageId::Unknown);
}

// Both objects sit in one allocation, so a single shared pointer keeps them alive together.
struct LocalisationInstances {
    LocalisationInstances(platform::IKeyValueStore& store, LanguageId system,
                          const platform::DataFolder& data)
        : language(store, system), cache{data, ""} {}
    DeviceLanguage language;
    CacheFolder cache;
};

} // namespace

void AddLocalisationServices(kernel::ServiceCatalog& catalog, LocalisationPlatform platform) {
    // Capturing platform by value copies only the struct; its Data member still refers to the
    // caller's folder.
    catalog.AddInstances([platform](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto* store = services.GetService<platform::IKeyValueStore>();
        auto* root = services.GetService<kernel::Bootstrap>();
        if (store == nullptr || root == nullptr) {
            throw std::logic_error("the localisation services need the scene root and its key-value store");
        }
        auto instances =
            std::make_shared<LocalisationInstances>(*store, SystemLanguageOf(root->Device()), platform.Data);
        // The registered pointers point into the shared block, so they are valid only while the
        // returned pointer is held. Its void type still destroys the block correctly, because
        // make_shared recorded the real type.
        services.RegisterInstance<DeviceLanguage>(std::nullopt, &instances->language);
        services.RegisterInstance<CacheFolder>(std::nullopt, &instances->cache);
        return instances;
    });
    catalog.AddSingleton<LocalizationConfigService>("LocalizationConfigService");
    catalog.AddSingleton<ILocalization, CachedLocalization>("ILocalization");
    catalog.AddSeam<kernel::ILoca, ILocalization>();
    catalog.SetLanguageService(
        [](corvane::services::core::ServiceManager& packages,
           const platform::DeviceInfo& device) -> corvane::services::initializeable::IInitializeableService& {
            // No fallback is passed, so the constructor's default, English, applies. The system
            // language can be Unknown here.
            return packages.Register<corvane::services::languages::LanguageService>(packages,
                                                                                    SystemLanguageOf(device));
        });
}

} // namespace mirelon::content
