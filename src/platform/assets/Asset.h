#pragma once

#include "platform/scene/Quaternion.h"
#include "platform/scene/Vector3.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::platform {

// What an address of the asset catalogue can hold. Loaded objects carry their kind so that a
// type handler can test what it was given.
enum class AssetKind { Text, Texture, Material, Shader, AudioClip, Prefab, SpriteAtlas };

const char* AssetKindName(AssetKind kind);

class Asset {
public:
    virtual ~Asset() = default;
    virtual AssetKind Kind() const = 0;
    const std::string& Name() const { return _name; }
    // Set by the catalogue when the last handle on the asset is released: holders may keep the
    // object, but it no longer counts as existing (a destroyed template makes no instances).
    bool Destroyed() const { return _destroyed; }
    void MarkDestroyed() { _destroyed = true; }

protected:
    explicit Asset(std::string name) : _name(std::move(name)) {}

private:
    std::string _name;
    bool _destroyed = false;
};

class TextAsset final : public Asset {
public:
    TextAsset(std::string name, std::string text) : Asset(std::move(name)), _text(std::move(text)) {}
    AssetKind Kind() const override { return AssetKind::Text; }
    const std::string& Text() const { return _text; }

private:
    std::string _text;
};

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// A readable texture: pixels row by row from the bottom-left, as floats in [0, 1]. Writes go
// to a working copy and become visible to readers of the applied pixels with Apply.
class Texture final : public Asset {
public:
    enum class Filter { Point, Bilinear };

    Texture(std::string name, int width, int height);
    AssetKind Kind() const override { return AssetKind::Texture; }

    int Width() const { return _width; }
    int Height() const { return _height; }
    Filter FilterMode() const { return _filter; }
    void SetFilterMode(Filter filter) { _filter = filter; }

    // Out-of-range coordinates throw std::out_of_range.
    Rgba GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Rgba colour);
    // The block of w x h pixels at (x, y), row by row; throws when it does not fit.
    std::vector<Rgba> GetPixels(int x, int y, int w, int h) const;
    void SetPixels(int x, int y, int w, int h, const std::vector<Rgba>& pixels);
    // Bilinear sample at normalised coordinates, clamped to the edge.
    Rgba GetPixelBilinear(float u, float v) const;
    void Apply();
    // How many times Apply ran: lets callers see whether changes were uploaded.
    int ApplyCount() const { return _applyCount; }

private:
    void Check(int x, int y, int w, int h) const;

    int _width;
    int _height;
    Filter _filter = Filter::Bilinear;
    std::vector<Rgba> _pixels;
    int _applyCount = 0;
};

class Shader final : public Asset {
public:
    explicit Shader(std::string name) : Asset(std::move(name)) {}
    AssetKind Kind() const override { return AssetKind::Shader; }
};

class Material final : public Asset {
public:
    Material(std::string name, std::string shaderName, std::string textureName)
        : Asset(std::move(name)), _shader(std::move(shaderName)), _texture(std::move(textureName)) {}
    AssetKind Kind() const override { return AssetKind::Material; }
    const std::string& ShaderName() const { return _shader; }
    const std::string& TextureName() const { return _texture; }

    // A new material with this one's settings, alive whatever this one's state: the form in which
    // renderers take a template material and set a texture of their own.
    std::shared_ptr<Material> Copy() const;
    // The texture drawn, when one was set at run time, and how often it repeats per unit.
    const std::shared_ptr<Texture>& MainTexture() const { return _mainTexture; }
    void SetMainTexture(std::shared_ptr<Texture> texture) { _mainTexture = std::move(texture); }
    Vector2 MainTextureScale() const { return _mainTextureScale; }
    void SetMainTextureScale(Vector2 scale) { _mainTextureScale = scale; }
    Vector2 MainTextureOffset() const { return _mainTextureOffset; }
    void SetMainTextureOffset(Vector2 offset) { _mainTextureOffset = offset; }

    // Shader properties by id; an id is a hash of the property's name, the same in every run.
    static std::uint32_t PropertyToID(std::string_view name);
    void SetColor(std::uint32_t id, Rgba colour);
    // Nothing when the property was never set.
    std::optional<Rgba> GetColor(std::uint32_t id) const;
    void SetFloat(std::uint32_t id, float value);
    std::optional<float> GetFloat(std::uint32_t id) const;
    void SetVector(std::uint32_t id, std::array<float, 4> value);
    std::optional<std::array<float, 4>> GetVector(std::uint32_t id) const;

private:
    std::string _shader;
    std::string _texture;
    std::shared_ptr<Texture> _mainTexture;
    Vector2 _mainTextureScale{1.0f, 1.0f};
    Vector2 _mainTextureOffset;
    std::map<std::uint32_t, Rgba> _colours;
    std::map<std::uint32_t, float> _floats;
    std::map<std::uint32_t, std::array<float, 4>> _vectors;
};

class AudioClip final : public Asset {
public:
    AudioClip(std::string name, float seconds) : Asset(std::move(name)), _seconds(seconds) {}
    AssetKind Kind() const override { return AssetKind::AudioClip; }
    float Length() const { return _seconds; }

private:
    float _seconds;
};

// A stored object template: what an instance made from it starts as. Its identity is the
// object itself; the catalogue destroys it when the last handle on it is released.
class Prefab final : public Asset {
public:
    Prefab(std::string name, Vector3 position, Quaternion rotation, std::vector<std::string> children)
        : Asset(std::move(name)), _position(position), _rotation(rotation), _children(std::move(children)) {}
    AssetKind Kind() const override { return AssetKind::Prefab; }
    Vector3 Position() const { return _position; }
    Quaternion Rotation() const { return _rotation; }
    const std::vector<std::string>& ChildNames() const { return _children; }

private:
    Vector3 _position;
    Quaternion _rotation;
    std::vector<std::string> _children;
};

struct Sprite {
    std::string Name;
    int Width = 0;
    int Height = 0;
};

class SpriteAtlas final : public Asset {
public:
    SpriteAtlas(std::string name, std::vector<Sprite> sprites)
        : Asset(std::move(name)), _sprites(std::move(sprites)) {}
    AssetKind Kind() const override { return AssetKind::SpriteAtlas; }
    // The sprite of that name, or nullptr.
    const Sprite* GetSprite(const std::string& name) const;
    const std::vector<Sprite>& Sprites() const { return _sprites; }

private:
    std::vector<Sprite> _sprites;
};

} // namespace mirelon::platform
