/*
 * Declares the enclosure-related task conditions, which plug into shared bases for statistics,
 * built objects and distinct objects in the park. The bases are given a statistics field or a
 * template test by overrides, while Visit names the fields that a visitor reads or writes for each
 * condition. Optional types narrow a condition and mean any when empty. The enum names at the end
 * belong to the concern type and feed its keys, texts and params.
 */
#pragma once

#include "park/records/VOParkObjectTemplate.h"
#include "platform/json/EnumNames.h"
#include "tasks/conditions/Condition.h"
#include "tasks/conditions/ContentConditions.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::tasks {

// Needs of the enclosures met: "animal_need_<concern>_complete". A tap moves the camera to the
// enclosure nearest the screen centre, preferring those that have the need now.
class EnclosureConcernCondition : public StatisticChangedCondition {
public:
    // A new concern also needs an entry in the EnumNames table below, and texts and an icon under
    // the names built from it. Three members share their names with animal needs; pet has no such
    // counterpart.
    enum class ConcernTyp : std::int32_t { food = 0, care = 1, play = 2, pet = 3 };

    // The base fields are visited first, then the own one. The string is the field's name in the
    // data, so it has to stay as it is even if the member is renamed.
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("concern_type", _concernType);
    }
    std::string Type() const override { return "EnclosureConcernCondition"; }
    std::string StatisticField() const override;
    std::string GetTaskText() const override;
    std::string GetIcon() const override;
    bool IsProductCondition() const override { return false; }
    void OnClick() override;

protected:
    void AddParams(nlohmann::json& params) const override;

private:
    // Food holds until a visitor writes another value, so the condition has a valid concern from
    // the start.
    ConcernTyp _concernType = ConcernTyp::food;
};

// Enclosure decorations placed, of one enclosure type or any.
class EnclosureDecoBuiltCondition : public BaseBuiltCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("enclosure_type", _enclosureType);
    }
    std::string Type() const override { return "EnclosureDecoBuiltCondition"; }
    std::string GetFieldName() const override;
    std::string GetTaskText() const override;
    std::string GetIcon() const override;
    bool IsProductCondition() const override { return false; }
    void OnClick() override;

protected:
    void AddParams(nlohmann::json& params) const override;

private:
    // Empty means decorations for any enclosure type count; the key, text, icon and shop shelf all
    // branch on this.
    std::optional<park::EnclosureType> _enclosureType;
};

// Enclosure extensions used. A tap moves the camera to the nearest enclosure and shows the
// extension tip.
class EnclosureExtendedCondition : public StatisticChangedCondition {
public:
    // Used both to look up the tip and in the log line, so the two cannot drift apart.
    static constexpr const char* TipId = "tip_enclosure_expand";

    std::string Type() const override { return "EnclosureExtendedCondition"; }
    std::string StatisticField() const override { return "enclosure_extensions_used"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "extend_park"; }
    // The tooltip repeats the task text, amount included.
    std::string GetTooltip() const override { return GetTaskText(); }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;
};

// Enclosure objects placed, narrowed by enclosure type, object type, both or neither.
class EnclosureObjectBuiltCondition : public BaseBuiltCondition {
public:
    // Both types are visited independently, which gives four combinations, and GetTaskText handles
    // each of them.
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("enclosure_type", _enclosureType);
        v("enclosure_object_type", _objectType);
    }
    std::string Type() const override { return "EnclosureObjectBuiltCondition"; }
    std::string GetFieldName() const override;
    std::string GetTaskText() const override;
    std::string GetIcon() const override;
    bool IsProductCondition() const override { return false; }
    void OnClick() override;

protected:
    void AddParams(nlohmann::json& params) const override;

private:
    // Empty places no limit on the enclosure type. It comes before the object type in the
    // statistics key.
    std::optional<park::EnclosureType> _enclosureType;
    // Empty places no limit on the object type. If set, it decides the icon regardless of the
    // enclosure type.
    std::optional<park::EnclosureObjectTypes> _objectType;
};

// Distinct enclosure-object templates standing in the own park, of one object type or any.
class EnclosureObjectVarietyInParkCondition : public BaseDistinctInParkCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("enclosure_object_type", _objectType);
    }
    std::string Type() const override { return "EnclosureObjectVarietyInParkCondition"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override;
    bool IsProductCondition() const override { return false; }
    void OnClick() override;

protected:
    // Names the kind of entity that is considered; CheckTemplateMatch then decides by template
    // which of them fit.
    const world::GameEntityType& FittingEntityType() const override;
    bool CheckTemplateMatch(const park::VOParkObjectTemplate& templ) const override;

private:
    // Empty lets any enclosure-object template match.
    std::optional<park::EnclosureObjectTypes> _objectType;
};

} // namespace mirelon::tasks

namespace mirelon::platform::json {
// A specialisation has to stand in a namespace enclosing its primary template, which is why the
// tasks namespace is closed first. It must also be seen before code that asks for the names of a
// concern.
template <> struct EnumNames<tasks::EnclosureConcernCondition::ConcernTyp> {
    using E = tasks::EnclosureConcernCondition::ConcernTyp;
    static constexpr EnumMember<E> Members[] = {
        {E::food, "food"}, {E::care, "care"}, {E::play, "play"}, {E::pet, "pet"}};
};
} // namespace mirelon::platform::json
