/*
 * Renders the interface's current draw list with cairo, into a caller's context or into a new
 * image that is written as a PNG. DrawInterface brings the layout up to date, walks the draw order
 * and picks a way to draw by the graphic's kind: a texture whole or in nine slices, another image
 * as a plain rectangle, text line by line. The screen counts y from the bottom and cairo from the
 * top, so each rectangle's top is flipped once there and handed to the helpers beside the
 * rectangle. Helpers that clip or scale save and restore the context, so their settings do not
 * reach the next graphic.
 */
#include "platform/ui/Snapshot.h"

#include "platform/assets/Asset.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Takes the box's x, width and height but not its y, which still counts from the bottom; top is
// the flipped value.
void DrawText(cairo_t* cr, const std::string& family, const std::string& text, const UiRect& box, double top,
              Color color, double alpha, double size) {
    if (text.empty()) {
        return;
    }
    cairo_save(cr);
    // Without the clip, long lines and rows past the bottom would spill over neighbouring
    // graphics.
    cairo_rectangle(cr, box.x, top, box.width, box.height);
    cairo_clip(cr);
    cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a * alpha);
    // Cairo places text by its baseline, so the first row sits one font size below the top. At
    // size 20 the baselines are top + 20, top + 44, top + 68.
    double y = top + size;
    std::size_t start = 0;
    // The comparison includes the end so that text closing with a newline gets a last, empty row;
    // find then returns npos and the loop breaks.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        cairo_move_to(cr, box.x + 2.0, y);
        cairo_show_text(cr, line.c_str());
        y += size * 1.2;
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    cairo_restore(cr);
}

// The label's text broken where its layout breaks it, one line per row.
std::string LaidOutLines(const TextLabel& label) {
    const TextInfo& info = label.GetTextInfo();
    std::string text;
    for (std::size_t n = 0; n < info.lines.size(); ++n) {
        if (n > 0) {
            text.push_back('\n');
        }
        // Both indices are inclusive. A line whose last index lies below its first adds no
        // characters but keeps its row.
        for (int i = info.lines[n].firstCharacterIndex; i <= info.lines[n].lastCharacterIndex; ++i) {
            const char32_t c = info.characters[static_cast<std::size_t>(i)].character;
            // The row break was already added above, so keeping the text's own newline would space
            // the rows twice.
            if (c != U'\n') {
                text += EncodeUtf8(c);
            }
        }
    }
    return text;
}

// The texture as a cairo surface, tinted (premultiplied, top row first); null for an empty one.
std::unique_ptr<cairo_surface_t, SurfaceDeleter> TintedSurface(const Texture& texture, Color tint) {
    const int w = texture.Width();
    const int h = texture.Height();
    if (w <= 0 || h <= 0) {
        return nullptr;
    }
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> picture(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    // Cairo reports a failed creation through the surface's status, not through a null pointer.
    if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    // Cairo requires a flush before its pixels are touched directly and a dirty mark afterwards.
    cairo_surface_flush(picture.get());
    unsigned char* data = cairo_image_surface_get_data(picture.get());
    const int stride = cairo_image_surface_get_stride(picture.get());
    const std::vector<Rgba> pixels = texture.GetPixels(0, 0, w, h);
    // Clamping keeps a bright tint from running over into the neighbouring channel's bits; 0.5
    // becomes 127.5 and rounds to 128.
    const auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (int y = 0; y < h; ++y) {
        // Texture rows count from the bottom, the surface's from the top.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(h - 1 - y) * stride);
        for (int x = 0; x < w; ++x) {
            const Rgba p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                  static_cast<std::size_t>(x)];
            // The tint's own alpha is left out on purpose: both drawing functions multiply it into
            // the paint alpha, and using it here too would fade the picture twice.
            const float a = std::clamp(p.a, 0.0f, 1.0f);
            // Premultiplied, as cairo keeps ARGB32.
            row[x] = (byte(a) << 24) | (byte(p.r * tint.r * a) << 16) | (byte(p.g * tint.g * a) << 8) |
                     byte(p.b * tint.b * a);
        }
    }
    cairo_surface_mark_dirty(picture.get());
    return picture;
}

// Point textures keep hard pixel edges when enlarged; every other filter mode is drawn as
// bilinear.
cairo_filter_t FilterOf(const Texture& texture) {
    return texture.FilterMode() == Texture::Filter::Point ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR;
}

