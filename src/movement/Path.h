#pragma once

#include "movement/RouteFinder.h"
#include "world/grid/Vector3.h"

#include <memory>
#include <span>
#include <vector>

namespace mirelon::movement {

// A point of a movement path.
class IPathNode {
public:
    virtual ~IPathNode() = default;
    virtual float Distance(world::Vector3 pos) const = 0;
    virtual world::Vector3 TargetPosition() const = 0;
    virtual void TargetPosition(world::Vector3 position) = 0;
};

class WalkNode : public IPathNode {
public:
    explicit WalkNode(world::Vector3 position) : _position(position) {}
    float Distance(world::Vector3 pos) const override;
    world::Vector3 TargetPosition() const override { return _position; }
    void TargetPosition(world::Vector3 position) override { _position = position; }
    world::Vector3 Position() const { return _position; }

private:
    world::Vector3 _position;
};

// A jump between two points; reached from either end.
class TeleportNode : public IPathNode {
public:
    TeleportNode(world::Vector3 from, world::Vector3 to) : _from(from), _to(to) {}
    float Distance(world::Vector3 pos) const override;
    world::Vector3 TargetPosition() const override { return _to; }
    void TargetPosition(world::Vector3 position) override { _to = position; }
    world::Vector3 FromPosition() const { return _from; }
    world::Vector3 ToPosition() const { return _to; }

private:
    world::Vector3 _from;
    world::Vector3 _to;
};

// The nodes a walker follows, owned by whoever made it; the driver walks it by reference.
class Path {
public:
    // Points closer than this to the neighbouring end node are not added again.
    static constexpr float JoinTolerance = 0.05f;

    static Path Create(std::span<const world::Vector3> points);
    // Start to target, from a search route that runs target first; each node is a cell centre.
    static Path FromRoute(std::span<const RouteNode> route);

    void JoinBack(world::Vector3 target);
    void JoinFront(world::Vector3 start);
    void Add(std::unique_ptr<IPathNode> node) { _nodes.push_back(std::move(node)); }

    // Planar length (height ignored) of the polyline through the target positions.
    float Length() const;
    // The node after node, or null when node is the last or not in this path.
    IPathNode* GetNext(const IPathNode* node) const;

    const std::vector<std::unique_ptr<IPathNode>>& Nodes() const { return _nodes; }
    std::vector<std::unique_ptr<IPathNode>>& Nodes() { return _nodes; }

private:
    std::vector<std::unique_ptr<IPathNode>> _nodes;
};

} // namespace mirelon::movement
