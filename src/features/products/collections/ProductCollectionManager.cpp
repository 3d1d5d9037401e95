/*
 * Tracks product collections: which of them the player may work on, how many of their products
 * stand in the player's parks, and paying out the reward. User data fills the available and
 * redeemed lists, while the service reply fills the templates; either may come first, and unlocks
 * that arrive before the templates are held and replayed. Progress is computed on demand from the
 * park records, either by scanning every record or through a CollectionParkIndex built once for
 * several collections. Redeeming checks the lists and the progress, then runs a command that
 * grants the reward and marks the collection redeemed.
 */
#include "features/products/collections/ProductCollectionManager.h"

#include "features/buildings/WindowBuildingModules.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/services/IMessageBus.h"
#include "park/managers/ParkService.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkHolder.h"
#include "park/spawning/ParkMessages.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/seams/IParkInstanceView.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <algorithm>
#include <memory>

namespace mirelon::features {

// The checks run from the outside in: Reward must be an object, hold the key and hold a string
// there. Reading a missing key from a const json is undefined and get throws on another type, so a
// malformed reward yields an empty id instead.
std::string ProductCollectionTemplate::RewardProductId() const {
    return Reward.is_object() && Reward.contains("product_id") && Reward["product_id"].is_string()
               ? Reward["product_id"].get<std::string>()
               : std::string();
}

// An amount below 1 is raised to 1, and a missing, fractional or textual one counts as 1: 5 gives
// 5, 0 and -3 give 1, 2.5 gives 1.
std::int32_t ProductCollectionTemplate::RewardAmount() const {
    return Reward.is_object() && Reward.contains("amount") && Reward["amount"].is_number_integer()
               ? std::max(Reward["amount"].get<std::int32_t>(), 1)
               : 1;
}

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Appends unless already there: the lists are sets.
void AddOnce(std::vector<std::string>& list, const std::string& id) {
    if (!Contains(list, id)) {
        list.push_back(id);
    }
}

std::vector<std::string> Distinct(const std::vector<std::string>& list) {
    std::vector<std::string> distinct;
    for (const std::string& id : list) {
        AddOnce(distinct, id);
    }
    return distinct;
}

} // namespace

// The result counts matching records, not products, so two matching animals give 2.
// GetCollectionProgress needs just above zero, while GetCollectionWithProduct compares with 1 to
// recognise a first hit.
std::int32_t CheckCollectionProduct(const ProductCollectionTemplate& collection, const VOProduct& product,
                                    const park::VOParkHolder* parks) {
    if (parks == nullptr || !Contains(collection.ProductIds, product.Id().ToString())) {
        return 0;
    }
    const auto& construction = product.ConstructionData();
    const park::ConstructionInfo* info = construction ? &*construction : nullptr;
    std::int32_t count = 0;
    for (const auto& park : parks->AllParksData()) {
        if (park == nullptr) {
            continue;
        }
        for (const auto& animal : park->Animals) {
            count += animal.MatchesWithProduct(info, collection.AnimalLevel) ? 1 : 0;
        }
        for (const auto& decoration : park->Decorations) {
            count += decoration.MatchesWithProduct(info, 0) ? 1 : 0;
        }
    }
    return count;
}

// Total is set before the catalogue is looked at, so without a ProductManager the result is 0 of
// Total. An unknown id stays in Total: with 5 ids, one unknown and the rest found, progress stops
// at 4 of 5.
CollectionProgress GetCollectionProgress(const ProductCollectionTemplate& collection,
                                         const ProductManager* products, const park::VOParkHolder* parks) {
    CollectionProgress progress;
    progress.Total = static_cast<std::int32_t>(collection.ProductIds.size());
    if (products == nullptr) {
        return progress;
    }
    for (const std::string& id : collection.ProductIds) {
        const VOProduct* product = products->FindProduct(id);
        if (product != nullptr && CheckCollectionProduct(collection, *product, parks) > 0) {
            ++progress.Found;
        }
    }
    return progress;
}

// Without park records the index stays empty, and Holds answers false for every product. The index
// is a snapshot: objects built or levelled afterwards show up only in a new one.
CollectionParkIndex::CollectionParkIndex(const park::VOParkHolder* parks) {
    if (parks == nullptr) {
        return;
    }
    for (const auto& park : parks->AllParksData()) {
        if (park == nullptr) {
            continue;
        }
        for (const auto& animal : park->Animals) {
            // Each animal goes in twice: under its own id for products that name an object, and in
            // the common list for products whose object id is empty.
            Raise(_anyAnimalLevels, animal.VariantId, animal.Level);
            Raise(_animalLevels[animal.animal_id], animal.VariantId, animal.Level);
        }
        for (const auto& decoration : park->Decorations) {
            _anyDecoration = true;
            _decorations.insert(decoration.decoration_id);
        }
    }
}

