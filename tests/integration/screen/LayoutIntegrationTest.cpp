#include "app/GameClient.h"
#include "app/TouchScreen.h"
#include "features/breeding/BreedingCommands.h"
#include "features/buildings/money/TicketOfficeModule.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureFeedWidget.h"
#include "features/enclosures/care/EnclosureCareWidget.h"
#include "features/enclosures/play/EnclosurePlayWidget.h"
#include "input/modes/ParkInputComponent.h"
#include "input/modes/ParkPointerMessages.h"
#include "input/modes/ParkPointerSeams.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/values/StringUtils.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/records/VOParkObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/UiSystem.h"
#include "server/wallet/Balance.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "support/ClientFixture.h"
#include "ui/hud/INeedPanel.h"
#include "ui/menus/ContextMenuBase.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "ui/menus/ContextMenuManager.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupManager.h"
#include "ui/swipe/ISwipeListContentProvider.h"
#include "ui/swipe/UpdatableWrapContent.h"
#include "ui/windows/BaseWindow.h"
#include "ui/windows/Navigator.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace mirelon::app {
namespace {

using platform::DrawnGraphic;
using platform::SceneObject;
using platform::UiRect;
using platform::Vector2;

// The fixture park's grass enclosure with four animals; each need panel opens over it.
constexpr const char* Pen = "000000005f00000000000079";
// Rounding of the layout: a box this much too small still holds its text.
constexpr float Slack = 0.5f;

// Faults this check found that are not mended yet: the start of the view's name and of the
// element's path, and the kind of fault ("no click handler", "hits" another element, "off the"
// screen, text not "in a box"). A fault listed here is printed, not failed; a listed fault that
// is gone fails, so the list only shrinks; it is empty now that every fault found is mended.
struct KnownFault {
    const char* view;
    const char* element;
    const char* kind;
};
const std::vector<KnownFault> StillToMend = {};

// One thing wrong with one element of one view.
struct Fault {
    std::string view;
    std::string element;
    std::string what;
};

std::string Table(const std::vector<Fault>& faults) {
    std::ostringstream out;
    for (const Fault& fault : faults) {
        out << "FAIL  " << fault.view << "  " << fault.element << "  " << fault.what << "\n";
    }
    return out.str();
}

std::string Format(float value) {
    return std::to_string(static_cast<int>(std::lround(value)));
}

std::string Span(const UiRect& rect) {
    return "x " + Format(rect.XMin()) + ".." + Format(rect.XMax()) + ", y " + Format(rect.YMin()) + ".." +
           Format(rect.YMax());
}

bool Empty(const UiRect& rect) {
    return !(rect.width > 0.0f) || !(rect.height > 0.0f);
}

UiRect Union(const UiRect& a, const UiRect& b) {
    if (Empty(a)) {
        return b;
    }
    if (Empty(b)) {
        return a;
    }
    const float x = std::min(a.XMin(), b.XMin());
    const float y = std::min(a.YMin(), b.YMin());
    return {x, y, std::max(a.XMax(), b.XMax()) - x, std::max(a.YMax(), b.YMax()) - y};
}

UiRect Intersection(const UiRect& a, const UiRect& b) {
    const float x = std::max(a.XMin(), b.XMin());
    const float y = std::max(a.YMin(), b.YMin());
    return {x, y, std::min(a.XMax(), b.XMax()) - x, std::min(a.YMax(), b.YMax()) - y};
}

// The object's path below the view's root ("." for the root itself).
std::string PathBelow(const SceneObject& object, const SceneObject& root) {
    std::string path;
    for (const SceneObject* o = &object; o != nullptr && o != &root; o = o->Parent()) {
        path = path.empty() ? o->Name() : o->Name() + "/" + path;
    }
    return path.empty() ? "." : path;
}

bool Within(const SceneObject& object, const SceneObject& root) {
    return &object == &root || object.IsChildOf(root);
}

// The shipped text table, read as the game ships it, and the texts of every language a label's
// text could be: a label that shows a key's text in one language shows that key's text in each.
class ShippedTexts {
public:
    ShippedTexts() {
        std::ifstream in(std::filesystem::path(MIRELON_DATA_DIR) / "localserver" / "localization.json");
        const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
        if (!table.is_object()) {
            return;
        }
        for (const char* part : {"texts", "single_texts"}) {
            if (!table.contains(part) || !table[part].is_object()) {
                continue;
            }
            for (const auto& [language, texts] : table[part].items()) {
                for (const auto& [key, text] : texts.items()) {
                    if (text.is_string()) {
                        _texts[key][language] = text.get<std::string>();
                    }
                }
            }
        }
        Index();
    }
    bool Loaded() const { return !_texts.empty(); }
    // Language to text of one key; empty when the table lacks it.
    std::map<std::string, std::string> Languages(const std::string& key) const {
        const auto found = _texts.find(key);
        return found != _texts.end() ? found->second : std::map<std::string, std::string>{};
    }

    // Each key whose text takes the form of the text shown, with every language's text and the
    // shown text's values put into its placeholders ($name$); those that match most closely
    // (several keys may share a text); empty when none does.
    std::vector<std::vector<std::pair<std::string, std::string>>>
    Translations(const std::string& shown) const {
        std::vector<std::pair<const Key*, std::map<std::string, std::string>>> best;
        if (const auto exact = _exact.find(shown); exact != _exact.end()) {
            for (const Key* key : exact->second) {
                best.emplace_back(key, std::map<std::string, std::string>{});
            }
        } else {
            std::size_t bestLiteral = 0;
            for (const auto& [pieces, key] : _templates) {
                std::map<std::string, std::string> found;
                const std::size_t literal = Match(pieces, shown, found);
                if (literal > 0 && literal >= bestLiteral) {
                    if (literal > bestLiteral) {
                        best.clear();
                    }
                    bestLiteral = literal;
                    best.emplace_back(key, std::move(found));
                }
            }
        }
        std::vector<std::vector<std::pair<std::string, std::string>>> out;
        for (const auto& [key, values] : best) {
            auto& forms = out.emplace_back();
            for (const auto& [language, text] : *key) {
                forms.emplace_back(language, Fill(text, values));
            }
        }
        return out;
    }

private:
    using Key = std::map<std::string, std::string>; // language to text

