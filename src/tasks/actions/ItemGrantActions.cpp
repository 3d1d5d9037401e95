/*
 * Grants products, animals and boosters to the player and supplies the names, icons and fly-in
 * effects that present them. Warehouse grants pass through AddToWarehouse, which checks the
 * product against the catalogue, adds the units and keeps the stack id, so the parameters report a
 * stack only after Execute has succeeded. Texts and icons use the same catalogue lookup, which
 * remembers one product at a time. Booster grants bypass the warehouse and collect the ids their
 * service returns. Execute grants first and plays the effect afterwards, so a missing anchor
 * service costs only the animation.
 */
#include "tasks/actions/ItemGrantActions.h"

#include "content/localisation/Loca.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/dna/DnaParts.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "platform/json/Writer.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/IProductManager.h"
#include "tasks/conditions/ConditionServices.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace mirelon::tasks {

namespace {

// The result is null both when the service is missing and when its implementation is another type,
// so callers need one check for the two cases.
features::ProductManager* Products() {
    return dynamic_cast<features::ProductManager*>(Service<server::IProductManager>());
}

// Takes the name from the JSON enum table, so the text agrees with the serialised spelling. A
// value that the table does not hold comes back as its decimal number.
std::string ShopCategoryName(features::ShopCategories category) {
    for (const auto& member : platform::json::EnumNames<features::ShopCategories>::Members) {
        if (member.value == category) {
            return std::string(member.name);
        }
    }
    return std::to_string(static_cast<std::int32_t>(category));
}

} // namespace

// --- the shared warehouse part -----------------------------------------------------------------

void WarehouseGrantAction::AddParams(nlohmann::json& params) const {
    // The key is written in either case. JSON null stands for an action that has not run yet or
    // that added nothing.
    params["user_product_id"] = _stack ? nlohmann::json(_stack->ToString()) : nlohmann::json();
}

const features::VOProduct* WarehouseGrantAction::Product(const std::string& productId) const {
    // The cache holds a single product, and asking for another id replaces it. A miss clears the
    // remembered id and leaves the pointer null, so the next call searches again. A baby animal
    // with a variant asks for the animal and then for the variant, which replaces the entry each
    // time. The pointer is not owned: the catalogue entry has to outlive its use here.
    if (_product == nullptr || _productOf != productId) {
        const features::ProductManager* products = Products();
        _product = products != nullptr ? products->FindProduct(productId) : nullptr;
        _productOf = _product != nullptr ? productId : std::string();
    }
    return _product;
}

// An unknown product gives an empty skin, which GetSubIcon of the product grant tests for.
std::string WarehouseGrantAction::SkinOf(const std::string& productId) const {
    const features::VOProduct* product = Product(productId);
    return product != nullptr ? product->Skin() : std::string();
}

// Falls back to the id itself, so a text about an unknown product still names something.
std::string WarehouseGrantAction::NameOf(const std::string& productId) const {
    const features::VOProduct* product = Product(productId);
    return product != nullptr ? product->LocalizedName() : productId;
}

void WarehouseGrantAction::AddToWarehouse(const std::string& productId, std::int32_t amount,
                                          const std::optional<park::WarehouseProductInfo>& info) {
    // Cleared before the checks below, so a run that stops early does not report the stack of an
    // earlier run.
    _stack.reset();
    features::ProductManager* products = Products();
    if (products == nullptr) {
        platform::EngineLog::Warning("[Actions] no warehouse to add " + productId + " to");
        return;
    }
    if (Product(productId) == nullptr) {
        // An unknown product would make a stack no placement or card can show.
        platform::EngineLog::Warning("[Actions] no product " + productId +
                                     " in the catalogue; nothing added");
        return;
    }
    // Only the id is kept, not the stack itself. The amount goes to the manager as it stands,
    // without a range check here.
    _stack = products->AddWarehouseProduct(productId, amount, true, info, std::nullopt, false, false).StackId;
}