// Keeps one entry per variant with the highest level seen; levels 3, 7 and 5 of one variant leave
// 7. The highest is enough, because some animal reaches a level exactly when the highest one does.
// Animals without a variant share an entry of their own.
void CollectionParkIndex::Raise(VariantLevels& levels, const std::optional<std::string>& variant,
                                std::int32_t level) {
    for (auto& [known, highest] : levels) {
        if (known == variant) {
            highest = std::max(highest, level);
            return;
        }
    }
    levels.emplace_back(variant, level);
}

bool CollectionParkIndex::Reaches(const VariantLevels& levels, const std::optional<std::string>& variant,
                                  std::int32_t level) {
    return std::any_of(levels.begin(), levels.end(),
                       [&](const auto& entry) { return entry.first == variant && entry.second >= level; });
}

// Does not test whether the product belongs to the collection; GetCollectionProgress passes
// products taken from ProductIds.
bool CollectionParkIndex::Holds(const VOProduct& product, std::int32_t animalLevel) const {
    const auto& construction = product.ConstructionData();
    const std::optional<std::string> variant = construction ? construction->VariantId : std::nullopt;
    // An empty object id matches every record, as in CheckCollectionProduct.
    if (!construction || construction->ObjectId.empty()) {
        return Reaches(_anyAnimalLevels, variant, animalLevel) || _anyDecoration;
    }
    const auto animals = _animalLevels.find(construction->ObjectId);
    return (animals != _animalLevels.end() && Reaches(animals->second, variant, animalLevel)) ||
           _decorations.count(construction->ObjectId) > 0;
}

// Each product costs a lookup here instead of a pass over the park objects. Both overloads have to
// keep the same matching rule, or the window's list and its detail view would disagree.
CollectionProgress GetCollectionProgress(const ProductCollectionTemplate& collection,
                                         const ProductManager* products, const CollectionParkIndex& parks) {
    CollectionProgress progress;
    progress.Total = static_cast<std::int32_t>(collection.ProductIds.size());
    if (products == nullptr) {
        return progress;
    }
    for (const std::string& id : collection.ProductIds) {
        const VOProduct* product = products->FindProduct(id);
        if (product != nullptr && parks.Holds(*product, collection.AnimalLevel)) {
            ++progress.Found;
        }
    }
    return progress;
}

// --- the manager --------------------------------------------------------------------------------

ProductCollectionManager::ProductCollectionManager(ProductService& service, kernel::IMessageBus& bus,
                                                   kernel::Later<ProductManager> products,
                                                   kernel::Later<server::IUserManager> users,
                                                   kernel::Later<park::ParkService> parks,
                                                   kernel::Later<world::IParkInstanceView> instances)
    : InitializableService(bus), _service(service), _bus(bus), _products(products), _users(users),
      _parks(parks), _instances(instances) {
    // Subscribed in the constructor, so user data that arrives before InitializeSelf is taken too.
    // ReadLists needs no templates, which lets the lists and the templates arrive in either order.
    AddSubscribtionForCleanup(_bus.Subscribe<server::UserDataReceivedMessage>([this](const auto& message) {
        if (const auto& user = message.UserData()) {
            ReadLists(user->AvailableCollections(), user->RedeemedCollections());
        }
    }));
    AddSubscribtionForCleanup(
        _bus.Subscribe<world::EntityBuiltMessage>([this](const world::EntityBuiltMessage& m) {
            if (m.Entity() != nullptr) {
                OnEntityBuilt(*m.Entity());
            }
        }));
}

ProductCollectionManager::~ProductCollectionManager() = default;

// Replaces both lists instead of merging, and takes the redeemed ids first, because they filter
// the available ones: available {a, b, a} with redeemed {b} leaves {a} available.
void ProductCollectionManager::ReadLists(const std::vector<std::string>& available,
                                         const std::vector<std::string>& redeemed) {
    _reemedCollections = Distinct(redeemed);
    _availableCollections.clear();
    for (const std::string& id : available) {
        if (!Contains(_reemedCollections, id)) {
            AddOnce(_availableCollections, id);
        }
    }
}