    void Index() {
        for (const auto& [key, languages] : _texts) {
            for (const auto& [language, text] : languages) {
                std::vector<std::string> pieces = Pieces(text);
                if (pieces.size() == 1) {
                    auto& keys = _exact[text];
                    if (std::find(keys.begin(), keys.end(), &languages) == keys.end()) {
                        keys.push_back(&languages);
                    }
                } else {
                    _templates.emplace_back(std::move(pieces), &languages);
                }
            }
        }
    }

    // Literal pieces and placeholder names of a text, alternating, the literal first.
    static std::vector<std::string> Pieces(const std::string& text) {
        std::vector<std::string> pieces{""};
        bool inName = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool opens = text[i] == '$' && !inName && text.find('$', i + 1) != std::string::npos &&
                               i + 1 < text.size() &&
                               (std::isalnum(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '_');
            if (opens || (inName && text[i] == '$')) {
                inName = !inName;
                pieces.emplace_back();
                continue;
            }
            pieces.back().push_back(text[i]);
        }
        if (inName) { // an unclosed name was text after all
            return {text};
        }
        return pieces;
    }

    // How many literal characters of the text match the shown text (0: no match); the shown
    // values of its placeholders go to values. Pieces alternate literal and name, literal first;
    // a text ending in a name has no last literal.
    static std::size_t Match(const std::vector<std::string>& pieces, const std::string& shown,
                             std::map<std::string, std::string>& values) {
        std::size_t literal = 0;
        for (std::size_t i = 0; i < pieces.size(); i += 2) {
            literal += pieces[i].size();
        }
        // A text that is nearly all placeholders matches nearly anything.
        if (literal < 4 || shown.compare(0, pieces.front().size(), pieces.front()) != 0) {
            return 0;
        }
        const bool endsInLiteral = pieces.size() % 2 == 1;
        const std::string last = endsInLiteral ? pieces.back() : std::string();
        if (shown.size() < pieces.front().size() + last.size() ||
            shown.compare(shown.size() - last.size(), last.size(), last) != 0) {
            return 0;
        }
        std::size_t at = pieces.front().size();
        const std::size_t end = shown.size() - last.size();
        for (std::size_t i = 1; i < pieces.size(); i += 2) {
            // The literal after this name, unless it is the last one (matched at the end).
            const bool lastName = i + 2 >= pieces.size();
            std::size_t next = end;
            if (!lastName) {
                next = shown.find(pieces[i + 1], at);
                if (next == std::string::npos || next > end) {
                    return 0;
                }
            }
            values[pieces[i]] = shown.substr(at, next - at);
            at = lastName ? end : next + pieces[i + 1].size();
        }
        return literal;
    }

    static std::string Fill(const std::string& text, const std::map<std::string, std::string>& values) {
        const std::vector<std::string> pieces = Pieces(text);
        std::string out;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i % 2 == 0) {
                out += pieces[i];
            } else {
                const auto it = values.find(pieces[i]);
                out += it != values.end() ? it->second : "$" + pieces[i] + "$";
            }
        }
        return out;
    }

    std::map<std::string, Key> _texts;
    std::map<std::string, std::vector<const Key*>> _exact;
    std::vector<std::pair<std::vector<std::string>, const Key*>> _templates;
};

// The class name of a module, as a table names it.
std::string ClassName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    const std::string full = status == 0 && name != nullptr ? name.get() : type.name();
    return full.substr(full.rfind(':') == std::string::npos ? 0 : full.rfind(':') + 1);
}

// A context menu for a template no park object names: a few buttons and an info line, so that
// the template's layout has something to place.
class FilledMenu final : public ui::IContextMenuProvider {
public:
    explicit FilledMenu(std::string name) : _name(std::move(name)) {}
    std::string ContextMenu() const override { return _name; }
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override {
        return {ui::ContextMenuInfoElementConfig("Info", "icon_info", "")};
    }
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override {
        std::vector<ui::ContextMenuButtonConfig> buttons;
        for (const char* label : {"One", "Two", "Three"}) {
            buttons.emplace_back(
                label, "icon_info", [](auto&&...) {}, true);
        }
        return buttons;
    }
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override { return {}; }

private:
    std::string _name;
};

// Everything a player can open, each opened alone over the park on a 1080 x 1920 screen and
// looked at as a finger and an eye would: buttons that answer a tap at their centre, nothing off
// screen, texts inside their boxes in every shipped language, and HUD panels apart.
class LayoutIntegrationTest : public testing::ClientFixture {
protected:
    LayoutIntegrationTest() {
        EXPECT_TRUE(StartClientForTaps());
        navigator = ui::Navigator::Instance(client->Graph());
        popups = ui::PopupManager::Instance(client->Graph());
        menus = client->Graph().FindComponent<ui::ContextMenuManager>(true);
    }

    void SetUp() override {
        ASSERT_NE(navigator, nullptr);
        ASSERT_NE(popups, nullptr);
        ASSERT_NE(menus, nullptr);
        ASSERT_TRUE(texts.Loaded());
        const Vector2 screen = Ui().ScreenSize();
        ASSERT_EQ(screen.x, 1080.0f);
        ASSERT_EQ(screen.y, 1920.0f);
    }

