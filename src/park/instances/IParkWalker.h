#pragma once

namespace mirelon::kernel {
class IUpdater;
}

namespace mirelon::park {

// What the park model does to a walking entity's job queue: a park switch moves the walkers of the
// park left off the frame updater and those of the park shown onto it, each with its current job
// dropped; an enclosure put down drops its walkers' jobs.
class IParkWalker {
public:
    virtual ~IParkWalker() = default;
    virtual void CancelCurrentJob() = 0;
    virtual void JoinUpdater(kernel::IUpdater* updater) = 0;
    virtual void LeaveUpdater(kernel::IUpdater* updater) = 0;
};

} // namespace mirelon::park
