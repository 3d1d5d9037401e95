#pragma once

#include "platform/json/EnumNames.h"

#include <cstdint>

namespace mirelon::park {

// The player's parks by kind; the wire form is the member name or its number.
enum class ParkType : std::int32_t {
    main = 0,
    quarternary = 1,
    neogene = 2,
    paleogene = 3,
    cretaceous_late = 4,
    cretaceous_early = 5,
    jurassic = 6,
    triassic = 7,
    permian = 8,
    phanerozoic = 9,
};

// The few values that differ by park type; only the jurassic park is built on raised ground with
// bigger figures.
namespace ParkTypeExtensions {
constexpr float EnclosureGroundHeight(ParkType type) {
    return type == ParkType::jurassic ? 2.0f : 0.0f;
}
constexpr std::int32_t EnclosurePinOffset(ParkType type) {
    return type == ParkType::jurassic ? 175 : 0;
}
constexpr float VisitorScale(ParkType type) {
    return type == ParkType::jurassic ? 4.0f : 1.0f;
}
constexpr std::int32_t NavRectSize(ParkType type) {
    return type == ParkType::jurassic ? 8 : 4;
}
} // namespace ParkTypeExtensions

} // namespace mirelon::park

template <> struct mirelon::platform::json::EnumNames<mirelon::park::ParkType> {
    using P = mirelon::park::ParkType;
    static constexpr EnumMember<P> Members[] = {
        {P::main, "main"},
        {P::quarternary, "quarternary"},
        {P::neogene, "neogene"},
        {P::paleogene, "paleogene"},
        {P::cretaceous_late, "cretaceous_late"},
        {P::cretaceous_early, "cretaceous_early"},
        {P::jurassic, "jurassic"},
        {P::triassic, "triassic"},
        {P::permian, "permian"},
        {P::phanerozoic, "phanerozoic"},
    };
};
