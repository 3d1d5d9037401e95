// Asset files from the asset host, decoded by kind (first input byte): descriptors and pictures are
// read or refused with an exception, never a crash; and the relative paths the catalogue index
// names are accepted only when they stay inside the asset folder.

#include "FuzzSupport.h"
#include "platform/assets/AssetFiles.h"

#include <exception>
#include <string>

namespace platform = mirelon::platform;
using mirelon::fuzz::Input;

namespace {

constexpr platform::AssetKind Kinds[] = {
    platform::AssetKind::Text,        platform::AssetKind::Texture,   platform::AssetKind::Material,
    platform::AssetKind::Shader,      platform::AssetKind::AudioClip, platform::AssetKind::Prefab,
    platform::AssetKind::SpriteAtlas,
};

bool Escapes(const std::string& path) {
    if (path.starts_with('/') || path.find('\\') != std::string::npos) {
        return true;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (path.compare(start, slash - start, "..") == 0) {
            return true;
        }
        start = slash + 1;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    Input input(data, size);
    const platform::AssetKind kind = Kinds[input.Byte() % std::size(Kinds)];
    const std::string bytes(input.Rest());
    try {
        FUZZ_CHECK(platform::DecodeAsset("fuzz", kind, bytes) != nullptr, "a decoded asset");
    } catch (const std::exception&) {
    }
    if (platform::SafeRelativeAssetPath(bytes)) {
        FUZZ_CHECK(!Escapes(bytes), bytes);
    }
    return 0;
}
