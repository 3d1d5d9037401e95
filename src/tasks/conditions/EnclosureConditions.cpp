/*
 * Turns task conditions about enclosures into statistics keys, localised texts, icons and tap
 * actions. The conditions differ mainly in the optional types they hold: an unset type means any,
 * and it drops out of the key or switches to a more general text. Taps follow two paths.
 * Conditions about needs and extensions gather the enclosures of the current park and hand them to
 * FocusClosest, while the conditions about placed objects look for a fitting stored stack first
 * and open the shop only when none is found. The services are looked up at the time of the call
 * and null-checked where they are dereferenced here.
 */
#include "tasks/conditions/EnclosureConditions.h"

#include "features/enclosures/EnclosureNeedSeams.h"
#include "features/help/HelpNotification.h"
#include "features/products/ProductManager.h"
#include "features/products/ShopWindowAction.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/IInstanceManager.h"
#include "park/records/AnimalNeedType.h"
#include "platform/core/Log.h"
#include "server/account/IUserManager.h"
#include "server/account/LocaText.h"
#include "tasks/conditions/ConditionServices.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace mirelon::tasks {
namespace {

using features::ProductCategory;
using features::ProductFilter;
using features::ShopCategories;
using features::ShopSubCategories;
using features::ShopWindowAction;

// Narrows the action to the one stored product.
std::shared_ptr<ShopWindowAction> OnlyStack(std::shared_ptr<ShopWindowAction> action,
                                            const features::VOWarehouseProduct& stack) {
    // The action is changed in place and the same pointer is returned, so a caller can move its
    // action in and pass the result straight on to WarehouseRequest.
    action->Filter.IncludeIds(std::vector<std::string>{stack.Product_id});
    return action;
}

// An unset type is written as an explicit JSON null, so the key is still present in the params and
// a reader can tell "any type" from a named one.
nlohmann::json EnumOrNull(const auto& value) {
    return value.has_value() ? nlohmann::json(LowerName(*value)) : nlohmann::json(nullptr);
}

// The enclosures of the park shown now, each with its need modules in module order.
struct ShownEnclosure {
    // Both the entity and the need modules are borrowed pointers. Use them within the call that
    // collected them and do not store them, as nothing here keeps an entity alive.
    const world::GameEntity* Entity = nullptr;
    std::vector<const features::IEnclosureNeed*> Needs;
};

// Collects afresh on every call. With no instance manager or no current entity manager the result
// is an empty list, so callers can loop over it without a check of their own.
std::vector<ShownEnclosure> ShownEnclosures() {
    std::vector<ShownEnclosure> enclosures;
    const auto* instances = Service<park::IInstanceManager>();
    world::IEntityManager* manager = instances != nullptr ? instances->CurrentEntityManager() : nullptr;
    if (manager == nullptr) {
        return enclosures;
    }
    for (const auto& entity : manager->GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
        if (entity == nullptr) {
            continue;
        }
        // An enclosure without need modules is still listed, with Needs empty.
        // EnclosureExtendedCondition relies on that, because it wants enclosures whatever their
        // needs are.
        ShownEnclosure shown{entity.get(), {}};
        for (const auto* need : entity->GetModules<features::IEnclosureNeed>()) {
            shown.Needs.push_back(need);
        }
        enclosures.push_back(std::move(shown));
    }
    return enclosures;
}

// The names have to match the lower-case names of ConcernTyp, since OnClick compares the two as
// strings. A need value outside the three cases gives an empty string, which equals no concern
// name.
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

} // namespace

// --- EnclosureConcernCondition --------------------------------------------------------------

std::string EnclosureConcernCondition::StatisticField() const {
    // Food gives "animal_need_food_complete". The name is part of the statistics key, so renaming
    // a concern would make the condition count a different field.
    return "animal_need_" + LowerName(_concernType) + "_complete";
}

std::string EnclosureConcernCondition::GetTaskText() const {
    return Text("task_enclosure_concern_" + LowerName(_concernType) + "_text", {{"amount", Amount(*this)}});
}

std::string EnclosureConcernCondition::GetIcon() const {
    // The pet concern has an icon name of its own; the others are built from the concern, such as
    // "icon_need_care" for care.
    return _concernType == ConcernTyp::pet ? "pet" : "icon_need_" + LowerName(_concernType);
}

