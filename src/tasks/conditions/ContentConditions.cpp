#include "tasks/conditions/ContentConditions.h"

#include "content/resources/SpriteCache.h"
#include "features/products/VOProduct.h"
#include "kernel/services/IMessageBus.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/IFrameLoop.h"
#include "tasks/conditions/ConditionServices.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"

#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

namespace mirelon::tasks {
namespace {

std::string Amount(const VOCondition& condition) {
    return std::to_string(condition.Target());
}

std::string StartCountSuffix(const VOCondition& condition) {
    return condition.CalcStartCount() ? "_startcount" : "";
}

// The construction object id of a product; empty without one.
std::string ObjectIdOf(const features::VOProduct* product) {
    const auto construction = product != nullptr ? product->Construction() : std::nullopt;
    return construction.has_value() ? construction->ObjectId : std::string();
}

bool HasSkin(const features::VOProduct* product) {
    return product != nullptr && !product->Skin().empty();
}

std::string SkinOf(const features::VOProduct* product) {
    return product != nullptr ? product->Skin() : std::string();
}

// The product that builds the template, else the product of that id.
const features::VOProduct* ProductByTemplateOrId(const std::string& id,
                                                 const features::VOProduct* (*byTemplate)(const std::string&),
                                                 const features::VOProduct* (*byId)(const std::string&)) {
    if (id.empty()) {
        return nullptr;
    }
    const features::VOProduct* product = byTemplate(id);
    return product != nullptr ? product : byId(id);
}

} // namespace

// --- AnimalBuiltCondition -------------------------------------------------------------------

const features::VOProduct* AnimalBuiltCondition::Product() const {
    return HasAnimal() ? ProductByObjectTemplateId(*_animalTemplateId) : nullptr;
}

std::string AnimalBuiltCondition::GetFieldName() const {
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
    return HasAnimal() ? SkinOf(Product()) : "quest_dinos";
}

bool AnimalBuiltCondition::IsProductCondition() const {
    return HasSkin(Product());
}

void AnimalBuiltCondition::AddParams(nlohmann::json& params) const {
    params["animal_template_id"] = HasAnimal() ? nlohmann::json(*_animalTemplateId) : nlohmann::json(nullptr);
    params["enclosure_type"] =
        _enclosureType.has_value() ? nlohmann::json(LowerName(*_enclosureType)) : nlohmann::json(nullptr);
    params["is_frozen"] = _isFrozen;
}

// --- EnclosureBuiltCondition ----------------------------------------------------------------

std::string EnclosureBuiltCondition::GetFieldName() const {
    return _subType.has_value() ? "enclosure_" + LowerName(*_subType) : "enclosure";
}

std::string EnclosureBuiltCondition::GetTaskText() const {
    const std::string suffix = StartCountSuffix(*this);
    if (!_subType.has_value()) {
        return Text("task_build_enclosure_text" + suffix, {{"amount", Amount(*this)}});
    }
    return Text(
        "task_build_enclosure_of_type" + suffix,
        {{"object", Text("product_enclosure_" + LowerName(*_subType) + "_name")}, {"amount", Amount(*this)}});
}

std::string EnclosureBuiltCondition::GetIcon() const {
    return _subType.has_value() ? "achievements_" + LowerName(*_subType) : "extend_park";
}

// --- ConstructionFinishedCondition ----------------------------------------------------------

std::string ConstructionFinishedCondition::GetTaskText() const {
    const features::VOProduct* product =
        ProductByTemplateOrId(_objectId, &ProductByObjectTemplateId, &ProductById);
    if (product == nullptr) {
        return {};
    }
    return Text("task_construction_finished_text",
                {{"amount", Amount(*this)}, {"name", Text("product_" + ObjectIdOf(product) + "_name")}});
}

std::string ConstructionFinishedCondition::GetIcon() const {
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
    return Text("task_build_decoration_of_type_text" + suffix,
                {{"object", Text("tt_shop_decoration_category_" + LowerName(*_subType) + "_text")},
                 {"amount", Amount(*this)}});
}

std::string DecorationBuiltCondition::GetIcon() const {
    if (!_subType.has_value()) {
        return "deco";
    }
    const std::string icon = "icon_decoration_" + LowerName(*_subType);
    auto* sprites = Service<content::SpriteUtils>();
    return sprites != nullptr && sprites->GetSprite(icon) != nullptr ? icon : "deco";
}

void DecorationBuiltCondition::AddParams(nlohmann::json& params) const {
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
    params["object_id"] = _templateId;
}

std::string GroundBuiltCondition::GetTaskText() const {
    return Text("task_build_path_text" + StartCountSuffix(*this));
}

// --- EntityInParkCondition ------------------------------------------------------------------

const features::VOProduct* EntityInParkCondition::Product() const {
    if (_product == nullptr && !_objectId.empty()) {
        _product = ProductByObjectTemplateId(_objectId);
    }
    return _product;
}

bool EntityInParkCondition::CheckEntityMatch(const world::GameEntity& entity) const {
    const auto* data = entity.GetModule<park::ParkObjectDataProvider>();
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
    const auto* data = entity.GetModule<park::ParkObjectDataProvider>();
    if (data == nullptr || _instances == nullptr) {
        return nullptr;
    }
    try {
        // A friend's park builds and removes in its own instance; only the own park counts.
        if (_instances->GetInstanceByGameEntity(entity) != &_instances->Own()) {
            return nullptr;
        }
    } catch (const std::logic_error&) {
        return nullptr;
    }
    return &data->Template();
}

void BaseDistinctInParkCondition::Init() {
    _instances = Service<park::IInstanceManager>();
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
        if (loop == nullptr) {
            return;
        }
        loop->AtEndOfFrame([this, registration = std::weak_ptr<bool>(_registration)] {
            if (registration.lock() != nullptr) {
                RefreshProgress();
            }
        });
    }));
}

void BaseDistinctInParkCondition::DeInit() {
    _registration.reset();
}

std::int32_t BaseDistinctInParkCondition::CalcProgress() const {
    if (_instances == nullptr) {
        return 0;
    }
    park::Instance* own = nullptr;
    try {
        own = &_instances->Own();
    } catch (const std::logic_error&) {
        return 0;
    }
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

} // namespace mirelon::tasks
