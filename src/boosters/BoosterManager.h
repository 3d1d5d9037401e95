#pragma once

#include "boosters/BoosterRecords.h"
#include "features/products/ProductSourcePopups.h"
#include "features/products/dna/DnaParts.h"
#include "guidance/notifications/PushNotificationManager.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "server/seams/IBoosterManager.h"
#include "server/seams/IEffectAnchors.h"
#include "ui/hud/HudSeams.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IGameConstants;
class IMessageBus;
class MirelontasticRandomNumbers;
class MongoIdGenerator;
class ServiceCatalog;
struct WebError;
} // namespace mirelon::kernel
namespace mirelon::platform {
class IKeyValueStore;
}
namespace mirelon::features {
class IPurchaseWarehouse;
class IPushNotificationManager;
class ProductManager;
class VOWarehouseProduct;
} // namespace mirelon::features
namespace mirelon::server {
class ISoundManager;
class IUserManager;
class User;
} // namespace mirelon::server

namespace mirelon::boosters {

class BoosterConfigReminders;
class BoosterService;

// The window request that shows a booster (none: the buy view). It is the products area's booster
// request with the booster added, so the window takes both.
class BoosterWindowAction : public features::BoosterWindowAction {
public:
    explicit BoosterWindowAction(std::shared_ptr<VOBooster> booster) : Booster(std::move(booster)) {}
    std::shared_ptr<VOBooster> Booster;
};

// The player's boosters and the templates: adding boosters, deciding when turning a card costs a
// key, taking keys, and the commands that reveal and redeem cards. The boosters live here as
// records and are written back to the player record's "boosters" whenever they change, so every
// reader of the record sees them.
class BoosterManager : public kernel::InitializableService,
                       public server::IBoosterManager,
                       public ui::IUserBoosters,
                       public features::IDnaBoosterGrant {
public:
    static constexpr std::int32_t BOOSTER_ITEMS_TO_ROLL_COUNT = 8;
    static constexpr const char* PRODUCT_ID_BOOSTER_KEY = "product_booster_key";
    static constexpr const char* PLAYER_PREFS_REVEALED_ITEMS = "revealed_booster_items";
    static constexpr const char* FreeCardsConstant = kernel::constkeys::BoosterFreeCardsAmount;
    static constexpr const char* LevelRangeConstant = kernel::constkeys::BoosterLevelRange;
    // "getBoosterTemplates" is asked this often before the manager starts without templates.
    static constexpr int MaxTemplateAttempts = 3;

    using Inject =
        kernel::Inject<kernel::IMessageBus, BoosterService, kernel::Later<server::IUserManager>,
                       kernel::Later<features::ProductManager>, kernel::Later<kernel::IGameConstants>,
                       kernel::Later<kernel::MongoIdGenerator>, kernel::Later<server::ISoundManager>,
                       kernel::Optional<platform::IKeyValueStore>,
                       kernel::Later<kernel::MirelontasticRandomNumbers>,
                       kernel::Later<features::IPurchaseWarehouse>, kernel::Later<server::IEffectAnchors>,
                       kernel::Later<features::IPushNotificationManager>>;
    BoosterManager(kernel::IMessageBus& bus, BoosterService& service,
                   kernel::Later<server::IUserManager> users,
                   kernel::Later<features::ProductManager> products,
                   kernel::Later<kernel::IGameConstants> constants,
                   kernel::Later<kernel::MongoIdGenerator> ids, kernel::Later<server::ISoundManager> sounds,
                   platform::IKeyValueStore* store, kernel::Later<kernel::MirelontasticRandomNumbers> random,
                   kernel::Later<features::IPurchaseWarehouse> warehouse = {},
                   kernel::Later<server::IEffectAnchors> anchors = {},
                   kernel::Later<features::IPushNotificationManager> reminders = {});
    ~BoosterManager() override;

    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit3; }

    // --- the interface --------------------------------------------------------------------------
    void GetBoosterTemplates();
    void BuyMoreBoosterKeys();
    void UseKey();
    const std::vector<VOBoosterTemplate>& GetCurrentBoosterTemplates() const { return _templates; }
    const std::vector<std::shared_ptr<VOBooster>>& GetCurrentUserBoosters() const { return _boosters; }
    std::shared_ptr<VOBooster> AddBoosterOfTemplate(const std::string& templateId);
    void AddBooster(std::shared_ptr<VOBooster> booster);
    std::vector<std::shared_ptr<VOBooster>> AddMultipleBooster(const std::string& templateId,
                                                               std::int32_t amount);
    void RevealItem(const VOBooster& booster, VOBoosterItem& item, bool saveInPrefs);
    void RedeemItems(const std::shared_ptr<VOBooster>& booster);
    void OpenBooster(const std::string& templateId, const std::vector<VOBoosterItem>& items);
    std::vector<VOBoosterItem> RollBoosterItems(std::int32_t level, const std::string& templateId);
    void SetBoosterRedeemed(const kernel::MongoId& boosterId);
    void UpdateBooster(const std::shared_ptr<VOBooster>& booster);
    bool CheckPossibleItemReveal(const VOBooster& booster);
    void ShowBuyKeyNotification();
    bool CheckKeysBuyable(const VOBooster& booster) const;
    std::int32_t GetKeyAmount() const;
    std::vector<std::shared_ptr<VOBooster>> GetAvailableFriendBoosters() const;
    std::shared_ptr<VOBooster> AddFriendBooster();
    bool KeyMustBeUsed(const VOBooster& booster) const;

