#pragma once

#include <string>
#include <string_view>

namespace mirelon::platform {

// How the console shows the game's rich-text markup: as terminal colours and bold, or stripped.
// Auto colours a terminal and strips for a file or a pipe; NO_COLOR in the environment turns Auto
// into Never (an explicit Always still colours).
enum class ConsoleColour { Auto, Always, Never };

// Whether output to the file descriptor gets colours under the mode.
bool ConsoleUsesColour(ConsoleColour mode, int fileDescriptor);

// The console view of one log text. Tags the game uses (<color=#rrggbb>, <color=#rrggbbaa>,
// <color=name>, <b>, <i>, <size=…> and their closings) are rendered when they pair up properly;
// anything else, an unknown, unclosed or stray tag among it, is printed as it stands. Control
// characters are always shown escaped ("\x1b", "\r"), so no text reaching the log can move the
// cursor, recolour the terminal or overwrite a line; a line break stays a line break.
std::string RenderConsoleText(std::string_view text, bool colour);

} // namespace mirelon::platform
