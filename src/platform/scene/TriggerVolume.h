#pragma once

#include "platform/core/Subscription.h"
#include "platform/scene/Component.h"
#include "platform/scene/Vector3.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mirelon::platform {

class SceneGraph;
class TriggerVolume;

// Told when another trigger volume starts or stops touching a trigger volume of the listener's
// own scene object. Components of that object that implement it are found at delivery time.
class ITriggerContactListener {
public:
    virtual ~ITriggerContactListener() = default;
    virtual void OnTriggerEnter(TriggerVolume& other) = 0;
    virtual void OnTriggerExit(TriggerVolume& other) = 0;
};

// A box in its object's local space that reports contacts with other trigger volumes. It takes
// part while it is active and enabled (a fresh part each time: contacts begin anew after a
// re-enable); the contact pass tests its world bounds, the axis-aligned box around the turned
// and scaled box.
class TriggerVolume : public Component {
public:
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center) { _center = center; }
    Vector3 Size() const { return _size; }
    void SetSize(Vector3 size) { _size = size; }
    std::uint64_t Id() const { return _id; }

    struct Bounds {
        Vector3 min;
        Vector3 max;
    };
    Bounds WorldBounds() const;

    void OnEnable() override;
    void OnDisable() override;

    template <class V> void Visit(V& v) {
        v("center", _center);
        v("size", _size);
    }

private:
    Vector3 _center;
    Vector3 _size{1, 1, 1};
    std::uint64_t _id = 0;
};

// The contact pass of one scene graph (graph.Extension<TriggerContacts>()): at every fixed step it
// finds the pairs of volumes whose bounds overlap (touching faces count) and tells both sides of
// each pair that stopped or began touching since the last step: ends first, then begins, pairs in
// the order their volumes started taking part. A volume that stops taking part (disabled,
// deactivated, destroyed) ends its contacts at once, while it still exists: the other sides are
// told then. So every told begin is matched by exactly one end, and a listener never receives a
// volume that is gone.
//
// Listeners may disable or destroy volumes while they are told; a pair whose volume has gone by
// the time its turn comes is skipped.
class TriggerContacts {
public:
    explicit TriggerContacts(SceneGraph& graph);

    // One pass; the fixed-step stage calls it, tests may too.
    void Step();
    std::size_t ContactCount() const { return _contacts.size(); }
    bool AreTouching(const TriggerVolume& a, const TriggerVolume& b) const;

private:
    friend class TriggerVolume;
    std::uint64_t Register(TriggerVolume& volume);
    void Unregister(const TriggerVolume& volume);
    using Pair = std::pair<std::uint64_t, std::uint64_t>; // lower id first
    using Bounds = TriggerVolume::Bounds;
    static void Tell(TriggerVolume& listener, TriggerVolume& other, bool begin);
    TriggerVolume* Find(std::uint64_t id) const;
    bool EraseContact(const Pair& pair);

    Subscription _fixedStep;
    std::uint64_t _nextId = 1;
    std::unordered_map<std::uint64_t, TriggerVolume*> _volumes;
    std::vector<Pair> _contacts; // the told contacts, sorted
    // Reused by every pass.
    struct Entry {
        Bounds bounds;
        std::uint64_t id;
    };
    std::vector<Entry> _entries;
    std::vector<Pair> _found;
    std::vector<Pair> _ended;
    std::vector<Pair> _begun;
    // The pair being told, and which of its sides have been: a volume that leaves meanwhile tells
    // only the sides that heard the begin, and an end still owed reaches the other side at once.
    struct Telling {
        Pair pair{0, 0};
        bool begin = false;
        bool first = false;
        bool second = false;
    };
    Telling _telling;
    bool TellSide(std::uint64_t listenerId, TriggerVolume& other, bool begin);
};

} // namespace mirelon::platform
