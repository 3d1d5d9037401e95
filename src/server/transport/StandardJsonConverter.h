#pragma once

#include "kernel/services/ServiceManager.h"
#include "platform/json/FastDocument.h"
#include "server/transport/IJsonConverter.h"

#include <cstddef>
#include <memory>

namespace mirelon::kernel {
class ErrorLogger;
}

namespace mirelon::server {

// The game's JSON service, built once by the container. Texts up to LargeText are parsed by
// simdjson into a document the records are read from directly; the parser's buffers (some fifteen
// times the largest such text) are kept for the next reply. Longer texts (the park) are read in
// place (platform/json/TextNode.h): beside the records such a read holds about a tenth of the text,
// where simdjson's document would claim fifteen times it, at somewhat less speed.
class StandardJsonConverter : public IJsonConverter {
public:
    // A record of a family type nobody knows is reported to the error logger (registered later).
    using Inject = kernel::Inject<kernel::Later<kernel::ErrorLogger>>;
    explicit StandardJsonConverter(kernel::Later<kernel::ErrorLogger> errors = {}) : _errors(errors) {}

    static constexpr std::size_t LargeText = 1u << 20;

protected:
    std::string Serialize(const WriteTarget& target) const override;
    bool Deserialize(const ReadTarget& target, std::string_view text) const override;
    void Populate(const ReadTarget& target, std::string_view text, bool replaceValues) const override;

private:
    void ReadFrom(const ReadTarget& target, std::string_view text, bool replaceValues) const;

    kernel::Later<kernel::ErrorLogger> _errors;
    mutable std::unique_ptr<platform::json::FastParser> _parser =
        std::make_unique<platform::json::FastParser>();
};

} // namespace mirelon::server