// A picture drawn into the rectangle (its aspect kept when asked), faded by alpha.
void DrawTexture(cairo_t* cr, const Texture& texture, const UiRect& r, double top, Color tint, double alpha,
                 bool preserveAspect) {
    const auto picture = TintedSurface(texture, tint);
    if (picture == nullptr) {
        return;
    }
    const int w = texture.Width();
    const int h = texture.Height();
    double sx = r.width / w;
    double sy = r.height / h;
    double x = r.x;
    double y = top;
    // The smaller scale fits the whole picture, centred in the spare space. A 100 by 50 texture in
    // a 200 by 200 rectangle has scales 2 and 4, so it is drawn at 2, 50 down from the top.
    if (preserveAspect) {
        const double scale = std::min(sx, sy);
        x += (r.width - w * scale) / 2;
        y += (r.height - h * scale) / 2;
        sx = sy = scale;
    }
    cairo_save(cr);
    cairo_rectangle(cr, r.x, top, r.width, r.height);
    cairo_clip(cr);
    // The move comes before the scale, so x and y stay in unscaled units.
    cairo_translate(cr, x, y);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, picture.get(), 0, 0);
    // The filter belongs to the pattern that setting the source has just created, so it must be
    // set after it, once per source.
    cairo_pattern_set_filter(cairo_get_source(cr), FilterOf(texture));
    cairo_paint_with_alpha(cr, alpha * tint.a);
    cairo_restore(cr);
}

// The three spans of one axis of a nine-slice: the two edges keep their size (scaled down together
// when the rectangle is too small for both), the middle takes the rest.
struct SliceSpans {
    // Index 0 is the left or top edge, 1 the middle, 2 the right or bottom edge.
    double from[3];
    double size[3];
};
SliceSpans Spans(double start, double length, double first, double last) {
    // Edges of 12 and 8 in a length of 10 are scaled by 0.5 to 6 and 4, which leaves a middle of
    // 0. The second test avoids dividing by zero.
    if (first + last > length && first + last > 0.0) {
        const double fit = length / (first + last);
        first *= fit;
        last *= fit;
    }
    return {{start, start + first, start + length - last}, {first, length - first - last, last}};
}

// A sliced picture: its border, in texture pixels, drawn at the canvas's scale (100 canvas units a
// unit) in the rectangle's corners and edges, the middle stretched.
void DrawSlicedTexture(cairo_t* cr, const Texture& texture, const SpriteBorder& border, double pixelsPerUnit,
                       double canvasScale, const UiRect& r, double top, Color tint, double alpha) {
    const auto picture = TintedSurface(texture, tint);
    if (picture == nullptr) {
        return;
    }
    const double w = texture.Width();
    const double h = texture.Height();
    // Screen pixels per texture pixel: at 100 pixels per unit and canvas scale 1 it is 1, at 200
    // pixels per unit 0.5.
    const double toScreen = 100.0 / pixelsPerUnit * canvasScale;
    // The surface's rows run from the top: its first span is the sprite's top edge. A border wider
    // than its texture is fitted into it, both sides alike.
    const SliceSpans sourceX = Spans(0.0, w, std::max(0.0f, border.Left), std::max(0.0f, border.Right));
    const SliceSpans sourceY = Spans(0.0, h, std::max(0.0f, border.Top), std::max(0.0f, border.Bottom));
    // Built from the fitted source edges, then fitted again to the rectangle: two 40 pixel edges
    // at toScreen 1 in a width of 60 become 30 each, with no middle.
    const SliceSpans screenX = Spans(r.x, r.width, sourceX.size[0] * toScreen, sourceX.size[2] * toScreen);
    const SliceSpans screenY = Spans(top, r.height, sourceY.size[0] * toScreen, sourceY.size[2] * toScreen);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // An empty source span would divide by zero below, and an empty screen span would give
            // a zero scale, which puts the cairo context into an error state that stops all later
            // drawing.
            if (sourceX.size[column] <= 0.0 || sourceY.size[row] <= 0.0 || screenX.size[column] <= 0.0 ||
                screenY.size[row] <= 0.0) {
                continue;
            }
            // A cairo clip can only shrink, so each cell needs its own save and restore; otherwise
            // the second cell would be clipped to nothing.
            cairo_save(cr);
            cairo_rectangle(cr, screenX.from[column], screenY.from[row], screenX.size[column],
                            screenY.size[row]);
            cairo_clip(cr);
            cairo_translate(cr, screenX.from[column], screenY.from[row]);
            cairo_scale(cr, screenX.size[column] / sourceX.size[column],
                        screenY.size[row] / sourceY.size[row]);
            // The negative offset brings the cell's source corner to the origin, and the clip
            // hides the rest of the picture.
            cairo_set_source_surface(cr, picture.get(), -sourceX.from[column], -sourceY.from[row]);
            cairo_pattern_set_filter(cairo_get_source(cr), FilterOf(texture));
            cairo_paint_with_alpha(cr, alpha * tint.a);
            cairo_restore(cr);
        }
    }
}

} // namespace

