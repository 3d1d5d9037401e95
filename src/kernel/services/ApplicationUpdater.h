#pragma once

#include "kernel/services/IUpdatable.h"
#include "kernel/services/IUpdater.h"

#include <cstddef>
#include <vector>

namespace mirelon::kernel {

// Ticks its updatables in registration order, once each per Update. The list is re-read on every
// step, so an updatable added during the loop is ticked in the same frame and one that answers
// false is removed at once while its successor still gets its tick.
class ApplicationUpdater : public IUpdater {
public:
    // Ignores an updatable that is already registered.
    void AddUpdatable(IUpdatable* updatable) override;
    void RemoveUpdatable(IUpdatable* updatable) override;
    // An exception from a tick propagates: the rest of the frame is skipped, nothing is removed.
    void Update(float dtime, bool calledFromBackground) override;

    std::size_t Count() const { return _updatables.size(); }
    bool Contains(const IUpdatable* updatable) const;

private:
    std::vector<IUpdatable*> _updatables;
};

} // namespace mirelon::kernel
