/*
 * Declares the task conditions about park content, each read from a record through Visit and then
 * asked for its counter name, text, icon and tap action. The classes fall into three groups:
 * counters of things built or finished, which are told apart by their field name; counts of what
 * stands in the own park; and the visitor capacity. Optional members widen a condition when they
 * are empty, so a missing sub type means any. The name helpers at the end turn enumeration values
 * into the spelling that keys, sprites and templates use.
 */
#pragma once

#include "features/products/ProductCategory.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/json/EnumNames.h"
#include "tasks/conditions/Condition.h"
#include "tasks/conditions/InParkCondition.h"

#include <optional>
#include <string>

namespace mirelon::park {
class VOParkObjectTemplate;
}

namespace mirelon::tasks {

// Animals placed: of one species, of one enclosure type, or any; frozen ones apart.
class AnimalBuiltCondition : public BaseBuiltCondition {
public:
    // The base's fields are visited first, then this class's own. The quoted names are the
    // record's keys and must match it exactly.
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("animal_template_id", _animalTemplateId);
        v("enclosure_type", _enclosureType);
        v("is_frozen", _isFrozen);
    }
    std::string Type() const override { return "AnimalBuiltCondition"; }
    std::string GetFieldName() const override;
    std::string GetTaskText() const override;
    std::string GetIcon() const override;
    bool IsProductCondition() const override;
    void OnClick() override;

protected:
    void AddParams(nlohmann::json& params) const override;

private:
    // An empty id counts as no species. The optional may be dereferenced only after this has
    // returned true.
    bool HasAnimal() const { return _animalTemplateId.has_value() && !_animalTemplateId->empty(); }
    const features::VOProduct* Product() const;

    std::optional<std::string> _animalTemplateId;
    std::optional<park::EnclosureType> _enclosureType;
    // Stays false for a record that doesn't set it.
    bool _isFrozen = false;
};

// Enclosures placed, of one type or of any type when _subType is empty. The type is part of the
// field name, so each type has a counter of its own.
class EnclosureBuiltCondition : public BaseBuiltCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("sub_type", _subType);
    }
    std::string Type() const override { return "EnclosureBuiltCondition"; }
    std::string GetFieldName() const override;
    std::string GetTaskText() const override;
    std::string GetIcon() const override;
    // The icon is a plain sprite name and not a product's skin.
    bool IsProductCondition() const override { return false; }
    void OnClick() override;

private:
    std::optional<park::EnclosureType> _subType;
};

// Finished constructions of one object: "<object_id>_finished".
class ConstructionFinishedCondition : public StatisticChangedCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("object_id", _objectId);
    }
    std::string Type() const override { return "ConstructionFinishedCondition"; }
    // Object "gate" is counted under "gate_finished". The id is used as it stands, even when it
    // was a product id that found the product.
    std::string StatisticField() const override { return _objectId + "_finished"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override;
    bool IsProductCondition() const override;
    void OnClick() override;

private:
    // Names a template or, failing that, a product; the text, icon and tap try it in that order.
    std::string _objectId;
};

// Decorations placed, of one sub type or of any when _subType is empty.
class DecorationBuiltCondition : public BaseBuiltCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("sub_type", _subType);
    }
    std::string Type() const override { return "DecorationBuiltCondition"; }
    std::string GetFieldName() const override;
    std::string GetTaskText() const override;
    std::string GetIcon() const override;
    bool IsProductCondition() const override { return false; }
    void OnClick() override;

protected:
    void AddParams(nlohmann::json& params) const override;

private:
    // The value Event is special for OnClick, which then looks for a running decoration event.
    std::optional<park::DecorationSubType> _subType;
};

// Objects placed from one template (or product): "<template_id>_built".
class EntityBuiltCondition : public BaseBuiltCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("template_id", _templateId);
    }
    std::string Type() const override { return "EntityBuiltCondition"; }
    // The bare id; the "_built" ending is not added here.
    std::string GetFieldName() const override { return _templateId; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override;
    bool IsProductCondition() const override;
    void OnClick() override;

protected:
    void AddParams(nlohmann::json& params) const override;

private:
    std::string _templateId;
};

// Ground placed, of any kind. It adds no record fields of its own, so it has no Visit.
class GroundBuiltCondition : public BaseBuiltCondition {
public:
    std::string Type() const override { return "GroundBuiltCondition"; }
    std::string GetFieldName() const override { return "ground"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "deco"; }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;
};

