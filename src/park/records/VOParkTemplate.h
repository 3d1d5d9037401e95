#pragma once

#include "kernel/values/MongoId.h"
#include "park/land/VOParkExtension.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {

enum class ParkType : std::int32_t;

class IParkTemplate {
public:
    virtual ~IParkTemplate() = default;
    virtual const kernel::MongoId& Id() const = 0;
    virtual park::ParkType Type() const = 0;
    virtual const std::string& SceneName() const = 0;
    virtual const std::vector<VOParkExtension>& ExtensionTemplates() const = 0;
    virtual std::uint32_t Price() const = 0;
    virtual server::Currency Currency() const = 0;
    virtual std::int32_t Level() const = 0;
    // The text of the id followed by "_name", looked up on every call.
    virtual std::string LocalizedName() const = 0;
    // The wire name of the feature unlocked with the park, if any.
    virtual const std::optional<std::string>& Unlock() const = 0;
};

// One kind of park the player may own.
class VOParkTemplate : public IParkTemplate {
public:
    template <class V> void Visit(V& v) {
        v("_id", _id);
        v("type", _type);
        v("extensions", _extensionTemplates);
        v("scene_name", _sceneName);
        v("price", _price);
        v("currency", _currency);
        v("level", _level);
        v("Unlock", _unlock);
    }

    const kernel::MongoId& Id() const override { return _id; }
    void Id(kernel::MongoId value) { _id = std::move(value); }
    park::ParkType Type() const override { return _type; }
    void Type(park::ParkType value) { _type = value; }
    const std::string& SceneName() const override { return _sceneName; }
    const std::vector<VOParkExtension>& ExtensionTemplates() const override { return _extensionTemplates; }
    std::uint32_t Price() const override { return _price; }
    server::Currency Currency() const override { return _currency; }
    std::int32_t Level() const override { return _level; }
    std::string LocalizedName() const override;
    const std::optional<std::string>& Unlock() const override { return _unlock; }
    void Unlock(std::optional<std::string> value) { _unlock = std::move(value); }

private:
    kernel::MongoId _id;
    park::ParkType _type{}; // main, the zero member: the enumeration is only declared here
    std::vector<VOParkExtension> _extensionTemplates;
    std::string _sceneName;
    std::uint32_t _price = 0;
    server::Currency _currency = server::Currency::Default;
    std::int32_t _level = 0;
    // Kept as the feature's wire text: the feature list belongs to the guidance area, and a name it
    // does not know yet must not fail the whole prototypes answer.
    std::optional<std::string> _unlock;
};

} // namespace mirelon::park
