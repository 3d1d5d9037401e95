#pragma once

namespace mirelon::kernel {

// A park entity as the layers below the entity model see it: messages and batch targets of the
// kernel and the server layer can name one without knowing the entity model (the world layer's
// `GameEntity` implements this; its subscribers cast back).
class IEntityHandle {
public:
    virtual ~IEntityHandle() = default;
};

} // namespace mirelon::kernel
