#include "platform/ui/Snapshot.h"

#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <memory>
#include <string>

namespace mirelon::platform {
namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

void DrawText(cairo_t* cr, const std::string& family, const std::string& text, const UiRect& box, double top,
              Color color, double alpha, double size) {
    if (text.empty()) {
        return;
    }
    cairo_save(cr);
    cairo_rectangle(cr, box.x, top, box.width, box.height);
    cairo_clip(cr);
    cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a * alpha);
    double y = top + size;
    std::size_t start = 0;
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
        for (int i = info.lines[n].firstCharacterIndex; i <= info.lines[n].lastCharacterIndex; ++i) {
            const char32_t c = info.characters[static_cast<std::size_t>(i)].character;
            if (c != U'\n') {
                text += EncodeUtf8(c);
            }
        }
    }
    return text;
}

} // namespace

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
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    cairo_paint(cr);
    const std::string family = ui.Graph().Extension<TextMeasure>().FontFamily();

    for (const DrawnGraphic& drawn : ui.DrawOrder()) {
        const UiRect r = drawn.rect;
        if (r.width <= 0.0f || r.height <= 0.0f) {
            continue;
        }
        const double top = height - r.YMax();
        const Color color = drawn.graphic->DrawnColor();
        if (const auto* image = dynamic_cast<const Image*>(drawn.graphic)) {
            double w = r.width;
            if (image->Type() == ImageType::Filled) {
                w *= image->FillAmount();
            }
            cairo_rectangle(cr, r.x, top, w, r.height);
            cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a * drawn.alpha);
            cairo_fill(cr);
            if (!image->ActiveSprite().empty()) {
                const Color ink = color.r + color.g + color.b > 1.5f ? Color{0, 0, 0, 1} : Color{1, 1, 1, 1};
                DrawText(cr, family, image->ActiveSprite(), r, top, ink, 0.6 * drawn.alpha * color.a, 12.0);
            }
        } else if (const auto* label = dynamic_cast<const TextLabel*>(drawn.graphic)) {
            DrawText(cr, family, LaidOutLines(*label), r, top, color, drawn.alpha,
                     std::max(6.0f, label->FontSize()));
        } else if (const auto* text = dynamic_cast<const PlainText*>(drawn.graphic)) {
            DrawText(cr, family, text->Text(), r, top, color, drawn.alpha, std::max(6, text->FontSize()));
        }
    }
    cairo_restore(cr);
}

bool WriteSnapshotPng(UiSystem& ui, const std::filesystem::path& file, std::string* error) {
    const Vector2 size = SnapshotScreenSize(ui);
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size.x), static_cast<int>(size.y)));
    std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
    DrawInterface(ui, context.get(), 0, 0);
    return WritePng(surface.get(), file, error);
}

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
