/*
 * Holds the ordered table of services and replays it against a service locator. For each row,
 * configuration asks the catalogue for a registration under the row's service name and, if there
 * is one, calls it with the locator; otherwise the name is noted as skipped. Table order therefore
 * decides registration order, whatever order the catalogue was filled in. The catalogue is
 * consulted only while configuring, so it must be filled before that call and must outlive this
 * object, which keeps just a reference. The two result lists describe the latest run and feed the
 * summary log line.
 */
#include "kernel/startup/ServiceConfig.h"

#include "kernel/startup/ServiceCatalog.h"
#include "platform/core/Log.h"

#include <array>

namespace mirelon::kernel {
namespace {

// Row order is behaviour: moving a row moves the moment its registration runs. The Number column
// repeats the position, from 1 to 93, and has to be renumbered by hand when a row is inserted. The
// array size is also fixed by hand: one row too many does not compile, while one too few compiles
// and leaves a value-initialised row at the end that the loop would still visit. In an alias row
// the third column names another row's service, not a class: row 14 points at row 12, and row 66
// at row 64.
constexpr std::array<ServiceEntry, 93> RegistrationList{{
    {1, "ConfigVersionService", "ConfigVersionService", false},
    {2, "IInitializer", "ApplicationInitializer", false},
    {3, "IUpdater", "ApplicationUpdater", false},
    {4, "IJsonConverter", "StandardJsonConverter", false},
    {5, "IMessageBus", "MessageBus", false},
    {6, "IInstanceManager", "InstanceManager", false},
    {7, "IAllParksManager", "AllParksManager", false},
    {8, "IResourceManager", "ResourceManager", false},
    {9, "IGraphSerializerFactory", "XmlGraphSerializerFactory", false},
    {10, "IManifestLoader", "ManifestLoader", false},
    {11, "IRemoteServices", "RemoteServices", false},
    {12, "IFactoryManager", "FactoryManager", false},
    {13, "GameObjectDefinitionsLoader", "GameObjectDefinitionsLoader", false},
    {14, "IInitializableFactoryManager", "IFactoryManager", true},
    {15, "PrefabRepository", "PrefabRepository", false},
    {16, "IGameObjectPool", "GameObjectPool", false},
    {17, "TextureRepository", "TextureRepository", false},
    {18, "MaterialRepository", "MaterialRepository", false},
    {19, "SoundRepository", "SoundRepository", false},
    {20, "ShaderRepository", "ShaderRepository", false},
    {21, "CharacterLoader", "CharacterLoader", false},
    {22, "CharacterRepository", "CharacterRepository", false},
    {23, "SimpleGameEntityFactory", "SimpleGameEntityFactory", false},
    {24, "IEntityManager", "EntityManager", false},
    {25, "IInputManager", "InputManager", false},
    {26, "UtilService", "UtilService", false},
    {27, "ErrorLoggerService", "ErrorLoggerService", false},
    {28, "ErrorLogger", "ErrorLogger", false},
    {29, "IBatchManager", "BatchManager", false},
    {30, "IBatchService", "BatchService", false},
    {31, "IBackendNotificationManager", "BackendNotificationManager", false},
    {32, "ParkSimulator", "ParkSimulator", false},
    {33, "IJobProviderRegistry", "JobProviderRegistry", false},
    {34, "IInfluenceMap", "ProbedInfluenceMap", false},
    {35, "VisitorManager", "VisitorManager", false},
    {36, "IIntroManager", "IntroManager", false},
    {37, "ParkService", "ParkService", false},
    {38, "ITaskManager", "TaskManager", false},
    {39, "TaskService", "TaskService", false},
    {40, "IUserManager", "UserManager", false},
    {41, "UserService", "UserService", false},
    {42, "LevelService", "LevelService", false},
    {43, "MirelonBackendPortalService", "MirelonBackendPortalService", false},
    {44, "IFriendManager", "FriendManager", false},
    {45, "FriendService", "FriendService", false},
    {46, "IAchievementManager", "AchievementManager", false},
    {47, "AchievementService", "AchievementService", false},
    {48, "MirelontasticRandomNumbers", "MirelontasticRandomNumbers", false},
    {49, "ISettingsManager", "SettingsManager", false},
    {50, "ISoundManager", "SoundManager", false},
    {51, "IDialogueManager", "DialogueManager", false},
    {52, "DialogueService", "DialogueService", false},
    {53, "ProductService", "ProductService", false},
    {54, "IProductManager", "ProductManager", false},
    {55, "IBoosterManager", "BoosterManager", false},
    {56, "BoosterService", "BoosterService", false},
    {57, "IBreedingManager", "BreedingManager", false},
    {58, "BreedingService", "BreedingService", false},
    {59, "LocalizationConfigService", "LocalizationConfigService", false},
    {60, "ILocalization", "CachedLocalization", false},
    {61, "TriggerService", "TriggerService", false},
    {62, "ITriggerManager", "TriggerManager", false},
    {63, "IUnlockManager", "UnlockManager", false},
    {64, "IPaymentManager", "PaymentManager", false},
    {65, "StorePaymentManager", "StorePaymentManager", false},
    {66, "IBalanceProvider", "IPaymentManager", true},
    {67, "MirelonInternalPaymentService", "MirelonInternalPaymentService", false},
    {68, "StorePaymentService", "StorePaymentService", false},
    {69, "IGameConstants", "GameConstants", false},
    {70, "IStatistics", "Statistics", false},
    {71, "ITerrainManager", "TerrainManager", false},
    {72, "IExtensionManager", "ExtensionManager", false},
    {73, "ExtensionService", "ExtensionService", false},
    {74, "IPopularityManager", "PopularityManager", false},
    {75, "PopularityService", "PopularityService", false},
    {76, "IVisitorPurchaseManager", "VisitorPurchaseManager", false},
    {77, "IWasteManager", "WasteManager", false},
    {78, "IPushNotificationManager", "AndroidPushNotificationManager", false},
    {79, "IEmployeeManager", "EmployeeManager", false},
    {80, "ISystemlogManager", "SystemLogManager", false},
    {81, "ISpecialOffersManager", "SpecialOffersManager", false},
    {82, "IVideoAdsManager", "VideoAdsManager", false},
    {83, "IEventManager", "EventManager", false},
    {84, "IGuildManager", "GuildManager", false},
    {85, "GuildService", "GuildService", false},
    {86, "IGuildHistory", "GuildHistory", false},
    {87, "IGuildDonationHistory", "GuildDonationHistory", false},
    {88, "ILotteryManager", "LotteryManager", false},
    {89, "ProductCollectionManager", "ProductCollectionManager", false},
    {90, "ICrossPromotionManager", "CrossPromotionManager", false},
    {91, "IPremiumAccountManager", "PremiumAccountManager", false},
    {92, "PremiumAccountService", "PremiumAccountService", false},
    {93, "HealthStatsService", "HealthStatsService", false},
}};

} // namespace

std::span<const ServiceEntry> ServiceConfig::Entries() {
    // The span views a constant with static storage, and its names are string literals, so callers
    // may keep both for the life of the program.
    return RegistrationList;
}

void ServiceConfig::ConfigureServiceLocator(ServiceManager& locator) {
    // Both lists start afresh, so configuring a second time, for instance with a new locator, does
    // not pile up names from the run before.
    _registered.clear();
    _skipped.clear();
    for (const ServiceEntry& entry : RegistrationList) {
        // The lookup uses the service name alone, so the spelling in the table must match the name
        // under which a layer filled the catalogue. A mismatch raises no error here: the row
        // simply ends up among the skipped ones.
        const ServiceCatalog::Registration* registration = _catalog.Find(entry.Service);
        if (registration == nullptr) {
            // A missing registration does not stop the run, so later rows are still registered.
            // The name is copied into a string of its own.
            _skipped.emplace_back(entry.Service);
            continue;
        }
        (*registration)(locator);
        // Recorded only after the registration has returned. If it throws, the exception leaves
        // this method with the earlier rows registered and listed, and this one in neither list.
        _registered.emplace_back(entry.Service);
    }
    // A complete run logs nothing. After a full pass the two lists together hold one name per row,
    // so 90 registered means 3 skipped out of 93.
    if (!_skipped.empty()) {
        std::string names;
        for (const std::string& name : _skipped) {
            // The separator goes in front of each name but the first, so skipped rows A and B read
            // "A, B" with no trailing comma.
            names += names.empty() ? name : ", " + name;
        }
        platform::EngineLog::Info("[Services] " + std::to_string(_registered.size()) + " of " +
                                  std::to_string(RegistrationList.size()) +
                                  " services registered; not built yet: " + names);
    }
}

} // namespace mirelon::kernel
