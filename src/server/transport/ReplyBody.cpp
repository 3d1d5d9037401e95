/*
 * Turns the raw bytes of a reply into text, or into an error when they exceed the size limit,
 * whether or not they came packed.
 */
#include "server/transport/ReplyBody.h"

#include "platform/codec/Codec.h"
#include "platform/core/Log.h"

namespace mirelon::server {
namespace {

ReplyBody TooLarge(std::size_t maxBytes) {
    return {std::string(), "the reply is larger than " + std::to_string(maxBytes) + " bytes"};
}

} // namespace

ReplyBody DecodeReplyBody(std::string_view body, bool gzip, std::size_t maxBytes) {
    if (gzip) {
        try {
            // Plain text passes through unchanged, so its size is checked below as well.
            std::string text = platform::codec::GzipDecompressOrPassThrough(body, maxBytes);
            if (text.size() > maxBytes) {
                return TooLarge(maxBytes);
            }
            return {std::move(text), std::string()};
        } catch (const platform::codec::CodecOutputLimit&) {
            // This must return here: falling through would measure only the packed size, which may
            // well be within the limit.
            return TooLarge(maxBytes);
        } catch (const platform::codec::CodecError& e) {
            platform::EngineLog::Warning(std::string("[Remoting] a gzip reply cannot be unpacked (") +
                                         e.what() + "); it is read as it stands");
        }
    }
    // Reached without gzip or after a failed unpacking. A body of exactly maxBytes is still
    // accepted.
    if (body.size() > maxBytes) {
        return TooLarge(maxBytes);
    }
    return {std::string(body), std::string()};
}

} // namespace mirelon::server
