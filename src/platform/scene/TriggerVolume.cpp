/*
 * Turns enabled boxes into world bounds, finds the overlapping pairs at each fixed step and
 * reports the changes to both sides. Contacts are remembered as pairs of ids handed out on
 * enabling, and pointers are looked up again when needed. Listeners can remove volumes in the
 * middle of a pass, so Step and Unregister share the contact list and the record of the pair being
 * told.
 */
#include "platform/scene/TriggerVolume.h"

#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace mirelon::platform {

TriggerVolume::Bounds TriggerVolume::WorldBounds() const {
    const SceneObject& object = Owner();
    // A negative size gives the same box as its positive counterpart.
    const Vector3 half{std::abs(_size.x) / 2, std::abs(_size.y) / 2, std::abs(_size.z) / 2};
    Bounds bounds;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner pick the signs: corner 5 (binary 101) takes +x, -y, +z. All
        // eight are needed because a rotation can make any of them the extreme one.
        const Vector3 local{_center.x + ((corner & 1) != 0 ? half.x : -half.x),
                            _center.y + ((corner & 2) != 0 ? half.y : -half.y),
                            _center.z + ((corner & 4) != 0 ? half.z : -half.z)};
        const Vector3 world = object.TransformPoint(local);
        if (corner == 0) {
            // The first corner seeds both ends; starting from zero would pull the world origin
            // into the bounds.
            bounds = {world, world};
            continue;
        }
        bounds.min = {std::min(bounds.min.x, world.x), std::min(bounds.min.y, world.y),
                      std::min(bounds.min.z, world.z)};
        bounds.max = {std::max(bounds.max.x, world.x), std::max(bounds.max.y, world.y),
                      std::max(bounds.max.z, world.z)};
    }
    return bounds;
}

void TriggerVolume::OnEnable() {
    _id = Owner().Graph().Extension<TriggerContacts>().Register(*this);
}

void TriggerVolume::OnDisable() {
    if (_id != 0) {
        Owner().Graph().Extension<TriggerContacts>().Unregister(*this);
        // Cleared only after Unregister, which reads the id; 0 means not registered, as ids start
        // at 1.
        _id = 0;
    }
}

TriggerContacts::TriggerContacts(SceneGraph& graph)
    : _fixedStep(graph.Loop().OnStage(FrameStage::FixedUpdate, [this] { Step(); })) {}

std::uint64_t TriggerContacts::Register(TriggerVolume& volume) {
    // Ids are not reused, so one left in a copied pair can't come to mean a newer volume.
    const std::uint64_t id = _nextId++;
    _volumes.emplace(id, &volume);
    return id;
}

void TriggerContacts::Unregister(const TriggerVolume& volume) {
    const std::uint64_t id = volume.Id();
    std::vector<std::uint64_t> others;
    std::erase_if(_contacts, [&](const Pair& pair) {
        if (pair.first != id && pair.second != id) {
            return false;
        }
        const std::uint64_t other = pair.first == id ? pair.second : pair.first;
        // Step lists a new pair before telling it, so a listed contact may be unknown to one side.
        // If (3, 7) is beginning and 3 leaves while being told, 7 has heard nothing and gets no
        // end; if 7 leaves instead, 3 gets one.
        const bool otherHeardBegin = !(_telling.begin && pair == _telling.pair) ||
                                     (other == pair.first ? _telling.first : _telling.second);
        if (otherHeardBegin) {
            others.push_back(other);
        }
        return true;
    });
    // An end being told: the pair has left the list already, its other side may still be owed.
    if (!_telling.begin && (_telling.pair.first == id || _telling.pair.second == id)) {
        const bool otherIsFirst = _telling.pair.second == id;
        bool& told = otherIsFirst ? _telling.first : _telling.second;
        if (!told) {
            // Marked before telling, so a nested Unregister or the rest of Step won't tell this
            // side twice.
            told = true;
            others.push_back(otherIsFirst ? _telling.pair.first : _telling.pair.second);
        }
    }
    // Unlisted before any listener runs, so a reaction can no longer find this volume by id.
    _volumes.erase(id);
    // The leaving volume still exists here, so the other sides may look at it.
    auto& leaving = const_cast<TriggerVolume&>(volume);
    for (const std::uint64_t other : others) {
        // Looked up one at a time, since an earlier listener may have removed a later volume.
        if (TriggerVolume* found = Find(other)) {
            Tell(*found, leaving, false);
        }
    }
}

TriggerVolume* TriggerContacts::Find(std::uint64_t id) const {
    const auto it = _volumes.find(id);
    return it == _volumes.end() ? nullptr : it->second;
}

bool TriggerContacts::AreTouching(const TriggerVolume& a, const TriggerVolume& b) const {
    // Keep the type Pair here: it copies the ids, while auto would hold references to temporaries
    // that minmax returns. An unregistered volume has id 0 and matches no contact.
    const Pair pair = std::minmax(a.Id(), b.Id());
    return std::binary_search(_contacts.begin(), _contacts.end(), pair);
}

