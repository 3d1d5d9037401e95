#pragma once

#include "features/products/collections/IProductCollections.h"
#include "features/products/collections/ProductCollectionTemplate.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "server/commands/Command.h"
#include "server/transport/WebError.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::park {
class ParkService;
class VOParkHolder;
} // namespace mirelon::park
namespace mirelon::server {
class IUserManager;
}
namespace mirelon::world {
class GameEntity;
class IParkInstanceView;
} // namespace mirelon::world

namespace mirelon::features {

class ProductManager;
class ProductService;
class VOProduct;

struct CollectionProgress {
    std::int32_t Total = 0;
    std::int32_t Found = 0;
    bool IsDone() const { return Found >= Total; }
};

// Counts a collection's products over the player's parks: an animal counts for a product when it
// has reached the collection's level and has exactly the product's variant, a decoration when its
// template is the product's object (an empty object id matches every record).
std::int32_t CheckCollectionProduct(const ProductCollectionTemplate& collection, const VOProduct& product,
                                    const park::VOParkHolder* parks);
// Each product id counts once, however many objects match it; an id the catalogue lacks is missing.
CollectionProgress GetCollectionProgress(const ProductCollectionTemplate& collection,
                                         const ProductManager* products, const park::VOParkHolder* parks);

// What the player's parks hold, read in one pass: per object template the highest animal level of
// each variant and whether a decoration uses it. It answers whether any record counts for a
// collection's product (as CheckCollectionProduct above zero) without scanning every park object
// again, so a window's worth of collections costs one pass over the parks.
class CollectionParkIndex {
public:
    explicit CollectionParkIndex(const park::VOParkHolder* parks);
    bool Holds(const VOProduct& product, std::int32_t animalLevel) const;

private:
    using VariantLevels = std::vector<std::pair<std::optional<std::string>, std::int32_t>>;
    static void Raise(VariantLevels& levels, const std::optional<std::string>& variant, std::int32_t level);
    static bool Reaches(const VariantLevels& levels, const std::optional<std::string>& variant,
                        std::int32_t level);

    std::unordered_map<std::string, VariantLevels> _animalLevels;
    VariantLevels _anyAnimalLevels;
    std::unordered_set<std::string> _decorations;
    bool _anyDecoration = false;
};
CollectionProgress GetCollectionProgress(const ProductCollectionTemplate& collection,
                                         const ProductManager* products, const CollectionParkIndex& parks);

// The product collections: the templates from the server, which the player has unlocked and
// redeemed (both kept as sets, so a collection is never listed twice nor available and redeemed at
// once), their progress, the floating progress text over a newly built object and the redeem.
class ProductCollectionManager : public kernel::InitializableService,
                                 public features::IProductCollectionUnlocks {
public:
    using Inject = kernel::Inject<ProductService, kernel::IMessageBus, kernel::Later<ProductManager>,
                                  kernel::Later<server::IUserManager>, kernel::Later<park::ParkService>,
                                  kernel::Later<world::IParkInstanceView>>;
    ProductCollectionManager(ProductService& service, kernel::IMessageBus& bus,
                             kernel::Later<ProductManager> products = {},
                             kernel::Later<server::IUserManager> users = {},
                             kernel::Later<park::ParkService> parks = {},
                             kernel::Later<world::IParkInstanceView> instances = {});
    ~ProductCollectionManager() override;

    // Until the templates arrive: none.
    const std::optional<std::vector<ProductCollectionTemplate>>& ProductCollections() const {
        return _productCollections;
    }
    const std::vector<std::string>& AvailableCollections() const { return _availableCollections; }
    const std::vector<std::string>& RedeemedCollections() const { return _reemedCollections; }

    // Before the templates arrive the unlock waits for them; an unknown id is only logged.
    void UnlockCollection(const std::string& collectionId) override;
    const ProductCollectionTemplate* GetCollectionByID(const std::string& collectionId) const;
    std::vector<const ProductCollectionTemplate*> GetCurrentlyCollections(bool redeemedTo) const;
    void SetCollectionRedeemed(const std::string& collectionId);
    bool CollectionIsRedeemed(const std::string& collectionId) const;
    bool CollectionIsAvailable(const std::string& collectionId) const;
    const ProductCollectionTemplate* GetReadyCollection() const;
    // Redeems only a collection that is available, complete and not yet redeemed (a double tap
    // cannot pay twice); true when the command ran.
    bool RedeemCollection(const std::string& collectionId);
    const ProductCollectionTemplate* GetCollectionWithProduct(const VOProduct& product,
                                                              bool onlyFirstTimeHit) const;
    bool IsAnimalCollectionReward(const VOProduct& animal) const;
    CollectionProgress Progress(const ProductCollectionTemplate& collection) const;
    // The same over an index of the parks taken once for many collections.
    CollectionProgress Progress(const ProductCollectionTemplate& collection,
                                const CollectionParkIndex& parks) const;
    CollectionParkIndex ParkIndex() const { return CollectionParkIndex(Parks()); }
    std::int32_t CheckProduct(const ProductCollectionTemplate& collection, const VOProduct& product) const;

    // Whether the current park holds an information building: the floating text waits for it.
    bool IsInformationBuildingReady() const;
    // The player's park records; without it, the park service's.
    std::function<const park::VOParkHolder*()> ParkRecords;
    void OnEntityBuilt(const world::GameEntity& entity);

    // The reply of "getProductCollections" (public so tests can feed replies).
    void OnGetProductCollections(const ProductCollectionResponse& response);
    void OnGetProductCollectionsError(const server::WebError& error);
    // Takes the player record's lists.
    void ReadLists(const std::vector<std::string>& available, const std::vector<std::string>& redeemed);

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

public:
    // The player's park records the counts go over; none before a park is known.
    const park::VOParkHolder* Parks() const;

private:
    void LogProgress() const;

    ProductService& _service;
    kernel::IMessageBus& _bus;
    kernel::Later<ProductManager> _products;
    kernel::Later<server::IUserManager> _users;
    kernel::Later<park::ParkService> _parks;
    kernel::Later<world::IParkInstanceView> _instances;
    kernel::MessageSender _sender{this};
    std::optional<std::vector<ProductCollectionTemplate>> _productCollections;
    std::vector<std::string> _availableCollections;
    std::vector<std::string> _reemedCollections;
    std::vector<std::string> _collectionsThatNeedUnlock;
    std::vector<std::string> _doneCollections;
    platform::Subscription _complete;
    platform::Subscription _error;
};

// Redeems a collection's reward ("redeemProductCollectionReward", lazy): the reward product goes
// into the warehouse, the collection moves from the available to the redeemed list, and the
// stack's id goes to the server in "action_params".
class RedeemProductCollectionRewardCommand : public server::Command<RedeemProductCollectionRewardCommand> {
public:
    RedeemProductCollectionRewardCommand(const ProductCollectionTemplate& collection,
                                         ProductCollectionManager& manager, ProductManager& products);

    std::string CommandName() const override { return "redeemProductCollectionReward"; }
    template <class V> void Visit(V& v) {
        v("id", _id);
        v("action_params", _actionParams);
    }

protected:
    void ExecuteCommand() override;

private:
    ProductCollectionManager& _manager;
    ProductManager& _products;
    std::string _id;
    std::string _rewardProduct;
    std::int32_t _amount;
    nlohmann::json _actionParams = nlohmann::json::array();
};

} // namespace mirelon::features