// Objects of one template standing in the own park.
class EntityInParkCondition : public BaseInParkCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("object_id", _objectId);
    }
    std::string Type() const override { return "EntityInParkCondition"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override;
    bool IsProductCondition() const override;
    void OnClick() override;

protected:
    bool CheckEntityMatch(const world::GameEntity& entity) const override;
    // Points at the member itself, so the pointer is good only as long as the condition lives.
    const std::string* CountedTemplateId() const override { return &_objectId; }
    void AddParams(nlohmann::json& params) const override;

private:
    // The first product found is kept.
    const features::VOProduct* Product() const;

    std::string _objectId;
    // Filled by the const method Product(), hence mutable. The product is not owned.
    mutable const features::VOProduct* _product = nullptr;
};

// Distinct templates among the own park's entities of one kind whose template the member accepts.
class BaseDistinctInParkCondition : public VOTaskCondition {
public:
    BaseDistinctInParkCondition();

protected:
    // Chooses which entities CalcProgress walks over. The message handlers don't use it.
    virtual const world::GameEntityType& FittingEntityType() const = 0;
    // Must turn away templates of other kinds itself, because it is also asked about any object of
    // the own park that is built or removed.
    virtual bool CheckTemplateMatch(const park::VOParkObjectTemplate& templ) const = 0;

    // A derived class that overrides Init or DeInit has to call these versions, or the refreshes
    // and the token that guards them are lost.
    void Init() override;
    void DeInit() override;
    std::int32_t CalcProgress() const override;

private:
    // The entity's template when it is one of the own park's objects; null otherwise.
    const park::VOParkObjectTemplate* TemplateOf(const world::GameEntity& entity) const;

    // Not owned; null while the service is absent, in which case the count is 0.
    park::IInstanceManager* _instances = nullptr;
    // Only its lifetime matters; the value is never read. It exists from Init to DeInit and shows
    // queued callbacks whether the registration still stands.
    std::shared_ptr<bool> _registration;
};

// Different decorations in the own park: five copies of one template count as 1. The sub type,
// when set, limits which ones count.
class DecorationVarietyInParkCondition : public BaseDistinctInParkCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("sub_type", _subType);
    }
    std::string Type() const override { return "DecorationVarietyInParkCondition"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "deco"; }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;

protected:
    const world::GameEntityType& FittingEntityType() const override;
    bool CheckTemplateMatch(const park::VOParkObjectTemplate& templ) const override;

private:
    std::optional<park::DecorationSubType> _subType;
};

// The own park's visitor capacity: the visitor manager's current maximum.
class VisitorCountCondition : public VOTaskCondition {
public:
    static constexpr const char* TipId = "tip_visitors";

    std::string Type() const override { return "VisitorCountCondition"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "visitor"; }
    bool IsProductCondition() const override { return false; }
    // The visitors' tip.
    void OnClick() override;

protected:
    void Init() override;
    // Gives 0 when the visitor service is absent.
    std::int32_t CalcProgress() const override;
};

// An enumeration member's name in lower case, as keys and sprite names use it.
template <class E> std::string LowerName(E value) {
    // Forest_Steppe becomes "forest_steppe". Only A to Z are changed, so the result doesn't depend
    // on the locale, and underscores stay.
    for (const auto& member : platform::json::EnumNames<E>::Members) {
        if (member.value == value) {
            std::string name(member.name);
            for (char& c : name) {
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            }
            return name;
        }
    }
    // A value that isn't listed gives its number, so an unlisted 42 makes "enclosure_42" and the
    // key is still distinct.
    return std::to_string(static_cast<std::int64_t>(value));
}

// An enumeration member's name as written (templates compare it with letter case).
template <class E> std::string MemberName(E value) {
    // The letter case is kept, so this result and LowerName's can't stand in for each other. An
    // unlisted value gives an empty string here, not its number.
    for (const auto& member : platform::json::EnumNames<E>::Members) {
        if (member.value == value) {
            return std::string(member.name);
        }
    }
    return {};
}

// The shop's sub-category of an enclosure type; the types without their own, and no type, show
// all.
features::ShopSubCategories EnclosureShopSubCategory(const std::optional<park::EnclosureType>& type);

} // namespace mirelon::tasks
