/*
 * Creates, parses, packs and unpacks XML documents, handing each out as an XmlHelper around its
 * top-level element. Parsing checks size, syntax and top-level structure before a wrapper is made,
 * and problems found there leave through Refuse as XmlParseError. PackBase64 turns a document into
 * text with a byte order mark, compresses it with liblzma and encodes the result as base64.
 * UnpackBase64 reverses these steps and ends in the same parsing method, so packed documents meet
 * the same checks as plain ones.
 */
#include "content/xml/XmlGraphSerializerFactory.h"

#include "content/xml/XmlHelper.h"
#include "platform/codec/Codec.h"
#include "platform/core/Log.h"

#include <cstdint>
#include <lzma.h>
#include <memory>

namespace mirelon::content {
namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::size_t PropertyBytes = 5;
// 13 bytes: 5 of LZMA properties, then the unpacked length as 8 bytes, lowest byte first.
constexpr std::size_t HeaderBytes = PropertyBytes + 8;

// Logs the document and then the reason, and throws. A document over the size limit is left out of
// the log, which gets the reason alone.
[[noreturn]] void Refuse(const std::string& data, const std::string& why) {
    if (data.size() <= XmlGraphSerializerFactory::MaxDocumentBytes) {
        platform::EngineLog::Error(data);
    }
    platform::EngineLog::Error("[XML] " + why);
    throw XmlParseError(why);
}

// Frees the liblzma state on every way out, including exceptions. The initializer makes lzma_end
// valid even when no coder was set up. Copying is disabled because two copies would free the same
// internal state.
class LzmaStream {
public:
    LzmaStream() = default;
    ~LzmaStream() { lzma_end(&stream); }
    LzmaStream(const LzmaStream&) = delete;
    LzmaStream& operator=(const LzmaStream&) = delete;
    lzma_stream stream = LZMA_STREAM_INIT;
};

} // namespace

IGraphSerializer::Ptr XmlGraphSerializerFactory::CreateSerializer(const std::string& rootNodeName) {
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_node root = doc->append_child(rootNodeName.c_str());
    // root is a handle into the document on the heap, so it stays valid when ownership of the
    // document moves into the wrapper.
    return std::make_unique<XmlHelper>(std::move(doc), root);
}

IGraphSerializer::Ptr XmlGraphSerializerFactory::CreateSerializer(const std::string& rootNodeName,
                                                                  const std::string& data) {
    // Tested before parsing, so no tree is built for an oversized text. A document of exactly the
    // limit is accepted.
    if (data.size() > MaxDocumentBytes) {
        Refuse(data, "document of " + std::to_string(data.size()) + " bytes is larger than the limit of " +
                         std::to_string(MaxDocumentBytes));
    }
    auto doc = std::make_shared<pugi::xml_document>();
    // The declaration is parsed only to be refused: pugixml never expands entities of its own,
    // and a document with a DTD is not one we ship.
    const unsigned flags = pugi::parse_default | pugi::parse_comments | pugi::parse_doctype;
    const pugi::xml_parse_result result =
        doc->load_buffer(data.data(), data.size(), flags, pugi::encoding_utf8);
    if (!result) {
        Refuse(data, std::string("not well-formed XML at offset ") + std::to_string(result.offset) + ": " +
                         result.description());
    }
    // pugixml itself accepts several elements side by side at the top level, so they are counted
    // here. Comments at this level are allowed and are not counted.
    int elements = 0;
    for (pugi::xml_node node : doc->children()) {
        if (node.type() == pugi::node_doctype) {
            Refuse(data, "document type declarations are not accepted");
        }
        if (node.type() == pugi::node_element) {
            ++elements;
        }
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            Refuse(data, "text outside the top-level element");
        }
    }
    if (elements != 1) {
        Refuse(data,
               "a document has exactly one top-level element, this one has " + std::to_string(elements));
    }
    pugi::xml_node root = doc->document_element();
    // Compares the full name, case and namespace prefix included, unlike XmlHelper::Name, which
    // drops the prefix.
    if (rootNodeName != root.name()) {
        Refuse(data, "top-level element is \"" + std::string(root.name()) + "\", expected \"" + rootNodeName +
                         "\"");
    }
    return std::make_unique<XmlHelper>(std::move(doc), root);
}

