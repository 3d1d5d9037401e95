/*
 * Keeps the product catalogue and the player's warehouse stacks, and answers questions about both.
 * InitializeSelf requests the catalogue; its answer fills _catalogue, _products points into it and
 * _productIndex finds products by id. RefreshWarehouseProducts then builds _stacks from the player
 * record, resolving each stack through that index, so the catalogue has to arrive first. Replaced
 * products and stacks are moved to retired lists instead of being destroyed, because others may
 * still point to them. Changes to a stack go through UpdateWarehousProduct, which stamps it and
 * publishes the change.
 */
#include "features/products/ProductManager.h"

#include "features/products/ProductService.h"
#include "features/products/UnlockFeatureCommand.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "kernel/values/UniqueIdentifier.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "platform/json/GatheredDomMembers.h"
#include "platform/json/JsonError.h"
#include "platform/json/Reader.h"
#include "platform/storage/IKeyValueStore.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/IEventManager.h"
#include "server/seams/IUnlockManager.h"
#include "world/factories/placement/BuyLimit.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace mirelon::features {

namespace {

// A missing id reads as the empty text, so two missing ids compare equal; look-ups by stored ids
// have to allow for that.
std::string Text(const kernel::MongoId& id) {
    return std::string(id.Value().value_or(""));
}

bool HasCategory(const VOProduct& product, ProductCategory category) {
    const auto& categories = product.Categories();
    return std::find(categories.begin(), categories.end(), category) != categories.end();
}

bool BuildsType(const VOProduct& product, park::ConstructionType type) {
    return product.ConstructionData() && product.ConstructionData()->ConstructionType == type;
}

bool IsEmpty(const std::optional<std::string>& text) {
    return !text || text->empty();
}

// The object template and variant rule shared by product and stack look-ups.
bool BuildsTemplate(const VOProduct& product, const std::string& templateId,
                    const std::optional<std::string>& variantId) {
    const auto& construction = product.ConstructionData();
    if (!construction || construction->ObjectId != templateId) {
        return false;
    }
    // An absent and an empty variant mean the same. Asking with "" finds a product without a
    // variant but not one with the variant "red"; asking with "red" finds only "red".
    return IsEmpty(variantId) ? IsEmpty(construction->VariantId) : construction->VariantId == variantId;
}

// Goes through the JSON reader so that the accepted names are those of the EnumNames tables; a
// name it rejects gives nullopt instead of an exception.
template <class E> std::optional<E> ParseName(const std::string& name) {
    try {
        return platform::json::Read<E>(nlohmann::json(name));
    } catch (const platform::json::JsonError&) {
        return std::nullopt;
    }
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // The test is <= so that an empty piece at the end is kept: "a," gives "a" and "". An empty
    // text gives one empty piece, not none. After the last piece `start` is size + 1, which ends
    // the loop.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace

// The service and the bus are required, while the pointers may be null. Without a store or an
// identity the new marks are neither saved nor loaded, and without a clock the update stamps are
// 0.
ProductManager::ProductManager(ProductService& service, kernel::IMessageBus& bus,
                               const kernel::DateUtils* clock, kernel::MongoIdGenerator* ids,
                               platform::IKeyValueStore* store, const kernel::UniqueIdentifier* identity,
                               kernel::Later<server::IUnlockManager> unlocks,
                               kernel::Later<server::IEventManager> events,
                               kernel::Later<server::IUserManager> users)
    : InitializableService(bus), _service(service), _clock(clock), _ids(ids), _store(store),
      _identity(identity), _unlocks(unlocks), _events(events), _users(users) {}

// Defined here because destroying the owned products and stacks needs their complete types, which
// this file includes.
ProductManager::~ProductManager() = default;

// --- start --------------------------------------------------------------------------------------

void ProductManager::InitializeSelf() {
    // Both handlers are registered before the request goes out, so an answer that comes at once is
    // not missed. The response is taken over rather than copied, which lets the catalogue be
    // moved.
    _complete = _service.getProducts.OnCompleteTaken(
        [this](GetProductsResponse& response) { GetProducts_OnComplete(std::move(response)); });
    _error =
        _service.getProducts.OnError([this](const server::WebError& error) { GetProducts_OnError(error); });
    _service.GetProducts();
}

void ProductManager::DeInitializeSelf() {
    // Only the state and the subscriptions are given up; catalogue and stacks stay as they are.
    IsInitializedSelf(false);
    _complete.Dispose();
    _error.Dispose();
}

// Has no handling of its own: the answer arrives through the subscriptions made in InitializeSelf,
// so it has an effect only while they are alive.
void ProductManager::RefreshProducts() {
    _service.GetProducts();
}

void ProductManager::GetProducts_OnComplete(GetProductsResponse&& response) {
    // Stacks keep the products they resolved until the next player record resolves them anew.
    _retiredCatalogues.push_back(std::move(_catalogue));
    // Products put in by UpdateProduct are owned apart from the catalogue but are just as likely
    // to be pointed to by stacks, so they are retired with it.
    for (auto& product : _updatedProducts) {
        _retiredProducts.push_back(std::move(product));
    }
    _updatedProducts.clear();
    // The vector's storage changes hands, so the products keep their addresses.
    _catalogue = std::move(response.Products);
    // These pointers still lead into the retired catalogue; the list is refilled from the new one
    // before anything searches it.
    _products.clear();
    _products.reserve(_catalogue.size());
    for (VOProduct& product : _catalogue) {
        _products.push_back(&product);
    }
    // The index must be rebuilt before the marks are loaded, as LoadNewShopProductsList finds its
    // products through it. The service reports itself initialised only after both.
    RebuildIndex();
    LoadNewShopProductsList();
    platform::EngineLog::Info("[Products] catalogue of " + std::to_string(_products.size()) + " products");
    IsInitializedSelf(true);
}

void ProductManager::GetProducts_OnError(const server::WebError& error) {
    platform::EngineLog::Error("[Products] the catalogue did not load: " + error.message);
    // A failed load also counts as initialised, so whoever waits for this service can go on. The
    // catalogue keeps what it had: nothing after a first failure, the previous products after a
    // failed refresh.
    IsInitializedSelf(true);
}

// Must follow every change to _products, since the index holds its own copy of the ids and
// pointers.
void ProductManager::RebuildIndex() {
    _productIndex.Rebuild(_products);
}

// --- the catalogue ------------------------------------------------------------------------------

VOProduct* ProductManager::FindProduct(const std::string& id) const {
    return _productIndex.Find(id);
}

std::vector<VOProduct*> ProductManager::GetProductsByConstructionType(park::ConstructionType type) const {
    std::vector<VOProduct*> found;
    for (const auto& product : _products) {
        if (BuildsType(*product, type)) {
            found.push_back(product);
        }
    }
    return found;
}

std::vector<VOProduct*> ProductManager::GetProductsByCategory(ProductCategory category) const {
    std::vector<VOProduct*> found;
    for (const auto& product : _products) {
        if (HasCategory(*product, category)) {
            found.push_back(product);
        }
    }
    return found;
}

// Replaces the catalogue entry with the same id by a copy of `product`; an unknown id changes
// nothing and returns false. The replacement goes to the end of _products, so the list order
// changes.
bool ProductManager::UpdateProduct(const VOProduct& product) {
    const std::string id = Text(product.Id());
    const auto entry = std::find_if(_products.begin(), _products.end(),
                                    [&id](const auto& p) { return Text(p->Id()) == id; });
    if (entry == _products.end()) {
        return false;
    }
    // The product replaced stays with its owner, the catalogue or the updated products, for the
    // stacks that still point to it.
    _products.erase(entry);
    // The argument may be the very product being replaced: only its pointer left the list, so it
    // can still be copied here.
    _updatedProducts.push_back(std::make_unique<VOProduct>(product));
    _products.push_back(_updatedProducts.back().get());
    RebuildIndex();
    Announce();
    return true;
}

VOProduct* ProductManager::GetProductByObjectTemplateId(const std::string& templateId,
                                                        const std::optional<std::string>& variantId) const {
    // The first match in list order wins when several products build the same template.
    for (const auto& product : _products) {
        if (BuildsTemplate(*product, templateId, variantId)) {
            return product;
        }
    }
    return nullptr;
}

// --- the warehouse ------------------------------------------------------------------------------

VOWarehouseProduct* ProductManager::GetWarehouseProductByMongoId(const std::string& id) const {
    // Matches the id of the stack, not of its product, and also finds stacks whose count has
    // dropped to 0.
    for (const auto& stack : _stacks) {
        if (Text(stack->StackId) == id) {
            return stack.get();
        }
    }
    return nullptr;
}

VOWarehouseProduct* ProductManager::FindStack(const std::string& productId,
                                              const park::WarehouseProductInfo* productInfo,
                                              bool ignoreInfoMatch, bool ignoreCount) const {
    for (const auto& stack : _stacks) {
        // Used-up stacks stay in the list with a count of 0, so callers that want something to use
        // leave ignoreCount false, while those that want to refill a stack set it.
        if (!ignoreCount && stack->StackCount <= 0) {
            continue;
        }
        if (stack->Product_id != productId) {
            continue;
        }
        // One product can have several stacks that differ in their info, a frozen one beside a
        // normal one for instance. Unless the caller ignores it, the info therefore has to match
        // too, with null standing for no info on either side.
        if (ignoreInfoMatch ||
            park::InfosMatch(stack->ProductInfo ? &*stack->ProductInfo : nullptr, productInfo)) {
            return stack.get();
        }
    }
    return nullptr;
}

std::vector<VOWarehouseProduct*>
ProductManager::GetVoWarehouseProductsByProductInfoType(park::ProductInfoType type) const {
    std::vector<VOWarehouseProduct*> found;
    for (const auto& stack : _stacks) {
        if (stack->ProductInfo && stack->ProductInfo->Type == type) {
            found.push_back(stack.get());
        }
    }
    return found;
}

std::vector<VOWarehouseProduct*>
ProductManager::GetWarehouseProductsByCategory(ProductCategory category) const {
    std::vector<VOWarehouseProduct*> found;
    for (const auto& stack : _stacks) {
        // The cast gives null both for a stack without a product and for a product of another
        // class; either is passed over.
        const auto* product = dynamic_cast<const VOProduct*>(stack->Product);
        if (product != nullptr && HasCategory(*product, category)) {
            found.push_back(stack.get());
        }
    }
    return found;
}

std::vector<VOWarehouseProduct*>
ProductManager::GetWarehouseProductsByConstructionType(park::ConstructionType type) const {
    std::vector<VOWarehouseProduct*> found;
    for (const auto& stack : _stacks) {
        const auto* product = dynamic_cast<const VOProduct*>(stack->Product);
        if (product != nullptr && BuildsType(*product, type)) {
            found.push_back(stack.get());
        }
    }
    return found;
}

VOWarehouseProduct*
ProductManager::GetWarehouseProductByObjectTemplateId(const std::string& templateId,
                                                      const std::optional<std::string>& variantId) const {
    for (const auto& stack : _stacks) {
        const auto* product = dynamic_cast<const VOProduct*>(stack->Product);
        // Unlike the list look-ups above, this one wants a stack with units left, so an empty
        // stack is skipped and a later one may still match.
        if (stack->StackCount > 0 && product != nullptr && BuildsTemplate(*product, templateId, variantId)) {
            return stack.get();
        }
    }
    return nullptr;
}

std::int32_t ProductManager::GetProductCount(const std::string& productId) const {
    // Adds up all stacks of the product, whatever their info: stacks of 3 and 4 give 7. The sum is
    // kept in 64 bits and clamped, so it cannot wrap.
    std::int64_t count = 0;
    for (const auto& stack : _stacks) {
        if (stack->Product_id == productId) {
            count += stack->StackCount;
        }
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, INT32_MIN, INT32_MAX));
}

std::int32_t ProductManager::GetWarehouseProductBuyCount(const std::string& productId) const {
    const VOWarehouseProduct* stack = LimitStack(productId);
    return stack != nullptr ? stack->StackBuyCount : 0;
}

std::vector<VOWarehouseProduct*> ProductManager::GetFrozenAnimals() const {
    std::vector<VOWarehouseProduct*> found;
    for (const auto& stack : _stacks) {
        if (stack->ProductInfo && stack->ProductInfo->Frozen) {
            found.push_back(stack.get());
        }
    }
    return found;
}

// Gives product ids, one for each stack that is not frozen. An id may repeat, and a product with
// both frozen and normal stacks is listed as well.
std::vector<std::string> ProductManager::GetNotFrozenIds() const {
    std::vector<std::string> ids;
    for (const auto& stack : _stacks) {
        if (!stack->ProductInfo || !stack->ProductInfo->Frozen) {
            ids.push_back(stack->Product_id);
        }
    }
    return ids;
}

// Stores the state of `stack` in the manager's own record, moves that record to the end of the
// list, stamps it and announces it. Callers go on with the returned reference, because `stack` may
// be a separate object that was only copied from.
VOWarehouseProduct& ProductManager::UpdateWarehousProduct(VOWarehouseProduct& stack) {
    std::unique_ptr<VOWarehouseProduct> owned;
    // Looks for the very object first and for an equal stack id second. The second search lets a
    // caller hand in a copy, or a stack retired by a refresh, and still update the current one.
    auto entry = std::find_if(_stacks.begin(), _stacks.end(),
                              [&stack](const auto& own) { return own.get() == &stack; });
    if (entry == _stacks.end()) {
        const std::string id = Text(stack.StackId);
        entry = std::find_if(_stacks.begin(), _stacks.end(),
                             [&id](const auto& own) { return Text(own->StackId) == id; });
    }
    if (entry != _stacks.end()) {
        // Ownership is taken before the erase, which would otherwise destroy the object `stack`
        // refers to. The object itself does not move in memory, so pointers to it remain valid.
        owned = std::move(*entry);
        _stacks.erase(entry);
        if (owned.get() != &stack) {
            *owned = stack;
        }
    } else {
        owned = std::make_unique<VOWarehouseProduct>(stack);
    }
    owned->LastUpdated = Now();
    _stacks.push_back(std::move(owned));
    VOWarehouseProduct& updated = *_stacks.back();
    Announce();
    return updated;
}

VOWarehouseProduct&
ProductManager::AddWarehouseProduct(const std::string& templateId, std::int32_t amount, bool increaseXpCount,
                                    const std::optional<park::WarehouseProductInfo>& productInfo,
                                    const std::optional<std::string>& warehouseProductId, bool fromPlacement,
                                    bool forceMongoId) {
    // With a stack id only that stack will do; without one, a stack of the same product and info
    // is used even at count 0. Refilling keeps its id and buy count, where a new stack would start
    // the buy count at 0.
    VOWarehouseProduct* target =
        warehouseProductId ? GetWarehouseProductByMongoId(*warehouseProductId)
                           : FindStack(templateId, productInfo ? &*productInfo : nullptr, false, true);
    VOWarehouseProduct* stack = nullptr;
    bool mayMarkNew = true;
    if (target != nullptr) {
        const std::int32_t oldCount = target->StackCount;
        target->StackCount += amount;
        if (increaseXpCount) {
            target->StackXpCount += amount;
        }
        stack = &UpdateWarehousProduct(*target);
        // A refill counts as new only if the stack was empty before: going from 0 to 2 may set the
        // mark, going from 1 to 3 does not.
        mayMarkNew = oldCount == 0;
    } else {
        std::optional<kernel::MongoId> id;
        // The given id found no stack. It is kept for the new stack only on request; otherwise the
        // stack is created without a given id.
        if (forceMongoId && warehouseProductId) {
            id = kernel::MongoId(*warehouseProductId);
        }
        stack = &CreateAndAddWarehouseProduct(templateId, amount, increaseXpCount ? amount : 0, 0,
                                              productInfo, std::move(id));
        Announce();
    }
    // Stacks see their product as const, but the new mark below has to be changed on the
    // catalogue's object.
    auto* product = const_cast<VOProduct*>(dynamic_cast<const VOProduct*>(stack->Product));
    // Marks only a real gain of something that can be built or converted. Units put back from the
    // park, and additions that do not raise the experience count, are not news to the player.
    if (mayMarkNew && amount != 0 && increaseXpCount && !fromPlacement && !stack->StackIsNew &&
        product != nullptr &&
        (HasCategory(*product, ProductCategory::construction) ||
         HasCategory(*product, ProductCategory::convertible))) {
        ToggleNewWarehouseProduct(*stack, true);
    }
    if (product != nullptr) {
        // A product that reaches the warehouse is no longer new in the shop.
        ToggleNewProduct(*product, false);
    }
    return *stack;
}

VOWarehouseProduct& ProductManager::CreateAndAddWarehouseProduct(
    const std::string& productId, std::int32_t count, std::int32_t xpCount, std::int32_t buyCount,
    std::optional<park::WarehouseProductInfo> productInfo, std::optional<kernel::MongoId> id) {
    _stacks.push_back(std::make_unique<VOWarehouseProduct>(productId, count, xpCount, buyCount, std::move(id),
                                                           std::move(productInfo),
                                                           VOWarehouseProduct::Services{_clock, _ids, this}));
    // Refers to the object on the heap rather than to the list's slot, so it outlasts later growth
    // of _stacks.
    VOWarehouseProduct& stack = *_stacks.back();
    // An id the catalogue does not know gives null: the stack is still created, only the trade
    // check is skipped.
    const VOProduct* product = FindProduct(productId);
    server::IUnlockManager* unlocks = _unlocks.Get();
    // The feature opens only once the server confirms, so parts arriving before that send nothing
    // more; a refused entry lets a later part ask again.
    if (product != nullptr && product->ConvertibleData() && unlocks != nullptr &&
        !unlocks->IsFeatureUnlocked(server::UnlockFeature::trade) &&
        (_tradeUnlock == nullptr ||
         _tradeUnlock->Answered() == features::UnlockFeatureCommand::Answer::Refused)) {
        // The command is kept as a member so that its answer can be read when the next part
        // arrives. While it is unanswered, further parts do not ask again.
        _tradeUnlock =
            std::make_shared<features::UnlockFeatureCommand>(server::UnlockFeature::trade, unlocks);
        try {
            _tradeUnlock->Execute();
            platform::EngineLog::Info("[Products] the first DNA part asks the server to unlock trade");
        } catch (const std::logic_error& error) {
            platform::EngineLog::Warning(std::string("[Products] trade stays locked: ") + error.what());
            // Dropping the command that could not start lets the next part try again.
            _tradeUnlock.reset();
        }
    }
    return stack;
}

// Takes in a complete stack, merging it into one with the same product and info. Only the counts
// and experience counts are added: 5 units plus 2 give 7, and the id, buy count and new mark of
// the existing stack stay.
void ProductManager::AddWarehouseProduct(VOWarehouseProduct stack) {
    if (VOWarehouseProduct* target = FindStack(stack.Product_id, stack.Info(), false, true)) {
        target->StackCount += stack.StackCount;
        target->StackXpCount += stack.StackXpCount;
        UpdateWarehousProduct(*target);
        return;
    }
    // A product already set by the caller is kept; the catalogue is asked only when there is none.
    if (stack.Product == nullptr) {
        stack.Product = FindProduct(stack.Product_id);
    }
    _stacks.push_back(std::make_unique<VOWarehouseProduct>(std::move(stack)));
}

bool ProductManager::RemoveStackUnits(const std::string& id, std::int32_t amount, bool used) {
    VOWarehouseProduct* stack = GetWarehouseProductByMongoId(id);
    if (stack == nullptr) {
        return false;
    }
    // Refused requests leave the stack untouched: nothing is taken in part, so asking for 4 of 3
    // units takes none, and zero or negative amounts cannot add units.
    if (amount <= 0 || amount > stack->StackCount) {
        platform::EngineLog::Warning("[Products] refused to take " + std::to_string(amount) + " of the " +
                                     std::to_string(stack->StackCount) + " units of stack " + id);
        return false;
    }
    stack->StackCount -= amount;
    // From 5 units with an experience count of 4, taking 2 leaves 3 units. If they were used, the
    // experience count drops along to 2, never below 0; otherwise it is only capped at the units
    // left, giving 3.
    stack->StackXpCount =
        used ? std::max(0, stack->StackXpCount - amount) : std::min(stack->StackXpCount, stack->StackCount);
    UpdateWarehousProduct(*stack);
    Announce();
    return true;
}

// --- buy limit ----------------------------------------------------------------------------------

std::int32_t ProductManager::PlayerLevel() const {
    // The user is asked for on each call, as it may not exist yet; until then the level is 0.
    server::IUserManager* users = _users.Get();
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    return user != nullptr ? user->CurrentLevel() : 0;
}

std::int32_t ProductManager::BuyLimit(const VOProduct& product) const {
    const VOWarehouseProduct* stack = LimitStack(Text(product.Id()));
    // The level's limit plus the purchases added to this product's stack: a limit of 3 extended by
    // 2 gives 5. The sum is made in 64 bits and clamped so that a very high limit does not wrap.
    const std::int64_t limit =
        static_cast<std::int64_t>(world::BuyLimit(product.ShopBuyLimits(), PlayerLevel())) +
        (stack != nullptr ? stack->StackExtendedBuyCount : 0);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(limit, INT32_MIN, INT32_MAX));
}