bool TriggerContacts::EraseContact(const Pair& pair) {
    const auto it = std::lower_bound(_contacts.begin(), _contacts.end(), pair);
    if (it == _contacts.end() || *it != pair) {
        return false;
    }
    _contacts.erase(it);
    return true;
}

void TriggerContacts::Tell(TriggerVolume& listener, TriggerVolume& other, bool begin) {
    // Looked up per call: a listener added or removed by an earlier one is honoured.
    for (ITriggerContactListener* target : listener.Owner().GetComponents<ITriggerContactListener>()) {
        if (begin) {
            target->OnTriggerEnter(other);
        } else {
            target->OnTriggerExit(other);
        }
    }
}

void TriggerContacts::Step() {
    _entries.clear();
    for (const auto& [id, volume] : _volumes) {
        _entries.push_back({volume->WorldBounds(), id});
    }
    // Sweep along x: only volumes whose x ranges overlap are compared.
    std::sort(_entries.begin(), _entries.end(), [](const Entry& a, const Entry& b) {
        // Ids settle equal starts, so the order doesn't depend on the unordered map.
        return a.bounds.min.x != b.bounds.min.x ? a.bounds.min.x < b.bounds.min.x : a.id < b.id;
    });
    _found.clear();
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        const Bounds& a = _entries[i].bounds;
        // Entries are sorted by min.x, so the first one starting past a.max.x ends the scan. With
        // a.max.x = 1, a box starting at 1 is still compared and one at 1.01 is not.
        for (std::size_t j = i + 1; j < _entries.size() && _entries[j].bounds.min.x <= a.max.x; ++j) {
            const Bounds& b = _entries[j].bounds;
            if (a.min.y <= b.max.y && b.min.y <= a.max.y && a.min.z <= b.max.z && b.min.z <= a.max.z) {
                _found.push_back(std::minmax(_entries[i].id, _entries[j].id));
            }
        }
    }
    // set_difference needs both lists sorted, and this order is also the order of telling.
    std::sort(_found.begin(), _found.end());

    _ended.clear();
    _begun.clear();
    // With contacts (1,2), (1,3) and found (1,3), (2,3), ended becomes (1,2) and begun becomes
    // (2,3).
    std::set_difference(_contacts.begin(), _contacts.end(), _found.begin(), _found.end(),
                        std::back_inserter(_ended));
    std::set_difference(_found.begin(), _found.end(), _contacts.begin(), _contacts.end(),
                        std::back_inserter(_begun));
    // Copies: a listener's reaction may end contacts (and so change the lists) meanwhile.
    const std::vector<Pair> ended = _ended;
    const std::vector<Pair> begun = _begun;
    for (const Pair& pair : ended) {
        if (!EraseContact(pair)) {
            continue; // ended already when one of its volumes left
        }
        // The pair has left the contacts by now, so AreTouching is already false for listeners,
        // and only this record lets Unregister see that an end is still owed.
        _telling = {pair, false, false, false};
        if (TriggerVolume* b = Find(pair.second)) {
            TellSide(pair.first, *b, false);
        }
        // Looked up after the first side was told, because its listeners may have removed either
        // volume.
        if (TriggerVolume* a = Find(pair.first)) {
            TellSide(pair.second, *a, false);
        }
    }
    for (const Pair& pair : begun) {
        if (Find(pair.first) == nullptr || Find(pair.second) == nullptr) {
            continue;
        }
        // Inserting at the lower bound keeps the list sorted for the binary searches. It comes
        // before the telling so that a volume leaving meanwhile finds this contact and ends it.
        _contacts.insert(std::lower_bound(_contacts.begin(), _contacts.end(), pair), pair);
        _telling = {pair, true, false, false};
        TellSide(pair.first, *Find(pair.second), true);
        // The first side's listeners may have ended the contact already.
        if (std::binary_search(_contacts.begin(), _contacts.end(), pair)) {
            // A pair still listed means both volumes are registered, so Find can't return null
            // here.
            TellSide(pair.second, *Find(pair.first), true);
        }
    }
    // Ids start at 1, so the reset pair (0, 0) matches no volume that leaves between passes.
    _telling = {};
}

bool TriggerContacts::TellSide(std::uint64_t listenerId, TriggerVolume& other, bool begin) {
    bool& told = listenerId == _telling.pair.first ? _telling.first : _telling.second;
    TriggerVolume* listener = Find(listenerId);
    if (told || listener == nullptr) {
        return false;
    }
    // Set before the call, so a volume leaving in reaction sees that this side has heard.
    told = true;
    Tell(*listener, other, begin);
    return true;
}

} // namespace mirelon::platform
