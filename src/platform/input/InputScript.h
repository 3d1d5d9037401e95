#pragma once

#include "platform/scene/Vector3.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mirelon::platform {

class Input;
class IFrameLoop;

// Where a scripted pointer goes: a screen point in pixels (origin bottom left, as the screen has
// it), a park cell, a named interface object ("@Path/To/Object", its rectangle's centre), or a
// park entity by its record id ("entity ID", the centre of its body's collider, followed while
// the finger is down, so a walking animal is met), or the pin of one type shown over a park
// entity ("pin ID TYPE", the centre of the pin's view).
struct ScriptTarget {
    enum class Kind { Screen, Cell, Object, Entity, Pin };
    Kind kind = Kind::Screen;
    Vector2 point;       // screen point or cell
    std::string object;  // Object: the path; Entity, Pin: the id
    std::string pinType; // Pin: the pin's type ("NeedPinCare")
};

struct ScriptCommand {
    enum class Kind {
        Tap,
        LongPress,
        Drag,
        Pinch,
        Back,
        CloseAll,
        WaitFrames,
        WaitSeconds,
        Snapshot,
        Type,
        Key,
        Pause,
        Resume
    };
    Kind kind = Kind::Tap;
    int line = 0;
    std::string text; // the line as written, trimmed
    ScriptTarget at;
    ScriptTarget to;     // Drag only
    float amount = 0.0f; // LongPress: seconds held; Pinch: the fingers' distance end/start; WaitSeconds
    int frames = 0;      // Drag: frames of travel; WaitFrames
    std::string path;    // Snapshot: the PNG; Type: the text; Key: the key's name ("return")
};

// One line of a script: a command, nothing (blank or "#" comment), or the reason it is refused.
using ParsedLine = std::variant<std::monostate, ScriptCommand, std::string>;
ParsedLine ParseScriptLine(std::string_view line, int number);

// What the player needs of the game around it. Every function may be empty; then that kind of
// line is refused when it is played.
struct ScriptHooks {
    // The screen point of a target that is not a screen point, or the reason there is none (a
    // cell off the map, an object that is missing or not shown).
    std::function<std::variant<Vector2, std::string>(const ScriptTarget&)> locate;
    // What a pointer at the point hits, for the log ("HUD/MenuButton", "park cell (3, 4)").
    std::function<std::string(Vector2)> describeHit;
    // What opened and closed since the last call ("opened SettingsMenuWindow"); empty for nothing.
    std::function<std::string()> takeChanges;
    // Whether a popup or a window is shown, for "close all".
    std::function<bool()> anythingOpen;
    // Writes the picture; false with the reason in error.
    std::function<bool(const std::string& path, std::string& error)> snapshot;
    // Whether the field that typed text goes to hides what it holds (a password field): the log
    // then shows stars in place of the text.
    std::function<bool()> typingIsSecret;
    // Sends the app to the background (true) or brings it back (false), as the system would.
    std::function<void(bool paused)> pauseApp;
    // One line of the log.
    std::function<void(const std::string&)> log;
    std::function<void(const std::string&)> warn;
};

// Plays a script as a phone's screen delivers it: Feed() before each frame step hands the input
// of that frame to the platform's Input (touches and the back key), so the frame's input stage
// sees it as it would see a finger. Each line is logged when it has been played, with what it hit
// and what opened or closed meanwhile; a refused line is logged with its number and the script
// goes on with the next one.
class InputScriptPlayer {
public:
    InputScriptPlayer(Input& input, IFrameLoop& loop, Vector2 screenSize, ScriptHooks hooks);

    // Parses every line (refusals are logged at once and skipped); false when the file cannot be
    // read. "-" reads standard input.
    bool LoadFile(const std::string& path);
    void Load(std::istream& in);
    void Add(ScriptCommand command) { _commands.push_back(std::move(command)); }
    // The "pause" and "resume" lines' way to the app's lifecycle.
    void SetPauseApp(std::function<void(bool paused)> pauseApp) { _hooks.pauseApp = std::move(pauseApp); }
    bool AppPaused() const { return _appPaused; }

    // Called once before each frame step.
    void Feed();
    // After the last frame: logs the command that finished in it, and warns of the lines the run
    // did not reach.
    void End();
    bool Finished() const { return _commands.empty() && (!_running || _running->done); }
    int RefusedLines() const { return _refused; }

    // Frames a tap holds the finger down; frames of a drag or pinch without a count.
    static constexpr int TapFrames = 2;
    static constexpr int DefaultTravelFrames = 10;
    static constexpr float DefaultLongPressSeconds = 1.5f;
    // "close all": the back key at most this often, a game second apart, so that a popup
    // queued behind the one closed has come up before the next look.
    static constexpr int MaxCloseBacks = 20;
    static constexpr float CloseBackSeconds = 1.0f;

private:
    struct Running {
        ScriptCommand command;
        Vector2 from, to; // screen points
        int step = 0;
        double until = 0.0; // game time for time-bound steps
        std::string hit;
        int backs = 0;       // "close all": back presses so far
        bool secret = false; // typed into a password field
        bool done = false;   // its last input has been handed over
    };
    bool Start(ScriptCommand command);
    // One frame of the running command; true when it is done.
    bool Step(Running& run);
    // Moves the finger of a press on an entity to where the entity is now.
    // Moves point to where an entity target is now, when it shows on the screen; answers whether.
    bool Track(const ScriptTarget& target, Vector2& point);
    void Follow(Running& run);
    void Finish(Running& run);
    void Refuse(int line, const std::string& text, const std::string& reason);
    std::variant<Vector2, std::string> Locate(const ScriptTarget& target) const;
    bool OnScreen(Vector2 point) const;
    std::string Describe(Vector2 point) const;
    void Log(const std::string& text) const;

    Input& _input;
    IFrameLoop& _loop;
    Vector2 _screen;
    ScriptHooks _hooks;
    std::deque<ScriptCommand> _commands;
    std::optional<Running> _running;
    int _refused = 0;
    int _played = 0;
    // Set by a "pause" line until a "resume": the game's time stands still meanwhile.
    bool _appPaused = false;
};

} // namespace mirelon::platform