// Rounds to whole pixels and keeps each side between 1 and 8192, so an empty screen still yields a
// valid 1 by 1 image.
Vector2 SnapshotScreenSize(UiSystem& ui) {
    const Vector2 screen = ui.ScreenSize();
    return {static_cast<float>(std::clamp(static_cast<int>(std::lround(screen.x)), 1, 8192)),
            static_cast<float>(std::clamp(static_cast<int>(std::lround(screen.y)), 1, 8192))};
}

void DrawInterface(UiSystem& ui, cairo_t* cr, double x, double y) {
    ui.ForceUpdateCanvases(); // the picture shows the layout of this moment
    const Vector2 size = SnapshotScreenSize(ui);
    const double height = size.y;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rectangle(cr, 0, 0, size.x, size.y);
    cairo_clip(cr);
    // The family comes from the object that measures text, so the drawn face matches the measured
    // one.
    const std::string family = ui.Graph().Extension<TextMeasure>().FontFamily();

    for (const DrawnGraphic& drawn : ui.DrawOrder()) {
        const UiRect r = drawn.rect;
        // This also keeps empty rectangles out of the scale computations in the helpers.
        if (r.width <= 0.0f || r.height <= 0.0f) {
            continue;
        }
        // On a screen 1080 high, a rectangle whose upper edge is at 150 gets top 930.
        const double top = height - r.YMax();
        const Color color = drawn.graphic->DrawnColor();
        // A graphic that is none of the three kinds below draws nothing.
        if (const auto* image = dynamic_cast<const Image*>(drawn.graphic)) {
            // A downloaded picture is drawn in its frame; a sprite of the atlas, which headless
            // has no pixels, as a rectangle of the image's colour (never its name).
            if (const auto& texture = image->SpriteTexture();
                texture != nullptr && image->OverrideSprite().empty()) {
                if (image->Type() == ImageType::Sliced && !image->Border().Empty()) {
                    // The root canvas's scale turns canvas units into screen pixels.
                    Canvas* canvas = image->GetCanvas();
                    DrawSlicedTexture(cr, *texture, image->Border(), image->PixelsPerUnit(),
                                      canvas != nullptr ? canvas->RootCanvas().ScaleFactor() : 1.0, r, top,
                                      color, drawn.alpha);
                } else {
                    DrawTexture(cr, *texture, r, top, color, drawn.alpha, image->PreserveAspect());
                }
                continue;
            }
            double w = r.width;
            // The rectangle is shortened from the right: a fill of 0.25 on a width of 200 draws
            // the left 50.
            if (image->Type() == ImageType::Filled) {
                w *= image->FillAmount();
            }
            cairo_rectangle(cr, r.x, top, w, r.height);
            cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a * drawn.alpha);
            cairo_fill(cr);
        } else if (const auto* label = dynamic_cast<const TextLabel*>(drawn.graphic)) {
            DrawText(cr, family, LaidOutLines(*label), r, top, color, drawn.alpha,
                     std::max(6.0f, label->FontSize()));
        } else if (const auto* text = dynamic_cast<const PlainText*>(drawn.graphic)) {
            // Plain text breaks only at its own newlines, while a label above is first broken by
            // its layout.
            DrawText(cr, family, text->Text(), r, top, color, drawn.alpha, std::max(6, text->FontSize()));
        }
    }
    cairo_restore(cr);
}

bool WriteSnapshotPng(UiSystem& ui, const std::filesystem::path& file, std::string* error) {
    const Vector2 size = SnapshotScreenSize(ui);
    // If creation fails, cairo turns the drawing calls into no-ops and the surface keeps its error
    // status, which WritePng then reports.
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size.x), static_cast<int>(size.y)));
    std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
    // A new surface is fully transparent, so the backdrop has to be painted before the interface.
    cairo_set_source_rgb(context.get(), 0.1, 0.1, 0.12);
    cairo_paint(context.get());
    DrawInterface(ui, context.get(), 0, 0);
    return WritePng(surface.get(), file, error);
}

// The surface stays the caller's. The error pointer may be null, and its string is left untouched
// on success.
bool WritePng(cairo_surface_t* surface, const std::filesystem::path& file, std::string* error) {
    cairo_surface_flush(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.string().c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) {
            *error = std::string("cannot write ") + file.string() + ": " + cairo_status_to_string(status);
        }
        return false;
    }
    return true;
}

} // namespace mirelon::platform
