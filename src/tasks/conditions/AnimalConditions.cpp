/*
 * Measures the progress of tasks about animals, such as keeping, breeding and freeing them or
 * meeting their needs, and takes the player to a fitting place when such a task is tapped.
 * Progress comes either from entities matched in the park or from statistics whose keys are put
 * together from the condition's filters. Texts and icons are chosen by the same filters. Taps lead
 * to the shop, the warehouse, an entity or the breeding window. Two conditions share
 * BreedingRoute, which can run the tap again after a slot purchase. The species count keeps a set
 * of species already seen, which has to be emptied before each count.
 */
#include "tasks/conditions/AnimalConditions.h"

#include "features/breeding/BreedingCommands.h"
#include "features/breeding/IBreedingManager.h"
#include "features/breeding/ui/StartBreedingNotification.h"
#include "features/buildings/WindowBuildingModules.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureNeedSeams.h"
#include "features/products/ProductFilter.h"
#include "features/products/ProductManager.h"
#include "features/products/ShopWindowAction.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/MongoIdGenerator.h"
#include "kernel/values/StringUtils.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/BreedingRecords.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/account/IStatistics.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/StatisticsMessages.h"
#include "server/wallet/IPaymentManager.h"
#include "tasks/conditions/ConditionServices.h"
#include "ui/popups/SharedPopups.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/factories/placement/PlacementRoles.h"

#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace mirelon::tasks {
namespace {

// The words are parts of statistic, text and icon keys: Care leads to "animal_need_care_complete"
// and "icon_need_care". Changing one changes all of those keys. A value outside the enumerators
// gives an empty part.
std::string NeedName(park::AnimalNeedType need) {
    switch (need) {
    case park::AnimalNeedType::Care:
        return "care";
    case park::AnimalNeedType::Food:
        return "food";
    case park::AnimalNeedType::Play:
        return "play";
    }
    return {};
}

// Fills the rarity token of the species task text. A value outside the listed ones leaves the
// token empty.
std::string RarityName(features::ProductRarity rarity) {
    switch (rarity) {
    case features::ProductRarity::None:
        return "none";
    case features::ProductRarity::Common:
        return "common";
    case features::ProductRarity::Rare:
        return "rare";
    case features::ProductRarity::Epic:
        return "epic";
    case features::ProductRarity::Legendary:
        return "legendary";
    }
    return {};
}

// The size test has to come first. For "abc" and "_bred" the unsigned 3 - 5 would wrap to a huge
// position, and compare would throw std::out_of_range.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Cuts off the fraction towards zero, so a value of 2.9 counts as 2 and a unit is credited only
// when it is complete. Without the statistics service the value is 0.
std::int32_t StatValue(const std::string& key) {
    const auto* statistics = Service<server::IStatistics>();
    return statistics != nullptr ? static_cast<std::int32_t>(std::trunc(statistics->GetStatValue(key))) : 0;
}

// The localised name of a product's construction object; empty without one.
std::string ObjectName(const features::VOProduct* product,
                       const std::function<std::string(const std::string&)>& text) {
    const auto construction = product != nullptr ? product->Construction() : std::nullopt;
    // The object id "lion" asks for the text "lion_name".
    return construction.has_value() ? text(construction->ObjectId + "_name") : std::string();
}

} // namespace

// --- AnimalInParkCondition ------------------------------------------------------------------

const features::VOProduct* AnimalInParkCondition::Product() const {
    // Null means either that no species is set or that the catalogue has no product for it.
    // Callers that treat the two differently ask HasSpecies as well.
    return HasSpecies() ? ProductByObjectTemplateId(*_objectId) : nullptr;
}