void ProductCollectionManager::InitializeSelf() {
    // The user record may have been loaded before this service subscribed, so its lists are read
    // here as well.
    if (const server::IUserManager* users = _users.Get(); users != nullptr && users->User() != nullptr) {
        ReadLists(users->User()->AvailableCollections(), users->User()->RedeemedCollections());
    }
    // Both handlers are attached before the request goes out, so a reply that comes back at once
    // still finds them.
    _complete = _service.getProductCollections.OnComplete(
        [this](const ProductCollectionResponse& response) { OnGetProductCollections(response); });
    _error = _service.getProductCollections.OnError(
        [this](const server::WebError& error) { OnGetProductCollectionsError(error); });
    _service.GetProductCollections();
}

// The handlers go first, so that a late reply cannot refill the templates or mark the manager as
// initialised again. The player's available and redeemed lists are kept.
void ProductCollectionManager::DeInitializeSelf() {
    _complete.Dispose();
    _error.Dispose();
    _productCollections.reset();
    IsInitializedSelf(false);
}

// The order matters: the templates are stored first because the replayed unlocks look them up, and
// the unlocks run before LogProgress so that its line shows their state. The manager reports
// itself initialised at the very end.
void ProductCollectionManager::OnGetProductCollections(const ProductCollectionResponse& response) {
    _productCollections = response.Templates;
    // With an empty reply the waiting ids stay where they are, as UnlockCollection would put each
    // straight back.
    if (!_productCollections->empty()) {
        // Swapped out first: a replayed id that still finds no template must not grow the list
        // being walked.
        std::vector<std::string> pending;
        pending.swap(_collectionsThatNeedUnlock);
        for (const std::string& id : pending) {
            UnlockCollection(id);
        }
    }
    // _doneCollections records what was complete when the templates arrived and is not updated by
    // later building. GetCollectionWithProduct skips these, while a collection completed later can
    // still show its last step, such as 5/5.
    _doneCollections.clear();
    const CollectionParkIndex parks = ParkIndex();
    for (const ProductCollectionTemplate& collection : *_productCollections) {
        if (Progress(collection, parks).IsDone()) {
            _doneCollections.push_back(collection.Identifier);
        }
    }
    LogProgress();
    IsInitializedSelf(true);
}

void ProductCollectionManager::OnGetProductCollectionsError(const server::WebError& error) {
    platform::EngineLog::Error("[Collections] getProductCollections failed: " + error.message +
                               "; going on without collections");
    // Start-up goes on: the manager counts as initialised with no templates.
    _productCollections = std::vector<ProductCollectionTemplate>{};
    IsInitializedSelf(true);
}

// Reads _productCollections without a check, so the reply has to be stored first. A line looks
// like: [Collections] 2 collections; a 3/5 available; b 4/4 redeemed.
void ProductCollectionManager::LogProgress() const {
    std::string line = "[Collections] " + std::to_string(_productCollections->size()) + " collections";
    const CollectionParkIndex parks = ParkIndex();
    for (const ProductCollectionTemplate& collection : *_productCollections) {
        const CollectionProgress progress = Progress(collection, parks);
        line += "; " + collection.Identifier + " " + std::to_string(progress.Found) + "/" +
                std::to_string(progress.Total) +
                (CollectionIsRedeemed(collection.Identifier)    ? " redeemed"
                 : CollectionIsAvailable(collection.Identifier) ? " available"
                                                                : " locked");
    }
    platform::EngineLog::Info(line);
}

const park::VOParkHolder* ProductCollectionManager::Parks() const {
    // A set ParkRecords replaces the park service completely: when it returns null there is no
    // fallback, and the counts see no parks.
    if (ParkRecords) {
        return ParkRecords();
    }
    const park::ParkService* parks = _parks.Get();
    return parks != nullptr ? &parks->VoParkHolder() : nullptr;
}

CollectionProgress ProductCollectionManager::Progress(const ProductCollectionTemplate& collection) const {
    return GetCollectionProgress(collection, _products.Get(), Parks());
}

CollectionProgress ProductCollectionManager::Progress(const ProductCollectionTemplate& collection,
                                                      const CollectionParkIndex& parks) const {
    return GetCollectionProgress(collection, _products.Get(), parks);
}

std::int32_t ProductCollectionManager::CheckProduct(const ProductCollectionTemplate& collection,
                                                    const VOProduct& product) const {
    return CheckCollectionProduct(collection, product, Parks());
}

