#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace mirelon::platform {

// Shared entries in insertion order whose removal only marks them (Entry::alive = false); the
// marked ones are swept out together once they make up half of the list. Removing is therefore
// constant time amortised, and thousands of removals in a row stay linear. ForEachLive passes over
// the entries without copying them: the sweep waits for the last pass to end.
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
        SweepIfDue();
    }

    // Calls visit(entry) for each live entry in insertion order. An entry added during the pass
    // waits for the next one; an entry removed during it is skipped. Passes may nest.
    template <class Visit> void ForEachLive(Visit&& visit) {
        struct Pass {
            MarkedList& list;
            explicit Pass(MarkedList& l) : list(l) { ++list._passes; }
            Pass(const Pass&) = delete;
            Pass& operator=(const Pass&) = delete;
            ~Pass() {
                --list._passes;
                list.SweepIfDue();
            }
        } pass(*this);
        const std::size_t end = _entries.size();
        for (std::size_t i = 0; i < end; ++i) {
            // Looked up by index each time: a visit may add entries and so move the vector.
            Entry& entry = *_entries[i];
            if (entry.alive) {
                visit(entry);
            }
        }
    }

    // Live entries only.
    std::size_t Count() const { return _entries.size() - _marked; }
    bool Empty() const { return Count() == 0; }

    // Every entry still held, marked ones included; test alive.
    const std::vector<Ref>& Entries() const { return _entries; }

private:
    void SweepIfDue() {
        if (_passes == 0 && _marked > 0 && _marked * 2 >= _entries.size()) {
            Sweep();
        }
    }
    void Sweep() {
        std::erase_if(_entries, [](const Ref& entry) { return !entry->alive; });
        _marked = 0;
    }

    std::vector<Ref> _entries;
    std::size_t _marked = 0;
    std::size_t _passes = 0; // passes under way; none may see the vector shrink
};

} // namespace mirelon::platform