// Returns false without anchors, and effectDone is then not handed on, so a caller that waits for
// the completion has to look at the result.
bool WarehouseGrantAction::FlyToProducts(const std::string& sprite, const std::string& effect, float duration,
                                         std::shared_ptr<server::EffectCompletion> effectDone,
                                         std::int32_t sortingOrder) const {
    const auto* anchors = Service<server::IEffectAnchors>();
    if (anchors == nullptr) {
        return false;
    }
    return FlyIn({sprite, anchors->ProductDropTarget(), effect, duration, std::nullopt}, _amount,
                 std::move(effectDone), sortingOrder);
}

// --- AddProductAction --------------------------------------------------------------------------

void AddProductAction::Execute(server::GlobalActionParams&) {
    AddToWarehouse(product_id, _amount, Info);
    // The result of the effect is ignored and no completion object is passed, because nothing here
    // waits for the flight to end.
    if (PlayEffect()) {
        PlayExecuteEffect(nullptr, ExecuteSortingOrder);
    }
}

std::string AddProductAction::GetDebugString() const {
    return TypeName() + ": " + std::to_string(_amount) + "x " + product_id;
}

// The cut-out sprite is found by suffix: the skin "lion" gives "lion_cutout". The empty case is
// handled apart so that a bare "_cutout" is not requested for an unknown product.
std::string AddProductAction::GetSubIcon() const {
    const std::string skin = GetIconName();
    return skin.empty() ? std::string() : skin + "_cutout";
}

std::string AddProductAction::GetDescription() const {
    return content::Loca::Get("addproductaction_text",
                              content::TokenDictionary{{"product", NameOf(product_id)}});
}

std::string AddProductAction::GetAmountWithName() const {
    return std::to_string(_amount) + "x " + NameOf(product_id);
}

bool AddProductAction::PlayExecuteEffect(std::shared_ptr<server::EffectCompletion> effectDone,
                                         std::int32_t sortingOrder) {
    return FlyToProducts(GetIcon(), "CollectEffect", 1.0f, std::move(effectDone), sortingOrder);
}

// Copies what is to be granted: product, amount and extra data. The stack of an earlier Execute
// stays behind, so the copy counts as not yet run, and its effect flag is the constructor's
// default rather than this action's setting.
std::shared_ptr<server::IVisualizableAction> AddProductAction::CopyGrant() const {
    auto copy = std::make_shared<AddProductAction>();
    copy->product_id = product_id;
    copy->_amount = _amount;
    copy->Info = Info;
    return copy;
}

// A product missing from the catalogue counts as not convertible.
bool AddProductAction::HasConvertibleProduct() const {
    const features::VOProduct* product = Product(product_id);
    return product != nullptr && product->HasConvertibleInfo();
}

void AddProductAction::DescribeCell(ui::RewardCellLook& look) const {
    look.kind = ui::RewardCellLook::Kind::Product;
    look.ProductId = product_id;
    look.Convertible = HasConvertibleProduct();
    if (Info) {
        // The values are positional: frozen, baby, whether the data belongs to an animal, shiny,
        // level. A change to the field order of ProductState has to be repeated here. Without Info
        // the cell's state is not touched.
        look.Info = ui::RewardCellLook::ProductState{
            Info->Frozen, Info->Baby, Info->Type == park::ProductInfoType::AnimalUserProductInfo, Info->Shiny,
            Info->Level()};
    }
}

void AddProductAction::AddParams(nlohmann::json& params) const {
    WarehouseGrantAction::AddParams(params);
    if (Info) {
        // The extra data goes out as an array with one element. Without Info the key is left out,
        // unlike "user_product_id", which is then null.
        params["action_params"] = nlohmann::json::array({platform::json::ToJson(*Info)});
    }
}

// --- AddRandomProductOfCategoryAction ----------------------------------------------------------

void AddRandomProductOfCategoryAction::Execute(server::GlobalActionParams&) {
    AddToWarehouse(ProductId, _amount, std::nullopt);
    // Set whether or not a stack was made. It tells that Execute has run, while Stack() tells
    // whether units arrived.
    ProductChosen = true;
    if (PlayEffect()) {
        PlayExecuteEffect(nullptr, ExecuteSortingOrder);
    }
}

// ProductId and the amount stay, so the same prize can be granted again. Clearing ShowChosen also
// takes the icon back to that of the category.
void AddRandomProductOfCategoryAction::Reset() {
    _stack.reset();
    ProductChosen = false;
    ShowChosen = false;
}

