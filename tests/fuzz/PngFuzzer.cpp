// Pictures from the asset host: a file is decoded or refused with PngError; a decoded picture
// stays inside the side limit and every pixel of it can be read.

#include "FuzzSupport.h"
#include "platform/assets/PngReader.h"

#include <string>

namespace platform = mirelon::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    std::shared_ptr<platform::Texture> texture;
    try {
        texture = platform::ReadPng("fuzz", std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const platform::PngError&) {
        return 0;
    }
    FUZZ_CHECK(texture != nullptr, "a decoded picture");
    FUZZ_CHECK(texture->Width() > 0 && texture->Width() <= platform::MaxPngSide,
               std::to_string(texture->Width()));
    FUZZ_CHECK(texture->Height() > 0 && texture->Height() <= platform::MaxPngSide,
               std::to_string(texture->Height()));
    FUZZ_CHECK(texture->GetPixels(0, 0, texture->Width(), texture->Height()).size() ==
                   static_cast<std::size_t>(texture->Width()) * static_cast<std::size_t>(texture->Height()),
               "every pixel is readable");
    return 0;
}