bool AnimalInParkCondition::CheckEntityMatch(const world::GameEntity& entity) const {
    const auto* data = entity.GetModule<park::ParkObjectDataProvider>();
    // The species first: it turns most entities away without a cast.
    if (data == nullptr || (HasSpecies() && data->Template().Id != *_objectId)) {
        return false;
    }
    // The cast turns away park objects that are not animals, which matters when no species is set.
    // The level is a minimum: with 3, animals of level 3 and 5 count and one of level 2 does not,
    // while 0 accepts any level.
    const auto* animal = dynamic_cast<const park::VOAnimal*>(&data->Data());
    return animal != nullptr && (_level == 0 || animal->Level >= _level);
}

std::string AnimalInParkCondition::GetTaskText() const {
    const std::string suffix = StartCountSuffix(*this);
    const features::VOProduct* product = Product();
    const std::string animal = product != nullptr ? product->LocalizedName() : std::string();
    const std::string level = std::to_string(_level);
    // Four texts cover the combinations of species and minimum level, each with the tokens it
    // needs. The suffix is added to all four keys, so a new combination needs a text for each
    // suffix too.
    if (!HasSpecies() && _level == 0) {
        return Text("task_animal_in_park_text" + suffix, {{"amount", Amount(*this)}});
    }
    if (_level == 0) {
        return Text("task_animal_of_type_in_park_text" + suffix,
                    {{"animal", animal}, {"amount", Amount(*this)}});
    }
    if (!HasSpecies()) {
        return Text("task_animal_of_level_in_park_text" + suffix,
                    {{"amount", Amount(*this)}, {"level", level}});
    }
    return Text("task_animal_of_level_and_type_in_park_text" + suffix,
                {{"level", level}, {"animal", animal}, {"amount", Amount(*this)}});
}

std::string AnimalInParkCondition::GetIcon() const {
    if (!HasSpecies()) {
        return "achievements_dinos";
    }
    // A species without a catalogue product gives an empty icon, not the general one used when no
    // species is set.
    const features::VOProduct* product = Product();
    return product != nullptr ? product->Skin() : std::string();
}

const world::GameEntityType* AnimalInParkCondition::CountedKind() const {
    return &world::GameEntityTypes::ANIMALS();
}

// --- AnimalNeedFulfilledCondition -----------------------------------------------------------

std::int32_t AnimalNeedFulfilledCondition::CalcProgress() const {
    // Without an animal a single counter is enough: the one of the wanted need, or the one for all
    // needs together.
    if (!HasAnimal()) {
        return _need.has_value() ? StatValue("animal_need_" + NeedName(*_need) + "_complete")
                                 : StatValue("animal_need_complete");
    }
    // For the animal "lion" and the need Food the key becomes "animal_need_lion_food_complete".
    const std::string prefix = "animal_need_" + *_animalId + "_";
    if (_need.has_value()) {
        return StatValue(prefix + NeedName(*_need) + "_complete");
    }
    // With an animal but no need, the total is added up from the three need counters: 4 for care,
    // 2 for food and 1 for play give 7. A need type added to the enum has to be added to this list
    // as well, or its counter stays out of the sum.
    std::int32_t sum = 0;
    for (const auto need :
         {park::AnimalNeedType::Care, park::AnimalNeedType::Food, park::AnimalNeedType::Play}) {
        sum += StatValue(prefix + NeedName(need) + "_complete");
    }
    return sum;
}

std::string AnimalNeedFulfilledCondition::GetTaskText() const {
    const std::string amount = Amount(*this);
    if (!HasAnimal()) {
        return _need.has_value()
                   ? Text("task_animal_need_" + NeedName(*_need) + "_complete_text", {{"amount", amount}})
                   : Text("task_animal_need_complete_text", {{"amount", amount}});
    }
    // The animal's name comes from a text key built on its id, so no catalogue lookup is involved.
    const std::string identifier = Text("product_product_" + *_animalId + "_name");
    const std::string key = _need.has_value() ? "task_animal_type_need_" + NeedName(*_need) + "_complete_text"
                                              : "task_animal_type_need_complete_text";
    return Text(key, {{"amount", amount}, {"identifier", identifier}});
}

