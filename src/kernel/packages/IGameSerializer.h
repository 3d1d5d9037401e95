#pragma once

#include "kernel/packages/IService.h"

#include <string>
#include <string_view>

namespace corvane::services::serialization {

// Turns a service's state into JSON text and back. Each implementation reads its own fixed
// schema; nothing in a file chooses what gets created.
class ISerializer {
public:
    virtual ~ISerializer() = default;
    virtual std::string Serialize() = 0;
    virtual void Deserialize(std::string_view json) = 0;
    // Converts a text saved by release gameVersion.patchVersion into the current form.
    virtual std::string ConvertOldJson(std::string_view oldJson, int gameVersion, int patchVersion) = 0;
};

// A package service whose state is saved on the device.
class IGameSerializer : public virtual core::IService, public ISerializer {
public:
    virtual void OnAllDeserialized() = 0;
    // True while the saved file matches the state; the service clears it when its state changes.
    virtual bool Serialized() const = 0;
    virtual void SetSerialized(bool serialized) = 0;
    // True once the saved state has been read (or found missing).
    virtual bool DeSerialized() const = 0;
    virtual void SetDeSerialized(bool deSerialized) = 0;
};

} // namespace corvane::services::serialization
