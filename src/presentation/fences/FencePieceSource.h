#pragma once

#include "platform/scene/Component.h"
#include "presentation/fences/IEnclosureVisualSource.h"

#include <string>
#include <string_view>

namespace mirelon::presentation {

// The fence piece templates of the park scene: the graph's templates named by fence-type prefix
// and piece name ("GrassEdgeNW" ... "WaterInnerCornerW").
class FencePieceSource : public platform::Component, public IEnclosureVisualSource {
public:
    platform::SceneObject* GetEdge(std::int32_t dx, std::int32_t dy, const std::string& type) override;
    platform::SceneObject* GetOuterCorner(std::int32_t dx, std::int32_t dy, const std::string& type) override;
    platform::SceneObject* GetInnerCorner(std::int32_t dx, std::int32_t dy, const std::string& type) override;

    // The template name of a piece; throws std::invalid_argument for an unknown fence type.
    static std::string PieceName(const std::string& type, std::string_view piece);
    // The prefixes in the order fence types are tested.
    static const char* const* FenceTypes();
    static constexpr int FenceTypeCount = 8;

private:
    platform::SceneObject* Make(const std::string& type, std::string_view piece);
};

} // namespace mirelon::presentation