std::string AnimalNeedFulfilledCondition::GetIcon() const {
    return _need.has_value() ? "icon_need_" + NeedName(*_need) : "zookeeper_tasks";
}

// --- AnimalsBredCondition -------------------------------------------------------------------

const features::VOProduct* AnimalsBredCondition::Product() const {
    return HasAnimal() ? ProductByObjectTemplateId(*_animalId) : nullptr;
}

std::string AnimalsBredCondition::GetTaskText() const {
    const bool counted = CalcStartCount();
    if (!HasAnimal()) {
        return Text(counted ? "task_new_animals_bred_text" : "task_animals_bred_text",
                    {{"amount", Amount(*this)}});
    }
    // ObjectName expects a function with one argument, so the lambda leaves out the token list
    // that Text also takes. An unknown product or one without construction data leaves the name
    // token empty.
    const std::string name = ObjectName(Product(), [](const std::string& key) { return Text(key); });
    return Text(counted ? "task_new_animal_bred_text" : "task_animal_bred_text",
                {{"name", name}, {"amount", Amount(*this)}});
}

std::string AnimalsBredCondition::GetIcon() const {
    if (!HasAnimal()) {
        return "quest_dinos_big";
    }
    const features::VOProduct* product = Product();
    return product != nullptr ? product->Skin() : std::string();
}

void AnimalsBredCondition::AddParams(nlohmann::json& params) const {
    // The key is present in either case, with null standing for any animal.
    params["animal_id"] = HasAnimal() ? nlohmann::json(*_animalId) : nlohmann::json(nullptr);
}

// --- AnimalsFreedCondition ------------------------------------------------------------------

const features::VOProduct* AnimalsFreedCondition::Product() const {
    // The id is a plain string here, and an empty one stands for any animal.
    return _animalId.empty() ? nullptr : ProductByObjectTemplateId(_animalId);
}

// Adults, babies and the total have separate counters. For "lion" and Baby the field is
// "lion_freed_baby", and for Both it is "lion_freed".
std::string AnimalsFreedCondition::StatisticField() const {
    switch (_ageType) {
    case AnimalAgeType::Adult:
        return _animalId + "_freed_adult";
    case AnimalAgeType::Baby:
        return _animalId + "_freed_baby";
    case AnimalAgeType::Both:
        return _animalId + "_freed";
    }
    // Reached only by a value outside the enumerators, which is treated like Adult.
    return _animalId + "_freed_adult";
}

std::string AnimalsFreedCondition::GetTaskText() const {
    const features::VOProduct* product = Product();
    // The general word for animals is used without a species and also when the catalogue does not
    // know the species.
    std::string animal =
        !_animalId.empty() && product != nullptr ? product->LocalizedName() : Text("shop_category_animal");
    // The age text is wrapped around the name chosen above, so it works for a species and for the
    // general word alike. Both leaves the name as it is.
    if (_ageType == AnimalAgeType::Adult) {
        animal = Text("animal_adult", {{"animal", animal}});
    } else if (_ageType == AnimalAgeType::Baby) {
        animal = Text("animal_baby", {{"animal", animal}});
    }
    return Text("task_free_animals_text", {{"animal", animal}, {"amount", Amount(*this)}});
}

std::string AnimalsFreedCondition::GetIcon() const {
    const features::VOProduct* product = Product();
    return product != nullptr ? product->Skin() : std::string();
}

void AnimalsFreedCondition::OnClick() {
    // The window closes before the search, so if no animal matches the player is left looking at
    // the park.
    if (auto* bus = Service<kernel::IMessageBus>()) {
        bus->Publish(kernel::CloseCurrentWindowMessage(_sender, false));
    }
    // An entity qualifies if it offers animal data and, with an id set, has that template. The
    // first match gets the focus.
    const auto animal = FirstInCurrentPark([this](const world::GameEntity& entity) {
        const auto* data = entity.GetModule<world::IAnimalDataProvider>();
        return data != nullptr && (_animalId.empty() || data->AnimalTemplateId() == _animalId);
    });
    if (animal != nullptr) {
        FocusOn(*animal);
    }
}

