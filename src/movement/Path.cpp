/*
 * Builds and measures the node lists that walkers follow. Create appends its points, while
 * FromRoute prepends them to turn a target-first search route round; both go through the join
 * methods, which drop a point lying almost on the neighbouring end node. Joining compares
 * distances in three dimensions, whereas Length ignores height.
 */
#include "movement/Path.h"

#include <algorithm>
#include <cmath>

namespace mirelon::movement {

using world::Vector3;

namespace {

float Distance3(Vector3 a, Vector3 b) {
    const Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

} // namespace

float WalkNode::Distance(Vector3 pos) const {
    return Distance3(pos, _position);
}

// The nearer end counts, so a point beside either end of the jump is within JoinTolerance of this
// node.
float TeleportNode::Distance(Vector3 pos) const {
    return std::min(Distance3(pos, _from), Distance3(pos, _to));
}

Path Path::Create(std::span<const Vector3> points) {
    Path path;
    for (const Vector3 point : points) {
        path.JoinBack(point);
    }
    return path;
}

// Prepending reverses the order: route cells (5, 3), (4, 3) become points (4.5, 0, 3.5), (5.5, 0,
// 3.5). The grid's Y becomes the world's z.
Path Path::FromRoute(std::span<const RouteNode> route) {
    Path path;
    for (const RouteNode& node : route) {
        path.JoinFront(Vector3{static_cast<float>(node.X) + 0.5f, 0.0f, static_cast<float>(node.Y) + 0.5f});
    }
    return path;
}

void Path::JoinBack(Vector3 target) {
    if (!_nodes.empty() && _nodes.back()->Distance(target) <= JoinTolerance) {
        return;
    }
    _nodes.push_back(std::make_unique<WalkNode>(target));
}

void Path::JoinFront(Vector3 start) {
    if (!_nodes.empty() && _nodes.front()->Distance(start) <= JoinTolerance) {
        return;
    }
    _nodes.insert(_nodes.begin(), std::make_unique<WalkNode>(start));
}

// A teleport counts through its arrival point only. Nodes at (0, 0, 0) and (3, 9, 4) give 5; fewer
// than two nodes give 0.
float Path::Length() const {
    float length = 0.0f;
    for (std::size_t i = 1; i < _nodes.size(); ++i) {
        const Vector3 a = _nodes[i - 1]->TargetPosition();
        const Vector3 b = _nodes[i]->TargetPosition();
        const float dx = b.x - a.x;
        const float dz = b.z - a.z;
        length += std::sqrt(dx * dx + dz * dz);
    }
    return length;
}

IPathNode* Path::GetNext(const IPathNode* node) const {
    const auto found =
        std::find_if(_nodes.begin(), _nodes.end(), [node](const auto& n) { return n.get() == node; });
    // The end test must come first, since an end iterator may not be advanced.
    if (found == _nodes.end() || found + 1 == _nodes.end()) {
        return nullptr;
    }
    return (found + 1)->get();
}

} // namespace mirelon::movement