bool ProductManager::IsBuyLimitReached(const VOProduct& product) const {
    // Reached as soon as the count equals the limit: with a limit of 5, the fifth purchase closes
    // it.
    return GetWarehouseProductBuyCount(Text(product.Id())) >= BuyLimit(product);
}

// --- new marks ----------------------------------------------------------------------------------

std::string ProductManager::StoreKey(const char* key) const {
    // The identity is part of the key so that each keeps its own marks in a shared store. Callers
    // check for an identity before they use the key.
    return _identity != nullptr ? key + _identity->Identifier() : std::string();
}

void ProductManager::ToggleNewProduct(VOProduct& product, bool isNew) {
    // Saving rewrites the complete list, so an unchanged mark returns early and costs no write.
    if (product.IsNew() == isNew) {
        return;
    }
    product.IsNew(isNew);
    SaveNewShopProductsList();
}

void ProductManager::ToggleNewWarehouseProduct(VOWarehouseProduct& stack, bool isNew) {
    if (stack.StackIsNew == isNew) {
        return;
    }
    // The mark is set before saving and publishing, because the list is collected from the marks
    // and receivers may read them straight away.
    stack.StackIsNew = isNew;
    SaveNewWarehouseProductsList();
    _bus->Publish(kernel::NewWarehouseProductsMessage(_sender));
}

