#pragma once

namespace mirelon::park {

// The walkability grid of one park instance, as far as the park instance owns it.
class IPathNetwork {
public:
    virtual ~IPathNetwork() = default;
    // Allocates the grids.
    virtual void Init() = 0;
    // Releases the grids.
    virtual void DeInit() = 0;
    virtual void Dispose() = 0;
};

} // namespace mirelon::park
