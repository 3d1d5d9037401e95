#pragma once

#include "park/factories/IKindDataProviders.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "world/factories/PendingModule.h"

#include <optional>
#include <string>
#include <utility>

namespace mirelon::park {

// The data provider of a kind whose own provider (animals, buildings, enclosures ...) its area
// did not give the factory (the park's own tests build without those areas): the common provider
// with the kind's key and command names, under the name of the kind's provider.
class PendingDataProvider : public ParkObjectDataProvider, public world::IPendingModule {
public:
    PendingDataProvider(std::string name, VOParkObjectTemplate& templ, VOParkObject& data,
                        world::GameEntityType kind, Actions actions)
        : ParkObjectDataProvider(templ, data, std::move(kind), std::move(actions)), _name(std::move(name)) {}
    const std::string& Name() const override { return _name; }

private:
    std::string _name;
};

// What the animal factory asks of the animal's provider, while no enclosures area makes the real one.
class PendingAnimalDataProvider : public PendingDataProvider, public IAnimalRenderSource {
public:
    PendingAnimalDataProvider(VOParkObjectTemplate& templ, VOAnimal& data, bool lowGraphics);

    // A baby until it has grown: its grown-up time is still set.
    bool IsBaby() const override;
    // "_baby" for a baby, then "_low" in low graphics, led by the record's variant without the
    // template id; none when all of it is empty.
    std::optional<std::string> GetRenderState() const override;

private:
    VOAnimal& _animal;
    bool _lowGraphics;
};

} // namespace mirelon::park
