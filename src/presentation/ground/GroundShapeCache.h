#pragma once

#include "platform/scene/Mesh.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace mirelon::presentation {

// The geometry of chunk material meshes by shape, held weakly: chunks whose material covers the
// same blocks draw the same vertices, triangles and normals and differ only in texture
// coordinates, so they share one copy for as long as any of them holds it.
class GroundShapeCache {
public:
    struct Geometry {
        platform::MeshList<platform::Vector3> Vertices;
        platform::MeshList<std::int32_t> Triangles;
        platform::MeshList<platform::Vector3> Normals;
    };

    // The geometry kept for shape while a mesh still holds it.
    std::optional<Geometry> Find(const std::string& shape) const;
    // Remembers mesh's vertices, triangles and normals as those of shape.
    void Keep(const std::string& shape, const platform::Mesh& mesh);
    // Shapes remembered, gone ones included until the next sweep.
    std::size_t Size() const { return _entries.size(); }

private:
    struct Entry {
        std::weak_ptr<const std::vector<platform::Vector3>> Vertices;
        std::weak_ptr<const std::vector<std::int32_t>> Triangles;
        std::weak_ptr<const std::vector<platform::Vector3>> Normals;
    };
    void SweepGone();

    std::unordered_map<std::string, Entry> _entries;
    std::size_t _sweepAt = 64;
};

} // namespace mirelon::presentation