void ProductManager::SaveNewShopProductsList() {
    if (_store == nullptr || _identity == nullptr) {
        return;
    }
    // All marked ids are joined with commas and no spaces, the form Split takes apart again. Ids
    // must therefore not contain a comma.
    std::string ids;
    for (const auto& product : _products) {
        if (product->IsNew()) {
            ids += (ids.empty() ? "" : ",") + Text(product->Id());
        }
    }
    _store->SetString(StoreKey(NewShopProductsKey), ids);
}

void ProductManager::LoadNewShopProductsList() {
    if (_store == nullptr || _identity == nullptr || !_store->Has(StoreKey(NewShopProductsKey))) {
        return;
    }
    for (const std::string& id : Split(_store->GetString(StoreKey(NewShopProductsKey)))) {
        // Ids that have left the catalogue are passed over. The mark is set directly, not through
        // ToggleNewProduct, so loading does not write the list back.
        if (VOProduct* product = FindProduct(id)) {
            product->IsNew(true);
        }
    }
}

void ProductManager::SaveNewWarehouseProductsList() {
    if (_store == nullptr || _identity == nullptr) {
        return;
    }
    std::string ids;
    for (const auto& stack : _stacks) {
        // Stores stack ids rather than product ids, since two stacks of one product can be marked
        // separately.
        if (stack->StackIsNew) {
            ids += (ids.empty() ? "" : ",") + Text(stack->StackId);
        }
    }
    _store->SetString(StoreKey(NewWarehouseProductsKey), ids);
}