void ProductCollectionManager::UnlockCollection(const std::string& collectionId) {
    if (!_productCollections || _productCollections->empty()) {
        // No templates and an empty list both mean that the id cannot be checked yet, so it waits
        // here; OnGetProductCollections replays it when a reply brings templates.
        AddOnce(_collectionsThatNeedUnlock, collectionId);
        return;
    }
    const ProductCollectionTemplate* collection = GetCollectionByID(collectionId);
    if (collection == nullptr) {
        platform::EngineLog::Warning("No Collection wirh ID: " + collectionId + " to unlock!");
        return;
    }
    // An unlock does not reopen a redeemed collection, which keeps the two lists disjoint.
    if (!Contains(_reemedCollections, collection->Identifier)) {
        AddOnce(_availableCollections, collection->Identifier);
    }
}

// The pointer leads into _productCollections, which owns the templates, and is valid until that
// list is replaced or reset.
const ProductCollectionTemplate*
ProductCollectionManager::GetCollectionByID(const std::string& collectionId) const {
    if (!_productCollections) {
        return nullptr;
    }
    for (const ProductCollectionTemplate& collection : *_productCollections) {
        if (collection.Identifier == collectionId) {
            return &collection;
        }
    }
    return nullptr;
}

// Walks the templates rather than the player's lists, so the result follows the reply's order and
// an id without a template is left out.
std::vector<const ProductCollectionTemplate*>
ProductCollectionManager::GetCurrentlyCollections(bool redeemedTo) const {
    std::vector<const ProductCollectionTemplate*> list;
    if (!_productCollections) {
        return list;
    }
    for (const ProductCollectionTemplate& collection : *_productCollections) {
        if (CollectionIsAvailable(collection.Identifier) ||
            (redeemedTo && CollectionIsRedeemed(collection.Identifier))) {
            list.push_back(&collection);
        }
    }
    return list;
}

// Makes no check of its own: RedeemCollection tests progress and state first. Calling it twice for
// one id changes nothing more.
void ProductCollectionManager::SetCollectionRedeemed(const std::string& collectionId) {
    _availableCollections.erase(
        std::remove(_availableCollections.begin(), _availableCollections.end(), collectionId),
        _availableCollections.end());
    AddOnce(_reemedCollections, collectionId);
}

bool ProductCollectionManager::CollectionIsRedeemed(const std::string& collectionId) const {
    return Contains(_reemedCollections, collectionId);
}

bool ProductCollectionManager::CollectionIsAvailable(const std::string& collectionId) const {
    return Contains(_availableCollections, collectionId);
}

const ProductCollectionTemplate* ProductCollectionManager::GetReadyCollection() const {
    const CollectionParkIndex parks = ParkIndex();
    for (const ProductCollectionTemplate* collection : GetCurrentlyCollections(false)) {
        if (Progress(*collection, parks).IsDone() && !CollectionIsRedeemed(collection->Identifier)) {
            return collection;
        }
    }
    return nullptr;
}

bool ProductCollectionManager::RedeemCollection(const std::string& collectionId) {
    const ProductCollectionTemplate* collection = GetCollectionByID(collectionId);
    ProductManager* products = _products.Get();
    // Progress is counted from the parks at this moment rather than taken from _doneCollections.
    // Once the command has run, the id has left the available list, so a second call stops at this
    // test.
    if (collection == nullptr || products == nullptr || !CollectionIsAvailable(collectionId) ||
        CollectionIsRedeemed(collectionId) || !Progress(*collection).IsDone()) {
        platform::EngineLog::Warning("[Collections] " + collectionId +
                                     " is not available, complete and unredeemed; nothing is redeemed");
        return false;
    }
    // The command has to live in a shared_ptr, because ExecuteCommand passes shared_from_this() to
    // the message it publishes.
    auto command = std::make_shared<RedeemProductCollectionRewardCommand>(*collection, *this, *products);
    return command->Execute().Ok();
}

const ProductCollectionTemplate*
ProductCollectionManager::GetCollectionWithProduct(const VOProduct& product, bool onlyFirstTimeHit) const {
    if (!_productCollections) {
        return nullptr;
    }
    for (const ProductCollectionTemplate& collection : *_productCollections) {
        if (Contains(_doneCollections, collection.Identifier) ||
            CollectionIsRedeemed(collection.Identifier)) {
            continue;
        }
        const std::int32_t hits = CheckProduct(collection, product);
        // A first hit means exactly one matching record in the parks: 2 means the product was
        // there already, and 0 that the object does not count, for instance an animal below the
        // collection's level.
        if (onlyFirstTimeHit ? hits == 1 : hits > 0) {
            return &collection;
        }
    }
    return nullptr;
}

