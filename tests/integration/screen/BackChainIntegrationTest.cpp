/*
 * Opens the client's windows, popups, context menus and need panels one at a time over the park,
 * presses back once and checks what that did. Four row builders read what to open from the running
 * client and describe the results as rows, which ExpectClosedByBack turns into test results. The
 * rows of one test share one client, so each builder calls ClearScreen before it opens the next
 * thing. That call also empties `titles`, which a bus subscription fills and Asked searches, so a
 * question from one case cannot count for the next.
 */
#include "app/GameClient.h"
#include "app/TouchScreen.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureFeedWidget.h"
#include "features/enclosures/care/EnclosureCareWidget.h"
#include "features/enclosures/play/EnclosurePlayWidget.h"
#include "input/modes/ParkInputComponent.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/startup/Bootstrap.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "support/ClientFixture.h"
#include "ui/hud/INeedPanel.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "ui/menus/ContextMenuManager.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupManager.h"
#include "ui/windows/Navigator.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace mirelon::app {
namespace {

// The fixture park's grass enclosure with four animals; each need panel opens over it.
constexpr const char* Pen = "000000005f00000000000079";

// A provider that names one menu template and adds nothing to it.
class NamedMenu final : public ui::IContextMenuProvider {
public:
    explicit NamedMenu(std::string name) : _name(std::move(name)) {}
    std::string ContextMenu() const override { return _name; }
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override { return {}; }
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override { return {}; }
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override { return {}; }

private:
    std::string _name;
};

// One thing a player can open, and what the back key did to it.
struct Row {
    // Printed in the table beside the name: "window", "popup", "context menu" or "need panel".
    std::string kind;
    std::string name;
    std::string outcome; // "closed" or "kept as it must be" pass; "not shown: ..." was not checked
    // Kept apart from the outcome: a row whose outcome starts with "not shown" is neither failed
    // nor counted as checked.
    bool failed = false;
};

// Everything the running client registers that a player can open (the navigator's windows, the
// popup classes, the context-menu manager's menu templates, the HUD's need panels), each opened
// alone over the park and met with one back key.
class BackChainIntegrationTest : public testing::ClientFixture {
protected:
    // The client has to run before the rest, since the touch screen and the components looked up
    // here come from its graph and services. gtest's ASSERT macros cannot be used in a
    // constructor, so BackChainKindTest::SetUp checks the pointers.
    BackChainIntegrationTest() {
        EXPECT_TRUE(StartClientForTaps());
        screen = std::make_unique<TouchScreen>(client->Graph(), client->Root().Services());
        // Titles are taken from the request to show a popup, not from the screen. Data of another
        // type, or none, fails the cast and adds no title.
        popupsShown = Bus().Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            if (const auto* data = dynamic_cast<const kernel::StandardNotificationData*>(m.Data().get())) {
                titles.push_back(data->Title);
            }
        });
        navigator = ui::Navigator::Instance(client->Graph());
        popups = ui::PopupManager::Instance(client->Graph());
        menus = client->Graph().FindComponent<ui::ContextMenuManager>(true);
        loca = client->Root().Services().GetService<kernel::ILoca>();
    }
    // A destructor's body runs before the members and the base class are destroyed, so the touch
    // screen is released while the client is still there.
    ~BackChainIntegrationTest() override { screen.reset(); }

    // Plays a two-line script to its end, feeding the touch screen each time the loop asks whether
    // it is done. It expects only that the script ends; what the key did may take more frames, and
    // the callers wait for that with Within.
    void Back() {
        std::istringstream in("back\nwait 5\n");
        screen->Player().Load(in);
        EXPECT_TRUE(StepUntil([this] {
            screen->Feed();
            return screen->Player().Finished();
        }));
        screen->Feed();
    }
    // Waits a little for a state that a frame or two brings, or its absence.
    bool Within(const std::function<bool()>& done, int frames = 90) {
        // The condition is tested before each step and once more after the last, so a state
        // already reached costs no frame, and 90 frames allow up to 91 tests. A condition that is
        // always false turns the call into a plain wait of that many frames. Running out of frames
        // returns false and fails nothing by itself.
        for (int i = 0; i < frames && !done(); ++i) {
            client->Loop().Step(pace.frame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Compares translated text, so the key goes through `loca` first. It searches the titles
    // gathered since the last ClearScreen, so a question asked before the back key counts too.
    bool Asked(const std::string& key) const {
        return std::find(titles.begin(), titles.end(), loca->Get(key)) != titles.end();
    }
    // An entry in the list is not enough: its object must still exist and be active, so a popup
    // that is listed but already destroyed or switched off counts as closed.
    bool PopupOpen(const std::string& type) const {
        const auto& active = popups->ActivePopups();
        return std::any_of(active.begin(), active.end(), [&](const auto& entry) {
            return entry.first == type && entry.second.Get() != nullptr && entry.second.Get()->ActiveSelf();
        });
    }
    // Back to the plain park view, whatever a case left (popups that only their buttons close too).
    void ClearScreen() {
        // Each round takes away one layer, popups before windows before the menu, then waits 20
        // frames and looks again, because closing takes time and may bring up something else. The
        // limit of 20 rounds, 400 frames in all, ends the loop if something refuses to close;
        // nothing is reported then.
        for (int i = 0; i < 20 && (popups->IsAnyPopupActive(true) || navigator->IsAnyWindowOpen() ||
                                   menus->CurrentMenu() != nullptr);
             ++i) {
            if (popups->IsAnyPopupActive(true)) {
                const auto& active = popups->ActivePopups();
                auto* top = active.empty() ? nullptr : active.back().second.Get();
                if (auto* view = top != nullptr ? top->GetComponent<ui::BaseNotification>() : nullptr) {
                    view->Close();
                } else {
                    // Without a live object, or a BaseNotification on it, there is no view to
                    // close directly, so the request goes out as a message.
                    Bus().Publish(kernel::CloseCurrentPopupMessage(sender));
                }
            } else if (navigator->IsAnyWindowOpen()) {
                Bus().Publish(kernel::CloseCurrentWindowMessage(sender, false));
            } else {
                menus->Hide(std::nullopt);
            }
            Within([] { return false; }, 20);
        }
        // Emptied last, so titles recorded during the closing are dropped too.
        titles.clear();
    }
    // The popup on top, and whether the back key may close it: a popup whose data forbids closing
    // by the overlay is left only through its own buttons, and the back key then does nothing.
    std::string TopPopup() const {
        // The last entry is the top one. An empty string means no popup is active.
        const auto& active = popups->ActivePopups();
        return active.empty() ? std::string() : active.back().first;
    }
    bool BackMayClose(const std::string& type) const {
        // Only data that is present and has AllowOverlayClose off gives false. A type that is not
        // active, an object without a BaseNotification and a view without data all count as
        // closable.
        for (const auto& [name, object] : popups->ActivePopups()) {
            if (name == type && object.Get() != nullptr) {
                const auto* view = object.Get()->GetComponent<ui::BaseNotification>();
                return view == nullptr || !view->Fields().has_value() || view->Fields()->AllowOverlayClose;
            }
        }
        return true;
    }
    Row CheckPopup(const std::string& kind, const std::string& name, const std::string& type,
                   const std::function<bool()>& closed) {
        // Has to be read before the key is pressed, because a popup that closes takes the answer
        // with it.
        if (BackMayClose(type)) {
            return Check(kind, name, closed);
        }
        Row row{kind, name, "kept: only its buttons close it"};
        Back();
        // Nothing signals that a popup stayed open, so a fixed 10 frames pass before looking.
        // `closed` is not used on this path.
        Within([] { return false; }, 10);
        if (Asked("popup_close_game_title") || !PopupOpen(type)) {
            row = {kind, name, "closed or asked to quit though only its buttons close it", true};
        }
        return row;
    }
    // The back key closed the top thing (closed() holds) and asked nothing.
    Row Check(std::string kind, std::string name, const std::function<bool()>& closed) {
        // Waits up to 90 frames for `closed`, then looks for the quit question, so both faults can
        // show in one row. A thing gone after 3 frames with no question gives "closed"; one still
        // there after 90 gives "left open" and fails.
        Row row{std::move(kind), std::move(name), "closed"};
        Back();
        const bool gone = Within(closed);
        if (Asked("popup_close_game_title")) {
            row.outcome = gone ? "closed, but asked to quit" : "asked to quit, left open";
            row.failed = true;
        } else if (!gone) {
            row.outcome = "left open";
            row.failed = true;
        }
        return row;
    }

    world::GameEntityPtr Enclosure(const std::string& id) {
        // Searches the player's own instance and returns null when no enclosure has the id. The
        // data provider is used unchecked, so entities of this type must carry that module.
        world::IEntityManager& own =
            client->Root().Services().GetService<park::IInstanceManager>()->Own().EntityManager();
        for (const world::GameEntityPtr& entity :
             own.GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
            if (entity->GetModule<features::EnclosureDataProvider>()->Id() == id) {
                return entity;
            }
        }
        return nullptr;
    }

    std::vector<Row> Windows() {
        std::vector<Row> rows;
        for (const std::string& prefab : navigator->WindowPrefabs) {
            // Keeps what follows the last slash, so "A/ShopWindow" gives "ShopWindow". Without a
            // slash rfind returns npos, and adding 1 wraps it to 0, which keeps the whole name.
            const std::string type = prefab.substr(prefab.rfind('/') + 1);
            ClearScreen();
            Bus().Publish(kernel::Navigate(sender, type, kernel::NavigateAction::Show, {}));
            // A window that does not appear within 300 frames gives an unchecked row, not a
            // failure; the minimum in ExpectClosedByBack keeps such rows from making up the whole
            // result.
            if (!Within([&] { return navigator->IsWindowOpen(type); }, 300)) {
                rows.push_back({"window", type, "not shown: nothing to show"});
                continue;
            }
            Within([] { return false; }, 10); // what the window opens over itself comes now
            if (!navigator->IsWindowOpen(type)) {
                rows.push_back({"window", type, "not shown: it closed itself, having nothing to show"});
                continue;
            }
            if (popups->IsAnyPopupActive(false)) {
                // A popup the window opened is on top: back closes the popup, not the window.
                const std::string popup = TopPopup();
                // Both halves must hold: if one key closed the popup and the window together, the
                // condition would stay false for all 90 frames and the row would read "left open".
                rows.push_back(CheckPopup("window", type + " under " + popup, popup, [&] {
                    return !PopupOpen(popup) && navigator->IsWindowOpen(type);
                }));
                continue;
            }
            if (type == "IntroWindow") {
                // Passes only if the dialogue question came, the quit question did not, and the
                // window is still open behind it.
                Row row{"window", type, "asks before it closes"};
                Back();
                if (!Within([&] { return Asked("popup_close_dialogue_title"); }) ||
                    Asked("popup_close_game_title") || !navigator->IsWindowOpen(type)) {
                    row = {"window", type, "did not ask to close the dialogue", true};
                }
                rows.push_back(row);
                continue;
            }
            if (type == "BoosterWindow") {
                Row row{"window", type, "kept, as the booster reveal must be"};
                Back();
                Within([] { return false; }, 10);
                // Stricter than looking for the quit question: any title recorded since the window
                // was requested fails the row.
                if (!navigator->IsWindowOpen(type) || !titles.empty()) {
                    row = {"window", type, "closed or asked", true};
                }
                rows.push_back(row);
                continue;
            }
            // A window the closing one lets through from the navigator's queue may follow it.
            rows.push_back(Check("window", type, [&] { return !navigator->IsWindowOpen(type); }));
        }
        return rows;
    }

    std::vector<Row> Popups() {
        std::vector<Row> rows;
        for (const platform::ComponentRegistry::Entry& entry : client->Graph().Components().Entries()) {
            {
                // The registry lists components of all kinds, so one instance of each is made just
                // to test its type. The inner block destroys it before the popup itself is
                // requested.
                const std::unique_ptr<platform::Component> instance = entry.create();
                if (dynamic_cast<ui::BaseNotification*>(instance.get()) == nullptr) {
                    continue;
                }
            }
            const std::string type = entry.name;
            ClearScreen();
            // This title lands in `titles` as well, since the subscription sees the message below.
            // That is why CheckPopup looks for the quit title and does not expect an empty list.
            auto data = std::make_shared<kernel::StandardNotificationData>(
                kernel::NotificationConfig(type, std::vector<kernel::NotificationButton>{}), "title", "text",
                false, "", kernel::PopupPriority::PRIORITY_STANDARD, false);
            kernel::ShowPopupOptions options;
            options.ForceOpen = true;
            Bus().Publish(kernel::ShowPopupMessage(sender, type, std::move(data), options));
            // A popup still missing after 30 frames becomes an unchecked row. Whatever this or the
            // next branch leaves on the screen is cleared at the start of the next round.
            if (!Within([&] { return PopupOpen(type); }, 30)) {
                rows.push_back({"popup", type, "not shown: needs data of its own"});
                continue;
            }
            if (type == "PaymentItemSelectionNotification") {
                // Its back key collects the chosen item of its payment, which plain data lacks.
                rows.push_back({"popup", type, "not shown: back collects its payment, plain data has none"});
                continue;
            }
            rows.push_back(CheckPopup("popup", type, type, [&] { return !PopupOpen(type); }));
        }
        return rows;
    }

    std::vector<Row> ContextMenus() {
        std::vector<Row> rows;
        const world::GameEntityPtr pen = Enclosure(Pen);
        for (const std::string& name : menus->ContextMenuPrefabs) {
            ClearScreen();
            // Lives on the stack for one round while the manager is given its address, so the menu
            // has to be hidden before the round ends.
            NamedMenu provider(name);
            // As a tap on the entity opens it: the park input notes the menu, then it shows.
            input::ParkInputComponent::Instance(client->Graph())->SetContextMenuOpen(true);
            menus->Show(pen, &provider);
            // Not opening is a failure here, unlike for windows and popups, where it gives an
            // unchecked row.
            if (!Within([&] { return menus->CurrentMenu() != nullptr; }, 10)) {
                rows.push_back({"context menu", name, "did not open", true});
                continue;
            }
            rows.push_back(Check("context menu", name, [&] { return menus->CurrentMenu() == nullptr; }));
            menus->Hide(std::nullopt); // the provider goes out of scope
        }
        return rows;
    }

    std::vector<Row> NeedPanels() {
        std::vector<Row> rows;
        const world::GameEntityPtr pen = Enclosure(Pen);
        platform::SceneObject* container = client->Graph().Find("UIRoot/HUD/NeedPanels", true);
        // A single failed row makes a moved or renamed container show up in the table instead of
        // passing as an empty list.
        if (container == nullptr) {
            return {{"need panel", "UIRoot/HUD/NeedPanels", "no such object", true}};
        }
        for (platform::SceneObject* child : container->Children()) {
            const ui::INeedPanel* panel = child->GetComponent<ui::INeedPanel>();
            if (panel == nullptr) {
                continue;
            }
            ClearScreen();
            // The widget on the child decides which message opens it. The feed message takes its
            // flag before the enclosure, the other two after it.
            if (child->GetComponent<features::EnclosureFeedWidget>() != nullptr) {
                Bus().Publish(kernel::ToggleFeedInterfaceMessage(sender, true, pen.get(), false));
            } else if (child->GetComponent<features::EnclosureCareWidget>() != nullptr) {
                Bus().Publish(kernel::ToggleCareInterfaceMessage(sender, pen.get(), true));
            } else if (child->GetComponent<features::EnclosurePlayWidget>() != nullptr) {
                Bus().Publish(kernel::TogglePlayInterfaceMessage(sender, pen.get(), true));
            } else {
                // A panel of a new kind fails here until it gets a branch of its own, so it cannot
                // go unchecked unnoticed.
                rows.push_back({"need panel", child->Name(), "no way to open it known here", true});
                continue;
            }
            if (!Within([&] { return panel->IsVisible(); })) {
                rows.push_back({"need panel", child->Name(), "did not open", true});
                continue;
            }
            rows.push_back(Check("need panel", child->Name(), [&] { return !panel->IsVisible(); }));
        }
        return rows;
    }

    static std::string Table(const std::vector<Row>& rows) {
        std::ostringstream out;
        for (const Row& row : rows) {
            // The mark depends on `failed` alone, so unchecked rows print "ok" and only their
            // outcome tells them apart.
            out << (row.failed ? "FAIL  " : "ok    ") << row.kind << "  " << row.name << "  " << row.outcome
                << "\n";
        }
        return out.str();
    }

    kernel::MessageSubscriptionToken popupsShown;
    std::unique_ptr<TouchScreen> screen;
    // Passed as the sender of the messages published here; the number in it is not read in these
    // tests.
    std::shared_ptr<int> sender = std::make_shared<int>(0);
    std::vector<std::string> titles;
    // These four pointers are borrowed from the running client and may be null until SetUp has
    // checked them.
    ui::Navigator* navigator = nullptr;
    ui::PopupManager* popups = nullptr;
    ui::ContextMenuManager* menus = nullptr;
    const kernel::ILoca* loca = nullptr;
};

// Each kind is a test of its own: one run over everything takes minutes in the sanitizer build.
class BackChainKindTest : public BackChainIntegrationTest {
protected:
    // Every row passed, and the registry gave at least `minimum` to check (a registry read wrongly
    // would pass with nothing).
    static void ExpectClosedByBack(const std::vector<Row>& rows, std::ptrdiff_t minimum) {
        // rfind with position 0 matches only at the start: "not shown: ..." gives 0 and is left
        // out, while "closed" gives npos and is counted.
        const auto checked = std::count_if(
            rows.begin(), rows.end(), [](const Row& row) { return row.outcome.rfind("not shown", 0) != 0; });
        EXPECT_GE(checked, minimum) << Table(rows);
        const bool anyFailed =
            std::any_of(rows.begin(), rows.end(), [](const Row& row) { return row.failed; });
        EXPECT_FALSE(anyFailed) << Table(rows);
        // Printed on success too, so the log shows which entries were not checked.
        std::cout << Table(rows);
    }

    // A failed ASSERT in SetUp keeps gtest from running the test body, so the row builders can use
    // these pointers and the enclosure without checks of their own.
    void SetUp() override {
        BackChainIntegrationTest::SetUp();
        ASSERT_NE(navigator, nullptr);
        ASSERT_NE(popups, nullptr);
        ASSERT_NE(menus, nullptr);
        ASSERT_NE(loca, nullptr);
        ASSERT_NE(Enclosure(Pen), nullptr);
    }
};

TEST_F(BackChainKindTest, WithNothingOpenBackAsksWhetherToQuit) {
    // Every case below checks that it does not ask while something is open.
    ClearScreen();
    // This also proves the detector: if the key or the subscription did not match what the client
    // sends, Asked would stay false and the "asked nothing" checks elsewhere would mean nothing.
    Back();
    EXPECT_TRUE(Within([&] { return Asked("popup_close_game_title"); }));
}

TEST_F(BackChainKindTest, BackClosesEachNeedPanel) {
    // Three is the number of panel kinds NeedPanels knows how to open: feed, care and play.
    ExpectClosedByBack(NeedPanels(), 3);
}

TEST_F(BackChainKindTest, BackClosesEachContextMenu) {
    ExpectClosedByBack(ContextMenus(), 2);
}

TEST_F(BackChainKindTest, BackClosesEachWindow) {
    ExpectClosedByBack(Windows(), 5);
}

TEST_F(BackChainKindTest, BackClosesEachPopup) {
    // Popups that did not show with plain data do not count towards this minimum.
    ExpectClosedByBack(Popups(), 1);
}

} // namespace
} // namespace mirelon::app