void ProductManager::LoadNewWarehouseProductsList() {
    if (_store == nullptr || _identity == nullptr || !_store->Has(StoreKey(NewWarehouseProductsKey))) {
        return;
    }
    for (const std::string& id : Split(_store->GetString(StoreKey(NewWarehouseProductsKey)))) {
        // An empty stored list splits into one empty piece, which would match a stack without an
        // id; such pieces are skipped.
        if (VOWarehouseProduct* stack = id.empty() ? nullptr : GetWarehouseProductByMongoId(id)) {
            stack->StackIsNew = true;
        }
    }
}

// --- discounts ----------------------------------------------------------------------------------

void ProductManager::UpdateDiscounts(bool reset) {
    if (_products.empty()) {
        return;
    }
    // Old discounts are cleared first, even when no new ones follow, so that ended ones disappear.
    // The loop below also depends on it, because it treats a price already set as one given in
    // this run.
    for (const auto& product : _products) {
        if (product->Shop()) {
            product->Shop()->DiscountPrice(std::nullopt);
        }
    }
    server::IEventManager* events = _events.Get();
    if (reset || events == nullptr) {
        return;
    }
    for (const server::IShopCategoryDiscount* discount : events->GetActiveShopCategoryDiscounts()) {
        if (discount == nullptr) {
            continue;
        }
        // A name of both sets ("event") counts as a main category.
        const auto main = ParseName<ShopCategories>(discount->ShopCategory());
        const auto sub = main ? std::nullopt : ParseName<ShopSubCategories>(discount->ShopCategory());
        // An unknown name leaves both masks at 0, so that discount touches no product.
        const auto mainBits = static_cast<std::uint32_t>(main.value_or(ShopCategories::None));
        const auto subBits = static_cast<std::uint32_t>(sub.value_or(ShopSubCategories::none));
        for (const auto& product : _products) {
            // The first discount that covers a product wins; later ones skip it, so discounts
            // never add up. Products outside the shop get none.
            if (!IsProductInShop(*product) || !product->Shop() || product->Shop()->DiscountPrice()) {
                continue;
            }
            // The discount "enclosure" has the mask 2, so a product in animal and enclosure (3)
            // gives 3 & 2 = 2 and is affected. The bits are compared unsigned here, so `all`
            // covers every product that has a sub-category.
            const bool affected = main ? (product->ShopCategory() & mainBits) != 0
                                       : (product->ShopSubCategory() & subBits) != 0;
            if (affected) {
                product->Shop()->DiscountPrice(
                    discount->GetDiscountedPrice(product->Shop()->NonDiscountPrice()));
            }
        }
    }
}

