#pragma once

#include "platform/assets/Asset.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::platform {

inline constexpr std::size_t MaxAssetFileBytes = 16u << 20;

// "text", "texture", "material", "shader", "audio", "prefab", "atlas".
std::optional<AssetKind> AssetKindFromName(const std::string& name);
// A plain relative path: no root, no "..", no backslashes.
bool SafeRelativeAssetPath(const std::string& file);
// Throws std::runtime_error when the file is missing or larger than MaxAssetFileBytes.
std::string ReadAssetFile(const std::filesystem::path& file);
// Throws when the bytes are not an asset of that kind.
std::shared_ptr<Asset> DecodeAsset(const std::string& address, AssetKind kind, const std::string& bytes);

} // namespace mirelon::platform
