#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/Vector3.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace mirelon::platform {

// A mesh built at run time: positions, triangles (three indices each), one set of texture
// coordinates and normals. Holders share it; destroying it only marks it, so a holder can tell a
// mesh that someone else threw away from a live one.
class Mesh {
public:
    explicit Mesh(std::string name = {}) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    std::vector<Vector3> Vertices;
    std::vector<std::int32_t> Triangles;
    std::vector<Vector2> Uv;
    std::vector<Vector3> Normals;

    // Area-weighted vertex normals from the triangles; a vertex in no triangle (or only in
    // degenerate ones) gets (0, 0, 0). Throws std::out_of_range for an index past the vertices.
    void RecalculateNormals();
    // Throws std::out_of_range naming the first index past the vertices, or a texture or normal
    // list whose length is neither zero nor the vertex count.
    void Validate() const;

    // The smallest box around the vertices: min and max; both zero for a mesh without vertices.
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;

    bool Destroyed() const { return _destroyed; }
    void Destroy() { _destroyed = true; }

private:
    std::string _name;
    bool _destroyed = false;
};

// One part of a combined mesh: a mesh and where it goes (scale, then rotation, then position).
struct CombineInstance {
    std::shared_ptr<const Mesh> mesh;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::One();
};

// One mesh holding every part, in order, as a single list of triangles; normals are turned with
// their part. A part without a mesh is skipped.
std::shared_ptr<Mesh> CombineMeshes(std::span<const CombineInstance> parts, std::string name = {});

// What a scene object's mesh renderer draws.
class MeshFilter : public Component {
public:
    const std::shared_ptr<Mesh>& SharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }
    // Destroys the mesh held (when there is one) and holds the new one, which may be null, so
    // replaced meshes never pile up.
    void ReplaceMesh(std::shared_ptr<Mesh> mesh);

private:
    std::shared_ptr<Mesh> _mesh;
};

} // namespace mirelon::platform