// --- small answers ------------------------------------------------------------------------------

std::string ProductManager::GetName(const VOProduct& product) const {
    // A convertible product goes by the name of what it converts into; any other goes by its id.
    return product.ConvertibleData() ? product.ConvertibleData()->Result : Text(product.Id());
}

std::optional<std::string> ProductManager::IsProductInBooster(const VOProduct& product) const {
    const auto kind = [](const VOProduct& p) -> std::optional<std::string> {
        const IncludeCategory flags = p.IncludeFlags();
        // The first flag that is set decides: a product with both the ingame and the legendary
        // flag (1 + 4 = 5) is reported as "booster_ingame".
        if (HasFlag(flags, IncludeCategory::include_booster_ingame)) {
            return "booster_ingame";
        }
        if (HasFlag(flags, IncludeCategory::include_booster_premium)) {
            return "booster_premium";
        }
        if (HasFlag(flags, IncludeCategory::include_booster_legendary)) {
            return "booster_legendary";
        }
        if (HasFlag(flags, IncludeCategory::include_booster_friend)) {
            return "booster_friend";
        }
        if (HasFlag(flags, IncludeCategory::include_booster_retro)) {
            return "booster_retro";
        }
        return std::nullopt;
    };
    if (auto own = kind(product)) {
        return own;
    }
    // A product in no booster itself may come out of one in parts, so the product with the id plus
    // "_part" is tried next: for "lion" that is "lion_part".
    const VOProduct* part = FindProduct(Text(product.Id()) + "_part");
    return part != nullptr ? kind(*part) : std::nullopt;
}