// An animal without a variant is a reward when a reward product's id equals its object id; one
// with a variant, when a reward product carries the same variant. An empty variant string is
// treated as none.
bool ProductCollectionManager::IsAnimalCollectionReward(const VOProduct& animal) const {
    const ProductManager* products = _products.Get();
    if (!_productCollections || products == nullptr) {
        return false;
    }
    const auto& construction = animal.ConstructionData();
    const std::optional<std::string> variant = construction ? construction->VariantId : std::nullopt;
    for (const ProductCollectionTemplate& collection : *_productCollections) {
        const VOProduct* reward = products->FindProduct(collection.RewardProductId());
        if (reward == nullptr) {
            continue;
        }
        if (!variant || variant->empty()) {
            if (construction && reward->Id().ToString() == construction->ObjectId) {
                return true;
            }
        } else if (reward->ConstructionData() && reward->ConstructionData()->VariantId == variant) {
            return true;
        }
    }
    return false;
}

bool ProductCollectionManager::IsInformationBuildingReady() const {
    const world::IParkInstanceView* instances = _instances.Get();
    const world::IEntityManager* entities =
        instances != nullptr ? instances->CurrentEntityManager() : nullptr;
    if (entities == nullptr) {
        return false;
    }
    for (const world::GameEntityPtr& entity :
         entities->GetEntitiesOfType(world::GameEntityTypes::BUILDINGS())) {
        if (entity != nullptr && entity->HasModule<InformationBuildingModule>()) {
            return true;
        }
    }
    return false;
}

// Shows the progress text when the built object is the first of its product for an open
// collection. It counts on the park records holding the new object already, since
// GetCollectionWithProduct wants exactly one hit.
void ProductCollectionManager::OnEntityBuilt(const world::GameEntity& entity) {
    const world::IParkObjectDataProvider* data = entity.Data();
    ProductManager* products = _products.Get();
    if (data == nullptr || products == nullptr || !IsInformationBuildingReady()) {
        return;
    }
    const VOProduct* product = products->GetProductByObjectTemplateId(data->TemplateId());
    const ProductCollectionTemplate* collection =
        product != nullptr ? GetCollectionWithProduct(*product, true) : nullptr;
    if (collection == nullptr || entity.Spatial() == nullptr) {
        return;
    }
    const CollectionProgress progress = Progress(*collection);
    const VOProduct* reward = products->FindProduct(collection->RewardProductId());
    const std::string name = reward != nullptr ? reward->LocalizedName() : collection->RewardProductId();
    _bus.Publish(park::ShowTextEffectMessageMessage(
        _sender, name + " " + std::to_string(progress.Found) + "/" + std::to_string(progress.Total),
        {1.0f, 1.0f, 1.0f, 1.0f}, entity.Spatial()->GetCell(), std::string(), false));
}

// --- redeeming ------------------------------------------------------------------------------------

RedeemProductCollectionRewardCommand::RedeemProductCollectionRewardCommand(
    const ProductCollectionTemplate& collection, ProductCollectionManager& manager, ProductManager& products)
    : _manager(manager), _products(products), _id(collection.Identifier),
      _rewardProduct(collection.RewardProductId()), _amount(collection.RewardAmount()) {}

// An empty or unknown reward grants nothing, yet the collection is still marked redeemed and
// action_params gets an empty object.
void RedeemProductCollectionRewardCommand::ExecuteCommand() {
    nlohmann::json params = nlohmann::json::object();
    if (!_rewardProduct.empty() && _products.FindProduct(_rewardProduct) != nullptr) {
        VOWarehouseProduct& stack = _products.AddWarehouseProduct(_rewardProduct, _amount, true, std::nullopt,
                                                                  std::nullopt, false, false);
        params["user_product_id"] = stack.StackId.ToString();
    }
    _actionParams.push_back(std::move(params));
    // Marked before the message goes out, so that listeners such as the collection window read the
    // new lists when they rebuild.
    _manager.SetCollectionRedeemed(_id);
    if (_messageBus != nullptr) {
        _messageBus->Publish(kernel::WarehouseProductsChangedMessage(shared_from_this()));
    }
}

} // namespace mirelon::features
