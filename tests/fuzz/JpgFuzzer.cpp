// Pictures from the asset host in JPG: a file is decoded or refused with JpgError; a decoded
// picture stays inside the side limit, every pixel of it can be read, and it encodes and decodes
// again at its own size.

#include "FuzzSupport.h"
#include "platform/assets/JpgCodec.h"

#include <string>

namespace platform = mirelon::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    std::shared_ptr<platform::Texture> texture;
    try {
        texture = platform::ReadJpg("fuzz", std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const platform::JpgError&) {
        return 0;
    }
    FUZZ_CHECK(texture != nullptr, "a decoded picture");
    FUZZ_CHECK(texture->Width() > 0 && texture->Width() <= platform::MaxJpgSide,
               std::to_string(texture->Width()));
    FUZZ_CHECK(texture->Height() > 0 && texture->Height() <= platform::MaxJpgSide,
               std::to_string(texture->Height()));
    FUZZ_CHECK(texture->GetPixels(0, 0, texture->Width(), texture->Height()).size() ==
                   static_cast<std::size_t>(texture->Width()) * static_cast<std::size_t>(texture->Height()),
               "every pixel is readable");
    const auto again = platform::ReadJpg("again", platform::EncodeToJpg(*texture));
    FUZZ_CHECK(again->Width() == texture->Width() && again->Height() == texture->Height(),
               "the encoded picture keeps its size");
    return 0;
}
