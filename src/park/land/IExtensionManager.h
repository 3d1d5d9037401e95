#pragma once

#include "world/grid/Rectangle2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::kernel {
class MongoId;
}

namespace mirelon::park {

class IParkExtension;
class IParkTemplate;
class VOPark;
class VOParkExtension;

// The scene's extension signs; the scene registers it when it wakes.
class IVisualParkExtensionSpawner {
public:
    virtual ~IVisualParkExtensionSpawner() = default;
};

// The park's extensions: which cells of the 512 x 512 map are open for building, and the
// rectangle bounding every extension.
class IExtensionManager {
public:
    static constexpr std::int32_t MapSize = 512;

    virtual ~IExtensionManager() = default;

    virtual void RegisterVisualParkExtensionSpawner(IVisualParkExtensionSpawner* spawner) = 0;
    // Null until the scene has registered one.
    virtual IVisualParkExtensionSpawner* VisualParkExtensionSpawner() const = 0;
    // The first extension with that id (two missing ids count as equal); null when none matches.
    virtual const IParkExtension* GetExtension(const kernel::MongoId& id) const = 0;
    // Initially unlocked, or listed as unlocked in the park record; false without a park.
    virtual bool HasUserExtension(const std::string& id) const = 0;
    virtual std::vector<const IParkExtension*> GetUserExtensions() const = 0;
    virtual const std::vector<VOParkExtension>& Extensions() const = 0;
    // The exclusive ends of Bounds.
    virtual void GetMaxParkSize(std::int32_t& maxX, std::int32_t& maxY) const = 0;
    virtual world::Rectangle2D GetAccessibleBounds(std::int32_t x, std::int32_t y) const = 0;
    // False outside the map.
    virtual bool IsPositionUnlocked(std::int32_t x, std::int32_t y) const = 0;
    virtual const world::Rectangle2D& Bounds() const = 0;
    virtual void Bounds(world::Rectangle2D value) = 0;
    // Replaces extensions, bounds and the unlocked cells with those of the park. The template may be
    // null (a park without extensions).
    virtual void SetPark(const std::shared_ptr<VOPark>& park, const IParkTemplate* parkTemplate) = 0;
    // Moves the id into the park's unlocked list, opens its cells and announces it.
    virtual void ExtendPark(const std::string& id) = 0;
    // Takes back an extension the server refused: the id goes back to the park's available list
    // and its cells close unless an owned extension covers them.
    virtual void RevokeExtension(const std::string& id) = 0;
};

} // namespace mirelon::park
