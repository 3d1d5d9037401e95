#pragma once

#include "server/commands/Command.h"

#include <string>

namespace mirelon::presentation {

// The player shared a photo: counts "photos_shared" and tells the server ("photoShared", no keys).
class PhotoSharedCommand : public server::Command<PhotoSharedCommand> {
public:
    static constexpr const char* Statistic = "photos_shared";

    std::string CommandName() const override { return "photoShared"; }

    template <class V> void Visit(V& /*v*/) {}

protected:
    void ExecuteCommand() override;
};

} // namespace mirelon::presentation