// Builds two candidate lists in one pass and uses the wider one only if the narrower is empty.
// With a food concern, enclosure A fed and enclosure B hungry, any holds A and B while needing
// holds just B, so the camera goes to B even if A is closer.
void EnclosureConcernCondition::OnClick() {
    const std::string concern = LowerName(_concernType);
    std::vector<const world::GameEntity*> needing;
    std::vector<const world::GameEntity*> any;
    for (const ShownEnclosure& enclosure : ShownEnclosures()) {
        bool counted = false;
        for (const features::IEnclosureNeed* need : enclosure.Needs) {
            // The entity is added on its first need module only, so an enclosure with three needs
            // appears once. One without need modules never enters this loop body and is no
            // candidate at all.
            if (!counted) {
                any.push_back(enclosure.Entity);
                counted = true;
            }
            if (NeedName(need->NeedType()) == concern && need->HasNeed()) {
                needing.push_back(enclosure.Entity);
                // One matching need is enough. Stopping here keeps the enclosure from being listed
                // twice and loses nothing, because it was already added to any on the first pass.
                break;
            }
        }
    }
    // "pet" names no need, so it always picks among every enclosure with a need module.
    FocusClosest(needing.empty() ? any : needing);
}

void EnclosureConcernCondition::AddParams(nlohmann::json& params) const {
    params["sub_type"] = LowerName(_concernType);
}

// --- EnclosureDecoBuiltCondition ------------------------------------------------------------

std::string EnclosureDecoBuiltCondition::GetFieldName() const {
    // This is the statistics key: "enclosure_deco" counts decorations of any type,
    // "enclosure_deco_grass" those for grass alone.
    return _enclosureType.has_value() ? "enclosure_deco_" + LowerName(*_enclosureType) : "enclosure_deco";
}

std::string EnclosureDecoBuiltCondition::GetTaskText() const {
    // The suffix is appended to the text key itself, so a change to a key here has to be made for
    // its suffixed variant as well.
    const std::string suffix = StartCountSuffix(*this);
    if (!_enclosureType.has_value()) {
        return Text("task_build_enclosure_decoration_text" + suffix, {{"amount", Amount(*this)}});
    }
    // The object placeholder is filled with the enclosure's product name, not with the name of a
    // decoration.
    return Text("task_build_enclosure_decoration_for_type" + suffix,
                {{"object", Text("product_enclosure_" + LowerName(*_enclosureType) + "_name")},
                 {"amount", Amount(*this)}});
}

std::string EnclosureDecoBuiltCondition::GetIcon() const {
    if (!_enclosureType.has_value()) {
        return "achievements_enclosure_deco";
    }
    // The icon names do not follow the enum names: Forest_Steppe maps to forest and Sand to
    // desert, so they cannot be built with LowerName.
    switch (*_enclosureType) {
    case park::EnclosureType::Grass:
        return "enclosure_deco_grass";
    case park::EnclosureType::Forest_Steppe:
        return "enclosure_deco_forest";
    case park::EnclosureType::Sand:
        return "enclosure_deco_desert";
    case park::EnclosureType::Fire:
        return "enclosure_deco_fire";
    // Tropical is handled here, and so is any enclosure type added later without a case of its
    // own.
    default:
        return "enclosure_deco_tropical";
    }
}

// Prefers a decoration the player already has in the warehouse and falls back to the shop shelf of
// the enclosure type.
void EnclosureDecoBuiltCondition::OnClick() {
    // Builds a new action for each use. The shop version is found by its categories alone; the
    // warehouse version is additionally limited to the Enclosure_Deco construction type.
    const auto action = [this](bool useCategories) {
        ProductFilter filter(ProductCategory::construction, ShopCategories::enclosure,
                             EnclosureShopSubCategory(_enclosureType), std::nullopt);
        if (!useCategories) {
            filter.ConstructionType(park::ConstructionType::Enclosure_Deco);
        }
        return ShopAction(useCategories, std::move(filter));
    };
    const features::VOWarehouseProduct* picked = nullptr;
    for (const features::VOWarehouseProduct* stack : StoredStacks(park::ConstructionType::Enclosure_Deco)) {
        const auto* templ = TemplateOfStackAs<park::VOEnclosureDecorationTemplate>(*stack);
        // Without a type the first stack wins, whether or not its template can be resolved. With a
        // type a missing template rules the stack out. The template stores the enum's member name,
        // so the comparison uses MemberName and not the lower-case form used in keys.
        if (!_enclosureType.has_value() ||
            (templ != nullptr && templ->allowed_enclosure_type == MemberName(*_enclosureType))) {
            picked = stack;
            break;
        }
    }
    if (picked == nullptr) {
        ShopRequest(action(true));
        return;
    }
    auto narrowed = OnlyStack(action(false), *picked);
    // The categories set by the lambda are cleared, so what remains to select the entry is its
    // product id and the construction type.
    narrowed->Filter.ProductShopCategories(ShopCategories::None);
    narrowed->Filter.ProductShopSubCategories(ShopSubCategories::none);
    WarehouseRequest(std::move(narrowed));
}

