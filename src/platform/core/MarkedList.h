#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace mirelon::platform {

// Shared entries in insertion order whose removal only marks them (Entry::alive = false); the
// marked ones are swept out together once they make up half of the list. Removing is therefore
// constant time amortised, thousands of removals in a row stay linear, and a pass over a copy of
// Entries() skips an entry removed during the pass by testing alive.
template <class Entry> class MarkedList {
public:
    using Ref = std::shared_ptr<Entry>;

    void Add(Ref entry) { _entries.push_back(std::move(entry)); }

    // Does nothing for an entry already removed (by this list or marked by its owner).
    void Remove(Entry& entry) {
        if (!entry.alive) {
            return;
        }
        entry.alive = false;
        ++_marked;
        if (_marked * 2 >= _entries.size()) {
            Sweep();
        }
    }

    // Live entries only.
    std::size_t Count() const { return _entries.size() - _marked; }
    bool Empty() const { return Count() == 0; }

    // Every entry still held, marked ones included; test alive.
    const std::vector<Ref>& Entries() const { return _entries; }

private:
    void Sweep() {
        std::erase_if(_entries, [](const Ref& entry) { return !entry->alive; });
        _marked = 0;
    }

    std::vector<Ref> _entries;
    std::size_t _marked = 0;
};

} // namespace mirelon::platform