void AnimalDefrostedCondition::OnClick() {
    for (const features::VOWarehouseProduct* stack : StoredStacks(park::ConstructionType::Animal)) {
        // A stack without extra data cannot be frozen, and testing for the data first keeps the
        // access after it valid.
        if (stack->ProductInfo.has_value() && stack->ProductInfo->Frozen) {
            if (stack->StackCount > 0) {
                WarehouseRequest(
                    ShopAction(false, features::ProductFilter(features::ProductCategory::construction,
                                                              features::ShopCategories::animal, true)));
            }
            return;
        }
    }
}

void AnimalNeedFulfilledCondition::OnClick() {
    const auto* instances = Service<park::IInstanceManager>();
    if (instances == nullptr) {
        return;
    }
    // Without a set need, each type is accepted.
    const auto wanted = [this](park::AnimalNeedType need) { return !_need.has_value() || *_need == need; };
    // A std::logic_error thrown while the park is fetched or walked, or while the camera is moved,
    // ends the tap quietly.
    try {
        for (const auto& entity :
             instances->Own().EntityManager().GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
            if (entity == nullptr) {
                continue;
            }
            const auto* container = entity->GetModule<features::EnclosureContainerModule>();
            // One open and wanted need is enough. Food and play count by themselves, care only
            // with animals inside: an empty enclosure with nothing but an open care need is passed
            // over, while the same enclosure with an open food need is taken.
            bool fits = false;
            for (const features::IEnclosureNeed* need : entity->GetModules<features::IEnclosureNeed>()) {
                if (!need->HasNeed() || !wanted(need->NeedType())) {
                    continue;
                }
                // A care need counts only where animals live.
                fits = fits || need->NeedType() != park::AnimalNeedType::Care ||
                       (container != nullptr && container->ContainsAnimals());
            }
            if (fits) {
                // The first fitting enclosure in the manager's order wins, and the search stops
                // there.
                FocusOn(*entity);
                return;
            }
        }
    } catch (const std::logic_error&) {
        return;
    }
}