std::string XmlGraphSerializerFactory::PackBase64(const IGraphSerializer& dataNode) {
    std::string payload(Utf8Bom);
    payload += dataNode.GetAsString("\r\n");

    LzmaStream lzma;
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT) != 0 ||
        lzma_alone_encoder(&lzma.stream, &options) != LZMA_OK) {
        throw std::runtime_error("LZMA encoder unavailable");
    }
    // A first guess at the output size that also leaves room for small inputs: a payload of 1000
    // bytes gets 2524.
    std::string packed(payload.size() + payload.size() / 2 + 1024, '\0');
    lzma.stream.next_in = reinterpret_cast<const std::uint8_t*>(payload.data());
    lzma.stream.avail_in = payload.size();
    lzma.stream.next_out = reinterpret_cast<std::uint8_t*>(packed.data());
    lzma.stream.avail_out = packed.size();
    lzma_ret ret = LZMA_OK;
    // LZMA_OK means that the encoder has more to write but ran out of room, so the buffer is
    // doubled and encoding goes on.
    while ((ret = lzma_code(&lzma.stream, LZMA_FINISH)) == LZMA_OK) {
        const std::size_t used = packed.size();
        packed.resize(used * 2);
        // resize may move the buffer, so the write position is rebuilt from the bytes already
        // written. With 2524 bytes used up and none left, writing resumes at offset 2524 with 2524
        // bytes free.
        lzma.stream.next_out =
            reinterpret_cast<std::uint8_t*>(packed.data()) + (used - lzma.stream.avail_out);
        lzma.stream.avail_out += used;
    }
    if (ret != LZMA_STREAM_END) {
        throw std::runtime_error("LZMA encoding failed");
    }
    // Cuts off the unused tail, which would otherwise be encoded as part of the data.
    packed.resize(lzma.stream.total_out);
    // The streaming encoder writes "size unknown"; the packed form carries the real length.
    std::uint64_t length = payload.size();
    // Overwrites the 8 length bytes, lowest first. A length of 300 (0x012C) is stored as 2C 01 and
    // six zero bytes. The length counts the byte order mark too.
    for (std::size_t i = 0; i < 8; ++i) {
        packed[PropertyBytes + i] = static_cast<char>((length >> (8 * i)) & 0xff);
    }
    return platform::codec::Base64Encode(packed);
}

IGraphSerializer::Ptr XmlGraphSerializerFactory::UnpackBase64(const std::string& data,
                                                              const std::string& rootNode) {
    const std::optional<std::string> bytes = platform::codec::Base64Decode(data);
    if (!bytes) {
        throw XmlParseError("packed text is not base64");
    }
    // Must come before the length is read, since that loop indexes up to byte 12.
    if (bytes->size() < HeaderBytes) {
        throw XmlParseError("packed text shorter than its header");
    }
    std::uint64_t length = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended and setting
        // all higher bits.
        length |= static_cast<std::uint64_t>(static_cast<unsigned char>((*bytes)[PropertyBytes + i]))
                  << (8 * i);
    }
    // Checked before allocating: the length is whatever the sender wrote (all ones means unknown).
    if (length > MaxPackedTextBytes) {
        throw XmlParseError("packed text declares " + std::to_string(length) +
                            " bytes, more than the limit of " + std::to_string(MaxPackedTextBytes));
    }
    LzmaStream lzma;
    // The decoder may use at most 64 MiB of memory; a stream that needs more makes lzma_code fail
    // and ends as XmlParseError below.
    if (lzma_alone_decoder(&lzma.stream, 64u << 20) != LZMA_OK) {
        throw std::runtime_error("LZMA decoder unavailable");
    }
    // The buffer has exactly the declared size, so decoding can't write past it.
    std::string text(static_cast<std::size_t>(length), '\0');
    lzma.stream.next_in = reinterpret_cast<const std::uint8_t*>(bytes->data());
    lzma.stream.avail_in = bytes->size();
    lzma.stream.next_out = reinterpret_cast<std::uint8_t*>(text.data());
    lzma.stream.avail_out = text.size();
    // Stops when the declared length is filled, the stream ends or the input runs out. The last
    // two can leave the text short, which the check after the loop catches.
    while (lzma.stream.avail_out > 0) {
        const lzma_ret ret = lzma_code(&lzma.stream, LZMA_FINISH);
        if (ret == LZMA_STREAM_END) {
            break;
        }
        if (ret != LZMA_OK) {
            throw XmlParseError("packed text is not a valid LZMA stream (code " + std::to_string(ret) + ")");
        }
        if (lzma.stream.avail_in == 0) {
            break;
        }
    }
    if (lzma.stream.total_out != length) {
        throw XmlParseError("packed text ends after " + std::to_string(lzma.stream.total_out) + " of " +
                            std::to_string(length) + " bytes");
    }
    // Removes the mark that PackBase64 puts in front; text without it is parsed unchanged.
    if (text.starts_with(Utf8Bom)) {
        text.erase(0, Utf8Bom.size());
    }
    return CreateSerializer(rootNode, text);
}

} // namespace mirelon::content
