/*
 * Registers the decoration views by passing the registry on to RegisterFuelViews.
 */
#include "features/decorations/DecorationViews.h"

#include "features/decorations/FuelPackages.h"

namespace mirelon::features {

void RegisterDecorationViews(platform::ComponentRegistry& registry) {
    RegisterFuelViews(registry);
}

} // namespace mirelon::features
