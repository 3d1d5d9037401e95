#pragma once

#include "platform/scene/Vector3.h"

#include <filesystem>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace mirelon::platform {

class UiSystem;

// What a person would see of the interface, drawn into a PNG of the screen's size: every graphic
// of the canvases in drawing order, downloaded pictures in their frames, other images as
// rectangles of their colour, labels as their text (markup left out), all faded by their canvas
// groups and clipped by masks.
// The screen's y axis points up, the picture's down. A view only: it changes nothing.
// False, with the reason in error, when the file cannot be written.
bool WriteSnapshotPng(UiSystem& ui, const std::filesystem::path& file, std::string* error = nullptr);

// The screen's size in whole pixels, as the picture has it.
Vector2 SnapshotScreenSize(UiSystem& ui);
// The same drawing into cr, the screen's top-left corner at (x, y), over what cr holds there, so
// the interface can share a picture with other views.
void DrawInterface(UiSystem& ui, cairo_t* cr, double x, double y);
// Writes a drawn surface; false, with the reason in error, when the file cannot be written.
bool WritePng(cairo_surface_t* surface, const std::filesystem::path& file, std::string* error);

} // namespace mirelon::platform
