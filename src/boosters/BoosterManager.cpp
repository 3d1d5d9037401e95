/*
 * Keeps the player's boosters in memory, mirrors them into the player record and rolls booster
 * cards locally. Start-up asks the service for templates and finishes once they arrive or the
 * attempts run out; a player record that comes earlier waits in _user. Changes to the list go
 * through PublishChanged, which writes the record before it tells listeners. Reveals and
 * redemptions are handed to commands that call back into this manager, while key questions rest on
 * the number of turned cards and the key stack. The rolling functions get their random source and
 * id generator as arguments.
 */
#include "boosters/BoosterManager.h"

#include "boosters/BoosterCommands.h"
#include "boosters/BoosterConfigReminders.h"
#include "boosters/BoosterService.h"
#include "boosters/BuyBoosterKeyNotificationData.h"
#include "boosters/events/BoosterEventWindow.h"
#include "content/localisation/Loca.h"
#include "features/products/BuyItemCommand.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductManagerSeams.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/WebError.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/MirelontasticRandomNumbers.h"
#include "kernel/values/MongoIdGenerator.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "platform/storage/IKeyValueStore.h"
#include "server/account/IUserManager.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/ISoundManager.h"
#include "server/transport/IRemoteServices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>

namespace mirelon::boosters {

namespace {

bool IsFresh(const VOBooster& booster) {
    return !booster.Opened && !booster.Redeemed;
}

} // namespace

BoosterManager::BoosterManager(
    kernel::IMessageBus& bus, BoosterService& service, kernel::Later<server::IUserManager> users,
    kernel::Later<features::ProductManager> products, kernel::Later<kernel::IGameConstants> constants,
    kernel::Later<kernel::MongoIdGenerator> ids, kernel::Later<server::ISoundManager> sounds,
    platform::IKeyValueStore* store, kernel::Later<kernel::MirelontasticRandomNumbers> random,
    kernel::Later<features::IPurchaseWarehouse> warehouse, kernel::Later<server::IEffectAnchors> anchors,
    kernel::Later<features::IPushNotificationManager> reminders)
    : InitializableService(bus), _bus(&bus), _service(service), _users(users), _products(products),
      _constants(constants), _ids(ids), _sounds(sounds), _store(store), _random(random),
      _warehouse(warehouse), _anchors(anchors),
      _configs(std::make_unique<BoosterConfigReminders>(service, reminders)) {
    // Both template subscriptions are made in the constructor, so they are in place before
    // InitializeSelf sends the first request.
    _templateAnswer = _service.getBoosterTemplates.OnComplete([this](const nlohmann::json& templates) {
        GetBoosterTemplates_OnComplete(ReadBoosterTemplates(templates));
    });
    _templateError = _service.getBoosterTemplates.OnError(
        [this](const kernel::WebError& error) { GetBoosterTemplates_OnError(error); });
}

// Defaulted here, where BoosterConfigReminders is a complete type, as deleting the object that
// _configs owns needs its full definition.
BoosterManager::~BoosterManager() = default;

// --- start-up ------------------------------------------------------------------------------------

void BoosterManager::InitializeSelf() {
    // The record and the templates can arrive in either order. Before the templates are there the
    // record is only held, and GetBoosterTemplates_OnComplete takes it; afterwards a new record
    // replaces the booster list at once.
    AddSubscribtionForCleanup(_bus->Subscribe<server::UserDataReceivedMessage>(
        [this](const server::UserDataReceivedMessage& message) {
            if (_templatesArrived) {
                TakeRecord(message.UserData());
                PublishChanged();
            } else {
                _user = message.UserData();
            }
        }));
    AddSubscribtionForCleanup(_bus->Subscribe<kernel::AllCoresInitializedMessage>(
        [this](const kernel::AllCoresInitializedMessage&) { _configs->Request(); }));
    // Resetting the flag makes the next answer count as the first one, so a restarted manager
    // reads the record and looks for an open booster again. The attempt count starts at 1 because
    // the request below is the first attempt.
    _templatesArrived = false;
    _templateAttempts = 1;
    _service.GetBoosterTemplates();
}

void BoosterManager::DeInitializeSelf() {
    IsInitializedSelf(false);
}

void BoosterManager::GetBoosterTemplates() {
    _service.GetBoosterTemplates();
}

// Runs for the first answer, for later refreshes and, with an empty list, when the attempts are
// used up. A refresh replaces the templates but keeps the boosters; the record is read again only
// on the first answer or while none is known.
void BoosterManager::GetBoosterTemplates_OnComplete(std::vector<VOBoosterTemplate> templates) {
    _templates = std::move(templates);
    platform::EngineLog::Info("[Boosters] " + std::to_string(_templates.size()) +
                              " booster templates received");
    const bool first = !_templatesArrived;
    _templatesArrived = true;
    if (first || _user == nullptr) {
        std::shared_ptr<server::User> user = _user;
        if (user == nullptr) {
            if (server::IUserManager* users = _users.Get()) {
                user = users->UserRecord();
            }
        }
        TakeRecord(user);
    }
    // Set after the record is taken, so whoever waits for this state finds the boosters loaded.
    IsInitializedSelf(true);
    // Limited to the first answer, so a template refresh does not open the booster window again.
    if (first) {
        CheckOpenBoosters();
    }
    PublishChanged();
}

// A failure after the templates have arrived changes nothing. Before that, a failure sends a new
// request at once until MaxTemplateAttempts is reached. With a limit of 3, the first and second
// failure would retry and the third would start without templates.
void BoosterManager::GetBoosterTemplates_OnError(const kernel::WebError& error) {
    if (_templatesArrived) {
        platform::EngineLog::Warning("[Boosters] getBoosterTemplates failed again (" + error.message +
                                     "): the templates stay as they were");
        return;
    }
    if (_templateAttempts < MaxTemplateAttempts) {
        ++_templateAttempts;
        platform::EngineLog::Warning("[Boosters] getBoosterTemplates failed (" + error.message +
                                     "), attempt " + std::to_string(_templateAttempts) + " of " +
                                     std::to_string(MaxTemplateAttempts));
        _service.GetBoosterTemplates();
        return;
    }
    // Start without templates, so start-up never waits on a booster answer.
    platform::EngineLog::Error("[Boosters] getBoosterTemplates failed " + std::to_string(_templateAttempts) +
                               " times: boosters start without templates");
    GetBoosterTemplates_OnComplete({});
}

// Replaces the whole list: old entries go even when the user is null or its record holds no array.
// Records are read in separate try blocks, so a bad one costs only itself. Boosters without an id
// are left out because FindBooster and UpdateBooster tell boosters apart by id.
void BoosterManager::TakeRecord(const std::shared_ptr<server::User>& user) {
    _user = user;
    _boosters.clear();
    if (_user == nullptr) {
        return;
    }
    const nlohmann::json& records = _user->Boosters();
    if (!records.is_array()) {
        return;
    }
    for (const nlohmann::json& record : records) {
        try {
            auto booster = std::make_shared<VOBooster>(platform::json::Read<VOBooster>(record));
            if (booster->BoosterID.IsNull()) {
                platform::EngineLog::Warning("[Boosters] booster without an id left out: " +
                                             platform::LogExcerpt(record.dump()));
                continue;
            }
            _boosters.push_back(std::move(booster));
        } catch (const std::exception& e) {
            platform::EngineLog::Warning(std::string("[Boosters] unreadable booster left out: ") + e.what());
        }
    }
    platform::EngineLog::Info("[Boosters] " + std::to_string(_boosters.size()) +
                              " boosters in the player record");
}

// Builds the record's list anew from the held boosters, so their order and content come from
// memory. Without a player record the changes stay in memory only.
void BoosterManager::WriteBack() {
    if (_user == nullptr) {
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& booster : _boosters) {
        list.push_back(platform::json::ToJson(*booster));
    }
    _user->Boosters(std::move(list));
}

// The record is written first, so a listener that reads it on this message sees the new state.
// Code that changes a held booster directly has to call this afterwards, as OpenBoosterCommand
// does when it clears the Opened mark.
void BoosterManager::PublishChanged() {
    WriteBack();
    _bus->Publish(kernel::BoosterChangedMessage(_sender));
}

// Finds the first booster that was opened but not redeemed, for example because the game closed
// between the two steps, and shows it in the booster window. Further boosters in that state are
// not looked at.
void BoosterManager::CheckOpenBoosters() {
    const auto it = std::find_if(_boosters.begin(), _boosters.end(),
                                 [](const auto& booster) { return booster->Opened && !booster->Redeemed; });
    if (it == _boosters.end()) {
        return;
    }
    platform::EngineLog::Info("[Boosters] booster " + (*it)->BoosterID.ToString() +
                              " was opened and not redeemed: the booster window shows it");
    kernel::NavigateOptions options = kernel::ModalWithFadeInAndAdvisor();
    options.TypedWindowAction = std::make_shared<BoosterWindowAction>(*it);
    _bus->Publish(kernel::Navigate(_sender, "BoosterWindow", kernel::NavigateAction::Show, options));
}

// --- adding ----------------------------------------------------------------------------------------

kernel::MongoId BoosterManager::NewId() const {
    kernel::MongoIdGenerator* ids = _ids.Get();
    if (ids == nullptr) {
        throw std::logic_error("no id generator for a new booster");
    }
    return ids->CreateNew();
}

// The pointer leads into _templates and is invalid once a new template answer replaces the vector,
// so it is for immediate use only.
const VOBoosterTemplate* BoosterManager::GetTemplate(const std::string& templateId) const {
    const auto it = std::find_if(_templates.begin(), _templates.end(),
                                 [&](const VOBoosterTemplate& t) { return t.TemplateID == templateId; });
    return it != _templates.end() ? &*it : nullptr;
}

std::shared_ptr<VOBooster> BoosterManager::AddBoosterOfTemplate(const std::string& templateId) {
    if (GetTemplate(templateId) == nullptr) {
        platform::EngineLog::Warning("[Boosters] no booster template " + templateId + ": nothing added");
        return nullptr;
    }
    auto booster = std::make_shared<VOBooster>(templateId, NewId());
    _boosters.push_back(booster);
    PublishChanged();
    return booster;
}

std::optional<kernel::MongoId> BoosterManager::AddBooster(const std::string& templateId) {
    if (auto booster = AddBoosterOfTemplate(templateId)) {
        return booster->BoosterID;
    }
    return std::nullopt;
}

void BoosterManager::AddBooster(std::shared_ptr<VOBooster> booster) {
    if (booster == nullptr) {
        return;
    }
    _boosters.push_back(std::move(booster));
    PublishChanged();
}

std::vector<std::shared_ptr<VOBooster>> BoosterManager::AddMultipleBooster(const std::string& templateId,
                                                                           std::int32_t amount) {
    // Publishes once at the end, so ten boosters cause one write of the record rather than ten. A
    // zero or negative amount and an unknown template give an empty list without a message.
    std::vector<std::shared_ptr<VOBooster>> added;
    for (std::int32_t i = 0; i < amount; ++i) {
        if (GetTemplate(templateId) == nullptr) {
            break;
        }
        auto booster = std::make_shared<VOBooster>(templateId, NewId());
        _boosters.push_back(booster);
        added.push_back(std::move(booster));
    }
    if (!added.empty()) {
        PublishChanged();
    }
    return added;
}

std::shared_ptr<VOBooster> BoosterManager::AddFriendBooster() {
    return AddBoosterOfTemplate(std::string(FriendBoosterTemplateId));
}

std::vector<std::shared_ptr<VOBooster>> BoosterManager::GetAvailableFriendBoosters() const {
    std::vector<std::shared_ptr<VOBooster>> available;
    for (const auto& booster : _boosters) {
        if (booster->TemplateID == FriendBoosterTemplateId && IsFresh(*booster)) {
            available.push_back(booster);
        }
    }
    return available;
}

std::vector<server::BoosterState> BoosterManager::GetCurrentUserBooster() const {
    std::vector<server::BoosterState> states;
    states.reserve(_boosters.size());
    for (const auto& booster : _boosters) {
        states.push_back({booster->TemplateID, booster->Opened, booster->Redeemed});
    }
    return states;
}

std::shared_ptr<VOBooster> BoosterManager::FindBooster(const kernel::MongoId& boosterId) const {
    const auto it = std::find_if(_boosters.begin(), _boosters.end(),
                                 [&](const auto& booster) { return booster->BoosterID == boosterId; });
    return it != _boosters.end() ? *it : nullptr;
}

void BoosterManager::SetBoosterRedeemed(const kernel::MongoId& boosterId) {
    if (auto booster = FindBooster(boosterId)) {
        booster->Redeemed = true;
        PublishChanged();
    }
}

void BoosterManager::UpdateBooster(const std::shared_ptr<VOBooster>& given) {
    // A copy: the caller's pointer may be the very list entry that is erased below.
    const std::shared_ptr<VOBooster> booster = given;
    if (booster == nullptr) {
        return;
    }
    // The old entry with this id is removed and the given booster goes to the end of the list, so
    // an update also changes the order. A booster not held before is simply added.
    const auto it = std::find_if(_boosters.begin(), _boosters.end(),
                                 [&](const auto& held) { return held->BoosterID == booster->BoosterID; });
    if (it != _boosters.end()) {
        _boosters.erase(it);
    }
    _boosters.push_back(booster);
    PublishChanged();
}

void BoosterManager::OpenBooster(const std::string& templateId, const std::vector<VOBoosterItem>& items) {
    // While some booster is opened and not redeemed, nothing changes and nothing is published.
    // Otherwise the cards go to the first fresh booster of the template, matched by template and
    // not by id, and its Opened mark is left as it is.
    const bool openOne = std::any_of(_boosters.begin(), _boosters.end(), [](const auto& booster) {
        return booster->Opened && !booster->Redeemed;
    });
    if (openOne) {
        return;
    }
    const auto it = std::find_if(_boosters.begin(), _boosters.end(), [&](const auto& booster) {
        return booster->TemplateID == templateId && IsFresh(*booster) && !booster->BoosterID.IsNull();
    });
    if (it != _boosters.end()) {
        (*it)->Items = items;
    }
    PublishChanged();
}

// --- keys ------------------------------------------------------------------------------------------

std::int32_t BoosterManager::FreeCardsAmount() const {
    const kernel::IGameConstants* constants = _constants.Get();
    if (constants == nullptr || !constants->HasConstant(FreeCardsConstant)) {
        return 0;
    }
    const float value = constants->GetNumber(FreeCardsConstant);
    // The clamp comes before the cast because converting a float outside the 32-bit range is
    // undefined; a NaN or infinity gives 0.
    return std::isfinite(value) ? static_cast<std::int32_t>(std::clamp(value, -1.0e9f, 1.0e9f)) : 0;
}

std::int32_t BoosterManager::PlayerLevel() const {
    if (_user != nullptr) {
        return _user->CurrentLevel();
    }
    const server::IUserManager* users = _users.Get();
    return users != nullptr && users->User() != nullptr ? users->User()->CurrentLevel() : 0;
}

features::ProductManager* BoosterManager::Products() const {
    return _products.Get();
}

features::VOWarehouseProduct* BoosterManager::GetKeyProduct() const {
    features::ProductManager* products = _products.Get();
    return products != nullptr ? products->FindStack(PRODUCT_ID_BOOSTER_KEY, nullptr, false, true) : nullptr;
}

std::int32_t BoosterManager::GetKeyAmount() const {
    const features::VOWarehouseProduct* stack = GetKeyProduct();
    return stack != nullptr ? stack->StackCount : 0;
}

// With 2 free cards, turned counts 0 and 1 need no key, and from 2 on a reveal does. A free amount
// of 0, which a missing constant also gives, asks for a key on the first card.
bool BoosterManager::KeyMustBeUsed(const VOBooster& booster) const {
    return booster.OpenedItemCount() >= FreeCardsAmount();
}

bool BoosterManager::CheckKeysBuyable(const VOBooster& booster) const {
    return booster.HasItems() && booster.OpenedItemCount() >= FreeCardsAmount();
}

// A free card or at least one held key allows the reveal; otherwise the purchase popup opens as a
// side effect, so this is not a plain query.
bool BoosterManager::CheckPossibleItemReveal(const VOBooster& booster) {
    if (booster.OpenedItemCount() < FreeCardsAmount() || GetKeyAmount() >= 1) {
        return true;
    }
    ShowBuyKeyNotification();
    return false;
}

// The stack is looked up again here rather than relying on an earlier GetKeyAmount, and an empty
// or missing one leads to the purchase popup.
void BoosterManager::UseKey() {
    features::VOWarehouseProduct* stack = GetKeyProduct();
    features::ProductManager* products = _products.Get();
    if (stack != nullptr && products != nullptr && stack->StackCount > 0) {
        products->RemoveStackUnits(stack->StackId.ToString(), 1, false);
        if (server::ISoundManager* sounds = _sounds.Get()) {
            sounds->PlaySound("back-button-03", server::SoundType::SFX);
        }
        return;
    }
    ShowBuyKeyNotification();
}

void BoosterManager::ShowBuyKeyNotification() {
    auto data = std::make_shared<BuyBoosterKeyNotificationData>(
        kernel::NotificationConfig(BuyBoosterKeyNotificationData::PopupType, {}),
        content::Loca::Get("buy_item_popup_how_many"), content::Loca::Get("buy_booster_key_popup_text"),
        true);
    _bus->Publish(kernel::ShowPopupMessage(_sender, BuyBoosterKeyNotificationData::PopupType, data,
                                           {0.0f, true, false}));
}

void BoosterManager::BuyMoreBoosterKeys() {
    features::ProductManager* products = _products.Get();
    const features::VOProduct* key =
        products != nullptr ? products->FindProduct(PRODUCT_ID_BOOSTER_KEY) : nullptr;
    if (key == nullptr) {
        platform::EngineLog::Warning("[Boosters] no key product to buy");
        return;
    }
    std::make_shared<features::BuyItemCommand>(*key, key->ShopPrice(), 1, nullptr, std::nullopt, true,
                                               _warehouse.Get())
        ->Execute();
}

// --- cards -----------------------------------------------------------------------------------------

void BoosterManager::RevealItem(const VOBooster& booster, VOBoosterItem& item, bool saveInPrefs) {
    // The manager works on its own entry with this id, not on the booster passed in, so the count
    // of turned cards comes from the held list.
    const auto held = FindBooster(booster.BoosterID);
    if (held == nullptr) {
        platform::EngineLog::Warning("[Boosters] reveal of a card of an unknown booster " +
                                     booster.BoosterID.ToString());
        return;
    }
    // Decided before the card is marked: with N free cards the first N turns are free.
    const bool useKey = KeyMustBeUsed(*held);
    std::make_shared<RevealBoosterItemCommand>(held->BoosterID.ToString(), item, *this, useKey)->Execute();
    if (saveInPrefs) {
        SaveReaveledItems();
    }
}

void BoosterManager::SaveReaveledItems() {
    if (_store == nullptr) {
        return;
    }
    // The stored text is rebuilt in full each time: the ids of turned cards in opened boosters,
    // joined by commas, such as "a1,b2". With no turned card an empty text overwrites the old one.
    // Redeemed boosters still in the list count too.
    std::string ids;
    for (const auto& booster : _boosters) {
        if (!booster->Opened || !booster->Items) {
            continue;
        }
        for (const VOBoosterItem& item : *booster->Items) {
            if (item.Opened) {
                ids += (ids.empty() ? "" : ",") + item.BoosterItemId.ToString();
            }
        }
    }
    _store->SetString(PLAYER_PREFS_REVEALED_ITEMS, ids);
}

void BoosterManager::RedeemItems(const std::shared_ptr<VOBooster>& booster) {
    if (booster == nullptr) {
        return;
    }
    std::make_shared<RedeemBoosterItemsCommand>(booster, *this)->Execute();
}

std::vector<VOBoosterItem> BoosterManager::RollBoosterItems(std::int32_t level,
                                                            const std::string& templateId) {
    // Gives no cards when the template, the products or the random source is missing. A missing or
    // non-finite level range counts as 0, so rolled products then need a MinLevel no higher than
    // the given level.
    const VOBoosterTemplate* boosterTemplate = GetTemplate(templateId);
    features::ProductManager* products = _products.Get();
    kernel::MirelontasticRandomNumbers* random = _random.Get();
    if (boosterTemplate == nullptr || products == nullptr || random == nullptr) {
        return {};
    }
    std::vector<const features::VOProduct*> catalogue;
    for (const auto& product : products->Products()) {
        catalogue.push_back(product);
    }
    const kernel::IGameConstants* constants = _constants.Get();
    float range = constants != nullptr && constants->HasConstant(LevelRangeConstant)
                      ? constants->GetNumber(LevelRangeConstant)
                      : 0.0f;
    if (!std::isfinite(range)) {
        range = 0.0f;
    }
    // The range is clamped before the cast, as converting an out-of-range float is undefined. The
    // returned cards point at catalogue products rather than copying them.
    return RollBoosterCards(
        *boosterTemplate, level, static_cast<std::int32_t>(std::clamp(range, -1.0e6f, 1.0e6f)), catalogue,
        [random](std::int32_t max) { return random->GetNextInt(max); }, [this] { return NewId(); });
}

// --- the local roll ----------------------------------------------------------------------------------

features::ProductRarity RollRarity(const std::vector<VOBoosterRarities>& rarities,
                                   const VOBoosterRarities* minRarity, const BoosterDraw& draw) {
    // Walks the rows from lowest to highest rarity and adds up their chances until the sum reaches
    // the draw. With chances 70, 25 and 5 and a draw of 80, the first sum of 70 is too small and
    // 95 is enough, so the second row wins.
    const std::int32_t r = draw(100);
    std::vector<const VOBoosterRarities*> rows;
    rows.reserve(rarities.size());
    for (const VOBoosterRarities& row : rarities) {
        rows.push_back(&row);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto* a, const auto* b) { return a->Rarity < b->Rarity; });
    float sum = 0.0f;
    for (const VOBoosterRarities* row : rows) {
        // Rows below the minimum cannot win, yet their chance still counts towards the sum, so
        // their share goes to the first eligible row. With chances 70, 25 and 5 and the second row
        // as minimum, a draw of 10 skips the first row and gives the second.
        const bool eligible = minRarity == nullptr || row->Rarity >= minRarity->Rarity;
        if (eligible && sum + row->Chance >= static_cast<float>(r)) {
            return row->Rarity;
        }
        sum += row->Chance;
    }
    // Reached when the chances add up to less than the draw, such as 90 against 95, or when there
    // are no rows.
    return features::ProductRarity::Common;
}

