/*
 * Works out the progress, text, icon and tap behaviour of task conditions about things placed,
 * finished or standing in the park, and about visitor capacity. The built and finished conditions
 * mainly supply names and keys, while the distinct-template and visitor conditions also listen to
 * bus messages and count from the live park. Apart from the visitor tip, a tap looks for a fitting
 * stored stack and leads to the warehouse or, without one, to the shop; frozen animals go to the
 * warehouse either way. A missing service is tolerated: the count is zero, a lookup finds nothing
 * or the step is skipped.
 */
#include "tasks/conditions/ContentConditions.h"

#include "content/resources/SpriteCache.h"
#include "features/products/ProductFilter.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductSourcePopups.h"
#include "features/products/ShopWindowAction.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/services/IMessageBus.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/offline/ParkVisitorSeams.h"
#include "park/popularity/IPopularityManager.h"
#include "park/popularity/PopularityMessages.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/IFrameLoop.h"
#include "server/seams/IEventManager.h"
#include "tasks/conditions/ConditionServices.h"
#include "ui/account/IHelpNotification.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"

#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

namespace mirelon::tasks {
namespace {

// The construction object id of a product; empty without one.
bool HasSkin(const features::VOProduct* product) {
    // A missing product and a product with an empty skin both give false, so IsProductCondition is
    // true exactly when GetIcon has a product's skin to return.
    return product != nullptr && !product->Skin().empty();
}

// Null is accepted because the product lookups give null for an unknown id; the icon is then an
// empty string.
std::string SkinOf(const features::VOProduct* product) {
    return product != nullptr ? product->Skin() : std::string();
}

// The product that builds the template, else the product of that id.
const features::VOProduct* ProductByTemplateOrId(const std::string& id,
                                                 const features::VOProduct* (*byTemplate)(const std::string&),
                                                 const features::VOProduct* (*byId)(const std::string&)) {
    // An empty id ends here with null, so neither lookup is called with it.
    if (id.empty()) {
        return nullptr;
    }
    // The template lookup goes first, so an id that names both a template and a product gives the
    // product that builds the template. The id is tried as a product id only when that finds
    // nothing, and the result is null if both fail.
    const features::VOProduct* product = byTemplate(id);
    return product != nullptr ? product : byId(id);
}

} // namespace

// --- AnimalBuiltCondition -------------------------------------------------------------------

const features::VOProduct* AnimalBuiltCondition::Product() const {
    // Null both when the condition names no species and when no product builds the species.
    // Callers that treat the two differently, such as GetIcon, ask HasAnimal() as well.
    return HasAnimal() ? ProductByObjectTemplateId(*_animalTemplateId) : nullptr;
}

std::string AnimalBuiltCondition::GetFieldName() const {
    // The species wins over the enclosure type, which wins over the plain name. Species s1 gives
    // "s1", or "animal_frozen_s1" when frozen. Without a species, a type listed as Grass gives
    // "animal_grass" or "animal_frozen_grass", and with neither the name is "animal" or
    // "animal_frozen". Only the species that isn't frozen goes without a prefix.
    const std::string prefix = _isFrozen ? "animal_frozen" : "animal";
    if (HasAnimal()) {
        return _isFrozen ? "animal_frozen_" + *_animalTemplateId : *_animalTemplateId;
    }
    if (_enclosureType.has_value()) {
        return prefix + "_" + LowerName(*_enclosureType);
    }
    return prefix;
}

std::string AnimalBuiltCondition::GetTaskText() const {
    // The branches follow the same precedence as GetFieldName, so the text describes what is
    // counted. The suffix is added only to the keys for animals that aren't frozen; the frozen
    // keys are used as they stand.
    const std::string suffix = StartCountSuffix(*this);
    if (HasAnimal()) {
        const std::string name = Text(ObjectIdOf(Product()) + "_name");
        return _isFrozen ? Text("task_build_specific_animal_frozen_text", {{"name", name}})
                         : Text("task_build_specific_animal_text" + suffix,
                                {{"name", name}, {"amount", Amount(*this)}});
    }
    if (_enclosureType.has_value()) {
        const std::string name = Text("product_enclosure_" + LowerName(*_enclosureType) + "_name");
        return _isFrozen ? Text("task_build_animal_frozen_enclosure_text",
                                {{"amount", Amount(*this)}, {"name", name}})
                         : Text("task_build_animal_enclosure_text" + suffix,
                                {{"name", name}, {"amount", Amount(*this)}});
    }
    return _isFrozen ? Text("task_build_any_animal_frozen_text")
                     : Text("task_build_any_animal_text" + suffix, {{"amount", Amount(*this)}});
}

std::string AnimalBuiltCondition::GetIcon() const {
    // The general animal icon is only for conditions without a species. A species that no product
    // builds gives an empty icon.
    return HasAnimal() ? SkinOf(Product()) : "quest_dinos";
}

bool AnimalBuiltCondition::IsProductCondition() const {
    return HasSkin(Product());
}

void AnimalBuiltCondition::AddParams(nlohmann::json& params) const {
    // Unset values are written as JSON null instead of being left out, so these three keys are
    // present every time. Both branches are wrapped in json because the conditional operator needs
    // one common type for a string and a null.
    params["animal_template_id"] = HasAnimal() ? nlohmann::json(*_animalTemplateId) : nlohmann::json(nullptr);
    params["enclosure_type"] =
        _enclosureType.has_value() ? nlohmann::json(LowerName(*_enclosureType)) : nlohmann::json(nullptr);
    params["is_frozen"] = _isFrozen;
}

// --- EnclosureBuiltCondition ----------------------------------------------------------------

std::string EnclosureBuiltCondition::GetFieldName() const {
    // A type listed as Sand gives "enclosure_sand"; without a type the name is the bare
    // "enclosure".
    return _subType.has_value() ? "enclosure_" + LowerName(*_subType) : "enclosure";
}

std::string EnclosureBuiltCondition::GetTaskText() const {
    const std::string suffix = StartCountSuffix(*this);
    if (!_subType.has_value()) {
        return Text("task_build_enclosure_text" + suffix, {{"amount", Amount(*this)}});
    }
    // The type's name is a text of its own, looked up first and then filled into the sentence.
    // Forest_Steppe, for example, leads to the key "product_enclosure_forest_steppe_name".
    return Text(
        "task_build_enclosure_of_type" + suffix,
        {{"object", Text("product_enclosure_" + LowerName(*_subType) + "_name")}, {"amount", Amount(*this)}});
}

std::string EnclosureBuiltCondition::GetIcon() const {
    // The sprite isn't looked up here, unlike in DecorationBuiltCondition, so each enclosure type
    // used in a condition needs an "achievements_" sprite with its lower-case name.
    return _subType.has_value() ? "achievements_" + LowerName(*_subType) : "extend_park";
}

// --- ConstructionFinishedCondition ----------------------------------------------------------

std::string ConstructionFinishedCondition::GetTaskText() const {
    const features::VOProduct* product =
        ProductByTemplateOrId(_objectId, &ProductByObjectTemplateId, &ProductById);
    // Without a product there is no name to fill in, so the text stays empty instead of showing a
    // sentence with a gap.
    if (product == nullptr) {
        return {};
    }
    return Text("task_construction_finished_text",
                {{"amount", Amount(*this)}, {"name", Text("product_" + ObjectIdOf(product) + "_name")}});
}

std::string ConstructionFinishedCondition::GetIcon() const {
    // Nothing is kept between calls. The product is looked up anew each time, so one that becomes
    // known later is picked up.
    return SkinOf(ProductByTemplateOrId(_objectId, &ProductByObjectTemplateId, &ProductById));
}

bool ConstructionFinishedCondition::IsProductCondition() const {
    return HasSkin(ProductByTemplateOrId(_objectId, &ProductByObjectTemplateId, &ProductById));
}

// --- DecorationBuiltCondition ---------------------------------------------------------------

std::string DecorationBuiltCondition::GetFieldName() const {
    return _subType.has_value() ? "decoration_" + LowerName(*_subType) : "decoration";
}

std::string DecorationBuiltCondition::GetTaskText() const {
    const std::string suffix = StartCountSuffix(*this);
    if (!_subType.has_value()) {
        return Text("task_build_decoration_text" + suffix, {{"amount", Amount(*this)}});
    }
    // The sub type borrows its name from the shop's category texts, so a new sub type needs a text
    // there as well as in the shop.
    return Text("task_build_decoration_of_type_text" + suffix,
                {{"object", Text("tt_shop_decoration_category_" + LowerName(*_subType) + "_text")},
                 {"amount", Amount(*this)}});
}

std::string DecorationBuiltCondition::GetIcon() const {
    if (!_subType.has_value()) {
        return "deco";
    }
    // The sub type's own sprite is used only if the sprite service is present and finds it.
    // Otherwise the icon is "deco", the same as without a sub type, so a sub type without art
    // still has an icon.
    const std::string icon = "icon_decoration_" + LowerName(*_subType);
    auto* sprites = Service<content::SpriteUtils>();
    return sprites != nullptr && sprites->GetSprite(icon) != nullptr ? icon : "deco";
}

void DecorationBuiltCondition::AddParams(nlohmann::json& params) const {
    // The key is written as null when there is no sub type, so it is present in both cases.
    params["sub_type"] =
        _subType.has_value() ? nlohmann::json(LowerName(*_subType)) : nlohmann::json(nullptr);
}

// --- EntityBuiltCondition -------------------------------------------------------------------

std::string EntityBuiltCondition::GetTaskText() const {
    const features::VOProduct* product =
        ProductByTemplateOrId(_templateId, &ProductByObjectTemplateId, &ProductById);
    if (product == nullptr) {
        return {};
    }
    return Text("task_build_text" + StartCountSuffix(*this),
                {{"amount", Amount(*this)}, {"name", Text("product_" + ObjectIdOf(product) + "_name")}});
}

std::string EntityBuiltCondition::GetIcon() const {
    return SkinOf(ProductByTemplateOrId(_templateId, &ProductByObjectTemplateId, &ProductById));
}

bool EntityBuiltCondition::IsProductCondition() const {
    return HasSkin(ProductByTemplateOrId(_templateId, &ProductByObjectTemplateId, &ProductById));
}

void EntityBuiltCondition::AddParams(nlohmann::json& params) const {
    // The template id goes out under "object_id", although the record supplies it as
    // "template_id". The two names must not be mixed up when either side changes.
    params["object_id"] = _templateId;
}

std::string GroundBuiltCondition::GetTaskText() const {
    return Text("task_build_path_text" + StartCountSuffix(*this));
}

// --- EntityInParkCondition ------------------------------------------------------------------

const features::VOProduct* EntityInParkCondition::Product() const {
    // Only a hit is kept. After a miss _product is still null, so the next call searches again.
    // After a hit _objectId is no longer consulted, so it must not change from then on.
    if (_product == nullptr && !_objectId.empty()) {
        _product = ProductByObjectTemplateId(_objectId);
    }
    return _product;
}

bool EntityInParkCondition::CheckEntityMatch(const world::GameEntity& entity) const {
    const auto* data = entity.GetModule<park::ParkObjectDataProvider>();
    // Entities without the data module aren't counted. An empty _objectId matches nothing, where a
    // bare comparison would accept a template whose id is empty too.
    return data != nullptr && !_objectId.empty() && data->Template().Id == _objectId;
}

std::string EntityInParkCondition::GetTaskText() const {
    const features::VOProduct* product = Product();
    if (product == nullptr) {
        return {};
    }
    return Text("task_in_park_text" + StartCountSuffix(*this),
                {{"amount", Amount(*this)}, {"name", Text(ObjectIdOf(product) + "_name")}});
}

std::string EntityInParkCondition::GetIcon() const {
    return SkinOf(Product());
}

bool EntityInParkCondition::IsProductCondition() const {
    return HasSkin(Product());
}

void EntityInParkCondition::AddParams(nlohmann::json& params) const {
    params["object_id"] = _objectId;
}

// --- BaseDistinctInParkCondition ------------------------------------------------------------

BaseDistinctInParkCondition::BaseDistinctInParkCondition() : _instances(Service<park::IInstanceManager>()) {}

const park::VOParkObjectTemplate*
BaseDistinctInParkCondition::TemplateOf(const world::GameEntity& entity) const {
    // A null result tells the message handlers to ignore the entity.
    const auto* data = entity.GetModule<park::ParkObjectDataProvider>();
    if (data == nullptr || _instances == nullptr) {
        return nullptr;
    }
    // Instances are compared by address, so the entity must belong to the very object that Own()
    // returns. A logic_error from these lookups is read as "not the own park" and doesn't escape
    // into the message handler's caller.
    try {
        // A friend's park builds and removes in its own instance; only the own park counts.
        if (_instances->GetInstanceByGameEntity(entity) != &_instances->Own()) {
            return nullptr;
        }
    } catch (const std::logic_error&) {
        return nullptr;
    }
    // The pointer leads into the entity's own data, so the handlers use it at once and don't keep
    // it.
    return &data->Template();
}

void BaseDistinctInParkCondition::Init() {
    // Looked up again because the constructor may have run before the service was there. The
    // handlers and CalcProgress all rely on this pointer.
    _instances = Service<park::IInstanceManager>();
    // Each registration gets a new token. End-of-frame callbacks hold it weakly, so one queued
    // under an earlier registration finds its token expired and does nothing.
    _registration = std::make_shared<bool>(true);
    auto* bus = Bus();
    if (bus == nullptr) {
        return;
    }
    Subscribe(bus->Subscribe<park::ParkMessage>([this](const park::ParkMessage&) {
        if (_instances != nullptr && _instances->IsOwn()) {
            RefreshProgress();
        }
    }));
    Subscribe(bus->Subscribe<world::EntityBuiltMessage>([this](const world::EntityBuiltMessage& m) {
        // The entity in the message may be null, and TemplateOf takes a reference, so it is tested
        // first. Objects that don't match are dropped here because a refresh counts the whole park
        // again.
        const park::VOParkObjectTemplate* templ = m.Entity() != nullptr ? TemplateOf(*m.Entity()) : nullptr;
        if (templ != nullptr && CheckTemplateMatch(*templ)) {
            RefreshProgress();
        }
    }));
    Subscribe(bus->Subscribe<world::EntityRemovingMessage>([this](const world::EntityRemovingMessage& m) {
        const park::VOParkObjectTemplate* templ = m.Entity() != nullptr ? TemplateOf(*m.Entity()) : nullptr;
        if (templ == nullptr || !CheckTemplateMatch(*templ)) {
            return;
        }
        // The object is still in the park while its removal is announced.
        auto* loop = Service<platform::IFrameLoop>();
        // Without a frame loop this removal causes no refresh; the count is put right by the next
        // message that does.
        if (loop == nullptr) {
            return;
        }
        // With objects of templates A, A and B the count is 2. When B is removed, counting at once
        // would still give 2, while at the end of the frame it gives 1. The token has to be locked
        // before "this" is used: it has expired if DeInit has run or the condition has been
        // destroyed in the meantime.
        loop->AtEndOfFrame([this, registration = std::weak_ptr<bool>(_registration)] {
            if (registration.lock() != nullptr) {
                RefreshProgress();
            }
        });
    }));
}

void BaseDistinctInParkCondition::DeInit() {
    // Dropping the only strong reference turns callbacks still waiting for the end of the frame
    // into no-ops. Ending the subscriptions alone wouldn't stop them, because they are already
    // queued in the frame loop.
    _registration.reset();
}

std::int32_t BaseDistinctInParkCondition::CalcProgress() const {
    if (_instances == nullptr) {
        return 0;
    }
    // A pointer is used so that the try block can cover Own() alone. A logic_error thrown during
    // the counting below is not swallowed.
    park::Instance* own = nullptr;
    try {
        own = &_instances->Own();
    } catch (const std::logic_error&) {
        return 0;
    }
    // The set holds one entry per template id, so three objects of template A and one of B give 2.
    // Counting from scratch means that removing one of the three A objects still gives 2, with no
    // tally per template to maintain.
    std::set<std::string> templates;
    for (const auto& entity : own->EntityManager().GetEntitiesOfType(FittingEntityType())) {
        const auto* data = entity != nullptr ? entity->GetModule<park::ParkObjectDataProvider>() : nullptr;
        if (data != nullptr && CheckTemplateMatch(data->Template())) {
            templates.insert(data->Template().Id);
        }
    }
    return static_cast<std::int32_t>(templates.size());
}

const world::GameEntityType& DecorationVarietyInParkCondition::FittingEntityType() const {
    return world::GameEntityTypes::DECORATIONS();
}

bool DecorationVarietyInParkCondition::CheckTemplateMatch(const park::VOParkObjectTemplate& templ) const {
    // The built and removing messages don't filter by FittingEntityType(), so templates of other
    // kinds arrive here too and the cast turns them away. Without a sub type any decoration
    // template passes.
    const auto* decoration = dynamic_cast<const park::VODecorationTemplate*>(&templ);
    return decoration != nullptr && (!_subType.has_value() || decoration->subtype == *_subType);
}

std::string DecorationVarietyInParkCondition::GetTaskText() const {
    if (_subType.has_value()) {
        return Text("task_decoration_distinct_" + LowerName(*_subType) + "_in_park_text",
                    {{"amount", Amount(*this)}});
    }
    return Text("task_decoration_distinct_in_park_text" + StartCountSuffix(*this),
                {{"amount", Amount(*this)}});
}

// --- the taps -------------------------------------------------------------------------------

features::ShopSubCategories EnclosureShopSubCategory(const std::optional<park::EnclosureType>& type) {
    using features::ShopSubCategories;
    // No type and a type without a case below both show the whole range. A new enclosure type
    // therefore opens "all" until it gets a case of its own.
    if (!type.has_value()) {
        return ShopSubCategories::all;
    }
    switch (*type) {
    case park::EnclosureType::Grass:
        return ShopSubCategories::grass;
    case park::EnclosureType::Forest_Steppe:
        return ShopSubCategories::forest_steppe;
    case park::EnclosureType::Sand:
        return ShopSubCategories::sand;
    case park::EnclosureType::Tropical:
        return ShopSubCategories::tropical;
    case park::EnclosureType::Fire:
        return ShopSubCategories::fire;
    default:
        return ShopSubCategories::all;
    }
}

namespace {

using features::ProductCategory;
using features::ProductFilter;
using features::ShopCategories;
using features::ShopSubCategories;
using features::ShopWindowAction;

// The construction products of the product's own shop category and sub-category.
std::optional<park::ConstructionType> ConstructionTypeOf(const features::VOProduct* product) {
    // Empty for a null product as well as for one that builds nothing. The tap handlers need the
    // type to search the stored stacks, so they open the shop without an action when it is
    // missing.
    const auto construction = product != nullptr ? product->Construction() : std::nullopt;
    return construction.has_value() ? std::optional(construction->ConstructionType) : std::nullopt;
}

std::string ProductIdOf(const features::VOWarehouseProduct& stack) {
    return stack.Product_id;
}

// The decorations' shelf: the sub type's sub-category, flowers without one.
ProductFilter DecorationShelf(const std::optional<park::DecorationSubType>& subType) {
    // GetCategory takes the sub type as a number, so renumbering DecorationSubType can change
    // which shelf opens.
    const ShopSubCategories sub =
        subType.has_value()
            ? features::ProductShopCategories::GetCategory(static_cast<std::int32_t>(*subType))
            : ShopSubCategories::flower;
    ProductFilter filter(ProductCategory::construction, ShopCategories::decoration, sub, std::nullopt);
    filter.ConstructionType(park::ConstructionType::Decoration);
    return filter;
}

// The first running decoration event, when there is one.
std::optional<std::string> ActiveDecoEvent() {
    const auto* events = Service<server::IEventManager>();
    if (events == nullptr) {
        return std::nullopt;
    }
    // The first event of this kind in the manager's order wins, and further ones running at the
    // same time are not considered.
    for (const server::ActiveEvent& event : events->ActiveEvents()) {
        if (event.Kind == server::EventKind::DecoEvent) {
            return event.Id;
        }
    }
    return std::nullopt;
}

} // namespace

void AnimalBuiltCondition::OnClick() {
    CloseWindows();
    const features::VOWarehouseProduct* found = nullptr;
    for (const features::VOWarehouseProduct* stack : StoredStacks(park::ConstructionType::Animal)) {
        const auto* templ = TemplateOfStackAs<park::VOAnimalTemplate>(*stack);
        // A species is matched by template id alone, and the enclosure type is then not looked at.
        // Without a species the type's name is compared with letter case. With neither set, any
        // stack fits, even one whose template isn't found.
        const bool fits = HasAnimal() ? templ != nullptr && templ->Id == *_animalTemplateId
                                      : !_enclosureType.has_value() ||
                                            (templ != nullptr &&
                                             templ->AllowedEnclosureType == MemberName(*_enclosureType));
        if (fits) {
            found = stack;
            break;
        }
    }
    // A frozen condition goes to the warehouse whatever the search found. Otherwise a fitting
    // stack must hold something: a count of 1 opens the warehouse, a count of 0 goes on to the
    // shop.
    if (_isFrozen || (found != nullptr && found->StackCount > 0)) {
        WarehouseRequest(nullptr);
        return;
    }
    const features::VOProduct* product = Product();
    // Reached with null for a species that no product builds, too, not only without a species.
    if (product == nullptr) {
        // No species to show: the animal shelf of the enclosure type.
        ShopRequest(ShopAction(true, ProductFilter(ProductCategory::construction, ShopCategories::animal,
                                                   EnclosureShopSubCategory(_enclosureType), std::nullopt)));
        return;
    }
    ShopOrSource(*product);
}

void EnclosureBuiltCondition::OnClick() {
    CloseWindows();
    // One filter serves both ways out. It is moved either into the warehouse action, which is
    // followed by a return, or into the shop action after the loop, so it is not used again after
    // a move.
    ProductFilter filter(ProductCategory::construction, ShopCategories::enclosure,
                         EnclosureShopSubCategory(_subType), park::ConstructionType::Enclosure);
    for (const features::VOWarehouseProduct* stack : StoredStacks(park::ConstructionType::Enclosure)) {
        const auto* templ = TemplateOfStackAs<park::VOEnclosureTemplate>(*stack);
        if (!_subType.has_value() || (templ != nullptr && templ->Type == MemberName(*_subType))) {
            // Only the warehouse is narrowed to the stack that was found. If no stack fits, the
            // filter reaches the shop without an id.
            filter.IncludeIds(std::vector<std::string>{ProductIdOf(*stack)});
            WarehouseRequest(ShopAction(false, std::move(filter)));
            return;
        }
    }
    ShopRequest(ShopAction(true, std::move(filter)));
}

void ConstructionFinishedCondition::OnClick() {
    CloseWindows();
    const features::VOProduct* product =
        ProductByTemplateOrId(_objectId, &ProductByObjectTemplateId, &ProductById);
    const auto type = ConstructionTypeOf(product);
    const auto* products = Products();
    if (product == nullptr || !type.has_value() || products == nullptr) {
        ShopRequest(nullptr);
        return;
    }
    // Used-up stacks count here too: they show which construction the player already had.
    const auto* factories = Service<park::IFactoryManager>();
    for (const features::VOWarehouseProduct* stack :
         products->GetWarehouseProductsByConstructionType(*type)) {
        // Without the factory manager or the stack's product there is no template to compare, and
        // the stack is passed over.
        const park::VOParkObjectTemplate* templ = factories != nullptr && stack->Product != nullptr
                                                      ? factories->GetTemplateByProduct(stack->Product)
                                                      : nullptr;
        if (templ != nullptr && templ->Id == _objectId) {
            // The first stack with this template decides. With 2 left it opens the warehouse; with
            // 0 the search stops and the product's shelf in the shop opens.
            if (stack->StackCount > 0) {
                WarehouseRequest(nullptr);
                return;
            }
            break;
        }
    }
    ShopRequest(ShopAction(true, ShelfOf(*product)));
}

void DecorationBuiltCondition::OnClick() {
    CloseWindows();
    // Set only when the sub type is Event and such an event is running. Otherwise it is empty and
    // the ordinary decoration shelf is used. An empty _subType compares unequal to Event, so it
    // needs no test of its own.
    const std::optional<std::string> event =
        _subType == park::DecorationSubType::Event ? ActiveDecoEvent() : std::nullopt;
    // Builds a new filter on each call, so narrowing one action leaves the next untouched. Without
    // a sub type DecorationShelf picks flowers, and ignoring the sub-category keeps that from
    // limiting the result.
    const auto action = [this, &event](bool useCategories) {
        ProductFilter filter = event.has_value() ? ProductFilter(*event) : DecorationShelf(_subType);
        if (!_subType.has_value()) {
            filter.IgnoreSubCategory(true);
        }
        return ShopAction(useCategories, std::move(filter));
    };
    const auto stacks = StoredStacks(park::ConstructionType::Decoration);
    const features::VOWarehouseProduct* picked = nullptr;
    if (event.has_value()) {
        std::vector<const features::VOProduct*> stored;
        for (const features::VOWarehouseProduct* stack : stacks) {
            // The cast leaves out stacks with no product or with one of another class, since the
            // event's filter works on VOProduct.
            if (const auto* product = dynamic_cast<const features::VOProduct*>(stack->Product)) {
                stored.push_back(product);
            }
        }
        const auto passed = ProductFilter(*event).Filter(stored);
        // When nothing passed, the loop must run over an empty list, because its body calls
        // passed.front(), which is undefined on an empty container. Otherwise the first product
        // that passed is traced back to its stack by id.
        for (const features::VOWarehouseProduct* stack : passed.empty() ? decltype(stacks){} : stacks) {
            if (stack->Product_id == passed.front()->Id().ToString()) {
                picked = stack;
                break;
            }
        }
    } else {
        for (const features::VOWarehouseProduct* stack : stacks) {
            const auto* templ = TemplateOfStackAs<park::VODecorationTemplate>(*stack);
            if (!_subType.has_value() || (templ != nullptr && templ->subtype == *_subType)) {
                picked = stack;
                break;
            }
        }
    }
    if (picked != nullptr && picked->StackCount > 0) {
        auto narrowed = action(false);
        narrowed->Filter.IncludeIds(std::vector<std::string>{ProductIdOf(*picked)});
        WarehouseRequest(std::move(narrowed));
        return;
    }
    ShopRequest(action(true));
}

void DecorationVarietyInParkCondition::OnClick() {
    CloseWindows();
    for (const features::VOWarehouseProduct* stack : StoredStacks(park::ConstructionType::Decoration)) {
        // Running events play no part here; even the Event sub type is matched through the
        // template's own sub type.
        const auto* templ = TemplateOfStackAs<park::VODecorationTemplate>(*stack);
        if (!_subType.has_value() || (templ != nullptr && templ->subtype == *_subType)) {
            auto narrowed = ShopAction(false, DecorationShelf(_subType));
            narrowed->Filter.IncludeIds(std::vector<std::string>{ProductIdOf(*stack)});
            WarehouseRequest(std::move(narrowed));
            return;
        }
    }
    ShopRequest(ShopAction(true, DecorationShelf(_subType)));
}

void EntityBuiltCondition::OnClick() {
    CloseWindows();
    const features::VOProduct* product =
        ProductByTemplateOrId(_templateId, &ProductByObjectTemplateId, &ProductById);
    const auto type = ConstructionTypeOf(product);
    if (product == nullptr || !type.has_value()) {
        ShopRequest(nullptr);
        return;
    }
    // The same action goes to the warehouse or to the shop. It is moved in either case, and the
    // return after the warehouse request keeps it from being used twice.
    auto action = ShopAction(true, ShelfOf(*product));
    action->Filter.IncludeIds(std::vector<std::string>{product->Id().ToString()});
    action->ProductTemplateIdsforHighlight.push_back(_templateId);
    for (const features::VOWarehouseProduct* stack : StoredStacks(*type)) {
        const park::VOParkObjectTemplate* templ = TemplateOfStack(*stack);
        if (templ != nullptr && templ->Id == _templateId) {
            WarehouseRequest(std::move(action));
            return;
        }
    }
    ShopRequest(std::move(action));
}

void EntityInParkCondition::OnClick() {
    const features::VOProduct* product = Product();
    const auto type = ConstructionTypeOf(product);
    if (product == nullptr || !type.has_value()) {
        ShopRequest(nullptr);
        return;
    }
    const std::string productId = product->Id().ToString();
    for (const features::VOWarehouseProduct* stack : StoredStacks(*type)) {
        // Stacks are matched by product id here, so no template has to be found for them, unlike
        // in EntityBuiltCondition.
        if (stack->Product_id == productId) {
            ProductFilter filter(ProductCategory::construction, ShopCategories::None, ShopSubCategories::none,
                                 std::nullopt);
            filter.IncludeIds(std::vector<std::string>{productId});
            WarehouseRequest(ShopAction(false, std::move(filter)), true, true);
            return;
        }
    }
    auto action = ShopAction(true, ShelfOf(*product));
    action->ProductTemplateIdsforHighlight.push_back(ObjectIdOf(product));
    ShopRequest(std::move(action));
}

void GroundBuiltCondition::OnClick() {
    const ProductFilter shelf(ProductCategory::construction, ShopCategories::building,
                              ShopSubCategories::path, std::nullopt);
    // Any stored ground will do, as the condition names no particular template. The shelf is const
    // and is copied into whichever action is made.
    if (!StoredStacks(park::ConstructionType::Ground).empty()) {
        WarehouseRequest(ShopAction(false, shelf));
        return;
    }
    ShopRequest(ShopAction(true, shelf));
}

// --- VisitorCountCondition ------------------------------------------------------------------

void VisitorCountCondition::Init() {
    // Without a bus nothing is subscribed, and this class then causes no refresh of its own.
    if (auto* bus = Bus()) {
        Subscribe(
            bus->Subscribe<park::VisitorCountChangedMessage>([this](const park::VisitorCountChangedMessage&) {
                // A friend's park has visitors of its own.
                const auto* instances = Service<park::IInstanceManager>();
                if (instances != nullptr && instances->IsOwn()) {
                    RefreshProgress();
                }
            }));
    }
}

std::int32_t VisitorCountCondition::CalcProgress() const {
    const auto* visitors = Service<park::IParkVisitors>();
    // Reads the maximum and not the number of visitors present, so the progress follows capacity.
    return visitors != nullptr ? visitors->CurrentMaxVisitorCount() : 0;
}

std::string VisitorCountCondition::GetTaskText() const {
    return Text("task_visitor_count_text" + StartCountSuffix(*this), {{"amount", Amount(*this)}});
}

void VisitorCountCondition::OnClick() {
    // There is nothing to fetch from the warehouse or shop for this condition, so a tap only shows
    // the tip, and does nothing without the service.
    if (auto* tips = Service<ui::IHelpNotification>()) {
        tips->Initialize(TipId, true, false);
    }
}

} // namespace mirelon::tasks
