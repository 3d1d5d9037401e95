#pragma once

#include "park/records/AnimalNeedType.h"

#include <cstdint>
#include <string>

namespace mirelon::park {

// One need of a species in its template: how long it lasts, the XP it gives, the toy or the food
// price it takes.
struct AnimalNeedInfo {
    AnimalNeedType NeedType = AnimalNeedType::Care;
    std::int32_t Duration = 0; // seconds
    std::int32_t Xp = 0;
    // The template id of the species' toy (Play needs only).
    std::string ToyIdentifier;
    // The price of one animal's food (feeding needs).
    std::int32_t BasePrice = 0;
    template <class V> void Visit(V& v) {
        v("need_type", NeedType);
        v("Duration", Duration);
        v("Xp", Xp);
        v("toy_id", ToyIdentifier);
        v("base_price", BasePrice);
    }
};

} // namespace mirelon::park
