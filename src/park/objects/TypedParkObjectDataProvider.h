#pragma once

#include "park/objects/ParkObjectDataProvider.h"

#include <concepts>
#include <utility>

namespace mirelon::park {

// The base of the kind providers: the common provider, with the template and the record under
// their own types so a kind reads its fields without casting. The typed references are the very
// objects the common provider holds. The kinds are checked where a provider is built, so that a
// kind's header may name its records without their definitions.
template <class T, class U> class TypedParkObjectDataProvider : public ParkObjectDataProvider {
public:
    using TemplateType = T;
    using DataType = U;

    TypedParkObjectDataProvider(T& templ, U& data, world::GameEntityType kind, Actions actions)
        : ParkObjectDataProvider(templ, data, std::move(kind), std::move(actions)), _typedTemplate(&templ),
          _typedData(data) {
        static_assert(std::derived_from<T, VOParkObjectTemplate> && std::derived_from<U, VOParkObject>);
    }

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
