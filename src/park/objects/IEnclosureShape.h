#pragma once

#include "world/entities/EntityModule.h"

#include <string_view>

namespace mirelon::park {

// An enclosure's cell shape as its record stores it ("cells" text); the enclosures area implements
// it on the enclosure's data provider.
class IEnclosureShape : public virtual world::EntityModule {
public:
    // Resets the entity's local cells to the text's shape at its position, without rotation. False,
    // logged and changing nothing, for a text that is no stored shape.
    virtual bool RestoreShape(std::string_view cells) = 0;
};

} // namespace mirelon::park