namespace {

// The breeding window over the park, the camera on the animal, then the start popup for a free
// slot (or why the animal cannot breed); without a free slot the offer to unlock the first locked
// one, after which `again` runs the tap once more.
using Texts = std::string (*)(const std::string&, const std::vector<std::pair<std::string, std::string>>&);

// The helper is not a member, so the condition's Text, FocusOn and OnClick come in as a function
// pointer and two callbacks. The order of steps matters: the breeding window is requested first,
// then the camera moves, and a popup is published last.
void BreedingRoute(const kernel::MessageSender& sender, Texts Text, features::AnimalDataProvider& animal,
                   const std::function<void(const world::GameEntity&)>& focus,
                   const std::function<void()>& again) {
    // Both services are checked before the first message goes out, so a missing one leaves the
    // current window open.
    auto* bus = Service<kernel::IMessageBus>();
    auto* breeding = Service<features::IBreedingManager>();
    if (bus == nullptr || breeding == nullptr) {
        return;
    }
    bus->Publish(kernel::CloseCurrentWindowMessage(sender, false));
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::RessourcesUsable;
    options.TypedWindowAction = std::make_shared<features::BreedingWindowAction>();
    options.ShowFadeIn = true;
    options.ShowAdvisor = true;
    bus->Publish(kernel::Navigate(sender, features::WindowBuildingWindows::Breeding,
                                  kernel::NavigateAction::Show, std::move(options)));
    // An animal without an owner entity skips the camera move, and the route goes on.
    if (const world::GameEntity* entity = animal.Owner()) {
        focus(*entity);
    }
    // Null means that no slot is available, and the branch below then ends in an offer or in
    // nothing. Code after that branch can rely on a slot.
    park::VOBreedingSlot* slot = breeding->CheckForAvailabelBreedinSlot();
    if (slot == nullptr) {
        const park::VOBreedingSlotTemplate* locked = breeding->GetFirstLockedSlot();
        const auto* constants = Service<kernel::IGameConstants>();
        const auto* users = Service<server::IUserManager>();
        const server::IUser* user = users != nullptr ? users->User() : nullptr;
        // A price can be worked out only with a locked slot, the game constants and a user whose
        // level adjusts it. If one of them is missing the result is empty.
        const auto price = locked != nullptr && constants != nullptr && user != nullptr
                               ? locked->GetLevelAdjustetPrice(user->CurrentLevel(), *constants)
                               : std::nullopt;
        // Without a price there is nothing to offer, so the route ends here with the breeding
        // window already requested.
        if (!price) {
            return;
        }
        const std::string text =
            Text("purchase_premium_confirm_text",
                 {{"object", Text("breeding_slot", {})},
                  {"price", kernel::StringUtils::WithBlankBetween(std::to_string(price->Price()),
                                                                  Text("currency_premium", {}))}});
        auto data = std::make_shared<ui::ConfirmPremiumBuyNotificationData>(
            kernel::NotificationConfig("ConfirmPremiumBuyNotification", {}),
            Text("purchase_premium_confirm_title", {}), text, *price, "breeding",
            [again](kernel::INotification& popup) {
                // This runs later, when the player confirms. It captures only `again` and fetches
                // services, slot and price anew, because the player's level or the first locked
                // slot may have changed since the popup opened. The cost charged is therefore the
                // one worked out now, not the one shown then.
                popup.Close();
                auto* manager = Service<features::IBreedingManager>();
                auto* payments = Service<server::IPaymentManager>();
                auto* ids = Service<kernel::MongoIdGenerator>();
                const auto* gameConstants = Service<kernel::IGameConstants>();
                const auto* players = Service<server::IUserManager>();
                const park::VOBreedingSlotTemplate* first =
                    manager != nullptr ? manager->GetFirstLockedSlot() : nullptr;
                const server::IUser* player = players != nullptr ? players->User() : nullptr;
                const auto cost = first != nullptr && gameConstants != nullptr && player != nullptr
                                      ? first->GetLevelAdjustetPrice(player->CurrentLevel(), *gameConstants)
                                      : std::nullopt;
                // The manager needs no test of its own although it is dereferenced below, since
                // `first` can be set only if the manager was found.
                if (first == nullptr || payments == nullptr || ids == nullptr || !cost) {
                    return;
                }
                // The new slot takes its template from the locked slot and a freshly generated id,
                // so it has an identity before the request is made.
                park::VOBreedingSlot unlocked;
                unlocked.TemplateId = first->Id;
                unlocked.BreedingSlotID = ids->CreateNew();
                auto command = std::make_shared<features::UnlockBreedingSlotCommand>(*manager, unlocked,
                                                                                     first->Id, *cost, 1);
                payments->ExecuteRequest(*command);
                // Runs after the request was handed to the payment manager and starts the tap from
                // the top. If a slot is free by then, the route goes on to the start popup,
                // otherwise it comes back to an offer.
                if (again) {
                    again();
                }
            },
            [](kernel::INotification& popup) { popup.Close(); });
        bus->Publish(kernel::ShowPopupMessage(sender, "ConfirmPremiumBuyNotification", std::move(data)));
        return;
    }
    // Checked only once a slot is free, so a player without one sees the offer first and learns
    // afterwards whether this animal can breed.
    if (!breeding->IsBreedingPossible(animal)) {
        breeding->OpenBreedingImpossibleNotification(animal);
        return;
    }
    // The container stays null for an animal without an enclosure entity, and the popup data is
    // built with that null.
    const auto enclosure = animal.EnclosureEntity();
    auto* container =
        enclosure != nullptr ? enclosure->GetModule<features::EnclosureContainerModule>() : nullptr;
    auto data = std::make_shared<features::StartBreedingNotificationData>(
        Text("start_breeding_notification_title", {}), *slot, container, false);
    bus->Publish(kernel::ShowPopupMessage(sender, features::StartBreedingNotificationData::PopupType,
                                          std::move(data)));
}

// The player's highest-level animal of the species (any species without one); null when none.
features::AnimalDataProvider* HighestLevelAnimal(features::IBreedingManager& breeding,
                                                 const std::optional<std::string>& species) {
    // An unset list and an empty one both mean that there is no animal. The manager gets a pointer
    // to the list inside the local optional, which is valid only during this call.
    const auto animals = breeding.GetAnimalsOfType(species);
    return animals.has_value() && !animals->empty() ? breeding.GetHighestLevelAnimal(&*animals) : nullptr;
}

} // namespace

