/*
 * Checks, measures, shades and merges run-time meshes. Validate guards the code that indexes
 * vertices: RecalculateNormals and CombineMeshes call it first and let its exception pass before
 * changing or building any list. New lists are gathered in plain vectors and assigned once, since
 * each edit of a MeshList copies the whole list.
 */
#include "platform/scene/Mesh.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mirelon::platform {
namespace {

Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 Normalised(Vector3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector stays zero instead of being divided by its length.
    return length > 0.0f ? v * (1.0f / length) : Vector3{};
}

} // namespace

void Mesh::Validate() const {
    // Signed 64-bit, so that a negative index compares correctly and the message can print it.
    const auto count = static_cast<std::int64_t>(Vertices.size());
    for (std::size_t i = 0; i < Triangles.size(); ++i) {
        if (Triangles[i] < 0 || Triangles[i] >= count) {
            throw std::out_of_range("mesh '" + _name + "': triangle index " + std::to_string(i) + " is " +
                                    std::to_string(Triangles[i]) + " of " + std::to_string(count) +
                                    " vertices");
        }
    }
    if (Triangles.size() % 3 != 0) {
        throw std::out_of_range("mesh '" + _name + "': triangle list of " + std::to_string(Triangles.size()) +
                                " indices");
    }
    // An empty list means the mesh has no such data, which is allowed; a partly filled one is not.
    if (!Uv.empty() && Uv.size() != Vertices.size()) {
        throw std::out_of_range("mesh '" + _name + "': " + std::to_string(Uv.size()) +
                                " texture coordinates for " + std::to_string(count) + " vertices");
    }
    if (!Normals.empty() && Normals.size() != Vertices.size()) {
        throw std::out_of_range("mesh '" + _name + "': " + std::to_string(Normals.size()) + " normals for " +
                                std::to_string(count) + " vertices");
    }
}

void Mesh::RecalculateNormals() {
    Validate();
    std::vector<Vector3> sums(Vertices.size());
    for (std::size_t t = 0; t + 2 < Triangles.size(); t += 3) {
        const auto a = static_cast<std::size_t>(Triangles[t]);
        const auto b = static_cast<std::size_t>(Triangles[t + 1]);
        const auto c = static_cast<std::size_t>(Triangles[t + 2]);
        // Front faces wind clockwise seen from the side the normal points to (left-handed, y up).
        const Vector3 face = Cross(Vertices[b] - Vertices[a], Vertices[c] - Vertices[a]);
        sums[a] = sums[a] + face;
        sums[b] = sums[b] + face;
        sums[c] = sums[c] + face;
    }
    for (Vector3& n : sums) {
        n = Normalised(n);
    }
    Normals = std::move(sums);
}

Vector3 Mesh::BoundsMin() const {
    if (Vertices.empty()) {
        return {};
    }
    // Starting from a real vertex keeps the origin out of the box: x values 5 and 8 give a low of
    // 5, not 0.
    Vector3 low = Vertices.front();
    for (const Vector3& v : Vertices) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
    }
    return low;
}

Vector3 Mesh::BoundsMax() const {
    if (Vertices.empty()) {
        return {};
    }
    Vector3 high = Vertices.front();
    for (const Vector3& v : Vertices) {
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    return high;
}

std::shared_ptr<Mesh> CombineMeshes(std::span<const CombineInstance> parts, std::string name) {
    auto combined = std::make_shared<Mesh>(std::move(name));
    bool allHaveUv = true;
    bool allHaveNormals = true;
    // A first pass over all parts, because one part without texture coordinates or normals drops
    // that list from the whole result. A partial list would not match the vertex count and would
    // fail Validate.
    for (const CombineInstance& part : parts) {
        if (part.mesh) {
            part.mesh->Validate();
            allHaveUv = allHaveUv && (part.mesh->Uv.size() == part.mesh->Vertices.size());
            allHaveNormals = allHaveNormals && (part.mesh->Normals.size() == part.mesh->Vertices.size());
        }
    }
    std::vector<Vector3> vertices;
    std::vector<std::int32_t> triangles;
    std::vector<Vector2> uv;
    std::vector<Vector3> normals;
    for (const CombineInstance& part : parts) {
        if (!part.mesh) {
            continue;
        }
        const Mesh& mesh = *part.mesh;
        // Taken before this part's vertices are added, so it is the number already present. After
        // a first part of 4 vertices, index 2 of the second part becomes 6.
        const auto base = static_cast<std::int32_t>(vertices.size());
        for (const Vector3& v : mesh.Vertices) {
            vertices.push_back(part.position + part.rotation * Vector3::Scale(v, part.scale));
        }
        for (std::int32_t index : mesh.Triangles) {
            triangles.push_back(base + index);
        }
        if (allHaveUv) {
            uv.insert(uv.end(), mesh.Uv.begin(), mesh.Uv.end());
        }
        if (allHaveNormals) {
            for (const Vector3& n : mesh.Normals) {
                // Normals are directions, so the part's position is left out.
                normals.push_back(part.rotation * n);
            }
        }
    }
    combined->Vertices = std::move(vertices);
    combined->Triangles = std::move(triangles);
    combined->Uv = std::move(uv);
    combined->Normals = std::move(normals);
    return combined;
}

void MeshFilter::ReplaceMesh(std::shared_ptr<Mesh> mesh) {
    // Handing back the mesh already held must not mark it destroyed. Destroy only sets a flag, so
    // other holders keep a readable mesh and can see that it was thrown away.
    if (_mesh && _mesh != mesh) {
        _mesh->Destroy();
    }
    _mesh = std::move(mesh);
}

} // namespace mirelon::platform
