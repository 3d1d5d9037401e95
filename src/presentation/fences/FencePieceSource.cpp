/*
 * Turns a fence type, a piece kind and a walking direction into a template name and instantiates
 * that template. The direction picks the piece name, the type picks the prefix, and the two are
 * joined.
 */
#include "presentation/fences/FencePieceSource.h"

#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <stdexcept>

namespace mirelon::presentation {
namespace {

// Paired by index with TypePrefixes below: a new type needs an entry at the same place in both
// arrays and a higher FenceTypeCount.
constexpr const char* Types[FencePieceSource::FenceTypeCount] = {
    "grass", "forest_steppe", "tropical", "sand", "fire", "forest", "ice", "water"};
constexpr const char* TypePrefixes[FencePieceSource::FenceTypeCount] = {
    "Grass", "ForestSteppe", "Tropical", "Sand", "Fire", "Forest", "Ice", "Water"};

// Piece names by direction (1, 0), (-1, 0), (0, 1), (0, -1).
const char* ByDirection(std::int32_t dx, std::int32_t dy, const char* east, const char* west,
                        const char* north, const char* south) {
    // dy is looked at only when dx is zero. The parameter names stand for walking directions, not
    // for the compass letters in the piece names: walking (1, 0) gives "EdgeNE", "OuterCornerE" or
    // "InnerCornerN".
    if (dx > 0) {
        return east;
    }
    if (dx < 0) {
        return west;
    }
    return dy > 0 ? north : south;
}

} // namespace

const char* const* FencePieceSource::FenceTypes() {
    return Types;
}

// The type must match exactly, including case: "forest_steppe" with "EdgeNW" gives
// "ForestSteppeEdgeNW".
std::string FencePieceSource::PieceName(const std::string& type, std::string_view piece) {
    for (int i = 0; i < FenceTypeCount; ++i) {
        if (type == Types[i]) {
            return std::string(TypePrefixes[i]) + std::string(piece);
        }
    }
    throw std::invalid_argument("");
}

platform::SceneObject* FencePieceSource::Make(const std::string& type, std::string_view piece) {
    // The name is resolved first, so an unknown type throws before any object is made.
    return Owner().Graph().Instantiate(PieceName(type, piece), nullptr);
}

platform::SceneObject* FencePieceSource::GetEdge(std::int32_t dx, std::int32_t dy, const std::string& type) {
    return Make(type, ByDirection(dx, dy, "EdgeNE", "EdgeSW", "EdgeNW", "EdgeSE"));
}

platform::SceneObject* FencePieceSource::GetOuterCorner(std::int32_t dx, std::int32_t dy,
                                                        const std::string& type) {
    return Make(type, ByDirection(dx, dy, "OuterCornerE", "OuterCornerW", "OuterCornerN", "OuterCornerS"));
}

platform::SceneObject* FencePieceSource::GetInnerCorner(std::int32_t dx, std::int32_t dy,
                                                        const std::string& type) {
    return Make(type, ByDirection(dx, dy, "InnerCornerN", "InnerCornerS", "InnerCornerW", "InnerCornerE"));
}

} // namespace mirelon::presentation
