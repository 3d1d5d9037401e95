/*
 * Implements the in-memory assets: textures as arrays of pixels, materials as sets of properties
 * keyed by hashed names, and atlases searched by sprite name. Texture methods that take pixel
 * coordinates go through Check before they touch _pixels, while bilinear sampling clamps instead.
 * Material setters and getters meet through the ids PropertyToID returns.
 */
#include "platform/assets/Asset.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mirelon::platform {

const char* AssetKindName(AssetKind kind) {
    switch (kind) {
    case AssetKind::Text:
        return "text";
    case AssetKind::Texture:
        return "texture";
    case AssetKind::Material:
        return "material";
    case AssetKind::Shader:
        return "shader";
    case AssetKind::AudioClip:
        return "audio clip";
    case AssetKind::Prefab:
        return "prefab";
    case AssetKind::SpriteAtlas:
        return "sprite atlas";
    }
    // Reached for a value outside the enumerators above; without a default case, compilers can
    // warn when a new kind is not handled.
    return "unknown";
}

Texture::Texture(std::string name, int width, int height)
    : Asset(std::move(name)), _width(width), _height(height) {
    // Rejected before the resize, where a negative size cast to size_t would become a huge count.
    if (width < 0 || height < 0) {
        throw std::invalid_argument("texture size");
    }
    _pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

void Texture::Check(int x, int y, int w, int h) const {
    // Empty blocks are allowed, even right at the far edge: in a texture 4 wide, x = 4 with w = 0
    // passes, while x = 4 with w = 1 throws.
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > _width || y + h > _height) {
        throw std::out_of_range("texture block " + std::to_string(w) + "x" + std::to_string(h) + " at (" +
                                std::to_string(x) + ", " + std::to_string(y) + ") outside " +
                                std::to_string(_width) + "x" + std::to_string(_height));
    }
}

Rgba Texture::GetPixel(int x, int y) const {
    Check(x, y, 1, 1);
    // Pixels lie row by row: in a texture 4 wide, (1, 2) is element 2 * 4 + 1 = 9.
    return _pixels[static_cast<std::size_t>(y) * _width + x];
}

void Texture::SetPixel(int x, int y, Rgba colour) {
    Check(x, y, 1, 1);
    _pixels[static_cast<std::size_t>(y) * _width + x] = colour;
}

std::vector<Rgba> Texture::GetPixels(int x, int y, int w, int h) const {
    Check(x, y, w, h);
    std::vector<Rgba> block;
    block.reserve(static_cast<std::size_t>(w) * h);
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            block.push_back(_pixels[static_cast<std::size_t>(y + row) * _width + x + col]);
        }
    }
    return block;
}

void Texture::SetPixels(int x, int y, int w, int h, const std::vector<Rgba>& pixels) {
    Check(x, y, w, h);
    // Both checks come before the first write, so a refused call leaves the texture unchanged. The
    // block is expected row by row, as GetPixels returns it.
    if (pixels.size() != static_cast<std::size_t>(w) * h) {
        throw std::invalid_argument("pixel block size");
    }
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            _pixels[static_cast<std::size_t>(y + row) * _width + x + col] =
                pixels[static_cast<std::size_t>(row) * w + col];
        }
    }
}

Rgba Texture::GetPixelBilinear(float u, float v) const {
    if (_width == 0 || _height == 0) {
        return {};
    }
    // Texel centres sit at (i + 0.5) / size; outside them the edge texel is repeated.
    const float fx = u * static_cast<float>(_width) - 0.5f;
    const float fy = v * static_cast<float>(_height) - 0.5f;
    // Rounding down matters left of the first centre. At u = 0 and width 4, fx is -0.5, x0 is -1
    // and tx is 0.5, and both neighbours clamp to texel 0. At u = 0.5, fx is 1.5, which mixes
    // texels 1 and 2 equally.
    const float x0f = std::floor(fx);
    const float y0f = std::floor(fy);
    const float tx = fx - x0f;
    const float ty = fy - y0f;
    auto at = [this](int x, int y) {
        x = std::clamp(x, 0, _width - 1);
        y = std::clamp(y, 0, _height - 1);
        return _pixels[static_cast<std::size_t>(y) * _width + x];
    };
    const int x0 = static_cast<int>(x0f);
    const int y0 = static_cast<int>(y0f);
    auto lerp = [](Rgba a, Rgba b, float t) {
        return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                    a.a + (b.a - a.a) * t};
    };
    return lerp(lerp(at(x0, y0), at(x0 + 1, y0), tx), lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
}

void Texture::Apply() {
    // Pixel writes are visible to the getters without this; here the calls are merely counted.
    ++_applyCount;
}

std::shared_ptr<Material> Material::Copy() const {
    // The constructor takes name, shader and texture, and the rest is assigned field by field, so
    // a property added to Material has to be added here or copies will lack it. Setting a property
    // on the copy leaves the original's maps untouched.
    auto copy = std::make_shared<Material>(Name(), _shader, _texture);
    copy->_mainTexture = _mainTexture;
    copy->_mainTextureScale = _mainTextureScale;
    copy->_mainTextureOffset = _mainTextureOffset;
    copy->_colours = _colours;
    copy->_floats = _floats;
    copy->_vectors = _vectors;
    return copy;
}

std::uint32_t Material::PropertyToID(std::string_view name) {
    // FNV-1a: stable across runs and machines, unlike std::hash.
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

namespace {
// An empty optional tells a property that was never set from one stored as zero.
template <class Map> auto Find(const Map& map, std::uint32_t id) -> std::optional<typename Map::mapped_type> {
    const auto it = map.find(id);
    if (it == map.end()) {
        return std::nullopt;
    }
    return it->second;
}
} // namespace

void Material::SetColor(std::uint32_t id, Rgba colour) {
    // Colours, floats and vectors live in separate maps, so one id can hold a value of each type;
    // setting it again replaces the value of that type.
    _colours[id] = colour;
}
std::optional<Rgba> Material::GetColor(std::uint32_t id) const {
    return Find(_colours, id);
}
void Material::SetFloat(std::uint32_t id, float value) {
    _floats[id] = value;
}
std::optional<float> Material::GetFloat(std::uint32_t id) const {
    return Find(_floats, id);
}
void Material::SetVector(std::uint32_t id, std::array<float, 4> value) {
    _vectors[id] = value;
}
std::optional<std::array<float, 4>> Material::GetVector(std::uint32_t id) const {
    return Find(_vectors, id);
}

// A linear search that returns the first match. The pointer leads into _sprites and holds as long
// as that vector is not changed.
const Sprite* SpriteAtlas::GetSprite(const std::string& name) const {
    auto it = std::find_if(_sprites.begin(), _sprites.end(), [&](const Sprite& s) { return s.Name == name; });
    return it == _sprites.end() ? nullptr : &*it;
}

} // namespace mirelon::platform