bool ProductManager::CheckProductLocked(const VOProduct& product) const {
    return product.IsLocked();
}

bool ProductManager::IsProductInShop(const VOProduct& product) const {
    return HasFlag(product.IncludeFlags(), IncludeCategory::include_shop);
}

bool ProductManager::IsGuildStatue(const VOProduct& product) const {
    return (product.ShopCategory() & static_cast<std::uint32_t>(ShopCategories::statue)) != 0;
}

// --- server::IProductManager --------------------------------------------------------------------

const server::IProduct* ProductManager::GetProduct(const kernel::MongoId& id) const {
    return FindProduct(Text(id));
}

std::vector<server::IProduct*> ProductManager::GetProducts() {
    // A list of VOProduct pointers does not convert to a list of interface pointers, so a new one
    // is built. It points to the manager's own products and does not follow later changes to the
    // catalogue.
    std::vector<server::IProduct*> products;
    products.reserve(_products.size());
    for (VOProduct* product : _products) {
        products.push_back(product);
    }
    return products;
}

std::int32_t ProductManager::GetProductCount(const kernel::MongoId& templateId) const {
    return GetProductCount(Text(templateId));
}

server::IWarehouseProduct* ProductManager::GetWarehouseProductByTemplateId(const kernel::MongoId& productId,
                                                                           const std::string* productInfo,
                                                                           bool ignoreInfoMatch,
                                                                           bool ignoreCount) {
    std::optional<park::WarehouseProductInfo> info;
    if (productInfo != nullptr) {
        try {
            info = platform::json::ReadText<park::WarehouseProductInfo>(*productInfo);
        } catch (const platform::json::JsonError& e) {
            platform::EngineLog::Warning(std::string("[Products] unreadable stack data in a look-up: ") +
                                         e.what());
            // Unreadable info ends the look-up: going on with empty info would search for a
            // different stack than the one asked for.
            return nullptr;
        }
    }
    return FindStack(Text(productId), info ? &*info : nullptr, ignoreInfoMatch, ignoreCount);
}