void AnimalInParkCondition::OnClick() {
    const features::VOProduct* product = Product();
    // With no product to look for and no minimum level, the shop's full animal list is the
    // destination. An unknown species without a level ends up here too.
    if (product == nullptr && _level == 0) {
        ShopRequest(
            ShopAction(false, features::ProductFilter(features::ProductCategory::construction,
                                                      features::ShopCategories::animal,
                                                      features::ShopSubCategories::all, std::nullopt)));
        return;
    }
    // A minimum level above 1 tries breeding first, provided the building is ready and the player
    // owns a fitting animal. If any of this fails, the tap falls through to the warehouse and the
    // shop, as it does for the levels 0 and 1.
    auto* breeding = Service<features::IBreedingManager>();
    if (_level > 1 && breeding != nullptr && breeding->IsBreedingBuildingReady(true)) {
        if (features::AnimalDataProvider* animal =
                HighestLevelAnimal(*breeding, HasSpecies() ? _objectId : std::nullopt)) {
            // Both callbacks capture this, and the purchase popup can hold the second one until
            // the player confirms, so the condition has to live that long.
            BreedingRoute(
                _sender, &AnimalInParkCondition::Text, *animal,
                [this](const world::GameEntity& entity) { FocusOn(entity); }, [this] { OnClick(); });
            return;
        }
    }
    // Needed only on the remaining paths, because BreedingRoute closes the current window itself.
    CloseWindows();
    // A level is asked for without a known product, so the whole animal list is shown again.
    if (product == nullptr) {
        ShopRequest(
            ShopAction(false, features::ProductFilter(features::ProductCategory::construction,
                                                      features::ShopCategories::animal,
                                                      features::ShopSubCategories::all, std::nullopt)));
        return;
    }
    const std::string productId = product->Id().ToString();
    for (const features::VOWarehouseProduct* stack : StoredStacks(park::ConstructionType::Animal)) {
        if (stack->Product_id == productId) {
            // A stored stack of the product takes precedence over the shop. The filter leaves the
            // shop category at None and narrows the warehouse to this one product id.
            features::ProductFilter filter(features::ProductCategory::construction,
                                           features::ShopCategories::None, features::ShopSubCategories::none,
                                           std::nullopt);
            filter.IncludeIds(std::vector<std::string>{productId});
            WarehouseRequest(ShopAction(false, std::move(filter)));
            return;
        }
    }
    // Reached when no stack of the product is stored, so the player is sent to where it can be
    // obtained.
    ShopOrSource(*product);
}

