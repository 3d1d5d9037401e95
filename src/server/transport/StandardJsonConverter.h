#pragma once

#include "kernel/services/ServiceManager.h"
#include "platform/json/FastDocument.h"
#include "server/transport/IJsonConverter.h"

namespace mirelon::kernel {
class ErrorLogger;
}

namespace mirelon::server {

// The game's JSON service, built once by the container. Texts are parsed by simdjson into a
// document the records are read from directly; the parser's buffers are kept for the next reply.
class StandardJsonConverter : public IJsonConverter {
public:
    // A record of a family type nobody knows is reported to the error logger (registered later).
    using Inject = kernel::Inject<kernel::Later<kernel::ErrorLogger>>;
    explicit StandardJsonConverter(kernel::Later<kernel::ErrorLogger> errors = {}) : _errors(errors) {}

protected:
    std::string Serialize(const WriteTarget& target) const override;
    bool Deserialize(const ReadTarget& target, std::string_view text) const override;
    void Populate(const ReadTarget& target, std::string_view text, bool replaceValues) const override;

private:
    void ReadFrom(const ReadTarget& target, std::string_view text, bool replaceValues) const;

    kernel::Later<kernel::ErrorLogger> _errors;
    mutable platform::json::FastParser _parser;
};

} // namespace mirelon::server
