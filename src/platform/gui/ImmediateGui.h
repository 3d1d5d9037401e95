#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Vector3.h"
#include "platform/ui/UiTypes.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::platform {

class SceneGraph;

enum class GuiCommandKind {
    Window,
    EndWindow,
    Box,
    Label,
    TextField,
    Button,
    RepeatButton,
    BeginScrollView,
    EndScrollView,
    BeginVertical,
    EndVertical,
    BeginHorizontal,
    EndHorizontal,
};

// Size and look of a control placed by a layout group; 0 leaves the value to the layout.
struct GuiOptions {
    float Width = 0.0f;
    float Height = 0.0f;
    int FontSize = 0;
};

// One drawn element of a pass, in drawing order. Placed controls carry their rectangle (inside
// the enclosing window or scroll view), laid-out ones their options.
struct GuiCommand {
    GuiCommandKind Kind = GuiCommandKind::Label;
    std::string Text;
    UiRect Rect;
    GuiOptions Options;
    // The window id for windows; for text fields and buttons the control id input is sent to.
    int Id = -1;
    int MaxLength = 0;   // text fields
    Vector2 ContentSize; // scroll views
    bool AlwaysShowVertical = false;
    int Depth = 0; // open windows, scroll views and groups around it
};

// What one pass drew. Balanced: every window, scroll view and group opened was closed.
struct GuiPass {
    std::vector<GuiCommand> Commands;
    bool Balanced = true;

    // The first command of the kind and text at or after `from`; null when none.
    const GuiCommand* Find(GuiCommandKind kind, std::string_view text, std::size_t from = 0) const;
    // The first command of the kind and text after the first label reading `section`.
    const GuiCommand* FindAfterLabel(std::string_view section, GuiCommandKind kind,
                                     std::string_view text) const;
};

// A small immediate-mode GUI, one per scene graph (`graph.Extension<ImmediateGui>()`): drawers
// are called on every pass (in the LateUpdate stage, or by RunPass) and describe their controls
// anew each time; the pass is recorded so that it can be read, and input for its controls is
// given by control id and answered on the next pass. Labels and fields show their text as it
// stands: there is no markup.
class ImmediateGui {
public:
    using Drawer = std::function<void(ImmediateGui& gui)>;

    explicit ImmediateGui(SceneGraph& graph);
    ImmediateGui(const ImmediateGui&) = delete;
    ImmediateGui& operator=(const ImmediateGui&) = delete;

    // Drawn on every pass, in the order added, until the subscription ends.
    [[nodiscard]] Subscription AddDrawer(Drawer drawer);
    const GuiPass& RunPass();
    const GuiPass& LastPass() const { return _last; }
    // The graph's screen.
    Vector2 ScreenSize() const;

    // Input, answered on the next pass: a click makes the button return true once; a held
    // repeat button returns true on every pass until released; typed text replaces the field's
    // text, cut to its maximum length.
    void Click(int controlId) { _clicks.insert(controlId); }
    void Hold(int controlId, bool held);
    void Type(int controlId, std::string text) { _typed[controlId] = std::move(text); }

    // Placed controls.
    void Window(int id, UiRect rect, std::string_view title, const std::function<void()>& contents);
    void Box(UiRect rect, std::string_view text);
    void Label(UiRect rect, std::string_view text);
    std::string TextField(UiRect rect, std::string_view text, int maxLength);
    // Returns the scroll position; the content rectangle's size is what can be scrolled over.
    Vector2 BeginScrollView(UiRect rect, Vector2 scrollPosition, UiRect content, bool alwaysShowHorizontal,
                            bool alwaysShowVertical);
    void EndScrollView();

    // Laid-out controls.
    void BeginVertical(GuiOptions options = {});
    void EndVertical();
    void BeginHorizontal(GuiOptions options = {});
    void EndHorizontal();
    void Label(std::string_view text, GuiOptions options = {});
    bool Button(std::string_view text, GuiOptions options = {});
    bool RepeatButton(std::string_view text, GuiOptions options = {});

private:
    GuiCommand& Record(GuiCommandKind kind, std::string_view text);
    void Open(GuiCommandKind kind);
    void Close(GuiCommandKind opener, GuiCommandKind kind);

    SceneGraph& _graph;
    Event<ImmediateGui&> _drawers;
    Subscription _stage;
    GuiPass _current;
    GuiPass _last;
    std::vector<GuiCommandKind> _open;
    int _nextControl = 0;
    std::set<int> _clicks;
    std::set<int> _held;
    std::map<int, std::string> _typed;
};

} // namespace mirelon::platform
