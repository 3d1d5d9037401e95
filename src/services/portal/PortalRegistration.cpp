#include "services/portal/PortalRegistration.h"

#include "content/localisation/LanguageHelper.h"
#include "content/localisation/LanguageId.h"
#include "kernel/packages/SerializationService.h"
#include "kernel/packages/ServiceManager.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/FrameDriver.h"
#include "kernel/startup/ServiceCatalog.h"
#include "platform/core/Log.h"
#include "platform/device/ProtectedStore.h"
#include "platform/storage/IKeyValueStore.h"
#include "server/account/IUserManager.h"
#include "server/account/UserService.h"
#include "server/commands/IBatchManager.h"
#include "server/transport/IRemoteServices.h"
#include "services/portal/AccountDeletion.h"
#include "services/portal/MirelonBackendPortalService.h"
#include "services/portal/MirelonPortalService.h"

#include <algorithm>
#include <cctype>

namespace mirelon::services::portal {

namespace {

std::string TwoLetterCode(const std::string& systemLanguage) {
    const std::optional<content::LanguageId> language = content::LanguageFromName(systemLanguage);
    std::string code =
        content::LanguageHelper::GetLanguageCode(language.value_or(content::LanguageId::English));
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return code;
}

} // namespace

void AddPortalServices(kernel::ServiceCatalog& catalog, PortalPlatform platform) {
    catalog.AddSingleton<MirelonBackendPortalService>("MirelonBackendPortalService");
    catalog.AddPackageService([platform](corvane::services::core::ServiceManager& packages,
                                         kernel::ServiceManager& locator, const kernel::IConfig& config) {
        kernel::Later<kernel::Bootstrap> root(locator);
        const std::string language =
            root.Get() != nullptr ? TwoLetterCode(root.Get()->Device().systemLanguage) : std::string("en");
        PortalEnvironment environment{&platform.Http,
                                      &platform.Secrets,
                                      &platform.Popups,
                                      &platform.Urls,
                                      PortalTexts::FromJson(platform.TextsJson, language),
                                      language};
        PortalGameHooks hooks;
        hooks.StoredDeviceLogin = [root]() -> std::pair<std::string, std::string> {
            if (root.Get() == nullptr) {
                return {};
            }
            const kernel::LoginRecord stored = root.Get()->GetDefaultLoginData();
            return {stored.DeviceId, stored.Name};
        };
        hooks.DeviceLogin = [root] {
            if (kernel::Bootstrap* bootstrap = root.Get()) {
                bootstrap->Login(bootstrap->GetDefaultLoginData());
            }
        };
        hooks.SwitchAccountAndReload = [root] {
            if (kernel::Bootstrap* bootstrap = root.Get()) {
                bootstrap->RemoveFakeDeviceId();
                bootstrap->Frames().WaitTillNextFrame([bootstrap] { bootstrap->ReloadGame(true); });
            }
        };
        auto& service = packages.Register<MirelonPortalService>(
            std::move(environment), PortalSettingsFromConfig(config),
            kernel::Later<MirelonBackendPortalService>(locator), kernel::Later<server::IUserManager>(locator),
            std::move(hooks));
        locator.RegisterInstance<kernel::IPortalLogin>(std::nullopt, &service);

        DeletionHooks deletion;
        kernel::Later<server::IBatchManager> batches(locator);
        deletion.StopWriters = [&packages, batches] {
            // Commands still queued belong to the deleted account: none may reach the server.
            if (server::IBatchManager* batch = batches.Get()) {
                batch->StopSending();
            }
            for (auto* writer :
                 packages.GetServices<corvane::services::serialization::SerializationService>()) {
                writer->AutoSaving = false;
            }
        };
        deletion.WipeData = [platform] {
            platform.Store.DeleteAll();
            platform.Secrets.DeleteAll();
            const std::size_t removed = RemoveDataFolderContents(platform.DataRoot);
            platform::EngineLog::Info("[AccountDeletion] removed the key-value store, the secrets and " +
                                      std::to_string(removed) + " entries of the data folder");
        };
        deletion.Reload = [root] {
            if (kernel::Bootstrap* bootstrap = root.Get()) {
                bootstrap->Frames().WaitTillNextFrame([bootstrap] { bootstrap->ReloadGame(true); });
            }
        };
        packages.Register<MirelonUserAccountDeletionService>(
            platform.DeletionPopups,
            ChooseDeletionTexts(platform.DeletionTextsJson,
                                DeletionLanguageCode(root.Get() != nullptr
                                                         ? root.Get()->Device().systemLanguage
                                                         : std::string())),
            kernel::Later<server::IUserManager>(locator), std::move(deletion));
    });
}

std::size_t RemoveDataFolderContents(const std::filesystem::path& root) {
    std::size_t removed = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        std::error_code failed;
        removed += std::filesystem::remove_all(entry.path(), failed) > 0 ? 1 : 0;
        if (failed) {
            platform::EngineLog::Error("[AccountDeletion] cannot remove " + entry.path().filename().string() +
                                       ": " + failed.message());
        }
    }
    return removed;
}

} // namespace mirelon::services::portal
