/*
 * Writes the request body by hand, piece by piece, so that the field order is fixed and parameters
 * that are already JSON go in without being parsed again.
 */
#include "server/transport/WebMessage.h"

#include <nlohmann/json.hpp>

namespace mirelon::server {
namespace {

void AppendString(std::string& out, const std::string& value) {
    // Invalid UTF-8 is replaced with U+FFFD; the default handler would throw.
    out += nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Body(const WebMessagePostData& data, bool withParams) {
    std::string out = "{\"source\":";
    AppendString(out, data.source);
    out += ",\"method\":";
    AppendString(out, data.method);
    if (withParams) {
        out += ",\"params\":[";
        for (std::size_t i = 0; i < data.params.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            // Inserted unquoted: the texts 1 and "a" give [1,"a"], so a malformed parameter spoils
            // the whole body.
            out += data.params[i];
        }
        out += ']';
    }
    out += ",\"id\":";
    out += std::to_string(data.id);
    out += ",\"resend\":";
    out += data.resend ? "true" : "false";
    out += '}';
    return out;
}

} // namespace

std::string WebMessagePostData::ToJson() const {
    return Body(*this, true);
}

std::string WebMessagePostData::ToJsonWithoutParams() const {
    return Body(*this, false);
}

} // namespace mirelon::server