void AnimalsBredCondition::OnClick() {
    auto* breeding = Service<features::IBreedingManager>();
    // Without a ready breeding building the tap stops here, and this function opens no window.
    if (breeding == nullptr || !breeding->IsBreedingBuildingReady(true)) {
        return;
    }
    if (HasAnimal()) {
        // A species that is already breeding is shown at work: the window opens with the enclosure
        // of the running breeding, and no new one is offered. The test of CurrentBreeding guards
        // the access to its enclosure id below.
        if (const park::VOBreedingSlot* busy = breeding->IsAnimalTypeBreeding(*_animalId);
            busy != nullptr && busy->CurrentBreeding.has_value()) {
            auto action = std::make_shared<features::BreedingWindowAction>();
            action->EnclosureId = busy->CurrentBreeding->EnclosureID.ToString();
            kernel::NavigateOptions options;
            options.Mode = kernel::WindowMode::RessourcesUsable;
            options.TypedWindowAction = std::move(action);
            options.ShowFadeIn = true;
            options.ShowAdvisor = true;
            if (auto* bus = Bus()) {
                bus->Publish(kernel::Navigate(_sender, features::WindowBuildingWindows::Breeding,
                                              kernel::NavigateAction::Show, std::move(options)));
            }
            return;
        }
    }
    // Without a set animal the highest-level animal of any species is taken.
    if (features::AnimalDataProvider* animal =
            HighestLevelAnimal(*breeding, HasAnimal() ? _animalId : std::nullopt)) {
        BreedingRoute(
            _sender, &AnimalsBredCondition::Text, *animal,
            [this](const world::GameEntity& entity) { FocusOn(entity); }, [this] { OnClick(); });
        return;
    }
    // No animal is there to breed from, so the tap leads to where the species can be obtained.
    // Without a set species Product() is null and nothing more happens.
    if (const features::VOProduct* product = Product()) {
        ShopOrSource(*product);
    }
}

// --- AnimalSpeciesBredCondition -------------------------------------------------------------

void AnimalSpeciesBredCondition::OnClick() {
    auto* breeding = Service<features::IBreedingManager>();
    if (breeding == nullptr || !breeding->IsBreedingBuildingReady(true)) {
        return;
    }
    // The window action carries no enclosure id, since the task asks for different species and
    // does not point to one animal.
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::RessourcesUsable;
    options.TypedWindowAction = std::make_shared<features::BreedingWindowAction>();
    options.ShowFadeIn = true;
    options.ShowAdvisor = true;
    if (auto* bus = Bus()) {
        bus->Publish(kernel::Navigate(_sender, features::WindowBuildingWindows::Breeding,
                                      kernel::NavigateAction::Show, std::move(options)));
    }
}

void AnimalSpeciesBredCondition::Init() {
    if (auto* bus = Bus()) {
        Subscribe(
            bus->Subscribe<server::StatisticChangedMessage>([this](const server::StatisticChangedMessage& m) {
                // Matches the names CalcProgress looks at. "animals_bred" passes as well although
                // it is not counted, which costs a recount and does not change the result.
                if (EndsWith(m.Stat(), "_bred")) {
                    RefreshProgress();
                }
            }));
    }
}

std::int32_t AnimalSpeciesBredCondition::CalcProgress() const {
    const auto* statistics = Service<server::IStatistics>();
    if (statistics == nullptr) {
        return 0;
    }
    // Counts the counters and not their values. With "lion_bred" at 5, "zebra_bred" at 1 and
    // "animals_bred" at 6 the result is 2, because the last name is the total over all species and
    // is left out.
    std::int32_t count = 0;
    for (const auto& [name, value] : statistics->Stats()) {
        (void)value;
        if (name != "animals_bred" && EndsWith(name, "_bred")) {
            ++count;
        }
    }
    return count;
}

std::string AnimalSpeciesBredCondition::GetTaskText() const {
    return Text("task_animal_species_bred_text", {{"amount", Amount(*this)}});
}

// --- AnimalSpeciesInParkCondition -----------------------------------------------------------

std::int32_t AnimalSpeciesInParkCondition::CalcProgress() const {
    // Has to be emptied before the base class counts. CheckEntityMatch turns away a species that
    // is already in the set, so without this a second count would reject everything the first one
    // found.
    _species = std::set<std::string>();
    return BaseInParkCondition::CalcProgress();
}

namespace {

// The species of an entity whose data module holds an animal template; none for other entities.
std::optional<std::string> SpeciesOf(const world::GameEntity& entity) {
    // The cast only tests whether the template is that of an animal. The id is returned as a copy,
    // so it does not depend on the entity afterwards.
    const auto* data = entity.GetModule<park::ParkObjectDataProvider>();
    if (data == nullptr || dynamic_cast<const park::VOAnimalTemplate*>(&data->Template()) == nullptr) {
        return std::nullopt;
    }
    return data->Template().Id;
}

} // namespace

