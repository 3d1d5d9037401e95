#pragma once

namespace mirelon::world {

// Root of every object that can sit in an entity's module list. Lookups cast from here, so a
// module answers for every base class and interface it has, whichever it was added as.
class EntityModule {
public:
    virtual ~EntityModule() = default;
};

// A module that releases something when its entity is disposed or it is removed from it.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

} // namespace mirelon::world