void ProductManager::RemoveWarehouseProduct(const kernel::MongoId& id, std::int32_t amount, bool used) {
    RemoveStackUnits(Text(id), amount, used);
}

void ProductManager::UpdateWarehouseProduct(server::IWarehouseProduct& stack) {
    // Only this manager's own stack class can be stored, so any other implementation is ignored.
    if (auto* own = dynamic_cast<VOWarehouseProduct*>(&stack)) {
        UpdateWarehousProduct(*own);
    }
}

void ProductManager::RefreshWarehouseProducts(const nlohmann::json& products) {
    // The previous stacks live on until the next refresh, so pointers handed out earlier survive
    // exactly one. The assignment destroys those retired by the refresh before.
    _retiredStacks = std::move(_stacks);
    _stacks.clear();
    std::size_t leftOut = 0;
    if (products.is_array()) {
        _stacks.reserve(products.size());
        for (const nlohmann::json& entry : products) {
            if (entry.is_null()) {
                platform::EngineLog::Warning("warehouseproduct is null");
                ++leftOut;
                continue;
            }
            // The stack is read into a local owner and joins the list only after both the reading
            // and the product look-up succeed, so one bad entry costs itself and not the whole
            // warehouse.
            auto stack = std::make_unique<VOWarehouseProduct>();
            try {
                platform::json::ReadGathered(entry, *stack);
            } catch (const platform::json::JsonError& e) {
                platform::EngineLog::Warning(std::string("[Products] unreadable warehouse stack left out: ") +
                                             e.what());
                ++leftOut;
                continue;
            }
            // Resolved anew from the current catalogue. A stack whose product is unknown is left
            // out, so _stacks gains none from a record without a product.
            stack->Product = FindProduct(stack->Product_id);
            if (stack->Product == nullptr) {
                platform::EngineLog::Warning("invalid product in warehouse " + Text(stack->StackId) + " | " +
                                             stack->Product_id);
                ++leftOut;
                continue;
            }
            _stacks.push_back(std::move(stack));
        }
    } else if (!products.is_null()) {
        platform::EngineLog::Warning("[Products] the player record's warehouse is not a list");
    }
    platform::EngineLog::Info("[Products] warehouse of " + std::to_string(_stacks.size()) + " stacks" +
                              (leftOut > 0 ? " (" + std::to_string(leftOut) + " left out)" : ""));
}

// --- helpers ------------------------------------------------------------------------------------

void ProductManager::Announce() {
    _bus->Publish(WarehouseProductsChangedMessage(_sender));
}

// Whole seconds since the clock's epoch, with fractions cut off; 0 means there was no clock.
std::int64_t ProductManager::Now() const {
    if (_clock == nullptr) {
        return 0;
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               _clock->MirelonDateTimeUtcNow().time_since_epoch())
        .count();
}

} // namespace mirelon::features