std::vector<VOBoosterItem> RollBoosterCards(const VOBoosterTemplate& boosterTemplate, std::int32_t level,
                                            std::int32_t levelRange,
                                            const std::vector<const features::VOProduct*>& catalogue,
                                            const BoosterDraw& draw,
                                            const std::function<kernel::MongoId()>& newId) {
    using features::ProductRarity;
    const auto flag = static_cast<std::uint32_t>(LooksOfTemplate(boosterTemplate.TemplateID).Include);
    std::vector<const features::VOProduct*> candidates;
    // The sum is taken in 64 bits so that a large level plus range cannot overflow. At level 10
    // with a range of 2, products with a MinLevel up to 12 qualify.
    const std::int64_t reach = static_cast<std::int64_t>(level) + levelRange;
    for (const features::VOProduct* product : catalogue) {
        if (product != nullptr && (product->IncludeCategory() & flag) != 0 &&
            static_cast<std::int64_t>(product->MinLevel()) <= reach) {
            candidates.push_back(product);
        }
    }
    // Holds the cards counted towards the fixed amounts, by rarity. The index is clamped to 0 to
    // 4, so a value outside the array falls into its first or last slot.
    std::array<std::int32_t, 5> counts{};
    const auto countOf = [&counts](ProductRarity rarity) -> std::int32_t& {
        return counts[static_cast<std::size_t>(std::clamp(static_cast<int>(rarity), 0, 4))];
    };
    const auto find = [&catalogue](const kernel::MongoId& id) -> const features::VOProduct* {
        for (const features::VOProduct* product : catalogue) {
            if (product != nullptr && product->Id() == id) {
                return product;
            }
        }
        return nullptr;
    };

    std::vector<VOBoosterItem> cards;
    // Boosted items come first and are placed without a level or category check. Their rarity is
    // counted, so they go towards the fixed amounts.
    for (const VOBoostedItem& boosted : boosterTemplate.BoostedItems) {
        VOBoosterItem card;
        card.BoosterItemId = newId();
        card.ProductId = boosted.ItemID;
        card.Product = find(boosted.ItemID);
        // A boosted item the catalogue lacks has no rarity; it counts as None.
        ++countOf(card.Product != nullptr ? card.Product->Rarity() : ProductRarity::None);
        cards.push_back(std::move(card));
    }
    // Boosted items use up places: if there are as many as BOOSTER_ITEMS_TO_ROLL_COUNT or more,
    // the difference is zero or negative and the loop does not run.
    const std::int32_t draws =
        BoosterManager::BOOSTER_ITEMS_TO_ROLL_COUNT - static_cast<std::int32_t>(cards.size());
    for (std::int32_t i = 0; i < draws; ++i) {
        // The first row, in template order, whose fixed amount is not yet covered becomes the
        // minimum for this draw. With FixedAmount 2 and one boosted card of that rarity, 2 > 1
        // makes it the minimum once; the count is then 2 and the row sets no further minimum.
        const VOBoosterRarities* minRow = nullptr;
        for (const VOBoosterRarities& row : boosterTemplate.Rarities) {
            if (row.FixedAmount > countOf(row.Rarity)) {
                minRow = &row;
                break;
            }
        }
        // Counted before the roll, so the row's share is used up even if the roll gives a higher
        // rarity. Cards from draws without a minimum are not counted.
        if (minRow != nullptr) {
            ++countOf(minRow->Rarity);
        }
        ProductRarity rarity = RollRarity(boosterTemplate.Rarities, minRow, draw);
        std::vector<const features::VOProduct*> pool;
        for (;;) {
            pool.clear();
            for (const features::VOProduct* product : candidates) {
                if (product->Rarity() == rarity) {
                    pool.push_back(product);
                }
            }
            if (!pool.empty() || rarity <= ProductRarity::Common) {
                break;
            }
            // No candidate has this rarity, so the next lower one is tried, down to Common. This
            // step can go below the minimum of the draw.
            rarity = static_cast<ProductRarity>(static_cast<int>(rarity) - 1);
        }
        // With no candidate at the rolled rarity or on the way down to Common, the place stays
        // empty, so the result can hold fewer cards than BOOSTER_ITEMS_TO_ROLL_COUNT.
        if (pool.empty()) {
            continue;
        }
        const std::int32_t index = draw(static_cast<std::int32_t>(pool.size()));
        // The clamp keeps the index inside the pool whatever the draw function returns.
        const features::VOProduct* product = pool[static_cast<std::size_t>(
            std::clamp<std::int32_t>(index, 0, static_cast<std::int32_t>(pool.size()) - 1))];
        VOBoosterItem card;
        card.BoosterItemId = newId();
        card.ProductId = product->Id();
        card.Product = product;
        cards.push_back(std::move(card));
    }
    return cards;
}

// --- registration ------------------------------------------------------------------------------------

void AddBoosterServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<BoosterService>("BoosterService");
    catalog.AddSingleton<BoosterManager>("IBoosterManager");
    // The seams name BoosterManager as the class behind interfaces of the server, ui and features
    // namespaces, so it has to implement all three.
    catalog.AddSeam<server::IBoosterManager, BoosterManager>();
    catalog.AddSeam<ui::IUserBoosters, BoosterManager>();
    catalog.AddSeam<features::IDnaBoosterGrant, BoosterManager>();
    AddBoosterEventServices(catalog);
}

} // namespace mirelon::boosters
