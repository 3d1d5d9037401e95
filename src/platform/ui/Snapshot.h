#pragma once

#include <filesystem>
#include <string>

namespace mirelon::platform {

class UiSystem;

// What a person would see of the interface, drawn into a PNG of the screen's size: every graphic
// of the canvases in drawing order, images as rectangles of their colour with their sprite's name,
// labels as their text (markup left out), all faded by their canvas groups and clipped by masks.
// The screen's y axis points up, the picture's down. A view only: it changes nothing.
// False, with the reason in error, when the file cannot be written.
bool WriteSnapshotPng(UiSystem& ui, const std::filesystem::path& file, std::string* error = nullptr);

} // namespace mirelon::platform