// Not a pure test: a match is recorded in _species, so a species matches once per count. Three
// lions and one zebra give two matches. An extra call between counts would record a species as
// seen.
bool AnimalSpeciesInParkCondition::CheckEntityMatch(const world::GameEntity& entity) const {
    const std::optional<std::string> found = SpeciesOf(entity);
    if (!found.has_value()) {
        return false;
    }
    const std::string& species = *found;
    // Covers a call that comes before the first CalcProgress.
    if (!_species.has_value()) {
        _species = std::set<std::string>();
    }
    if (_species->count(species) > 0) {
        return false;
    }
    // The rarity is that of the catalogue product. When one is asked for, a species without a
    // product is turned away, while without a rarity the catalogue is not consulted.
    if (_rarity != features::ProductRarity::None) {
        const features::VOProduct* product = ProductByObjectTemplateId(species);
        if (product == nullptr || product->Rarity() != _rarity) {
            return false;
        }
    }
    // Recorded only after the rarity test, so the set holds exactly the species that counted.
    // OnEntityRemoving relies on this to ignore the others.
    _species->insert(species);
    return true;
}

const world::GameEntityType* AnimalSpeciesInParkCondition::CountedKind() const {
    return &world::GameEntityTypes::ANIMALS();
}

void AnimalSpeciesInParkCondition::OnEntityRemoving(const world::EntityRemovingMessage& message) {
    // Without an entity, or before a first count, there is nothing to compare with, so the
    // progress is worked out anew at once.
    if (message.Entity() == nullptr || !_species.has_value()) {
        RefreshProgress();
        return;
    }
    // Entities outside the player's own park do not enter the count, so their removal is ignored.
    if (!IsOwnParkEntity(*message.Entity())) {
        return;
    }
    const std::optional<std::string> species = SpeciesOf(*message.Entity());
    // A species that is not in the set did not count, and removing one of its animals cannot lower
    // the progress.
    if (species.has_value() && _species->count(*species) > 0) {
        // The removed animal may have been the last of its species; it is gone after this frame.
        RefreshAtEndOfFrame();
    }
}

std::string AnimalSpeciesInParkCondition::GetTaskText() const {
    const std::string suffix = StartCountSuffix(*this);
    if (_rarity == features::ProductRarity::None) {
        return Text("task_species_in_park_text" + suffix, {{"amount", Amount(*this)}});
    }
    return Text("task_species_rarity_in_park_text" + suffix,
                {{"amount", Amount(*this)}, {"rarity", RarityName(_rarity)}});
}

void AnimalSpeciesInParkCondition::OnClick() {
    CloseWindows();
    // A lambda builds the request, so the warehouse and the shop get the same animal filter and
    // the same ascending order whichever of them opens.
    const auto action = [] {
        auto shop =
            ShopAction(false, features::ProductFilter(features::ProductCategory::construction,
                                                      features::ShopCategories::animal,
                                                      features::ShopSubCategories::all, std::nullopt));
        shop->ShopOrderOverride = features::ShopWindowAction::OrderOverride::ascending;
        return shop;
    };
    const features::ProductManager* products = Products();
    const std::vector<features::VOWarehouseProduct*> stacks =
        products != nullptr ? products->GetWarehouseProductsByConstructionType(park::ConstructionType::Animal)
                            : std::vector<features::VOWarehouseProduct*>{};
    // The emptiness test has to come first, since front() on an empty vector is undefined. The
    // warehouse opens if the first animal stack holds at least one unit. The shop opens otherwise,
    // which includes the case without a product manager.
    if (!stacks.empty() && stacks.front()->StackCount >= 1) {
        WarehouseRequest(action());
    } else {
        ShopRequest(action());
    }
}

} // namespace mirelon::tasks