void EnclosureDecoBuiltCondition::AddParams(nlohmann::json& params) const {
    params["enclosure_type"] = EnumOrNull(_enclosureType);
}

// --- EnclosureExtendedCondition -------------------------------------------------------------

std::string EnclosureExtendedCondition::GetTaskText() const {
    return Text("task_extend_enclosures", {{"amount", Amount(*this)}});
}

// Does two independent things: it moves the camera first, then publishes the tip popup. Without a
// message bus the camera still moves and only the popup is left out.
void EnclosureExtendedCondition::OnClick() {
    std::vector<const world::GameEntity*> enclosures;
    for (const ShownEnclosure& enclosure : ShownEnclosures()) {
        enclosures.push_back(enclosure.Entity);
    }
    FocusClosest(enclosures);
    auto* bus = Service<kernel::IMessageBus>();
    if (bus == nullptr) {
        return;
    }
    auto data = std::make_shared<features::HelpNotificationData>(
        kernel::NotificationConfig(features::HelpNotificationData::PopupType, {}),
        server::LocaText(Service<kernel::ILoca>(), "popup_tip_title"),
        kernel::PopupPriority::PRIORITY_DIALOGUE_TASK_HELP);
    // The popup data has to be complete before it is published, because the message takes over the
    // pointer and data is empty afterwards.
    data->ImageName = "char_advisor_big";
    data->HelpData = features::FindPlayerTip(Service<server::IUserManager>(), TipId);
    kernel::ShowPopupOptions options;
    options.DoublicatsOfTypeAllowed = true;
    bus->Publish(kernel::ShowPopupMessage(_sender, features::HelpNotificationData::PopupType, std::move(data),
                                          options));
    platform::EngineLog::Info(std::string("<color=#ffd000><b>[HELP]</b></color> enqueued help popup ") +
                              TipId);
}

// --- EnclosureObjectBuiltCondition ----------------------------------------------------------

std::string EnclosureObjectBuiltCondition::GetFieldName() const {
    // The key grows in a fixed order, enclosure type before object type. Grass with Toy gives
    // "enclosure_object_grass_toy", Toy alone "enclosure_object_toy" and neither
    // "enclosure_object". Swapping the two parts would address another statistics field.
    std::string field = "enclosure_object";
    if (_enclosureType.has_value()) {
        field += "_" + LowerName(*_enclosureType);
    }
    if (_objectType.has_value()) {
        field += "_" + LowerName(*_objectType);
    }
    return field;
}

std::string EnclosureObjectBuiltCondition::GetTaskText() const {
    const std::string suffix = StartCountSuffix(*this);
    // This lambda and the next dereference an optional without checking it, so call each only in a
    // branch that has tested the matching type.
    const auto enclosureName = [this] {
        return Text("product_enclosure_" + LowerName(*_enclosureType) + "_name");
    };
    const auto objectName = [this] {
        return Text("enclosure_object_type_" + LowerName(*_objectType) + "_name");
    };
    if (_enclosureType.has_value() && _objectType.has_value()) {
        return Text("task_build_enclosure_object_of_enclosure_and_object_type_text" + suffix,
                    {{"enclosure", enclosureName()}, {"object", objectName()}, {"amount", Amount(*this)}});
    }
    if (_objectType.has_value()) {
        return Text("task_build_enclosure_object_of_object_type_text" + suffix,
                    {{"object", objectName()}, {"amount", Amount(*this)}});
    }
    // With only an enclosure type set, the object-type text is reused and the enclosure's name
    // goes into its object placeholder.
    if (_enclosureType.has_value()) {
        return Text("task_build_enclosure_object_of_object_type_text" + suffix,
                    {{"object", enclosureName()}, {"amount", Amount(*this)}});
    }
    return Text("task_build_enclosure_object_text" + suffix, {{"amount", Amount(*this)}});
}

