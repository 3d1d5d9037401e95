/*
 * Plays a text script of gestures, keys and waits into Input, one step per call of Feed.
 * ParseScriptLine turns a line into a command, nothing or a reason for refusal, and Load queues
 * the commands. Feed takes the next command, Start checks it and finds its points, Step gives its
 * input over as many calls as it needs, and Finish logs it on the call after its last input.
 * Refused lines are counted and reported, and the script goes on with the next one. End logs a
 * finished command or reports what was not played. Whatever depends on the surrounding app, such
 * as finding an object or taking a picture, goes through the hooks.
 */
#include "platform/input/InputScript.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/loop/IFrameLoop.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace mirelon::platform {
namespace {

// The fingers of a pinch: the first goes where a one-finger gesture goes.
constexpr int FirstFinger = 0;
// Differs from FirstFinger because Input tells touches apart by id and ignores a second BeginTouch
// with an id already listed.
constexpr int SecondFinger = 1;
// Half the fingers' distance at the start of a pinch, in pixels.
constexpr float PinchHalfSpan = 60.0f;
// Bounds that keep a script from stalling a run or from pinching to nothing.
constexpr int MaxFrames = 100000;
// In game seconds; the limit for both a long press and a wait.
constexpr float MaxSeconds = 3600.0f;
// With a half span of 60 pixels, 0.05 ends with each finger 3 pixels from the centre, and 20 ends
// with each 1200 pixels away.
constexpr float MinPinch = 0.05f;
constexpr float MaxPinch = 20.0f;

// The keys of a phone's on-screen keyboard besides its letters, by their names in a "key" line.
std::optional<KeyCode> ScriptKey(const std::string& name) {
    // An empty result marks an unknown name. The parser refuses such lines, which is why Step can
    // dereference the result without a test.
    if (name == "return") {
        return KeyCode::Return;
    }
    if (name == "backspace") {
        return KeyCode::Backspace;
    }
    return std::nullopt;
}

// The carriage return is in the set, so lines with Windows endings parse like others. Text of
// nothing but blanks gives an empty string.
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// Runs of blanks count as one separator, so no word is ever empty.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

std::optional<float> Number(const std::string& word) {
    char* end = nullptr;
    const float value = std::strtof(word.c_str(), &end);
    // The whole word must be a number: "12px" stops strtof early and is refused. The finite test
    // turns away "inf" and "nan", which strtof accepts, and values too large for a float.
    if (word.empty() || end != word.c_str() + word.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> WholeNumber(const std::string& word) {
    const auto value = Number(word);
    // Goes through Number, so "10.0" and "1e3" pass as 10 and 1000 while "2.5" fails. The bound
    // keeps the value within the range of int before the cast.
    if (!value || *value != std::floor(*value) || std::fabs(*value) > 1e9f) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

// Reads a target at words[i]: "X Y", "cell X Y", "entity ID", "pin ID TYPE" or "@Path"; advances i
// past it.
std::variant<ScriptTarget, std::string> ReadTarget(const std::vector<std::string>& words, std::size_t& i) {
    // On success i stands on the first word after the target, where the caller goes on reading. A
    // returned string is the reason for refusal; i may then have moved part of the way, so it must
    // not be used to try again.
    if (i >= words.size()) {
        return std::string("a point is missing (X Y, cell X Y, entity ID, pin ID TYPE or @Object)");
    }
    ScriptTarget target;
    // A lone "@" has no path and falls through to the screen point, where it is refused.
    if (words[i].size() > 1 && words[i][0] == '@') {
        target.kind = ScriptTarget::Kind::Object;
        target.object = words[i].substr(1);
        ++i;
        return target;
    }
    // The id is kept as text and not checked here; Locate passes it to the locate hook when the
    // command starts.
    if (words[i] == "entity") {
        target.kind = ScriptTarget::Kind::Entity;
        ++i;
        if (i >= words.size()) {
            return std::string("an entity needs its id");
        }
        target.object = words[i];
        ++i;
        return target;
    }
    if (words[i] == "pin") {
        target.kind = ScriptTarget::Kind::Pin;
        ++i;
        // i + 1 is the second of the two words needed, so this one test covers both.
        if (i + 1 >= words.size()) {
            return std::string("a pin needs its entity's id and its type");
        }
        target.object = words[i];
        target.pinType = words[i + 1];
        i += 2;
        return target;
    }
    if (words[i] == "cell") {
        target.kind = ScriptTarget::Kind::Cell;
        ++i;
        if (i + 1 >= words.size()) {
            return std::string("a cell needs two whole numbers");
        }
        const auto x = WholeNumber(words[i]);
        const auto y = WholeNumber(words[i + 1]);
        if (!x || !y) {
            return std::string("a cell needs two whole numbers, not '" + words[i] + " " + words[i + 1] + "'");
        }
        // These are cell coordinates, not pixels. They share the field with screen points, and the
        // kind tells Locate to have them converted by the hook.
        target.point = {static_cast<float>(*x), static_cast<float>(*y)};
        i += 2;
        return target;
    }
    if (i + 1 >= words.size()) {
        return std::string("a screen point needs two numbers");
    }
    const auto x = Number(words[i]);
    const auto y = Number(words[i + 1]);
    if (!x || !y) {
        return std::string("a screen point needs two numbers, not '" + words[i] + " " + words[i + 1] + "'");
    }
    target.point = {*x, *y};
    i += 2;
    return target;
}

std::string PointText(Vector2 p) {
    char text[64];
    // Rounds to whole pixels for messages only, so (10.6, 20.2) prints as (11, 20). snprintf cuts
    // longer text to the buffer.
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", p.x, p.y);
    return text;
}

std::string TargetText(const ScriptTarget& target) {
    switch (target.kind) {
    case ScriptTarget::Kind::Screen:
        return PointText(target.point);
    case ScriptTarget::Kind::Cell:
        return "cell " + PointText(target.point);
    case ScriptTarget::Kind::Object:
        return "@" + target.object;
    case ScriptTarget::Kind::Entity:
        return "entity " + target.object;
    case ScriptTarget::Kind::Pin:
        return "pin " + target.object + " " + target.pinType;
    }
    return {};
}

} // namespace

// Returns nothing for a blank line or a comment, the command for a good line, and otherwise the
// reason as a string. The number is carried along for later messages.
ParsedLine ParseScriptLine(std::string_view line, int number) {
    std::string text = Trim(line);
    if (text.empty() || text[0] == '#') {
        return std::monostate{};
    }
    const std::vector<std::string> words = Words(text);
    ScriptCommand command;
    command.line = number;
    command.text = text;
    // There is at least one word, because blank text has returned above.
    const std::string& verb = words[0];
    // The cursor into words, shared by the branches and the two helpers below. Each branch moves
    // it past what it used, so that rest() can tell whether anything is left over.
    std::size_t i = 1;
    // Reads a target at the cursor into the given field and hands back an error, or nothing when
    // it worked.
    auto target = [&](ScriptTarget& into) -> std::optional<std::string> {
        auto read = ReadTarget(words, i);
        if (auto* error = std::get_if<std::string>(&read)) {
            return *error;
        }
        into = std::get<ScriptTarget>(read);
        return std::nullopt;
    };
    // Refuses leftover words, so "back now" is an error and not a plain back.
    auto rest = [&]() -> std::optional<std::string> {
        if (i < words.size()) {
            return "unexpected '" + words[i] + "'";
        }
        return std::nullopt;
    };
    std::optional<std::string> error;
    if (verb == "tap") {
        command.kind = ScriptCommand::Kind::Tap;
        error = target(command.at);
    } else if (verb == "longpress") {
        command.kind = ScriptCommand::Kind::LongPress;
        command.amount = InputScriptPlayer::DefaultLongPressSeconds;
        error = target(command.at);
        if (!error && i < words.size()) {
            const auto seconds = Number(words[i]);
            // The test for a missing number comes first, since the comparisons dereference it.
            if (!seconds || *seconds <= 0 || *seconds > MaxSeconds) {
                error = "a long press lasts more than 0 and at most 3600 seconds, not '" + words[i] + "'";
            } else {
                command.amount = *seconds;
                ++i;
            }
        }
    } else if (verb == "drag") {
        command.kind = ScriptCommand::Kind::Drag;
        command.frames = InputScriptPlayer::DefaultTravelFrames;
        error = target(command.at);
        if (!error) {
            // The word "to" may be left out. In "drag 10 20 to 300 400 30" the start takes two
            // words, "to" is skipped, the end takes two more and 30 becomes the frame count.
            if (i < words.size() && words[i] == "to") {
                ++i;
            }
            error = target(command.to);
        }
        if (!error && i < words.size()) {
            const auto frames = WholeNumber(words[i]);
            if (!frames || *frames < 1 || *frames > MaxFrames) {
                error = "a drag takes 1 to 100000 frames, not '" + words[i] + "'";
            } else {
                command.frames = *frames;
                ++i;
            }
        }
    } else if (verb == "pinch") {
        command.kind = ScriptCommand::Kind::Pinch;
        command.frames = InputScriptPlayer::DefaultTravelFrames;
        error = target(command.at);
        if (!error) {
            // Unlike the frames of a drag, the scale is required: a missing word gives an empty
            // value and the same refusal as a bad one. A scale of 2 doubles the distance between
            // the fingers, 0.5 halves it.
            const auto scale = i < words.size() ? Number(words[i]) : std::nullopt;
            if (!scale || *scale < MinPinch || *scale > MaxPinch) {
                error = "a pinch needs the fingers' spread, from 0.05 to 20 (above 1 spreads them)";
            } else {
                command.amount = *scale;
                ++i;
            }
        }
    } else if (verb == "back") {
        command.kind = ScriptCommand::Kind::Back;
    } else if (verb == "pause") {
        command.kind = ScriptCommand::Kind::Pause;
    } else if (verb == "resume") {
        command.kind = ScriptCommand::Kind::Resume;
    } else if (verb == "close") {
        if (i < words.size() && words[i] == "all") {
            command.kind = ScriptCommand::Kind::CloseAll;
            ++i;
        } else {
            error = std::string("close needs what to close: close all");
        }
    } else if (verb == "wait") {
        if (words.size() < 2) {
            error = std::string("wait needs a count of frames (wait 10) or game seconds (wait 2s)");
        } else {
            std::string amount = words[1];
            std::string unit;
            // The unit may stand apart, as in "wait 2 s" or "wait 10 frames", and the cursor then
            // skips both words.
            if (words.size() > 2) {
                unit = words[2];
                i = 3;
            } else {
                i = 2;
                // A last letter s or f is split off: "2s" becomes the amount "2" and the unit "s".
                // "10" ends in a digit, keeps an empty unit and so counts frames. A bare "s"
                // leaves an empty amount, which Number refuses.
                if (!amount.empty() && (amount.back() == 's' || amount.back() == 'f')) {
                    unit = amount.substr(amount.size() - 1);
                    amount.pop_back();
                }
            }
            const bool seconds = unit == "s" || unit == "seconds" || unit == "second";
            const bool frames = unit.empty() || unit == "f" || unit == "frames" || unit == "frame";
            if (seconds) {
                const auto value = Number(amount);
                if (!value || *value < 0 || *value > MaxSeconds) {
                    error = "a wait lasts 0 to 3600 game seconds, not '" + words[1] + "'";
                } else {
                    command.kind = ScriptCommand::Kind::WaitSeconds;
                    command.amount = *value;
                }
            } else if (frames) {
                // Frames must be whole, while seconds may have a fraction: "wait 0.5s" is accepted
                // and "wait 0.5" is refused.
                const auto value = WholeNumber(amount);
                if (!value || *value < 0 || *value > MaxFrames) {
                    error = "a wait lasts 0 to 100000 frames, not '" + words[1] + "'";
                } else {
                    command.kind = ScriptCommand::Kind::WaitFrames;
                    command.frames = *value;
                }
            } else {
                error = "unknown unit '" + unit + "' (frames or seconds)";
            }
        }
    } else if (verb == "snapshot") {
        command.kind = ScriptCommand::Kind::Snapshot;
        // The path is cut from the line and not taken from the words, so blanks inside it survive.
        const auto at = text.find_first_of(" \t");
        command.path = at == std::string::npos ? std::string() : Trim(std::string_view(text).substr(at));
        if (command.path.empty()) {
            error = std::string("snapshot needs the path of the PNG");
        }
        // The whole line is used up; without this rest() would refuse the path as unexpected
        // words.
        i = words.size();
    } else if (verb == "type") {
        // The rest of the line, as typed on the keyboard into the focused input field.
        command.kind = ScriptCommand::Kind::Type;
        // Cut from the line so that inner blanks are typed as written. Blanks at either end are
        // lost to Trim.
        const auto at = text.find_first_of(" \t");
        command.path = at == std::string::npos ? std::string() : Trim(std::string_view(text).substr(at));
        if (command.path.empty()) {
            error = std::string("type needs the text to type");
        }
        i = words.size();
    } else if (verb == "key") {
        command.kind = ScriptCommand::Kind::Key;
        if (i < words.size() && ScriptKey(words[i])) {
            // The name is stored, not the key code; Step looks it up again for the press and the
            // release.
            command.path = words[i];
            ++i;
        } else {
            error = std::string("key needs a key of the on-screen keyboard: return or backspace");
        }
    } else {
        error = "unknown command '" + verb +
                "' (tap, longpress, drag, pinch, back, close all, wait, snapshot, type, key, pause, resume)";
    }
    // Leftover words are looked for only when the branch found no error, so the first reason is
    // the one reported.
    if (!error) {
        error = rest();
    }
    if (error) {
        return *error;
    }
    return command;
}

InputScriptPlayer::InputScriptPlayer(Input& input, IFrameLoop& loop, Vector2 screenSize, ScriptHooks hooks)
    : _input(input), _loop(loop), _screen(screenSize), _hooks(std::move(hooks)) {}

bool InputScriptPlayer::LoadFile(const std::string& path) {
    // A dash reads the script from standard input, and this returns once that input ends. False
    // means the file could not be opened; refused lines do not make it false.
    if (path == "-") {
        Load(std::cin);
        return true;
    }
    std::ifstream in(path);
    if (!in) {
        return false;
    }
    Load(in);
    return true;
}

// Blank and comment lines are counted too, so numbers match the script as an editor shows it.
// Commands are added behind those already queued, and a bad line is reported without stopping the
// rest.
void InputScriptPlayer::Load(std::istream& in) {
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        ParsedLine parsed = ParseScriptLine(line, number);
        if (auto* reason = std::get_if<std::string>(&parsed)) {
            Refuse(number, Trim(line), *reason);
        } else if (auto* command = std::get_if<ScriptCommand>(&parsed)) {
            _commands.push_back(std::move(*command));
        }
    }
}

void InputScriptPlayer::Log(const std::string& text) const {
    if (_hooks.log) {
        _hooks.log(text);
    } else {
        EngineLog::Info(text);
    }
}

// Serves both lines that do not parse and commands that cannot start or finish, so the count
// covers both.
void InputScriptPlayer::Refuse(int line, const std::string& text, const std::string& reason) {
    ++_refused;
    const std::string message =
        "[Input] line " + std::to_string(line) + " refused: " + reason + " (" + text + ")";
    if (_hooks.warn) {
        _hooks.warn(message);
    } else {
        EngineLog::Warning(message);
    }
}

bool InputScriptPlayer::OnScreen(Vector2 point) const {
    // The far edges are outside: on a screen 1080 wide, x 1079 is in and x 1080 is out.
    return point.x >= 0 && point.y >= 0 && point.x < _screen.x && point.y < _screen.y;
}

// Gives a pixel on the screen or the reason there is none. Screen points are used as they are,
// other kinds go through the locate hook, and both must pass the same bounds test.
std::variant<Vector2, std::string> InputScriptPlayer::Locate(const ScriptTarget& target) const {
    Vector2 point = target.point;
    if (target.kind != ScriptTarget::Kind::Screen) {
        if (!_hooks.locate) {
            return std::string("nothing here can find ") + TargetText(target);
        }
        auto found = _hooks.locate(target);
        if (auto* reason = std::get_if<std::string>(&found)) {
            return *reason;
        }
        point = std::get<Vector2>(found);
    }
    if (!OnScreen(point)) {
        return TargetText(target) + " is at " + PointText(point) + ", outside the " +
               std::to_string(static_cast<int>(_screen.x)) + "x" +
               std::to_string(static_cast<int>(_screen.y)) + " screen";
    }
    return point;
}

std::string InputScriptPlayer::Describe(Vector2 point) const {
    return _hooks.describeHit ? _hooks.describeHit(point) : PointText(point);
}

// Checks everything a command needs before any of its input is given, so a refused line leaves no
// finger down. On false the refusal has been reported and _running is unchanged.
bool InputScriptPlayer::Start(ScriptCommand command) {
    Running run;
    using Kind = ScriptCommand::Kind;
    if ((command.kind == Kind::Pause || command.kind == Kind::Resume) && !_hooks.pauseApp) {
        Refuse(command.line, command.text, "nothing here can pause the app");
        return false;
    }
    // Game time stands still in the background: a line that waits for it would never end, and a
    // touch reaches no app there.
    if (_appPaused && command.kind != Kind::Pause && command.kind != Kind::Resume &&
        command.kind != Kind::WaitFrames && command.kind != Kind::Snapshot) {
        Refuse(command.line, command.text, "the app is paused: only resume, wait in frames and snapshot");
        return false;
    }
    if (command.kind == Kind::Tap || command.kind == Kind::LongPress || command.kind == Kind::Drag ||
        command.kind == Kind::Pinch) {
        auto from = Locate(command.at);
        if (auto* reason = std::get_if<std::string>(&from)) {
            Refuse(command.line, command.text, *reason);
            return false;
        }
        run.from = std::get<Vector2>(from);
        // Gives every gesture an end point; a drag replaces it below.
        run.to = run.from;
        if (command.kind == Kind::Drag) {
            auto to = Locate(command.to);
            if (auto* reason = std::get_if<std::string>(&to)) {
                Refuse(command.line, command.text, *reason);
                return false;
            }
            run.to = std::get<Vector2>(to);
        }
        if (command.kind == Kind::Pinch) {
            // Both fingers must stay on the screen the whole way.
            const float span = PinchHalfSpan * std::max(1.0f, command.amount);
            if (!OnScreen({run.from.x - span, run.from.y}) || !OnScreen({run.from.x + span, run.from.y})) {
                Refuse(command.line, command.text, "the fingers of the pinch would leave the screen");
                return false;
            }
        }
        // What the finger comes down on, seen before the press changes anything.
        run.hit = Describe(run.from);
        // Calling the hook and dropping its result empties it, so Finish reports only what came
        // after this point.
        if (_hooks.takeChanges) {
            _hooks.takeChanges(); // what changed before this line belongs to the line before
        }
    }
    // Step and Finish call this hook without testing it, so a missing one must be refused here.
    // The same holds for the snapshot hook below.
    if (command.kind == Kind::CloseAll && !_hooks.anythingOpen) {
        Refuse(command.line, command.text, "nothing here tells whether a popup or a window is open");
        return false;
    }
    if (command.kind == Kind::Snapshot && !_hooks.snapshot) {
        Refuse(command.line, command.text, "no picture can be taken here");
        return false;
    }
    // Moved only now, because the refusals above still read the command's line and text.
    run.command = std::move(command);
    _running = std::move(run);
    return true;
}

// Finds an entity again while its gesture is under way. On false the point is untouched, so a body
// that is lost or off the screen leaves the gesture at the last place known.
bool InputScriptPlayer::Track(const ScriptTarget& target, Vector2& point) {
    if (target.kind != ScriptTarget::Kind::Entity) {
        return false;
    }
    const auto now = Locate(target);
    const auto* seen = std::get_if<Vector2>(&now);
    if (seen == nullptr || !OnScreen(*seen)) {
        return false;
    }
    point = *seen;
    return true;
}

void InputScriptPlayer::Follow(Running& run) {
    // A walking body moves between the frames of a press; the finger goes with it, as a
    // player's would, so the release lands on what was pressed.
    if (Track(run.command.at, run.from)) {
        _input.MoveTouch(FirstFinger, run.from);
    }
}

// Gives one frame's input and returns true once the last of it is given. The step number starts at
// 0 and counts calls, so the cases read it as frames since the command began.
bool InputScriptPlayer::Step(Running& run) {
    using Kind = ScriptCommand::Kind;
    const int step = run.step++;
    switch (run.command.kind) {
    case Kind::Tap:
        if (step == 0) {
            _input.BeginTouch(FirstFinger, run.from);
            return false;
        }
        Follow(run);
        // The press takes TapFrames calls in all, counting the one that put the finger down; with
        // 3, it goes down at step 0 and up at step 2. The finger is moved before it is lifted, so
        // the release happens at the latest position.
        if (step + 1 < TapFrames) {
            return false;
        }
        _input.EndTouch(FirstFinger);
        return true;
    case Kind::LongPress:
        if (step == 0) {
            _input.BeginTouch(FirstFinger, run.from);
            // Measured in game time from the press, not in frames, so the number of steps depends
            // on how fast the loop's clock runs.
            run.until = _loop.GameTime() + run.command.amount;
            return false;
        }
        // The small margin keeps rounding in the summed time from costing an extra frame.
        if (_loop.GameTime() + 1e-9 < run.until) {
            return false;
        }
        _input.EndTouch(FirstFinger);
        return true;
    case Kind::Drag: {
        if (step == 0) {
            _input.BeginTouch(FirstFinger, run.from);
            return false;
        }
        // At least one frame, since the count is a divisor below.
        const int frames = std::max(1, run.command.frames);
        if (step <= frames) {
            // Dragged onto a walking body, the finger ends where the body is by then.
            Track(run.command.to, run.to);
            // Runs from 1/frames to exactly 1, so the last move lands on the target. From x 100 to
            // 300 in 10 frames, step 5 is at 200 and step 10 at 300; step 11 lifts the finger, one
            // frame after it arrived.
            const float t = static_cast<float>(step) / static_cast<float>(frames);
            // Worked out from the start point each time and not from the last position, so
            // rounding does not add up and a moving target is still met at the end.
            _input.MoveTouch(FirstFinger, run.from + (run.to - run.from) * t);
            return false;
        }
        _input.EndTouch(FirstFinger);
        return true;
    }
    case Kind::Pinch: {
        const int frames = std::max(1, run.command.frames);
        // Half the distance between the fingers at step s. With a scale of 2 over 10 frames it is
        // 60 at step 0, 90 at step 5 and 120 at step 10.
        auto span = [&](int s) {
            const float t = static_cast<float>(s) / static_cast<float>(frames);
            return PinchHalfSpan * (1.0f + (run.command.amount - 1.0f) * t);
        };
        if (step == 0) {
            // The fingers start level with each other, one to each side of the centre, and the
            // centre stays put for the whole pinch.
            _input.BeginTouch(FirstFinger, {run.from.x - span(0), run.from.y});
            _input.BeginTouch(SecondFinger, {run.from.x + span(0), run.from.y});
            return false;
        }
        if (step <= frames) {
            _input.MoveTouch(FirstFinger, {run.from.x - span(step), run.from.y});
            _input.MoveTouch(SecondFinger, {run.from.x + span(step), run.from.y});
            return false;
        }
        // Lifted a frame after the last move, so the final spread is seen while both fingers are
        // still down.
        _input.EndTouch(FirstFinger);
        _input.EndTouch(SecondFinger);
        return true;
    }
    case Kind::Key:
        // Down in one frame, up in the next, as the on-screen keyboard sends it to the focused field.
        if (step == 0) {
            _input.PressKey(*ScriptKey(run.command.path));
            return false;
        }
        _input.ReleaseKey(*ScriptKey(run.command.path));
        return true;
    case Kind::Back:
        // Down in one frame, up in the next: the release is what the game acts on.
        if (step == 0) {
            _input.PressKey(KeyCode::Escape);
            return false;
        }
        _input.ReleaseKey(KeyCode::Escape);
        return true;
    case Kind::CloseAll:
        // Look, press, release, wait a second; again until no popup is left.
        switch (step % 3) {
        case 0:
            // The limit on presses ends the command even if something refuses to close. When
            // nothing is open at the first look, no key is pressed and the count stays 0.
            if (run.backs >= MaxCloseBacks || !_hooks.anythingOpen()) {
                return true;
            }
            _input.PressKey(KeyCode::Escape);
            return false;
        case 1:
            _input.ReleaseKey(KeyCode::Escape);
            ++run.backs;
            // The pause in game time lets the last back take effect before the next look.
            run.until = _loop.GameTime() + CloseBackSeconds;
            return false;
        default:
            if (_loop.GameTime() + 1e-9 < run.until) {
                // Undoes the increment made at the top, so the next call comes back with the same
                // step. Once the time is up the count goes on, and the next step divides by 3
                // again and looks anew.
                --run.step; // stay in the wait
            }
            return false;
        }
    case Kind::WaitFrames:
        // The call that starts the wait counts as its first frame: "wait 10" is done at step 9.
        // "wait 0" and "wait 1" both take one frame.
        return step + 1 >= run.command.frames;
    case Kind::WaitSeconds:
        if (step == 0) {
            // Set on the first call and tested on that same call, so a wait of 0 seconds is done
            // at once.
            run.until = _loop.GameTime() + run.command.amount;
        }
        return _loop.GameTime() + 1e-9 >= run.until;
    case Kind::Snapshot:
        return true;
    case Kind::Pause:
    case Kind::Resume:
        // The flag is what Start reads to refuse gestures and waits in seconds until a resume.
        // Start has also made sure the hook exists.
        _appPaused = run.command.kind == Kind::Pause;
        _hooks.pauseApp(_appPaused);
        return true;
    case Kind::Type:
        if (step == 0) {
            // Asked before the text goes in, while the field that will receive it still has the
            // focus. Finish then logs stars in place of the line.
            run.secret = _hooks.typingIsSecret && _hooks.typingIsSecret();
            _input.TypeText(run.command.path);
            return false;
        }
        // Done only on the second call, which gives the typed text a frame of its own before the
        // line is finished.
        return true;
    }
    return true;
}

// Writes the line's one log entry, adding what was hit, how many backs were sent and what changed.
// A snapshot is also taken here, so it can still turn into a refusal.
void InputScriptPlayer::Finish(Running& run) {
    ++_played;
    using Kind = ScriptCommand::Kind;
    std::string text = "[Input] line " + std::to_string(run.command.line) + ": " +
                       (run.secret ? std::string("type ****") : run.command.text);
    if (run.command.kind == Kind::Snapshot) {
        std::string error;
        if (_hooks.snapshot(run.command.path, error)) {
            text += " -> written";
        } else {
            // A failed picture is counted as refused and not as played, so the count from the top
            // is taken back.
            --_played;
            Refuse(run.command.line, run.command.text, error);
            return;
        }
    }
    // Only the touch gestures fill this in; for other commands it is empty and nothing is added.
    if (!run.hit.empty()) {
        text += " -> hit " + run.hit;
    }
    if (run.command.kind == Kind::CloseAll) {
        text += " (" + std::to_string(run.backs) + (run.backs == 1 ? " back)" : " backs)");
        // Below the limit the command ended because nothing was open, so the question is asked
        // again only when the limit was reached.
        if (run.backs >= MaxCloseBacks && _hooks.anythingOpen()) {
            text += ", something is still open";
        }
    }
    if (_hooks.takeChanges) {
        // Reading the changes also clears them for the next line.
        const std::string changes = _hooks.takeChanges();
        text += changes.empty() ? std::string("; nothing opened or closed") : "; " + changes;
    }
    Log(text);
}

// Each call is one frame of the script. It first finishes a command that gave its last input on
// the call before, then starts the next one if none is running, and at the end gives one step of
// input.
void InputScriptPlayer::Feed() {
    // A command whose last input the previous frame has seen is logged now, so that what that
    // frame opened or closed is in its line.
    if (_running && _running->done) {
        Finish(*_running);
        _running.reset();
    }
    // Refused lines and snapshots leave nothing running, so the loop goes on to the next command
    // and they cost no frame. It is skipped while a command is still under way.
    while (!_running) {
        if (_commands.empty()) {
            if (_appPaused) {
                // Left in the background the game's time would never reach the run's end.
                const std::string message = "[Input] the script ended with the app paused: resumed";
                if (_hooks.warn) {
                    _hooks.warn(message);
                } else {
                    EngineLog::Warning(message);
                }
                _appPaused = false;
                _hooks.pauseApp(false);
            }
            return;
        }
        ScriptCommand next = std::move(_commands.front());
        _commands.pop_front();
        // Start has already reported the reason.
        if (!Start(std::move(next))) {
            continue;
        }
        if (_running->command.kind == ScriptCommand::Kind::Snapshot) {
            // A picture of the moment between two frames: it takes no frame of its own.
            Finish(*_running);
            _running.reset();
        }
    }
    // A command is running here, since the loop ends in no other way except by returning. It is
    // not finished yet even if this was its last input; that waits for the next call.
    _running->done = Step(*_running);
}

// Call it when the run is over. A command whose input was complete is logged as played, and
// whatever remains is reported once and dropped.
void InputScriptPlayer::End() {
    if (_running && _running->done) {
        Finish(*_running);
        _running.reset();
    }
    // A command cut off halfway counts as not played: one running and three queued make 4.
    const std::size_t left = _commands.size() + (_running ? 1 : 0);
    if (left > 0) {
        // With nothing running, a count above 0 means the queue holds a command, so front() has
        // one to read.
        const int line = _running ? _running->command.line : _commands.front().line;
        const std::string message = "[Input] the run ended before line " + std::to_string(line) + "; " +
                                    std::to_string(left) + " line(s) not played";
        if (_hooks.warn) {
            _hooks.warn(message);
        } else {
            EngineLog::Warning(message);
        }
        if (_running) {
            // Lift every finger and key the unfinished command holds down.
            _input.CancelTouch(FirstFinger);
            // These calls ignore a finger that is not listed or a key that is not held, so there
            // is no need to ask which command was cut off.
            _input.CancelTouch(SecondFinger);
            _input.ReleaseKey(KeyCode::Escape);
        }
        _running.reset();
        _commands.clear();
    }
}

} // namespace mirelon::platform