    platform::UiSystem& Ui() const { return client->Graph().Extension<platform::UiSystem>(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            client->Loop().Step(pace.frame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool Wait(const std::function<bool()>& done, int frames = 90) {
        for (int i = 0; i < frames && !done(); ++i) {
            Frames(1);
        }
        return done();
    }
    bool PopupOpen(const std::string& type) const { return PopupObject(type) != nullptr; }
    SceneObject* PopupObject(const std::string& type) const {
        for (const auto& [name, object] : popups->ActivePopups()) {
            if (name == type && object.Get() != nullptr && object.Get()->ActiveInHierarchy()) {
                return object.Get();
            }
        }
        return nullptr;
    }
    // Back to the plain park view, whatever a case left.
    void ClearScreen() {
        for (int i = 0; i < 20 && (popups->IsAnyPopupActive(true) || navigator->IsAnyWindowOpen() ||
                                   menus->CurrentMenu() != nullptr);
             ++i) {
            if (popups->IsAnyPopupActive(true)) {
                const auto& active = popups->ActivePopups();
                auto* top = active.empty() ? nullptr : active.back().second.Get();
                if (auto* view = top != nullptr ? top->GetComponent<ui::BaseNotification>() : nullptr) {
                    view->Close();
                } else {
                    Bus().Publish(kernel::CloseCurrentPopupMessage(sender));
                }
            } else if (navigator->IsAnyWindowOpen()) {
                Bus().Publish(kernel::CloseCurrentWindowMessage(sender, false));
            } else {
                menus->Hide(std::nullopt);
            }
            Frames(20);
        }
    }

    world::GameEntityPtr Enclosure(const std::string& id) {
        for (const world::GameEntityPtr& entity :
             OwnPark().GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
            if (entity->GetModule<features::EnclosureDataProvider>()->Id() == id) {
                return entity;
            }
        }
        return nullptr;
    }
    world::IEntityManager& OwnPark() {
        return client->Root().Services().GetService<park::IInstanceManager>()->Own().EntityManager();
    }

    // A player taps what the park view shows: the camera looks at it first.
    void FocusOn(const world::GameEntity& entity) {
        if (const world::ISpatialModule* spatial = entity.Spatial()) {
            const world::Cell cell = spatial->GetCell();
            Bus().Publish(world::FocusTransformMessage(
                sender, {static_cast<float>(cell.X()) + 0.5f, 0.0f, static_cast<float>(cell.Y()) + 0.5f},
                0.0f, false, false, false));
            Frames(5);
        }
    }

    // The graphics of the view as drawn (clipped by the masks above them), by object.
    std::map<const SceneObject*, std::vector<const DrawnGraphic*>> Drawn(const SceneObject& root) const {
        std::map<const SceneObject*, std::vector<const DrawnGraphic*>> drawn;
        for (const DrawnGraphic& entry : Ui().DrawOrder()) {
            const SceneObject& object = entry.graphic->Owner();
            if (Within(object, root) && entry.alpha > 0.01f && !Empty(entry.rect)) {
                drawn[&object].push_back(&entry);
            }
        }
        return drawn;
    }
    // What the view shows of the object and everything below it.
    static UiRect Shown(const SceneObject& object,
                        const std::map<const SceneObject*, std::vector<const DrawnGraphic*>>& drawn) {
        UiRect shown;
        for (const auto& [owner, graphics] : drawn) {
            if (Within(*owner, object)) {
                for (const DrawnGraphic* graphic : graphics) {
                    shown = Union(shown, graphic->rect);
                }
            }
        }
        return shown;
    }

    static void Walk(SceneObject& object, const std::function<void(SceneObject&)>& visit) {
        if (!object.ActiveInHierarchy()) {
            return;
        }
        visit(object);
        for (SceneObject* child : object.Children()) {
            Walk(*child, visit);
        }
    }

    // Every shown button has a handler and is what a tap at its centre reaches.
    void CheckButtons(const std::string& view, SceneObject& root, std::vector<Fault>& faults) {
        const auto drawn = Drawn(root);
        platform::EventSystem* events = Ui().CurrentEventSystem();
        Walk(root, [&](SceneObject& object) {
            const auto* button = object.GetComponent<platform::Button>();
            if (button == nullptr || !button->Enabled()) {
                return;
            }
            // What a player sees of the button: its own graphics, else its children's.
            UiRect own;
            if (const auto it = drawn.find(&object); it != drawn.end()) {
                for (const DrawnGraphic* graphic : it->second) {
                    own = Union(own, graphic->rect);
                }
            }
            const UiRect seen = Empty(own) ? Shown(object, drawn) : own;
            if (Empty(seen)) {
                return; // not shown: masked away or transparent
            }
            const std::string element = PathBelow(object, root);
            bool handled = const_cast<platform::Button*>(button)->OnClick().ListenerCount() > 0;
            for (auto* other : object.GetComponents<platform::IPointerClickHandler>()) {
                handled = handled || dynamic_cast<const platform::Button*>(other) == nullptr;
            }
            if (!handled) {
                faults.push_back({view, element, "no click handler"});
            }
            if (events == nullptr) {
                faults.push_back({view, element, "no event system to tap with"});
                return;
            }
            platform::PointerEventData tap;
            tap.position = seen.Center();
            std::vector<platform::RaycastResult> hits;
            events->RaycastAll(tap, hits);
            SceneObject* top = hits.empty() ? nullptr : hits.front().gameObject.Get();
            SceneObject* reached =
                top != nullptr ? platform::ExecuteEvents::GetEventHandler<platform::IPointerClickHandler>(top)
                               : nullptr;
            if (reached != &object) {
                const std::string at = "a tap at " + Format(tap.position.x) + "," + Format(tap.position.y);
                faults.push_back({view, element,
                                  top == nullptr ? at + " hits nothing"
                                  : Within(*top, root)
                                      ? at + " hits " + PathBelow(*top, root) + " lying over it"
                                      : at + " hits " + top->Path() + " lying over it"});
            }
        });
    }

    // Nothing the view shows reaches past the screen's edges; below an object named, its
    // children are not named again.
    void CheckOnScreen(const std::string& view, const SceneObject& root, std::vector<Fault>& faults) const {
        const Vector2 screen = Ui().ScreenSize();
        std::vector<std::pair<const SceneObject*, UiRect>> outside;
        for (const auto& [object, graphics] : Drawn(root)) {
            // As drawn: on screen through the canvas's camera, cut by the masks above.
            UiRect shown;
            for (const DrawnGraphic* graphic : graphics) {
                shown = Union(shown, graphic->rect);
            }
            if (shown.XMin() < -Slack || shown.YMin() < -Slack || shown.XMax() > screen.x + Slack ||
                shown.YMax() > screen.y + Slack) {
                outside.emplace_back(object, shown);
            }
        }
        for (const auto& [object, shown] : outside) {
            const bool parentNamed = std::any_of(outside.begin(), outside.end(), [&](const auto& other) {
                return other.first != object && object->IsChildOf(*other.first);
            });
            if (!parentNamed) {
                faults.push_back(
                    {view, PathBelow(*object, root),
                     "off the " + Format(screen.x) + " x " + Format(screen.y) + " screen: " + Span(shown)});
            }
        }
    }

    // Why the label's laid-out text does not fit its box, or nothing.
    std::optional<std::string> Overflow(platform::TextLabel& label) const {
        label.ForceMeshUpdate();
        const UiRect box = label.Rect()->GetRect();
        const platform::TextInfo& info = label.GetTextInfo();
        float widest = 0.0f;
        for (const platform::TextLineInfo& line : info.lines) {
            widest = std::max(widest, line.width);
        }
        if (label.WordWrapping()) {
            // Wrapping breaks a word that is wider than the box inside it: that does not fit either.
            platform::TextMeasure& measure = client->Graph().Extension<platform::TextMeasure>();
            std::istringstream words(label.VisibleText());
            for (std::string word; words >> word;) {
                widest = std::max(widest, measure.Width(platform::DecodeUtf8(word), label.FontSize()));
            }
        }
        if (widest > box.width + Slack) {
            return Format(widest) + " wide in a box " + Format(box.width) + " wide";
        }
        // The lines' spacing between lines, and the font's size for the last: the space above
        // and below the glyphs of one line may pass the box's edges.
        const float lineHeight =
            client->Graph().Extension<platform::TextMeasure>().LineMetrics(label.FontSize()).lineHeight;
        const auto lines = static_cast<float>(std::max<std::size_t>(info.lines.size(), 1));
        const float height = (lines - 1.0f) * lineHeight + label.FontSize();
        if (height > box.height + Slack) {
            return Format(lines) + " lines " + Format(height) + " high in a box " + Format(box.height) +
                   " high";
        }
        return std::nullopt;
    }
    // Every shown label holds its text, and would hold the same text in each shipped language.
    void CheckTexts(const std::string& view, SceneObject& root, std::vector<Fault>& faults) {
        const auto drawn = Drawn(root);
        Walk(root, [&](SceneObject& object) {
            auto* label = object.GetComponent<platform::TextLabel>();
            if (label == nullptr || drawn.find(&object) == drawn.end()) {
                return;
            }
            const std::string shown = label->Text();
            std::string visible = label->VisibleText();
            if (std::all_of(visible.begin(), visible.end(),
                            [](unsigned char c) { return std::isspace(c); })) {
                return;
            }
            // A label fails when the text does not fit in some language of every key it may show.
            auto keys = texts.Translations(shown);
            if (keys.empty()) {
                keys.push_back({{"as shown", shown}});
            }
            std::optional<Fault> fault;
            for (const auto& forms : keys) {
                std::optional<Fault> found;
                for (const auto& [language, text] : forms) {
                    label->SetText(text);
                    if (const auto overflow = Overflow(*label)) {
                        found = Fault{view, PathBelow(object, root),
                                      "\"" + label->VisibleText() + "\" (" + language + ") " + *overflow};
                        break;
                    }
                }
                if (!found) {
                    fault.reset();
                    break;
                }
                fault = found;
            }
            if (fault) {
                faults.push_back(*fault);
            }
            label->SetText(shown);
            label->ForceMeshUpdate();
        });
    }

    // A swipe list shows its current page alone: nothing of another page is drawn beside it.
    void CheckOnePage(const std::string& view, const SceneObject& root, const ui::UpdatableWrapContent& list,
                      std::vector<Fault>& found) const {
        const std::int32_t current = list.DataProvider()->CurrentPageIndex();
        const auto drawn = Drawn(root);
        const std::vector<SceneObject*>& pages = list.AllChildren();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const UiRect shown = Shown(*pages[i], drawn);
            // A page's edge rounded into the mask is no page shown.
            if (static_cast<std::int32_t>(i) != current && shown.width > Slack && shown.height > Slack) {
                found.push_back({view, PathBelow(*pages[i], root),
                                 "shown beside page " + std::to_string(current + 1) + ": " + Span(shown)});
            }
        }
    }
    void CheckShown(const std::string& view, SceneObject& root, std::vector<Fault>& faults,
                    const ui::UpdatableWrapContent* list = nullptr) {
        Ui().ForceUpdateCanvases();
        std::vector<Fault> found;
        CheckButtons(view, root, found);
        CheckOnScreen(view, root, found);
        CheckTexts(view, root, found);
        if (list != nullptr) {
            CheckOnePage(view, root, *list, found);
        }
        for (Fault& fault : found) {
            const bool known = std::any_of(faults.begin(), faults.end(), [&](const Fault& f) {
                return f.element == fault.element && f.what == fault.what;
            });
            if (!known) {
                faults.push_back(std::move(fault));
            }
        }
    }
    // The view as shown, then each further page of its swipe lists as a swipe brings it: the
    // masks hide every page but the current one.
    std::vector<Fault> CheckView(const std::string& view, SceneObject& root) {
        checkedViews.insert(view);
        std::vector<Fault> faults;
        CheckShown(view, root, faults);
        for (ui::UpdatableWrapContent* list : root.GetComponentsInChildren<ui::UpdatableWrapContent>()) {
            ui::ISwipeListContentProvider* pages = list->DataProvider();
            if (pages == nullptr || pages->PageCount() < 2) {
                continue;
            }
            CheckShown(view, root, faults, list);
            // One page a step, as a swipe goes: the list keeps item views only beside its page.
            const auto step = [&](std::int32_t page, bool check) {
                pages->JumpToPage(page);
                Wait([&] { return !list->JumpPending(); }, 10);
                Frames(2);
                if (check) {
                    CheckShown(view, root, faults, list);
                }
            };
            const std::int32_t shown = pages->CurrentPageIndex();
            for (std::int32_t page = shown - 1; page >= 0; --page) {
                step(page, true);
            }
            for (std::int32_t page = 1; page < pages->PageCount(); ++page) {
                step(page, page > shown);
            }
            for (std::int32_t page = pages->PageCount() - 2; page >= shown; --page) {
                step(page, false);
            }
        }
        return faults;
    }

    // Each window the navigator registers, shown with what the fixture player has.
    std::vector<Fault> Windows() {
        std::vector<Fault> faults;
        for (const std::string& prefab : navigator->WindowPrefabs) {
            const std::string type = prefab.substr(prefab.rfind('/') + 1);
            ClearScreen();
            Bus().Publish(kernel::Navigate(sender, type, kernel::NavigateAction::Show, {}));
            if (!Wait([&] { return navigator->IsWindowOpen(type); }, 300)) {
                continue; // nothing to show: it closed itself
            }
            Frames(30); // its lists fill and its opening animation ends
            if (!navigator->IsWindowOpen(type) || navigator->CurrentBaseWindow() == nullptr) {
                continue;
            }
            const std::vector<Fault> found =
                CheckView("window " + type, navigator->CurrentBaseWindow()->Owner());
            faults.insert(faults.end(), found.begin(), found.end());
        }
        return faults;
    }

    // Each popup class, shown with the standard data of a title and a text (its buttons are the
    // template's own: the data of each opener names its own, as the cases opened by taps show).
    std::vector<Fault> Popups() {
        std::vector<Fault> faults;
        for (const platform::ComponentRegistry::Entry& entry : client->Graph().Components().Entries()) {
            {
                const std::unique_ptr<platform::Component> instance = entry.create();
                if (dynamic_cast<ui::BaseNotification*>(instance.get()) == nullptr) {
                    continue;
                }
            }
            const std::string type = entry.name;
            ClearScreen();
            auto data = std::make_shared<kernel::StandardNotificationData>(
                kernel::NotificationConfig(type, std::vector<kernel::NotificationButton>{}), "Title", "Text",
                false, "", kernel::PopupPriority::PRIORITY_STANDARD, false);
            kernel::ShowPopupOptions options;
            options.ForceOpen = true;
            Bus().Publish(kernel::ShowPopupMessage(sender, type, std::move(data), options));
            if (!Wait([&] { return PopupOpen(type); }, 30)) {
                continue; // needs data of its own
            }
            Frames(20);
            if (SceneObject* root = PopupObject(type)) {
                const std::vector<Fault> found = CheckView("popup " + type, *root);
                faults.insert(faults.end(), found.begin(), found.end());
            }
        }
        return faults;
    }

    // Each menu template, opened over each kind of park object that names it (a filled menu of
    // its own where none does).
    std::vector<Fault> ContextMenus() {
        std::vector<Fault> faults;
        for (const std::string& name : menus->ContextMenuPrefabs) {
            std::vector<std::pair<world::GameEntityPtr, ui::IContextMenuProvider*>> openers;
            std::set<std::string> kinds;
            for (const world::GameEntityPtr& entity : OwnPark().GetEntities()) {
                auto* provider = entity->GetModule<ui::IContextMenuProvider>();
                if (provider != nullptr && provider->ContextMenu() == name &&
                    kinds.insert(typeid(*provider).name()).second) {
                    openers.emplace_back(entity, provider);
                }
            }
            FilledMenu filled(name);
            if (openers.empty()) {
                openers.emplace_back(Enclosure(Pen), &filled);
            }
            for (const auto& [entity, provider] : openers) {
                ClearScreen();
                FocusOn(*entity);
                // A placed object's menu stands where the player tapped: a tap on its cell opens
                // it, else (a figure, or a cell another object covers) the menu is asked for.
                bool tapped = false;
                if (const world::ISpatialModule* spatial = entity->Spatial();
                    spatial != nullptr && provider != &filled) {
                    const world::Cell cell = spatial->GetCell();
                    TouchScreen screen(client->Graph(), client->Root().Services());
                    std::istringstream in("tap cell " + std::to_string(cell.X()) + " " +
                                          std::to_string(cell.Y()) + "\nwait 10\n");
                    screen.Player().Load(in);
                    StepUntil([&] {
                        screen.Feed();
                        return screen.Player().Finished();
                    });
                    screen.End();
                    tapped = menus->CurrentMenu() != nullptr;
                }
                if (!tapped) {
                    ClearScreen();
                    input::ParkInputComponent::Instance(client->Graph())->SetContextMenuOpen(true);
                    Bus().Publish(input::ShowContextMenuMessage(entity, provider, entity));
                }
                if (!Wait([&] { return menus->CurrentMenu() != nullptr; }, 10)) {
                    faults.push_back({"context menu " + name, ".", "did not open"});
                    continue;
                }
                Frames(20);
                const std::string view = "context menu " + name + " of " + ClassName(typeid(*provider));
                const std::vector<Fault> found = CheckView(view, menus->CurrentMenu()->Owner());
                faults.insert(faults.end(), found.begin(), found.end());
                menus->Hide(std::nullopt); // the provider may go out of scope
            }
        }
        return faults;
    }

    std::vector<Fault> NeedPanels() {
        std::vector<Fault> faults;
        const world::GameEntityPtr pen = Enclosure(Pen);
        SceneObject* container = client->Graph().Find("UIRoot/HUD/NeedPanels", true);
        if (container == nullptr || pen == nullptr) {
            return {{"need panels", "UIRoot/HUD/NeedPanels", "no panels or no enclosure to open them over"}};
        }
        for (SceneObject* child : container->Children()) {
            const ui::INeedPanel* panel = child->GetComponent<ui::INeedPanel>();
            if (panel == nullptr) {
                continue;
            }
            ClearScreen();
            if (child->GetComponent<features::EnclosureFeedWidget>() != nullptr) {
                Bus().Publish(kernel::ToggleFeedInterfaceMessage(sender, true, pen.get(), false));
            } else if (child->GetComponent<features::EnclosureCareWidget>() != nullptr) {
                Bus().Publish(kernel::ToggleCareInterfaceMessage(sender, pen.get(), true));
            } else if (child->GetComponent<features::EnclosurePlayWidget>() != nullptr) {
                Bus().Publish(kernel::TogglePlayInterfaceMessage(sender, pen.get(), true));
            } else {
                faults.push_back({"need panel " + child->Name(), ".", "no way to open it known here"});
                continue;
            }
            if (!Wait([&] { return panel->IsVisible(); })) {
                faults.push_back({"need panel " + child->Name(), ".", "did not open"});
                continue;
            }
            Frames(30);
            const std::vector<Fault> found = CheckView("need panel " + child->Name(), *child);
            faults.insert(faults.end(), found.begin(), found.end());
        }
        return faults;
    }

    // A popup as the game opens it, with its opener's data: the taps a player makes, then the
    // popup on top. Empty when it opened; else why not.
    std::string OpenByTaps(const std::string& focus, const std::string& script, const std::string& popup,
                           bool collectTill) {
        ClearScreen();
        if (const world::GameEntityPtr entity = OwnPark().GetGameEntityWithId(focus)) {
            FocusOn(*entity);
        } else {
            return "no entity " + focus + " to look at";
        }
        TouchScreen screen(client->Graph(), client->Root().Services());
        std::istringstream in(script);
        screen.Player().Load(in);
        if (!StepUntil([&] {
                screen.Feed();
                return screen.Player().Finished();
            })) {
            return "the taps did not finish";
        }
        screen.Feed();
        screen.End();
        if (collectTill) {
            auto* till = OwnPark().GetGameEntityWithId(focus)->GetModule<features::TicketOfficeModule>();
            if (till == nullptr) {
                return focus + " has no till";
            }
            till->CollectMoney();
        }
        Frames(20);
        if (!PopupOpen(popup)) {
            std::string lines;
            for (const std::string& line : screen.Lines()) {
                lines += "\n  " + line;
            }
            return popup + " did not open:" + lines;
        }
        return {};
    }

    // The in-game canvas's labels (names over figures, floating texts) hold their texts; they
    // follow park objects, so they may stand off screen.
    std::vector<Fault> InGameTexts() {
        SceneObject* canvas = client->Graph().Find("UI_Ingame", true);
        if (canvas == nullptr) {
            return {{"in-game canvas", "UI_Ingame", "no such object"}};
        }
        // The fixture player's friend strolls through the park with the name over the figure.
        const auto named = [&] {
            bool found = false;
            Walk(*canvas, [&](SceneObject& object) {
                const auto* label = object.GetComponent<platform::TextLabel>();
                found = found || (label != nullptr && !label->Text().empty());
            });
            return found;
        };
        if (!Wait(named, 900)) {
            return {{"in-game canvas", "UI_Ingame", "no friend's name shown over the park"}};
        }
        Ui().ForceUpdateCanvases();
        std::vector<Fault> faults;
        checkedViews.insert("in-game canvas");
        CheckTexts("in-game canvas", *canvas, faults);
        return faults;
    }

    // The HUD over the park with nothing open, and its panels apart from each other.
    std::vector<Fault> Hud() {
        ClearScreen();
        Frames(30);
        SceneObject* hud = client->Graph().Find("UIRoot/HUD", true);
        SceneObject* main = client->Graph().Find("UIRoot/HUD/Main", true);
        if (hud == nullptr || main == nullptr) {
            return {{"HUD", "UIRoot/HUD/Main", "no such object"}};
        }
        std::vector<Fault> faults = CheckView("HUD", *hud);
        const auto drawn = Drawn(*main);
        std::vector<std::pair<SceneObject*, UiRect>> panels;
        for (SceneObject* child : main->Children()) {
            if (child->ActiveInHierarchy()) {
                if (const UiRect shown = Shown(*child, drawn); !Empty(shown)) {
                    panels.emplace_back(child, shown);
                }
            }
        }
        for (std::size_t i = 0; i < panels.size(); ++i) {
            for (std::size_t j = i + 1; j < panels.size(); ++j) {
                const UiRect overlap = Intersection(panels[i].second, panels[j].second);
                if (overlap.width > Slack && overlap.height > Slack) {
                    faults.push_back(
                        {"HUD",
                         PathBelow(*panels[i].first, *hud) + " and " + PathBelow(*panels[j].first, *hud),
                         "overlap at " + Span(overlap)});
                }
            }
        }
        return faults;
    }

    std::shared_ptr<int> sender = std::make_shared<int>(0);
    ui::Navigator* navigator = nullptr;
    ui::PopupManager* popups = nullptr;
    ui::ContextMenuManager* menus = nullptr;
    ShippedTexts texts;
    std::set<std::string> checkedViews;

    // Every fault (those still to mend apart) in one table, and at least `minimum` views looked
    // at (a registry read wrongly would pass with none).
    void ExpectNoFaults(const std::vector<Fault>& faults, std::size_t minimum) const;
};

bool Matches(const KnownFault& known, const Fault& fault) {
    return fault.view.rfind(known.view, 0) == 0 && fault.element.rfind(known.element, 0) == 0 &&
           fault.what.find(known.kind) != std::string::npos;
}

void LayoutIntegrationTest::ExpectNoFaults(const std::vector<Fault>& faults, std::size_t minimum) const {
    EXPECT_GE(checkedViews.size(), minimum);
    std::vector<Fault> failed;
    std::vector<Fault> known;
    for (const Fault& fault : faults) {
        const bool listed = std::any_of(std::begin(StillToMend), std::end(StillToMend),
                                        [&](const KnownFault& k) { return Matches(k, fault); });
        (listed ? known : failed).push_back(fault);
    }
    EXPECT_TRUE(failed.empty()) << Table(failed);
    for (const KnownFault& k : StillToMend) {
        const bool ofThisKind =
            std::any_of(checkedViews.begin(), checkedViews.end(),
                        [&](const std::string& view) { return view.rfind(k.view, 0) == 0; });
        const bool seen =
            std::any_of(faults.begin(), faults.end(), [&](const Fault& f) { return Matches(k, f); });
        EXPECT_TRUE(!ofThisKind || seen)
            << "mended, so no longer to be listed: " << k.view << "  " << k.element << "  " << k.kind;
    }
    std::cout << "still to mend:\n" << Table(known);
}

TEST_F(LayoutIntegrationTest, EachWindowIsTappableOnScreenAndHoldsItsTexts) {
    const std::vector<Fault> faults = Windows();
    ExpectNoFaults(faults, 20);
}

TEST_F(LayoutIntegrationTest, EachPopupIsTappableOnScreenAndHoldsItsTexts) {
    const std::vector<Fault> faults = Popups();
    ExpectNoFaults(faults, 20);
}

// The baby window closes itself without its opener's data; a breeding opens it with new babies
// (one of the fixture park's animals stands in for the baby).
TEST_F(LayoutIntegrationTest, TheBabyWindowWithNewBabiesIsTappableOnScreenAndHoldsItsTexts) {
    const std::string view = "window BabyWindow with new babies";
    const std::vector<world::GameEntityPtr> animals =
        OwnPark().GetEntitiesOfType(world::GameEntityTypes::ANIMALS());
    ASSERT_FALSE(animals.empty());
    auto* animal = animals.front()->GetModule<features::AnimalDataProvider>();
    ASSERT_NE(animal, nullptr);
    auto babies = std::make_shared<features::BreedingBabyWindowAction>();
    babies->Babies = {animal->GetAnimalData()};
    babies->Animal = animal;
    kernel::NavigateOptions options;
    options.TypedWindowAction = babies;
    ClearScreen();
    Bus().Publish(kernel::Navigate(sender, "BabyWindow", kernel::NavigateAction::Show, options));
    ASSERT_TRUE(Wait([&] { return navigator->IsWindowOpen("BabyWindow"); }, 300));
    Frames(30);
    ASSERT_TRUE(navigator->IsWindowOpen("BabyWindow"));
    ASSERT_NE(navigator->CurrentBaseWindow(), nullptr);
    ExpectNoFaults(CheckView(view, navigator->CurrentBaseWindow()->Owner()), 1);
}

// Popups whose buttons come from their opener's data, opened by the taps that open them.
struct TappedPopup {
    const char* popup;
    const char* focus; // the park object the camera looks at first
    const char* script;
    bool collectTill = false; // then the focused till is collected, as its coin pin's tap does
};

const TappedPopup TappedPopups[] = {
    // The ticket office's till, with the bonus video offered.
    {"CollectTicketOfficeMoneyNotification", "000000005f0000000000009e", "wait 1s\n", true},
    // The employee building's free slot: its hire popup offers the teams, one a page.
    {"HireEmployeeNotification", "900143",
     "tap entity 900143\nwait 1s\n"
     "tap @UIRoot/ContextMenus/StandardContextMenu/Buttons/icon_employee\nwait 1s\n"
     "tap @UIRoot/Windows/EmployeesWindow/SlotTab/List/Page1/SlotCard\nwait 1s\n"},
};

TEST_F(LayoutIntegrationTest, EachPopupOpenedByTapsIsTappableOnScreenAndHoldsItsTexts) {
    std::vector<Fault> faults;
    for (const TappedPopup& c : TappedPopups) {
        const std::string failed = OpenByTaps(c.focus, c.script, c.popup, c.collectTill);
        if (!failed.empty()) {
            faults.push_back({std::string("popup ") + c.popup, ".", failed});
            continue;
        }
        const std::vector<Fault> found = CheckView(std::string("popup ") + c.popup, *PopupObject(c.popup));
        faults.insert(faults.end(), found.begin(), found.end());
    }
    ExpectNoFaults(faults, 2);
}

TEST_F(LayoutIntegrationTest, EachContextMenuIsTappableOnScreenAndHoldsItsTexts) {
    const std::vector<Fault> faults = ContextMenus();
    ExpectNoFaults(faults, 2);
}

TEST_F(LayoutIntegrationTest, EachNeedPanelIsTappableOnScreenAndHoldsItsTexts) {
    const std::vector<Fault> faults = NeedPanels();
    ExpectNoFaults(faults, 3);
}

TEST_F(LayoutIntegrationTest, TheHudIsTappableOnScreenHoldsItsTextsAndItsPanelsLieApart) {
    std::vector<Fault> faults = Hud();
    const std::vector<Fault> inGame = InGameTexts();
    faults.insert(faults.end(), inGame.begin(), inGame.end());
    ExpectNoFaults(faults, 2);
}

// The longest texts the amounts and the not-enough texts take: the HUD's balances at a large
// amount, with each language's thousands separator; the buy popup's not-enough button with each
// currency's text and the level text, and the not-enough popup's title with each currency's, in
// each language. None wraps nor runs out of its box.
TEST_F(LayoutIntegrationTest, TheBalancesAndTheNotEnoughButtonHoldTheirLongestTexts) {
    struct Amount {
        const char* label;
        std::int64_t value;
    };
    const Amount amounts[] = {{"UIRoot/HUD/Main/Status/Balance/Soft/Amount", 999'999'999'999},
                              {"UIRoot/HUD/Main/Status/Balance/Premium/Amount", 99'999'999}};
    Bus().Publish(server::BalanceChangedMessage(
        sender, server::Balance(amounts[0].value, amounts[1].value, 0, 0, 0, 0), std::nullopt));
    Frames(90); // the counters' tweens end
    std::vector<Fault> faults;
    const auto separators = texts.Languages("string_format_separator_thousand");
    ASSERT_FALSE(separators.empty());
    for (const Amount& amount : amounts) {
        auto* label = client->Graph().Find(amount.label, true)->GetComponent<platform::TextLabel>();
        ASSERT_NE(label, nullptr) << amount.label;
        const std::string initial = label->Text();
        bool showsTheBalance = false;
        for (const auto& [language, separator] : separators) {
            const std::string shown = kernel::StringUtils::FormatNumber(amount.value, separator);
            showsTheBalance = showsTheBalance || initial == shown;
            label->SetText(shown);
            if (const auto overflow = Overflow(*label)) {
                faults.push_back({"HUD", amount.label, "\"" + shown + "\" (" + language + ") " + *overflow});
            }
        }
        EXPECT_TRUE(showsTheBalance) << amount.label << " shows " << initial;
    }

    const std::string toTheBenches = "tap @UIRoot/HUD/Main/BottomMenu/Bar/Shop\nwait 2s\n"
                                     "tap @UIRoot/Windows/ShopWindow/MainButtons/Decorations\nwait 2s\n"
                                     "tap @UIRoot/Windows/ShopWindow/Tabs/Decorations/Special\nwait 1s\n"
                                     "tap 400 1089\nwait 2s\n";
    const std::string more = "tap @PopupCanvas/BuyProductNotification/Window/Plus\nwait 10\n";
    const std::string failed =
        OpenByTaps("900143", toTheBenches + more + more, "BuyProductNotification", false);
    ASSERT_TRUE(failed.empty()) << failed;
    // The bench's description is its text, not the key asked for.
    const std::string description = PopupObject("BuyProductNotification")
                                        ->FindChild("Window/Message")
                                        ->GetComponent<platform::TextLabel>()
                                        ->Text();
    EXPECT_FALSE(description.empty());
    EXPECT_EQ(description.find("_info_text"), std::string::npos) << description;
    SceneObject* button = PopupObject("BuyProductNotification")->FindChild("Window/Insufficient");
    ASSERT_TRUE(button != nullptr && button->ActiveInHierarchy()) << "the not-enough button is not shown";
    auto* label = button->FindChild("Label")->GetComponent<platform::TextLabel>();
    const auto premium = texts.Languages("btn_notEnough_Premium");
    EXPECT_TRUE(std::any_of(premium.begin(), premium.end(), [&](const auto& text) {
        return text.second == label->Text();
    })) << label->Text();
    for (const char* key : {"btn_notEnough_Default", "btn_notEnough_Premium", "btn_notEnough_Amber",
                            "btn_notEnough_Friend_point", "btn_notEnough_Event", "btn_notEnough_Fuel",
                            "popup_level_to_low_title"}) {
        const auto languages = texts.Languages(key);
        EXPECT_FALSE(languages.empty()) << key;
        for (const auto& [language, text] : languages) {
            label->SetText(text);
            if (const auto overflow = Overflow(*label)) {
                faults.push_back({"popup BuyProductNotification", "Window/Insufficient/Label",
                                  "\"" + text + "\" (" + language + ") " + *overflow});
            }
        }
    }

    // The popup a missing currency opens, titled with that currency's text.
    ClearScreen();
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("InsufficientCurrencyNotification",
                                   std::vector<kernel::NotificationButton>{}),
        texts.Languages("purchase_error_balance_default_title")["EN"], "Text", false, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    kernel::ShowPopupOptions options;
    options.ForceOpen = true;
    Bus().Publish(
        kernel::ShowPopupMessage(sender, "InsufficientCurrencyNotification", std::move(data), options));
    ASSERT_TRUE(Wait([&] { return PopupOpen("InsufficientCurrencyNotification"); }, 30));
    auto* title = PopupObject("InsufficientCurrencyNotification")
                      ->FindChild("Window/Title")
                      ->GetComponent<platform::TextLabel>();
    for (const char* currency : {"default", "premium", "amber", "friend_point", "event", "fuel", "product"}) {
        const std::string key = std::string("purchase_error_balance_") + currency + "_title";
        const auto languages = texts.Languages(key);
        EXPECT_FALSE(languages.empty()) << key;
        for (const auto& [language, text] : languages) {
            title->SetText(text);
            if (const auto overflow = Overflow(*title)) {
                faults.push_back({"popup InsufficientCurrencyNotification", "Window/Title",
                                  "\"" + text + "\" (" + language + ") " + *overflow});
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << Table(faults);
}

} // namespace
} // namespace mirelon::app