namespace {

// Shared by the built and the variety condition, so an icon changed here changes for both. A value
// outside the four cases falls through to the general decoration icon.
std::string ObjectTypeIcon(park::EnclosureObjectTypes type) {
    switch (type) {
    case park::EnclosureObjectTypes::Drinking:
        return "achievements_waterhole";
    case park::EnclosureObjectTypes::Feeding:
        return "achievements_trough";
    case park::EnclosureObjectTypes::Toy:
        return "achievements_toy";
    case park::EnclosureObjectTypes::Lair:
        return "achievements_nesting";
    }
    return "achievements_enclosure_deco";
}

} // namespace

std::string EnclosureObjectBuiltCondition::GetIcon() const {
    // The object type takes precedence: a condition for a toy in a grass enclosure shows the toy
    // icon, and the enclosure type matters only when no object type is set.
    if (_objectType.has_value()) {
        return ObjectTypeIcon(*_objectType);
    }
    if (!_enclosureType.has_value()) {
        return "enclosure_v2";
    }
    switch (*_enclosureType) {
    case park::EnclosureType::Grass:
        return "enclosure_deco_grass";
    case park::EnclosureType::Forest_Steppe:
        return "enclosure_deco_forest";
    case park::EnclosureType::Sand:
        return "enclosure_deco_desert";
    case park::EnclosureType::Tropical:
        return "enclosure_deco_tropical";
    // Here Fire is the case covered by default, unlike in EnclosureDecoBuiltCondition, where it is
    // Tropical. A new enclosure type would therefore get different icons in the two conditions.
    default:
        return "enclosure_deco_fire";
    }
}

// Prepares the shop action first, then searches the warehouse. A fitting stack reuses that action
// narrowed to one product; otherwise it goes to the shop unchanged.
void EnclosureObjectBuiltCondition::OnClick() {
    std::shared_ptr<ShopWindowAction> action;
    // The enclosure type is tested first, so when both types are set the shop filter follows the
    // enclosure type and the object type has its effect in the warehouse search below.
    if (_enclosureType.has_value()) {
        action = ShopAction(false, ProductFilter(ProductCategory::construction, ShopCategories::enclosure,
                                                 EnclosureShopSubCategory(_enclosureType),
                                                 park::ConstructionType::Enclosure_Object));
    } else if (_objectType.has_value()) {
        // The shop filter has no field for the object type, so the fitting products are listed by
        // id instead. For Toy, that is every construction product whose template is an enclosure
        // object of type Toy.
        std::vector<std::string> ids;
        const auto* products = Products();
        const auto* factories = Service<park::IFactoryManager>();
        if (products != nullptr && factories != nullptr) {
            for (const features::VOProduct* product :
                 products->GetProductsByCategory(ProductCategory::construction)) {
                const auto construction = product->Construction();
                // The cast gives null for a missing template as well as for one of another class,
                // and the condition below skips both.
                const auto* templ = dynamic_cast<const park::VOEnclosureObjectTemplate*>(
                    factories->GetTemplateByProduct(product));
                if (construction.has_value() &&
                    construction->ConstructionType == park::ConstructionType::Enclosure_Object &&
                    templ != nullptr && templ->Type == *_objectType) {
                    ids.push_back(product->Id().ToString());
                }
            }
        }
        // Category, subcategory and construction type are left open because the ids already
        // describe the selection.
        action = ShopAction(false, ProductFilter(ProductCategory::construction, ShopCategories::None,
                                                 ShopSubCategories::none, std::nullopt, std::move(ids)));
    } else {
        action = ShopAction(false,
                            ProductFilter(ProductCategory::construction, ShopCategories::enclosure,
                                          ShopSubCategories::all, park::ConstructionType::Enclosure_Object));
    }
    for (const features::VOWarehouseProduct* stack : StoredStacks(park::ConstructionType::Enclosure_Object)) {
        const auto* templ = TemplateOfStackAs<park::VOEnclosureObjectTemplate>(*stack);
        const bool typeFits = !_objectType.has_value() || (templ != nullptr && templ->Type == *_objectType);
        // Both tests must hold. For Grass and Toy, a stored grass trough fails the type test and a
        // sand toy fails the enclosure test; an unset type passes its own test.
        const bool enclosureFits =
            !_enclosureType.has_value() ||
            (templ != nullptr && templ->AllowedEnclosureType == MemberName(*_enclosureType));
        if (typeFits && enclosureFits && (templ != nullptr || !_objectType.has_value())) {
            // The action is moved away here, so the return must follow directly: another round or
            // the shop request below would work with an empty pointer.
            WarehouseRequest(OnlyStack(std::move(action), *stack));
            return;
        }
    }
    ShopRequest(std::move(action));
}