// A product can carry several categories and one match is enough. A product with an empty list
// does not match.
bool AddRandomProductOfCategoryAction::IsProductCategoryCorrect(const features::VOProduct& product) const {
    const auto& categories = product.Categories();
    return std::find(categories.begin(), categories.end(), ProductCategory) != categories.end();
}

std::string AddRandomProductOfCategoryAction::GetIconName() const {
    // After the reveal the icon is the product's own skin, which is empty if the catalogue does
    // not know the product.
    if (ShowChosen) {
        return SkinOf(ProductId);
    }
    using S = features::ShopCategories;
    // The default branch catches categories without a picture of their own, so an enumerator added
    // later shows "icon_check" until it gets a case.
    switch (ShopCategory) {
    case S::None:
    case S::building:
    case S::event:
        return "amber";
    case S::animal:
        return "visitor_wish_animal";
    case S::enclosure:
        return "icon_enclosure_all";
    case S::decoration:
        return "visitor_wish_decoration";
    default:
        return "icon_check";
    }
}

std::string AddRandomProductOfCategoryAction::GetDescription() const {
    // The lottery's tool tip translates the key itself.
    return "lottery_description_" + ShopCategoryName(ShopCategory);
}

bool AddRandomProductOfCategoryAction::PlayExecuteEffect(std::shared_ptr<server::EffectCompletion> effectDone,
                                                         std::int32_t sortingOrder) {
    const auto* anchors = Service<server::IEffectAnchors>();
    if (anchors == nullptr) {
        return false;
    }
    // Starts with the general product target. The part target replaces it only if the anchors
    // offer one and the product is known and convertible.
    server::ScreenPoint target = anchors->ProductDropTarget();
    const features::VOProduct* product = Product(ProductId);
    const auto partTarget = anchors->ProductPartDropTarget();
    if (partTarget && product != nullptr) {
        const auto& categories = product->Categories();
        if (std::find(categories.begin(), categories.end(), features::ProductCategory::convertible) !=
            categories.end()) {
            target = *partTarget;
        }
    }
    // The flying sprite follows ShowChosen like the cell does: the category icon before the
    // reveal, the product's skin after it.
    return FlyIn({GetIconName(), target, "CollectEffect", 0.75f, std::nullopt}, _amount,
                 std::move(effectDone), sortingOrder);
}

// --- AddAnimalBabyAction -----------------------------------------------------------------------

std::string AddAnimalBabyAction::ProductOfVariant() const {
    // Each step that cannot be resolved falls back to animal_id: no variant set, no catalogue, an
    // unknown animal, no construction data, or no product for the variant. The grant therefore
    // goes ahead with the plain animal.
    if (VariantId.empty()) {
        return animal_id;
    }
    const features::VOProduct* animal = Product(animal_id);
    const features::ProductManager* products = Products();
    if (animal == nullptr || products == nullptr || !animal->ConstructionData()) {
        return animal_id;
    }
    // Variants are products of their own that share the animal's park object, so the object id
    // together with VariantId selects the one to grant.
    const features::VOProduct* variant =
        products->GetProductByObjectTemplateId(animal->ConstructionData()->ObjectId, VariantId);
    return variant != nullptr ? variant->Id().ToString() : animal_id;
}

void AddAnimalBabyAction::Execute(server::GlobalActionParams&) {
    park::WarehouseProductInfo info;
    info.Baby = true;
    // The type marks the record as animal data. The same tag is what AddProductAction tests when
    // it describes a cell.
    info.Type = park::ProductInfoType::AnimalUserProductInfo;
    info.Level(Level);
    AddToWarehouse(ProductOfVariant(), _amount, info);
    if (PlayEffect()) {
        PlayExecuteEffect(nullptr, ExecuteSortingOrder);
    }
}

// Names the configured animal and not the resolved variant, so the text needs no catalogue lookup.
std::string AddAnimalBabyAction::GetDebugString() const {
    return TypeName() + ": " + std::to_string(_amount) + "x " + animal_id;
}

std::string AddAnimalBabyAction::GetDescription() const {
    return content::Loca::Get("addbabyanimalaction_text",
                              content::TokenDictionary{{"product", NameOf(ProductOfVariant())}});
}

