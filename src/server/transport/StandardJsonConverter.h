#pragma once

#include "server/transport/IJsonConverter.h"

namespace mirelon::server {

// The game's JSON service, built once by the container.
class StandardJsonConverter : public IJsonConverter {
protected:
    std::string Serialize(const WriteTarget& target) const override;
    bool Deserialize(const ReadTarget& target, std::string_view text) const override;
    void Populate(const ReadTarget& target, std::string_view text, bool replaceValues) const override;
};

} // namespace mirelon::server
