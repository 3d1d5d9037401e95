/*
 * Keeps the park's pool of purchases and spends from it. Each store type has a fractional value,
 * and its whole units stand in the pool as tokens that visitors hold one at a time. A message with
 * the player's own park sets the values; simulation ticks then let them grow, credit stores for
 * time away, cap them and bring the tokens into line. A sale or an expiry runs as a command that
 * removes the token and takes one unit off the value. Visitors share their token with the pool and
 * learn of its end through its Dispose flag.
 */
#include "features/visitors/VisitorPurchases.h"

#include "features/buildings/money/StoreModule.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/RandomGenerator.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/paths/EntranceConnectionModule.h"
#include "park/records/SeamRecords.h"
#include "park/records/VOPark.h"
#include "park/simulation/SimulationMessages.h"
#include "park/spawning/ParkMessages.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/json/Reader.h"
#include "server/commands/ExecutionBatchResult.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/WeakModule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <nlohmann/json.hpp>

namespace mirelon::features {

namespace {

constexpr const char* Tag = "[Visitors] ";

// Two decimals for the log; snprintf cuts a text that does not fit the buffer instead of writing
// past it.
std::string Units(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// The wire name sits between a fixed prefix and suffix, so a type accrues only if the game
// constants have a key with exactly this spelling.
std::string RateConstant(StoreType type) {
    return kernel::constkeys::PurchaseTypePrefix + StoreTypeWireName(type) +
           kernel::constkeys::PurchaseTypeSuffix;
}

// A store without a template sells nothing.
bool HoldsType(const StoreModule& store, StoreType type) {
    const auto& templ = store.StoreTemplate();
    return templ &&
           std::find(templ->StoreTypes.begin(), templ->StoreTypes.end(), type) != templ->StoreTypes.end();
}

// A store that takes offline sales: of that type, below its cap, built, not being upgraded and
// connected with the entrance.
bool CreditableOffline(StoreModule& store, StoreType type) {
    // Callers rely on the first test: after a true result both the till and the template exist, so
    // CreditStoresOffline uses them without asking again.
    const park::StoreInfo* till = store.StoreData();
    if (till == nullptr || !HoldsType(store, type) || !(till->Money < static_cast<double>(till->MoneyCap))) {
        return false;
    }
    park::BuildingDataProvider& building = store.Building();
    if (building.UnderConstruction() || building.GetCurrentUpgrade() != nullptr) {
        return false;
    }
    world::GameEntity* owner = store.Owner();
    const auto* connection = owner != nullptr ? owner->GetModule<park::EntranceConnectionModule>() : nullptr;
    // A building without a connection module counts as not connected.
    return connection != nullptr && connection->IsConnected();
}

} // namespace

// These names are more than log text: they form the keys of the rate constants and of the popup
// texts, so a changed spelling breaks both lookups. A value outside the enum gives an empty name.
std::string StoreTypeWireName(StoreType type) {
    switch (type) {
    case StoreType::Drink:
        return "drink";
    case StoreType::Ice:
        return "ice";
    case StoreType::Snack:
        return "snack";
    case StoreType::Souvenir:
        return "souvenir";
    }
    return {};
}

// Null means no purchases and passes silently, while another value that is not a list is logged as
// an error. Either way the result is empty, and with it nothing accrues.
std::vector<PurchaseData> ReadPurchaseTypes(const nlohmann::json& purchaseTypes) {
    std::vector<PurchaseData> types;
    if (purchaseTypes.is_null()) {
        return types;
    }
    if (!purchaseTypes.is_array()) {
        platform::EngineLog::Error(std::string(Tag) + "purchase_types is no list: no purchases accrue");
        return types;
    }
    for (const nlohmann::json& entry : purchaseTypes) {
        try {
            // Thrown into the handler below, so a missing field and a failure of the reader end
            // alike: the entry is logged and skipped, and the rest of the list is still read.
            if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) {
                throw std::invalid_argument("it lacks type or value");
            }
            types.push_back(platform::json::Read<PurchaseData>(entry));
        } catch (const std::exception& e) {
            platform::EngineLog::Error(std::string(Tag) + "skipped the purchase entry " +
                                       platform::LogExcerpt(entry.dump()) + ": " + e.what());
        }
    }
    return types;
}

bool VisitorPurchase::HeldBy(const world::GameEntity& visitor) const {
    // A free token, or one whose visitor has been destroyed, locks to null and so matches no
    // visitor.
    const std::shared_ptr<world::GameEntity> holder = Visitor.lock();
    return holder.get() == &visitor;
}

// --- VisitorPurchaseManager ---

VisitorPurchaseManager::VisitorPurchaseManager(kernel::IMessageBus& bus,
                                               kernel::Later<park::IInstanceManager> instances,
                                               kernel::Later<kernel::IGameConstants> constants)
    : InitializableService(bus), _instances(std::move(instances)), _constants(std::move(constants)) {}

void VisitorPurchaseManager::InitializeSelf() {
    AddSubscribtionForCleanup(_bus->Subscribe<park::SimTickMessage>(
        [this](const park::SimTickMessage& m) { OnSimTick(m.State()); }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<park::ParkMessage>([this](const park::ParkMessage& m) { OnParkReceived(m); }));
    IsInitializedSelf(true);
}

void VisitorPurchaseManager::DeInitializeSelf() {
    // Visitors may still hold these tokens. The flag tells them that the purchase is over, which
    // clearing the pool alone would not.
    for (const auto& token : _visitorPurchases) {
        token->Visitor.reset();
        token->Dispose = true;
    }
    _visitorPurchases.clear();
    IsInitializedSelf(false);
}

void VisitorPurchaseManager::OnParkReceived(const park::ParkMessage& message) {
    const park::IInstanceManager* instances = _instances.Get();
    // A park that is not the player's own leaves values and tokens untouched. Without an instance
    // manager the park counts as own.
    if (!message.Park() || (instances != nullptr && !instances->IsOwn())) {
        return;
    }
    // Each own park brings its own purchase data; tokens of the park left behind end with it.
    _purchaseTypes = ReadPurchaseTypes(message.Park()->PurchaseInfo().PurchaseTypes);
    const std::vector<std::string>& refusedLists = message.Park()->ListsRefusedWhenRead;
    if (!_purchaseTypes.empty() &&
        std::find(refusedLists.begin(), refusedLists.end(), "Buildings") != refusedLists.end()) {
        // Without the park's stores every waiting purchase would expire on the server.
        platform::EngineLog::Warning(std::string(Tag) +
                                     "the park's Buildings were refused: its purchases are left alone");
        // With no types left, OnSimTick returns early and no token is made, so there is nothing
        // that could expire.
        _purchaseTypes.clear();
    }
    // The tokens go without a deduction, since the values above are already those of the new park.
    // New tokens appear only when a later tick reaches RefreshPurchases.
    for (const auto& token : _visitorPurchases) {
        token->Visitor.reset();
        token->Dispose = true;
    }
    _visitorPurchases.clear();
    std::string values;
    for (const PurchaseData& data : _purchaseTypes) {
        values += " " + StoreTypeWireName(data.Type) + " " + Units(data.Value);
    }
    platform::EngineLog::Info(
        std::string(Tag) + "the park's purchase values:" + (values.empty() ? std::string(" none") : values));
}

// The pointer leads into _purchaseTypes and holds only until that list is replaced or cleared.
PurchaseData* VisitorPurchaseManager::Entry(StoreType type) {
    auto found = std::find_if(_purchaseTypes.begin(), _purchaseTypes.end(),
                              [type](const PurchaseData& data) { return data.Type == type; });
    return found != _purchaseTypes.end() ? &*found : nullptr;
}

// A type without an entry reads as 0, so the checks for a whole unit turn it down.
float VisitorPurchaseManager::GetPurchaseValue(StoreType type) const {
    auto found = std::find_if(_purchaseTypes.begin(), _purchaseTypes.end(),
                              [type](const PurchaseData& data) { return data.Type == type; });
    return found != _purchaseTypes.end() ? found->Value : 0.0f;
}

// Visitors hold one token at most, so the first match is the one. Returning a shared pointer keeps
// the token usable after it has left the pool.
std::shared_ptr<VisitorPurchase> VisitorPurchaseManager::TokenOf(const world::GameEntity& visitor) const {
    auto found = std::find_if(_visitorPurchases.begin(), _visitorPurchases.end(),
                              [&visitor](const auto& token) { return token->HeldBy(visitor); });
    return found != _visitorPurchases.end() ? *found : nullptr;
}

// Ends the visitor's token and spends its unit together, which keeps the token count equal to the
// whole part of the value: 2.6 with two tokens becomes 1.6 with one. No check for a whole unit is
// made here; ExpirePurchase and PerformPurchase make it beforehand.
void VisitorPurchaseManager::RemovePurchase(const world::GameEntity& visitor) {
    const std::shared_ptr<VisitorPurchase> token = TokenOf(visitor);
    if (token == nullptr) {
        return;
    }
    token->Visitor.reset();
    token->Dispose = true;
    // The local shared pointer keeps the token alive past this line, where its type is still
    // needed.
    std::erase(_visitorPurchases, token);
    if (PurchaseData* data = Entry(token->PurchaseType)) {
        data->Value -= 1.0f;
    }
}

// Hands out the first token without a living visitor, which includes tokens whose visitor was
// destroyed without giving them back. RefreshPurchases shuffles the pool, so the type is a matter
// of chance. Null means that each token is taken or the pool is empty.
std::shared_ptr<VisitorPurchase> VisitorPurchaseManager::AssignPurchase(world::GameEntity& visitor) {
    for (const auto& token : _visitorPurchases) {
        if (token->Visitor.expired()) {
            // The visitor has to be owned by a shared pointer. Otherwise this reference is empty
            // and the token still counts as free.
            token->Visitor = visitor.weak_from_this();
            return token;
        }
    }
    return nullptr;
}

void VisitorPurchaseManager::UnassignPurchase(const world::GameEntity& visitor) {
    if (const std::shared_ptr<VisitorPurchase> token = TokenOf(visitor)) {
        // Neither Dispose nor the value changes, so the token waits in the pool for the next
        // visitor.
        token->Visitor.reset();
    }
}

void VisitorPurchaseManager::PerformPurchase(world::GameEntity& visitor, StoreModule& store) {
    const std::shared_ptr<VisitorPurchase> token = TokenOf(visitor);
    // Without a token, a store owner or a whole unit the call ends silently; the command checks
    // further conditions and logs its refusals.
    if (token == nullptr || store.Owner() == nullptr || GetPurchaseValue(token->PurchaseType) < 1.0f) {
        return;
    }
    std::make_shared<PerformPurchaseCommand>(token, visitor, *this, store)->Execute();
}

void VisitorPurchaseManager::OnSimTick(const world::ParkState& state) {
    const park::IInstanceManager* instances = _instances.Get();
    if (instances != nullptr && !instances->IsOwn()) {
        return;
    }
    const world::ParkStateData& data = state.ParkStateData();
    // Written as a negated comparison so that a NaN duration is turned away as well. Ticks that
    // are too short add nothing and leave the tokens alone.
    if (!(data.AbsentSeconds >= MinAbsentSeconds) || _purchaseTypes.empty()) {
        return;
    }
    const auto visitors = static_cast<float>(data.VisitorCount);
    // Rounded up, so a share of 2.3 allows 3 units per type. With no visitors the cap is 0, which
    // empties the values and then the pool.
    const auto cap = static_cast<std::int32_t>(std::ceil(visitors * CapShareOfVisitors));
    const kernel::IGameConstants* constants = _constants.Get();
    for (PurchaseData& type : _purchaseTypes) {
        const std::string key = RateConstant(type.Type);
        if (constants == nullptr || !constants->HasConstant(key)) {
            // One flag serves all types, so only the first missing constant is logged. Such a type
            // keeps the value it has and can still be sold.
            if (!_loggedMissingRate) {
                platform::EngineLog::Warning(std::string(Tag) + "game constant " + key +
                                             " is missing: that type accrues nothing");
                _loggedMissingRate = true;
            }
            continue;
        }
        // The rate counts per visitor and second: 0.001 over 60 seconds with 50 visitors adds 3
        // units.
        type.Value += constants->GetNumber(key) * data.AbsentSeconds * visitors;
    }
    // Must come before the cap. If 40 units accrued and the stores take 30, the remaining 10 are
    // cut to a cap of 5; capping first would leave only 5 units to sell.
    if (state.WasOffline()) {
        CreditStoresOffline();
    }
    std::string values;
    for (PurchaseData& type : _purchaseTypes) {
        type.Value = std::min(type.Value, static_cast<float>(cap));
        values += " " + StoreTypeWireName(type.Type) + " " + Units(type.Value);
    }
    // Runs after the growth, the offline sales and the cap, because it fits the tokens to the
    // final values.
    RefreshPurchases();
    platform::EngineLog::Info(std::string(Tag) + "purchases accrued for " +
                              std::to_string(data.VisitorCount) + " visitors over " +
                              Units(data.AbsentSeconds) + " s" + (state.WasOffline() ? " (away)" : "") + ":" +
                              values + "; " + std::to_string(_visitorPurchases.size()) + " purchases wait");
}

// Sells whole units straight into the tills, without visitors or tokens. The tokens are left as
// they are here, and RefreshPurchases removes the surplus afterwards.
void VisitorPurchaseManager::CreditStoresOffline() {
    park::IInstanceManager* instances = _instances.Get();
    if (instances == nullptr) {
        return;
    }
    world::EntitySequence buildings =
        instances->Current().EntityManager().GetEntitiesOfType(world::GameEntityTypes::BUILDINGS());
    std::vector<StoreModule*> stores;
    // Stores are collected from the last building to the first, and this order decides who gets
    // the odd units.
    for (auto it = buildings.rbegin(); it != buildings.rend(); ++it) {
        if (*it != nullptr) {
            if (auto* store = (*it)->GetModule<StoreModule>()) {
                stores.push_back(store);
            }
        }
    }
    for (PurchaseData& type : _purchaseTypes) {
        std::int32_t sold = 0;
        bool credited = true;
        // Goes round the stores, one unit each per pass, until less than a unit is left or a whole
        // pass sells nothing. With a value of 3.5 and two stores with room, the first pass leaves
        // 1.5 and the second sells one more to the first store, leaving 0.5.
        while (type.Value >= 1.0f && credited) {
            // Without this reset a value of 1 or more would keep the loop running for good once
            // each store is full.
            credited = false;
            for (StoreModule* store : stores) {
                if (!(type.Value >= 1.0f)) {
                    break;
                }
                // Asked again before each unit, since the previous pass may have filled the till.
                if (!CreditableOffline(*store, type.Type)) {
                    continue;
                }
                park::StoreInfo& till = *store->StoreData();
                const double increase = store->StoreTemplate()->MoneyIncrease;
                // The last sale may bring in less than the full increase: 95 plus 10 with a cap of
                // 100 gives 100, and still costs a whole unit.
                till.Money = std::min(static_cast<double>(till.MoneyCap), till.Money + increase);
                type.Value -= 1.0f;
                credited = true;
                ++sold;
            }
        }
        if (sold > 0) {
            platform::EngineLog::Info(std::string(Tag) + "while away, visitors bought " +
                                      std::to_string(sold) + " " + StoreTypeWireName(type.Type) +
                                      " at the stores");
            // Done once per type after its sales, not after each unit.
            for (StoreModule* store : stores) {
                store->UpdateMoneyPin();
            }
        }
    }
}

// Makes the number of tokens of each type equal to the whole part of its value, then shuffles the
// pool. Tokens that stay keep their visitors.
void VisitorPurchaseManager::RefreshPurchases() {
    for (const PurchaseData& type : _purchaseTypes) {
        auto count = static_cast<std::int64_t>(
            std::count_if(_visitorPurchases.begin(), _visitorPurchases.end(),
                          [&type](const auto& token) { return token->PurchaseType == type.Type; }));
        // Compares with the full fraction: at 2.4 three tokens are one too many, but two may stay.
        // The first token of the type goes even if a visitor holds it, and that visitor then sees
        // its purchase as expired.
        while (type.Value < static_cast<float>(count)) {
            auto first =
                std::find_if(_visitorPurchases.begin(), _visitorPurchases.end(),
                             [&type](const auto& token) { return token->PurchaseType == type.Type; });
            (*first)->Visitor.reset();
            (*first)->Dispose = true;
            _visitorPurchases.erase(first);
            --count;
        }
        // The fraction buys no token yet: 2.9 gives two, and the 0.9 stays in the value for later
        // ticks.
        const auto whole = static_cast<std::int64_t>(std::trunc(type.Value));
        for (; count < whole; ++count) {
            _visitorPurchases.push_back(std::make_shared<VisitorPurchase>(type.Type));
        }
    }
    // A key source that was set beforehand replaces the random one. The fallback refers to the
    // local generator, so it is put in this copy and not in the member, which would outlive it.
    std::function<std::int32_t()> keys = _shuffleKeys;
    kernel::RandomGenerator generator;
    if (!keys) {
        keys = [&generator] { return generator.Next(0, 100); };
    }
    std::vector<std::pair<std::int32_t, std::shared_ptr<VisitorPurchase>>> keyed;
    keyed.reserve(_visitorPurchases.size());
    for (auto& token : _visitorPurchases) {
        // The tokens are moved out, so the pool holds null pointers until it is cleared below;
        // nothing may search it in between.
        keyed.emplace_back(keys(), std::move(token));
    }
    // Sorting by random keys mixes the types, which were appended in blocks. Only the keys are
    // compared, and equal ones keep their order: 40, 7, 40 puts the second token first, then the
    // first and the third.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    _visitorPurchases.clear();
    for (auto& [key, token] : keyed) {
        _visitorPurchases.push_back(std::move(token));
    }
}

// --- Commands ---

PerformPurchaseCommand::PerformPurchaseCommand(std::shared_ptr<VisitorPurchase> purchase,
                                               world::GameEntity& visitor, IVisitorPurchaseManager& manager,
                                               StoreModule& store)
    : _purchase(std::move(purchase)), _visitor(visitor.weak_from_this()), _manager(manager), _store(store),
      _heldStore(world::WeakModuleOf(store)), _storeTracked(!_heldStore.expired()) {
    if (_purchase != nullptr) {
        _purchaseType = StoreTypeWireName(_purchase->PurchaseType);
    }
    // Copied now so that DropAnswer can still name the store when the building no longer exists.
    _buildingInstanceId = store.Building().Id();
}

// The order matters: the store is a plain reference, so StoreGone has to be asked before the
// checks that use it. ExecuteCommand then relies on a living visitor, a till, a template and a
// live token, and tests none of them again.
server::CommandResult PerformPurchaseCommand::ValidateExecution() const {
    if (StoreGone()) {
        return server::CommandResult::Refused("the store is gone");
    }
    if (_visitor.expired()) {
        return server::CommandResult::Refused("the visitor is gone");
    }
    if (_store.StoreData() == nullptr || !_store.StoreTemplate() || _buildingInstanceId.empty()) {
        return server::CommandResult::Refused("the store has no till, template or record id");
    }
    // The pool may have dropped the token since the command was made, for instance with a change
    // of park.
    if (_purchase == nullptr || _purchase->Dispose) {
        return server::CommandResult::Refused("the purchase is no longer in the pool");
    }
    if (!HoldsType(_store, _purchase->PurchaseType)) {
        return server::CommandResult::Refused("the store sells no " + _purchaseType);
    }
    if (_manager.GetPurchaseValue(_purchase->PurchaseType) < 1.0f) {
        return server::CommandResult::Refused(_purchaseType + " holds less than one unit");
    }
    return server::CommandResult::Passed();
}

// An answer may arrive after the store was removed. True means that it was logged and that the
// handlers below must not pass it on to the base class.
bool PerformPurchaseCommand::DropAnswer() const {
    if (!StoreGone()) {
        return false;
    }
    platform::EngineLog::Warning(std::string(Tag) + "Dropped the answer of performPurchase at " +
                                 _buildingInstanceId + ": the store is gone");
    return true;
}

void PerformPurchaseCommand::ActionDone(const server::ExecutionBatchResult& result) {
    if (!DropAnswer()) {
        Command::ActionDone(result);
    }
}

void PerformPurchaseCommand::ActionFailed(const server::ExecutionBatchResult& result) {
    if (!DropAnswer()) {
        Command::ActionFailed(result);
    }
}

void PerformPurchaseCommand::OnRefused(const server::CommandResult& result) {
    platform::EngineLog::Warning("[Visitors] performPurchase refused: " + result.Reason());
}

void PerformPurchaseCommand::ExecuteCommand() {
    park::StoreInfo& till = *_store.StoreData();
    till.Money =
        std::min(static_cast<double>(till.MoneyCap), till.Money + _store.StoreTemplate()->MoneyIncrease);
    // Has to be set before RemovePurchase raises Dispose: the visitor's module reads both flags
    // and would otherwise report the sale as expired.
    _purchase->Purchased = true;
    // Read before the removal lowers it, so a value of 3.2 is recorded as 3.2 although 2.2
    // remains.
    _purchaseValue = _manager.GetPurchaseValue(_purchase->PurchaseType);
    // The locked pointer lives until the end of the statement and keeps the visitor alive during
    // the call.
    _manager.RemovePurchase(*_visitor.lock());
    _store.UpdateMoneyPin();
    platform::EngineLog::Info(std::string(Tag) + "a visitor bought a " + _purchaseType + " at " +
                              _store.Building().TemplateId() + " " + _buildingInstanceId +
                              ": its till holds " +
                              std::to_string(static_cast<std::int64_t>(std::trunc(till.Money))) + " of " +
                              std::to_string(till.MoneyCap));
}

PurchaseExpiredCommand::PurchaseExpiredCommand(std::shared_ptr<VisitorPurchase> purchase,
                                               world::GameEntity& visitor, IVisitorPurchaseManager& manager,
                                               std::string why)
    : _purchase(std::move(purchase)), _visitor(visitor.weak_from_this()), _manager(manager),
      _why(std::move(why)) {
    if (_purchase != nullptr) {
        _purchaseType = StoreTypeWireName(_purchase->PurchaseType);
    }
}

// The value is not checked here; ExpirePurchase makes sure of a whole unit before it creates the
// command.
server::CommandResult PurchaseExpiredCommand::ValidateExecution() const {
    if (_purchase == nullptr || _purchase->Dispose) {
        return server::CommandResult::Refused("the purchase is no longer in the pool");
    }
    if (_visitor.expired()) {
        return server::CommandResult::Refused("the visitor is gone");
    }
    return server::CommandResult::Passed();
}

// Costs a unit just as a sale does. Purchased stays false, and by that the visitor's module knows
// to show the expired pin.
void PurchaseExpiredCommand::ExecuteCommand() {
    _manager.RemovePurchase(*_visitor.lock());
    platform::EngineLog::Info(std::string(Tag) + "a visitor found no store for its " + _purchaseType +
                              (_why.empty() ? std::string() : " (" + _why + ")") + ": the purchase expired");
}

void AddVisitorPurchaseServices(kernel::ServiceCatalog& catalog) {
    // Visitors have to share one manager, since both the values and the tokens live in it.
    catalog.AddSingleton<IVisitorPurchaseManager, VisitorPurchaseManager>("IVisitorPurchaseManager");
}

} // namespace mirelon::features