std::string AddAnimalBabyAction::GetAmountWithName() const {
    return std::to_string(_amount) + "x " + NameOf(ProductOfVariant());
}

bool AddAnimalBabyAction::PlayExecuteEffect(std::shared_ptr<server::EffectCompletion> effectDone,
                                            std::int32_t sortingOrder) {
    return FlyToProducts(GetIconName(), "BigProductCollectEffect", 0.75f, std::move(effectDone),
                         sortingOrder);
}

// --- AddFrozenAnimalAction ---------------------------------------------------------------------

void AddFrozenAnimalAction::Execute(server::GlobalActionParams&) {
    // The level keeps the record's default, since this action carries none. Frozen and Baby are
    // independent, so a frozen baby is possible.
    park::WarehouseProductInfo info;
    info.Frozen = true;
    info.Type = park::ProductInfoType::AnimalUserProductInfo;
    info.Baby = IsBaby;
    AddToWarehouse(product_id, _amount, info);
    if (PlayEffect()) {
        PlayExecuteEffect(nullptr, ExecuteSortingOrder);
    }
}

std::string AddFrozenAnimalAction::GetDebugString() const {
    return TypeName() + ": " + std::to_string(_amount) + "x " + product_id;
}

std::string AddFrozenAnimalAction::GetDescription() const {
    return content::Loca::Get("addfrozenanimalaction_text",
                              content::TokenDictionary{{"product", NameOf(product_id)}});
}

std::string AddFrozenAnimalAction::GetAmountWithName() const {
    return std::to_string(_amount) + "x " + NameOf(product_id);
}

bool AddFrozenAnimalAction::PlayExecuteEffect(std::shared_ptr<server::EffectCompletion> effectDone,
                                              std::int32_t sortingOrder) {
    // The ice block flies to the warehouse, not the animal's skin that GetIconName gives.
    return FlyToProducts(GetSubIcon(), "BigProductCollectEffect", 0.75f, std::move(effectDone), sortingOrder);
}

// --- AddBoosterAction --------------------------------------------------------------------------

void AddBoosterAction::Execute(server::GlobalActionParams&) {
    // Cleared before the service is looked up, so a repeated run, or one without the service, does
    // not report the ids of an earlier one.
    booster_ids.clear();
    auto* boosters = Service<features::IDnaBoosterGrant>();
    if (boosters == nullptr) {
        platform::EngineLog::Warning("[Actions] no booster service to add " + std::to_string(_amount) + "x " +
                                     booster_id);
    } else {
        // Exactly the amount granted; an amount of 0 adds none.
        for (std::int32_t i = 0; i < std::max(_amount, 0); ++i) {
            // A call that returns no id is left out of the list. With an amount of 3 and one such
            // call, booster_ids holds two ids while "amount" still reports 3.
            if (auto id = boosters->AddBooster(booster_id)) {
                booster_ids.push_back(*id);
            }
        }
    }
    if (PlayEffect()) {
        PlayExecuteEffect(nullptr, ExecuteSortingOrder);
    }
}

std::string AddBoosterAction::GetDescription() const {
    return content::Loca::Get("tt_menu_button_booster_text");
}

std::string AddBoosterAction::GetAmountWithName() const {
    return std::to_string(_amount) + "x" + content::Loca::Get(booster_id);
}

bool AddBoosterAction::PlayExecuteEffect(std::shared_ptr<server::EffectCompletion> effectDone,
                                         std::int32_t sortingOrder) {
    const auto* anchors = Service<server::IEffectAnchors>();
    if (anchors == nullptr) {
        return false;
    }
    return FlyIn({GetSubIcon(), anchors->BoosterDropTarget(), "BigProductCollectEffect", 0.75f, std::nullopt},
                 _amount, std::move(effectDone), sortingOrder);
}

void AddBoosterAction::AddParams(nlohmann::json& params) const {
    params["booster_id"] = booster_id;
    params["amount"] = _amount;
    // Created as an array from the start: a default json value is null, and an empty grant has to
    // be reported as an empty list.
    nlohmann::json ids = nlohmann::json::array();
    for (const kernel::MongoId& id : booster_ids) {
        ids.push_back(id.ToString());
    }
    params["booster_ids"] = std::move(ids);
    params["booster_level"] = 0;
}

} // namespace mirelon::tasks
