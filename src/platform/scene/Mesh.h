#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/Vector3.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace mirelon::platform {

// One list of a mesh in a buffer that never changes once made, so copies of the list (and of a
// mesh) share it. A change makes a new buffer for its holder only and never reaches another
// holder; elements are read through const access alone, so no reference into a shared buffer
// leaks out. Each change copies the list: make many changes in a std::vector and assign it.
template <class T> class MeshList {
public:
    using value_type = T;
    using const_iterator = const T*;
    using iterator = const T*;

    MeshList() = default;
    MeshList(std::vector<T> items) { Adopt(std::move(items)); }
    MeshList(std::initializer_list<T> items) { Adopt(std::vector<T>(items)); }
    MeshList& operator=(std::vector<T> items) {
        Adopt(std::move(items));
        return *this;
    }
    MeshList& operator=(std::initializer_list<T> items) {
        Adopt(std::vector<T>(items));
        return *this;
    }

    std::size_t size() const { return _items ? _items->size() : 0; }
    bool empty() const { return size() == 0; }
    const T& operator[](std::size_t i) const { return (*_items)[i]; }
    const T* data() const { return _items ? _items->data() : nullptr; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    const T& front() const { return _items->front(); }
    const T& back() const { return _items->back(); }
    std::vector<T> ToVector() const { return _items ? *_items : std::vector<T>{}; }

    void push_back(const T& item) {
        Change([&](std::vector<T>& v) { v.push_back(item); });
    }
    void pop_back() {
        Change([](std::vector<T>& v) { v.pop_back(); });
    }
    void resize(std::size_t n, const T& item = T{}) {
        Change([&](std::vector<T>& v) { v.resize(n, item); });
    }
    void clear() { _items.reset(); }

    // True when both hold the same non-empty buffer.
    bool SharesWith(const MeshList& other) const { return _items && _items == other._items; }
    // The buffer held weakly, for a cache that hands it to later meshes without keeping it alive.
    std::weak_ptr<const std::vector<T>> Watch() const { return _items; }
    // The list of a watched buffer; empty when the buffer is gone.
    static MeshList Watched(const std::weak_ptr<const std::vector<T>>& buffer) {
        MeshList list;
        list._items = buffer.lock();
        return list;
    }

    friend bool operator==(const MeshList& a, const MeshList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const MeshList& a, const std::vector<T>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void Adopt(std::vector<T> items) {
        _items = items.empty() ? nullptr : std::make_shared<const std::vector<T>>(std::move(items));
    }
    template <class Edit> void Change(Edit edit) {
        std::vector<T> items = ToVector();
        edit(items);
        Adopt(std::move(items));
    }

    std::shared_ptr<const std::vector<T>> _items;
};

// A mesh built at run time: positions, triangles (three indices each), one set of texture
// coordinates and normals. Holders share it; destroying it only marks it, so a holder can tell a
// mesh that someone else threw away from a live one. Copies of a mesh share its lists until one
// of them changes a list.
class Mesh {
public:
    explicit Mesh(std::string name = {}) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    MeshList<Vector3> Vertices;
    MeshList<std::int32_t> Triangles;
    MeshList<Vector2> Uv;
    MeshList<Vector3> Normals;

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