void EnclosureObjectBuiltCondition::AddParams(nlohmann::json& params) const {
    params["enclosure_type"] = EnumOrNull(_enclosureType);
    params["enclosure_object_type"] = EnumOrNull(_objectType);
}

// --- EnclosureObjectVarietyInParkCondition --------------------------------------------------

const world::GameEntityType& EnclosureObjectVarietyInParkCondition::FittingEntityType() const {
    return world::GameEntityTypes::ENCLOSURE_OBJECTS();
}

bool EnclosureObjectVarietyInParkCondition::CheckTemplateMatch(
    const park::VOParkObjectTemplate& templ) const {
    // Casting the address yields null for a template of another class, where casting the reference
    // would throw. Such a template simply does not count.
    const auto* object = dynamic_cast<const park::VOEnclosureObjectTemplate*>(&templ);
    return object != nullptr && (!_objectType.has_value() || object->Type == *_objectType);
}

std::string EnclosureObjectVarietyInParkCondition::GetTaskText() const {
    const std::string suffix = StartCountSuffix(*this);
    if (_objectType.has_value()) {
        return Text("task_enclosure_object_distinct_" + LowerName(*_objectType) + "_in_park_text" + suffix,
                    {{"amount", Amount(*this)}});
    }
    return Text("task_enclosure_object_distinct_in_park_text" + suffix, {{"amount", Amount(*this)}});
}

std::string EnclosureObjectVarietyInParkCondition::GetIcon() const {
    return _objectType.has_value() ? ObjectTypeIcon(*_objectType) : "enclosure_v2";
}

void EnclosureObjectVarietyInParkCondition::OnClick() {
    ProductFilter filter(ProductCategory::construction, ShopCategories::enclosure, ShopSubCategories::all,
                         park::ConstructionType::Enclosure_Object);
    if (_objectType.has_value()) {
        // Works by exclusion: products of the other object types are collected and removed from
        // the full enclosure-object shelf. For Toy, the drinking, feeding and lair products end up
        // in this list.
        std::vector<std::string> excluded;
        const auto* products = Products();
        const auto* factories = Service<park::IFactoryManager>();
        if (products != nullptr && factories != nullptr) {
            for (const features::VOProduct* product :
                 products->GetProductsByConstructionType(park::ConstructionType::Enclosure_Object)) {
                const auto* templ = dynamic_cast<const park::VOEnclosureObjectTemplate*>(
                    factories->GetTemplateByProduct(product));
                // A product whose template cannot be resolved is not excluded, so it stays visible
                // in the shop.
                if (templ == nullptr || templ->Type == *_objectType) {
                    continue;
                }
                // The id excluded is that of the product registered for the template, which is
                // looked up again here; without such a product nothing is added.
                if (const features::VOProduct* other = products->GetProductByObjectTemplateId(templ->Id)) {
                    excluded.push_back(other->Id().ToString());
                }
            }
        }
        filter.ExcludeIds(std::move(excluded));
    }
    auto action = ShopAction(false, std::move(filter));
    for (const features::VOWarehouseProduct* stack : StoredStacks(park::ConstructionType::Enclosure_Object)) {
        const auto* templ = TemplateOfStackAs<park::VOEnclosureObjectTemplate>(*stack);
        // The first stack of the wanted type is taken, or simply the first one if no type is set.
        // It need not be a template the park lacks.
        if (!_objectType.has_value() || (templ != nullptr && templ->Type == *_objectType)) {
            WarehouseRequest(OnlyStack(std::move(action), *stack), false, false, false);
            return;
        }
    }
    ShopRequest(std::move(action));
}

} // namespace mirelon::tasks
