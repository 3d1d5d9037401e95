#pragma once

#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"

#include <concepts>
#include <utility>

namespace mirelon::park {

// The base of the kind providers: the common provider, with the template and the record under
// their own types so a kind reads its fields without casting. The typed references are the very
// objects the common provider holds.
template <class T, class U>
requires std::derived_from<T, VOParkObjectTemplate> && std::derived_from<U, VOParkObject>
class TypedParkObjectDataProvider : public ParkObjectDataProvider {
public:
    using TemplateType = T;
    using DataType = U;

    TypedParkObjectDataProvider(T& templ, U& data, world::GameEntityType kind, Actions actions)
        : ParkObjectDataProvider(templ, data, std::move(kind), std::move(actions)), _typedTemplate(&templ),
          _typedData(data) {}

    T& Template() const { return *_typedTemplate; }
    // The common provider follows, and the upgrades are linked to the new template's stages.
    void SetTemplate(T& templ) {
        _typedTemplate = &templ;
        ReplaceTemplate(templ);
    }
    U& Data() const { return _typedData; }

private:
    T* _typedTemplate;
    U& _typedData;
};

} // namespace mirelon::park
