/*
 * Turns the controls that drawers describe into a recorded list of commands, one list per pass.
 * RunPass resets the recording, raises the drawers, checks that the opened groups were closed,
 * drops the spent input and moves the result into the last pass. While drawers run, interactive
 * controls take ids from one counter and look up input given before the pass under that id. So an
 * id is a position in the call order: input reaches the intended control when the drawers make the
 * same interactive calls in the same order as in the pass the id was read from.
 */
#include "platform/gui/ImmediateGui.h"

#include "platform/core/Log.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/Screen.h"

namespace mirelon::platform {

// The pointer points into Commands, so it holds until that list changes. A `from` past the end
// gives null, because the loop body does not run.
const GuiCommand* GuiPass::Find(GuiCommandKind kind, std::string_view text, std::size_t from) const {
    for (std::size_t i = from; i < Commands.size(); ++i) {
        if (Commands[i].Kind == kind && Commands[i].Text == text) {
            return &Commands[i];
        }
    }
    return nullptr;
}

const GuiCommand* GuiPass::FindAfterLabel(std::string_view section, GuiCommandKind kind,
                                          std::string_view text) const {
    const GuiCommand* label = Find(GuiCommandKind::Label, section);
    if (label == nullptr) {
        return nullptr;
    }
    // The pointer difference is the label's index: a label at index 3 starts the search at 4. The
    // search runs to the end of the pass and does not stop at the next label.
    return Find(kind, text, static_cast<std::size_t>(label - Commands.data()) + 1);
}

ImmediateGui::ImmediateGui(SceneGraph& graph) : _graph(graph) {
    _stage = graph.Loop().OnStage(FrameStage::LateUpdate, [this] {
        // With no drawers the stage skips the pass, so the last pass and any waiting input stay as
        // they are. A direct call to RunPass has no such check.
        if (_drawers.Count() > 0) {
            RunPass();
        }
    });
}

Subscription ImmediateGui::AddDrawer(Drawer drawer) {
    return _drawers.Subscribe(std::move(drawer));
}

Vector2 ImmediateGui::ScreenSize() const {
    return _graph.Extension<Screen>().Size();
}

// Held ids outlive the pass, unlike clicks and typed text, and stay until they are released here.
// Releasing an id that is not held does nothing.
void ImmediateGui::Hold(int controlId, bool held) {
    if (held) {
        _held.insert(controlId);
    } else {
        _held.erase(controlId);
    }
}

// The returned reference is to _last, which the next pass overwrites. A drawer that reads LastPass
// during a pass still sees the one before.
const GuiPass& ImmediateGui::RunPass() {
    _current = GuiPass{};
    _open.clear();
    _nextControl = 0;
    _drawers.Raise(*this);
    if (!_open.empty()) {
        EngineLog::Error("ImmediateGui: a pass ended with " + std::to_string(_open.size()) +
                         " group(s) open");
        _current.Balanced = false;
    }
    // Input is for the pass after it was given; what no control took is dropped.
    _clicks.clear();
    // Cleared after the drawers have run, since Button and TextField look their input up during
    // the pass.
    _typed.clear();
    _last = std::move(_current);
    return _last;
}

// The reference points into a growing vector, so the next Record may invalidate it; callers fill
// in their fields before anything else is recorded. Depth is taken from the groups open at this
// moment: a window at depth 0 has its contents at 1 and, as Close pops first, its EndWindow at 0
// again.
GuiCommand& ImmediateGui::Record(GuiCommandKind kind, std::string_view text) {
    GuiCommand command;
    command.Kind = kind;
    command.Text = std::string(text);
    command.Depth = static_cast<int>(_open.size());
    _current.Commands.push_back(std::move(command));
    return _current.Commands.back();
}

void ImmediateGui::Open(GuiCommandKind kind) {
    _open.push_back(kind);
}

// A mismatched close leaves the stack alone and still records its command. With a window and a
// vertical group open, EndScrollView marks the pass unbalanced and both groups stay open.
void ImmediateGui::Close(GuiCommandKind opener, GuiCommandKind kind) {
    if (_open.empty() || _open.back() != opener) {
        EngineLog::Error("ImmediateGui: a group was closed that is not the innermost open one");
        _current.Balanced = false;
    } else {
        _open.pop_back();
    }
    Record(kind, {});
}

void ImmediateGui::Window(int id, UiRect rect, std::string_view title,
                          const std::function<void()>& contents) {
    GuiCommand& window = Record(GuiCommandKind::Window, title);
    window.Id = id;
    window.Rect = rect;
    Open(GuiCommandKind::Window);
    if (contents) {
        contents();
    }
    Close(GuiCommandKind::Window, GuiCommandKind::EndWindow);
}

void ImmediateGui::Box(UiRect rect, std::string_view text) {
    Record(GuiCommandKind::Box, text).Rect = rect;
}

void ImmediateGui::Label(UiRect rect, std::string_view text) {
    Record(GuiCommandKind::Label, text).Rect = rect;
}

// Text from the caller is recorded and returned at full length; the limit applies to typed text. A
// maxLength of 0 or less means no limit.
std::string ImmediateGui::TextField(UiRect rect, std::string_view text, int maxLength) {
    const int id = _nextControl++;
    std::string value(text);
    if (const auto typed = _typed.find(id); typed != _typed.end()) {
        value = typed->second;
        if (maxLength > 0 && value.size() > static_cast<std::size_t>(maxLength)) {
            // Cut at a character boundary, never inside a UTF-8 sequence.
            std::size_t cut = static_cast<std::size_t>(maxLength);
            // Bytes of the form 10xxxxxx continue a character. For bytes 61 C3 A9 and a limit of
            // 2, value[2] is A9, so the cut moves back to 1 and "a" is left, not half of the
            // second character.
            while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) {
                --cut;
            }
            value.resize(cut);
        }
    }
    GuiCommand& field = Record(GuiCommandKind::TextField, value);
    field.Rect = rect;
    field.Id = id;
    field.MaxLength = maxLength;
    return value;
}