    const VOBoosterTemplate* GetTemplate(const std::string& templateId) const;
    features::VOWarehouseProduct* GetKeyProduct() const;
    void CheckOpenBoosters();
    void SaveReaveledItems();
    // "booster_free_cards_amount", truncated; 0 without constants.
    std::int32_t FreeCardsAmount() const;
    std::int32_t PlayerLevel() const;
    features::ProductManager* Products() const;
    // Where the fly-ins of keys and redeemed cards start and land; none in a headless test.
    const server::IEffectAnchors* Anchors() const { return _anchors.Get(); }
    std::shared_ptr<VOBooster> FindBooster(const kernel::MongoId& boosterId) const;
    // Writes the boosters back to the player record and announces the change.
    void PublishChanged();

    // The template reply (public so tests can feed replies).
    void GetBoosterTemplates_OnComplete(std::vector<VOBoosterTemplate> templates);
    void GetBoosterTemplates_OnError(const kernel::WebError& error);
    bool TemplatesArrived() const { return _templatesArrived; }

    // server::IBoosterManager, ui::IUserBoosters, features::IDnaBoosterGrant
    std::size_t AvailableFriendBoosterCount() const override { return GetAvailableFriendBoosters().size(); }
    std::optional<kernel::MongoId> AddBooster(const std::string& templateId) override;
    std::vector<server::BoosterState> GetCurrentUserBooster() const override;

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    void TakeRecord(const std::shared_ptr<server::User>& user);
    void WriteBack();
    kernel::MongoId NewId() const;

    kernel::IMessageBus* _bus;
    BoosterService& _service;
    kernel::Later<server::IUserManager> _users;
    kernel::Later<features::ProductManager> _products;
    kernel::Later<kernel::IGameConstants> _constants;
    kernel::Later<kernel::MongoIdGenerator> _ids;
    kernel::Later<server::ISoundManager> _sounds;
    platform::IKeyValueStore* _store;
    kernel::Later<kernel::MirelontasticRandomNumbers> _random;
    kernel::Later<features::IPurchaseWarehouse> _warehouse;
    kernel::Later<server::IEffectAnchors> _anchors;
    // "getBoosterConfig" once every core is up, for the phone reminders.
    std::unique_ptr<BoosterConfigReminders> _configs;

    std::vector<VOBoosterTemplate> _templates;
    std::vector<std::shared_ptr<VOBooster>> _boosters;
    std::shared_ptr<server::User> _user;
    bool _templatesArrived = false;
    int _templateAttempts = 0;
    platform::Subscription _templateAnswer;
    platform::Subscription _templateError;
    kernel::MessageSender _sender{this};
};

// The local roll's draw: a whole number in [0, max).
using BoosterDraw = std::function<std::int32_t(std::int32_t max)>;

// Rolls a booster's cards on the device: the template's boosted items first, then up to 8 cards in
// all, drawn by the chance table with its forced minimums from the candidates (in catalogue order)
// whose include categories share a bit with the template's flag and whose minimum level is within
// `levelRange` of `level`.
std::vector<VOBoosterItem> RollBoosterCards(const VOBoosterTemplate& boosterTemplate, std::int32_t level,
                                            std::int32_t levelRange,
                                            const std::vector<const features::VOProduct*>& catalogue,
                                            const BoosterDraw& draw,
                                            const std::function<kernel::MongoId()>& newId);
// One rarity by the chance table: rows by rarity ascending (ties in table order), the running sum
// counting every row, an eligible row (at or above the minimum's rarity) taken once sum + chance
// reaches the draw of 0 to 99; Common when none is taken.
features::ProductRarity RollRarity(const std::vector<VOBoosterRarities>& rarities,
                                   const VOBoosterRarities* minRarity, const BoosterDraw& draw);

// The manager under "IBoosterManager" and its seams, and the remote service under "BoosterService".
void AddBoosterServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::boosters
