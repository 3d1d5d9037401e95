/*
 * Looks shared geometry up by a shape key and remembers it through weak references, so an entry
 * never keeps a list alive by itself. A lookup succeeds only if all three lists can still be had.
 * Entries whose lists are gone stay in the map until its size reaches a threshold that triggers a
 * sweep.
 */
#include "presentation/ground/GroundShapeCache.h"

namespace mirelon::presentation {

using platform::MeshList;

std::optional<GroundShapeCache::Geometry> GroundShapeCache::Find(const std::string& shape) const {
    const auto it = _entries.find(shape);
    if (it == _entries.end()) {
        return std::nullopt;
    }
    Geometry geometry{MeshList<platform::Vector3>::Watched(it->second.Vertices),
                      MeshList<std::int32_t>::Watched(it->second.Triangles),
                      MeshList<platform::Vector3>::Watched(it->second.Normals)};
    // A list gone with its last holder (or never kept because it was empty) means building anew.
    if (geometry.Vertices.empty() || geometry.Triangles.empty() || geometry.Normals.empty()) {
        return std::nullopt;
    }
    return geometry;
}

void GroundShapeCache::Keep(const std::string& shape, const platform::Mesh& mesh) {
    _entries[shape] = Entry{mesh.Vertices.Watch(), mesh.Triangles.Watch(), mesh.Normals.Watch()};
    // The next threshold follows the survivors, which keeps sweeps rare: if 10 of 64 entries
    // survive, the next sweep waits for 84.
    if (_entries.size() >= _sweepAt) {
        SweepGone();
        _sweepAt = 2 * _entries.size() + 64;
    }
}

void GroundShapeCache::SweepGone() {
    std::erase_if(_entries, [](const auto& entry) {
        const Entry& e = entry.second;
        return e.Vertices.expired() || e.Triangles.expired() || e.Normals.expired();
    });
}

} // namespace mirelon::presentation