Vector2 ImmediateGui::BeginScrollView(UiRect rect, Vector2 scrollPosition, UiRect content,
                                      bool /*alwaysShowHorizontal*/, bool alwaysShowVertical) {
    GuiCommand& view = Record(GuiCommandKind::BeginScrollView, {});
    view.Rect = rect;
    view.ContentSize = {content.width, content.height};
    view.AlwaysShowVertical = alwaysShowVertical;
    Open(GuiCommandKind::BeginScrollView);
    // The position comes back as it was given; no input moves it here.
    return scrollPosition;
}

void ImmediateGui::EndScrollView() {
    Close(GuiCommandKind::BeginScrollView, GuiCommandKind::EndScrollView);
}

void ImmediateGui::BeginVertical(GuiOptions options) {
    Record(GuiCommandKind::BeginVertical, {}).Options = options;
    Open(GuiCommandKind::BeginVertical);
}

void ImmediateGui::EndVertical() {
    Close(GuiCommandKind::BeginVertical, GuiCommandKind::EndVertical);
}

void ImmediateGui::BeginHorizontal(GuiOptions options) {
    Record(GuiCommandKind::BeginHorizontal, {}).Options = options;
    Open(GuiCommandKind::BeginHorizontal);
}

void ImmediateGui::EndHorizontal() {
    Close(GuiCommandKind::BeginHorizontal, GuiCommandKind::EndHorizontal);
}

void ImmediateGui::Label(std::string_view text, GuiOptions options) {
    Record(GuiCommandKind::Label, text).Options = options;
}

bool ImmediateGui::Button(std::string_view text, GuiOptions options) {
    const int id = _nextControl++;
    GuiCommand& button = Record(GuiCommandKind::Button, text);
    button.Options = options;
    button.Id = id;
    // Clicks are a set, so two clicks on one id before a pass count as one.
    return _clicks.count(id) > 0;
}

bool ImmediateGui::RepeatButton(std::string_view text, GuiOptions options) {
    const int id = _nextControl++;
    GuiCommand& button = Record(GuiCommandKind::RepeatButton, text);
    button.Options = options;
    button.Id = id;
    // A click without a hold gives true for one pass, as with an ordinary button.
    return _held.count(id) > 0 || _clicks.count(id) > 0;
}

} // namespace mirelon::platform
