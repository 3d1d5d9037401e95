// The running client against the local server, ended and reloaded with each thing a player can
// open on screen, right after each tap on a park object's menu, and right after each command of
// the command table that a sample builds from the park, with the command batch that carries the
// command still waiting for its answer.

#include "app/CommandTable.h"
#include "app/GameClient.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureFeedWidget.h"
#include "features/enclosures/care/EnclosureCareWidget.h"
#include "features/enclosures/play/EnclosurePlayWidget.h"
#include "input/modes/InputManager.h"
#include "input/modes/ParkInputComponent.h"
#include "integration/commands/CommandSamples.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "server/commands/AbstractCommand.h"
#include "server/commands/CommandResult.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"
#include "ui/hud/INeedPanel.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "ui/menus/ContextMenuManager.h"
#include "ui/menus/ContextMenuViews.h"
#include "ui/menus/StandardContextMenu.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupManager.h"
#include "ui/windows/Navigator.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <algorithm>
#include <chrono>
#include <cxxabi.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace mirelon::app {
namespace {

// The fixture park's grass enclosure with four animals; each need panel opens over it.
constexpr const char* Pen = "000000005f00000000000079";

// How long the server sits on a held command batch: longer than it takes to end or reload the
// client, so that the answer arrives after that.
constexpr double HoldSeconds = 2.5;

std::string Demangled(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name != nullptr ? std::string(name.get()) : std::string(type.name());
}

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

// One thing to open, found by its names again in every client run.
struct Case {
    std::string kind;
    std::string name;
    std::string entity = {}; // a tap's park object (record id) and button icon
    std::string icon = {};
};

// What ending or reloading the client with a case open did.
struct Row {
    std::string kind;
    std::string name;
    std::string outcome;
    bool failed = false;
};

std::string Table(const std::vector<Row>& rows) {
    std::ostringstream out;
    for (const Row& row : rows) {
        out << (row.failed ? "FAIL  " : "ok    ") << row.kind << "  " << row.name << "  " << row.outcome
            << "\n";
    }
    return out.str();
}

// The lines that tell of a fault: an exception the kernel or a routine caught, a result handler
// or display step that threw.
std::string Faults(const testing::LogCapture& log) {
    std::string faults;
    for (const platform::LogEntry& entry : log.entries) {
        const bool fault =
            entry.type == platform::LogType::Exception ||
            (entry.type == platform::LogType::Error && (entry.text.find("threw") != std::string::npos ||
                                                        entry.text.find("xception") != std::string::npos));
        if (fault) {
            faults += entry.text.substr(0, 300) + "; ";
        }
    }
    return faults;
}

class ShutdownReloadIntegrationTest : public testing::ClientFixture {
protected:
    // Real time only bounds the waits for what must come (a start, a reload): the sanitizer build
    // beside other tests starts many times slower, and an idle Debug run ends each wait early.
    ShutdownReloadIntegrationTest() { pace.limit = std::chrono::seconds(180); }
    ~ShutdownReloadIntegrationTest() override {
        // The open menu borrows the test's provider; the client goes first.
        Unbind();
        client.reset();
        provider.reset();
    }

    // A fresh run of the client for taps, with its registries found; any earlier run ends first.
    bool Begin() {
        Unbind();
        client.reset();
        provider.reset();
        if (prepared.has_value()) {
            // A held batch the last client left still lands at the server: let it, then start over.
            if (heldSince.has_value()) {
                const auto until = *heldSince + std::chrono::duration<double>(HoldSeconds + 0.5);
                while (std::chrono::steady_clock::now() < until) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                heldSince.reset();
            }
            server.Rpc().WithState([this](localserver::ServerState& state) { state.documents = *prepared; });
        }
        if (!StartClientForTaps(homecoming)) {
            return false;
        }
        // The park may be spawned a few frames after the last core is up.
        StepUntil([&] { return Enclosure(Pen) != nullptr; });
        navigator = ui::Navigator::Instance(client->Graph());
        popups = ui::PopupManager::Instance(client->Graph());
        menus = client->Graph().FindComponent<ui::ContextMenuManager>(true);
        input =
            dynamic_cast<input::InputManager*>(client->Root().Services().GetService<kernel::IInputManager>());
        hiddenToken = Bus().Subscribe<kernel::LoadingScreenHiddenMessage>([this](const auto&) { ++hidden; });
        terminationToken =
            Bus().Subscribe<kernel::TerminateGameMessage>([this](const kernel::TerminateGameMessage& m) {
                terminations.push_back(static_cast<int>(m.ErrorType()));
            });
        return navigator != nullptr && popups != nullptr && menus != nullptr && input != nullptr &&
               Enclosure(Pen) != nullptr;
    }
    void Unbind() {
        hiddenToken.Dispose();
        terminationToken.Dispose();
        navigator = nullptr;
        popups = nullptr;
        menus = nullptr;
        input = nullptr;
        terminations.clear();
    }

    // Waits for a state that may not come (a popup that needs data of its own, a tap that sends
    // nothing): at least this many frames and the game time they stand for in real time as well,
    // as the server and the loaders run on threads that a loaded machine slows beside the frames.
    bool Within(const std::function<bool()>& done, int frames) {
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(frames * static_cast<double>(pace.frame)));
        for (int i = 0; !done() && (i < frames || std::chrono::steady_clock::now() < until); ++i) {
            client->Loop().Step(pace.frame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // A state that must come (a menu, a need panel): bounded by real time only.
    bool Until(const std::function<bool()>& done) { return StepUntil(done); }
    // Lets this many frames pass, for what the client brings by itself.
    void Frames(int frames) {
        for (int i = 0; i < frames; ++i) {
            client->Loop().Step(pace.frame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    world::IEntityManager& Own() {
        return client->Root().Services().GetService<park::IInstanceManager>()->Own().EntityManager();
    }
    world::GameEntityPtr Enclosure(const std::string& id) {
        for (const world::GameEntityPtr& entity :
             Own().GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
            if (entity->GetModule<features::EnclosureDataProvider>()->Id() == id) {
                return entity;
            }
        }
        return nullptr;
    }
    world::GameEntityPtr Entity(const std::string& id) {
        for (const world::GameEntityPtr& entity : Own().GetEntities()) {
            if (entity != nullptr && entity->Data() != nullptr && entity->Data()->Id() == id) {
                return entity;
            }
        }
        return nullptr;
    }

    bool PopupOpen(const std::string& type) const {
        const auto& active = popups->ActivePopups();
        return std::any_of(active.begin(), active.end(), [&](const auto& entry) {
            return entry.first == type && entry.second.Get() != nullptr && entry.second.Get()->ActiveSelf();
        });
    }
    // Back to the plain park view, whatever a case left (popups that only their buttons close too).
    void ClearScreen() {
        for (int i = 0; i < 20 && (popups->IsAnyPopupActive(true) || navigator->IsAnyWindowOpen() ||
                                   menus->CurrentMenu() != nullptr || !input->IsDefaultInputMode());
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
            } else if (menus->CurrentMenu() != nullptr) {
                menus->Hide(std::nullopt);
            } else {
                input->StopInputMode(kernel::InputModeStop::Cancel);
            }
            Frames(20);
        }
    }

    // What a player can open, from the running client's registries: the navigator's windows, the
    // popup classes, the menu templates, the HUD's need panels, and each enabled button of the menu
    // of each kind of park object (its tap may start an input mode, open a window or a popup, or
    // send a command).
    std::vector<Case> Windows() const {
        std::vector<Case> cases;
        for (const std::string& prefab : navigator->WindowPrefabs) {
            cases.push_back({"window", prefab.substr(prefab.rfind('/') + 1)});
        }
        return cases;
    }
    std::vector<Case> Popups() const {
        std::vector<Case> cases;
        for (const platform::ComponentRegistry::Entry& entry : client->Graph().Components().Entries()) {
            const std::unique_ptr<platform::Component> instance = entry.create();
            if (dynamic_cast<ui::BaseNotification*>(instance.get()) != nullptr) {
                cases.push_back({"popup", entry.name});
            }
        }
        return cases;
    }
    std::vector<Case> ContextMenus() const {
        std::vector<Case> cases;
        for (const std::string& name : menus->ContextMenuPrefabs) {
            cases.push_back({"context menu", name});
        }
        return cases;
    }
    std::vector<Case> NeedPanels() {
        std::vector<Case> cases;
        if (platform::SceneObject* container = client->Graph().Find("UIRoot/HUD/NeedPanels", true)) {
            for (platform::SceneObject* child : container->Children()) {
                if (child->GetComponent<ui::INeedPanel>() != nullptr) {
                    cases.push_back({"need panel", child->Name()});
                }
            }
        }
        return cases;
    }
    // One object of each kind of menu (its provider's class and its enabled buttons): objects
    // whose menus show the same buttons run the same handlers.
    std::vector<Case> Taps() {
        std::vector<Case> cases;
        std::set<std::string> kinds;
        std::set<std::string> menusSeen;
        for (const world::GameEntityPtr& entity : Own().GetEntities()) {
            auto* menuProvider =
                entity != nullptr ? entity->GetModule<input::IContextMenuProvider>() : nullptr;
            if (menuProvider == nullptr || entity->Data() == nullptr) {
                continue;
            }
            const std::string kind = Demangled(typeid(*menuProvider)) + " " + entity->Data()->TemplateId();
            if (!kinds.insert(kind).second) {
                continue;
            }
            ClearScreen();
            auto* menu = ShowMenuOf(*entity);
            if (menu == nullptr) {
                continue;
            }
            std::vector<std::string> icons;
            for (const ui::ContextMenuButton* button : menu->CurrentButtons()) {
                const auto& config = button->Config();
                if (config.has_value() && config->Enabled && !config->Hidden && config->ClickDelegate) {
                    icons.push_back(config->Icon);
                }
            }
            std::string menuKey = Demangled(typeid(*menuProvider));
            for (const std::string& icon : icons) {
                menuKey += " " + icon;
            }
            if (!menusSeen.insert(menuKey).second) {
                continue;
            }
            // The buttons that take the object away go last: the server keeps what they did.
            std::stable_partition(icons.begin(), icons.end(), [](const std::string& icon) {
                return icon != ui::ContextMenuIcons::Remove && icon != ui::ContextMenuIcons::Sell;
            });
            for (const std::string& icon : icons) {
                cases.push_back({"tap", kind + " " + icon, entity->Data()->Id(), icon});
            }
        }
        ClearScreen();
        return cases;
    }

    // The object's menu as a tap opens it: the park input notes the menu, then it shows.
    ui::StandardContextMenu* ShowMenuOf(world::GameEntity& entity) {
        auto* menuProvider = entity.GetModule<input::IContextMenuProvider>();
        input::ParkInputComponent::Instance(client->Graph())->SetContextMenuOpen(true);
        menus->Show(entity.shared_from_this(), menuProvider);
        ui::StandardContextMenu* menu = nullptr;
        // Some objects' menus have no buttons: the wait may end without one.
        Within(
            [&] {
                menu = dynamic_cast<ui::StandardContextMenu*>(menus->CurrentMenu());
                return menu != nullptr && !menu->CurrentButtons().empty();
            },
            30);
        return menu;
    }

    // Opens the case on the running client: empty when it is on screen, else why not.
    std::string Open(const Case& c) {
        ClearScreen();
        if (c.kind == "window") {
            Bus().Publish(kernel::Navigate(sender, c.name, kernel::NavigateAction::Show, {}));
            if (!Within([&] { return navigator->IsWindowOpen(c.name); }, 300)) {
                return "not shown: nothing to show";
            }
        } else if (c.kind == "popup") {
            auto data = std::make_shared<kernel::StandardNotificationData>(
                kernel::NotificationConfig(c.name, std::vector<kernel::NotificationButton>{}), "title",
                "text", false, "", kernel::PopupPriority::PRIORITY_STANDARD, false);
            kernel::ShowPopupOptions options;
            options.ForceOpen = true;
            Bus().Publish(kernel::ShowPopupMessage(sender, c.name, std::move(data), options));
            if (!Within([&] { return PopupOpen(c.name); }, 30)) {
                return "not shown: needs data of its own";
            }
        } else if (c.kind == "context menu") {
            provider = std::make_unique<NamedMenu>(c.name);
            input::ParkInputComponent::Instance(client->Graph())->SetContextMenuOpen(true);
            menus->Show(Enclosure(Pen), provider.get());
            if (!Until([&] { return menus->CurrentMenu() != nullptr; })) {
                return "did not open";
            }
        } else if (c.kind == "need panel") {
            return OpenNeedPanel(c.name);
        } else if (c.kind == "tap") {
            return Tap(c);
        } else if (c.kind == "command") {
            return Send(c);
        }
        Frames(10); // what it opens over itself comes now
        return {};
    }
    std::string OpenNeedPanel(const std::string& name) {
        const world::GameEntityPtr pen = Enclosure(Pen);
        platform::SceneObject* child = client->Graph().Find("UIRoot/HUD/NeedPanels/" + name, true);
        const ui::INeedPanel* panel = child != nullptr ? child->GetComponent<ui::INeedPanel>() : nullptr;
        if (panel == nullptr) {
            return "no such panel";
        }
        if (child->GetComponent<features::EnclosureFeedWidget>() != nullptr) {
            Bus().Publish(kernel::ToggleFeedInterfaceMessage(sender, true, pen.get(), false));
        } else if (child->GetComponent<features::EnclosureCareWidget>() != nullptr) {
            Bus().Publish(kernel::ToggleCareInterfaceMessage(sender, pen.get(), true));
        } else if (child->GetComponent<features::EnclosurePlayWidget>() != nullptr) {
            Bus().Publish(kernel::TogglePlayInterfaceMessage(sender, pen.get(), true));
        } else {
            return "no way to open it known here";
        }
        return Until([&] { return panel->IsVisible(); }) ? std::string() : "did not open";
    }
    // Taps the button; `opened` then says what the tap brought on screen or sent.
    std::string Tap(const Case& c) {
        const world::GameEntityPtr entity = Entity(c.entity);
        if (entity == nullptr) {
            return "not shown: the object is gone (an earlier case's command)";
        }
        ui::StandardContextMenu* menu = ShowMenuOf(*entity);
        if (menu == nullptr) {
            return "no menu opened";
        }
        for (ui::ContextMenuButton* button : menu->CurrentButtons()) {
            if (button->Config().has_value() && button->Config()->Icon == c.icon) {
                const std::size_t batches = server.Rpc().Calls("commands", "executeBatch").size();
                if (holdCommands) {
                    localserver::ScriptedReply held;
                    held.stallSeconds = HoldSeconds;
                    server.Rpc().Script("commands", "executeBatch", held);
                }
                const auto clicked = std::chrono::steady_clock::now();
                button->ButtonClicked();
                Frames(10);
                opened = Opened();
                // The lazy batch goes every 2 s of game time; its send is the one held.
                if (Within([&] { return server.Rpc().Calls("commands", "executeBatch").size() > batches; },
                           90)) {
                    opened += " sent " + HeldCommands(batches);
                    if (holdCommands) {
                        heldSince = clicked;
                    }
                } else if (holdCommands) {
                    // Left armed, the stall would hold the reloaded client's first simulation
                    // batch, and with it the loading screen, which waits for that answer.
                    server.Rpc().Unscript("commands", "executeBatch");
                }
                return {};
            }
        }
        return "not shown: the menu has no such button now (an earlier case's command)";
    }
    // Builds the command's sample from the park and executes it with its batch held at the server.
    std::string Send(const Case& c) {
        const testing::CommandSample* sample = testing::CommandSampleNamed(c.name);
        // What a command reads may come a little after the start (the buy options' prices): the
        // command is built once its check would pass, as a player's button offers it then.
        std::shared_ptr<server::AbstractCommand> command;
        Within(
            [&] {
                // Built again only while refused: building may mark what it takes (a booster opened).
                if (command == nullptr || !command->Validate().Ok()) {
                    command = sample->build(*client);
                }
                return command != nullptr && command->Validate().Ok();
            },
            300);
        if (command == nullptr) {
            return "not shown: the park has nothing to build it from";
        }
        std::size_t batches = server.Rpc().Calls("commands", "executeBatch").size();
        localserver::ScriptedReply held;
        held.stallSeconds = HoldSeconds;
        server.Rpc().Script("commands", "executeBatch", held);
        const auto sent = std::chrono::steady_clock::now();
        const server::CommandResult result = command->Execute();
        if (!result.Ok()) {
            server.Rpc().Unscript("commands", "executeBatch");
            return "refused on the client: " + result.Reason();
        }
        // A lazy batch goes within 2 s of game time, an instant one at once. The park's own work (a
        // keeper's task) may have gone in the batch just before; the command then waits behind that
        // held batch and goes in the next, which is held in its turn. A loaded machine may answer the
        // held batch late, so each wait allows two lazy periods and the hold.
        std::string names;
        for (int batch = 0; batch < 3; ++batch) {
            if (!Within([&] { return server.Rpc().Calls("commands", "executeBatch").size() > batches; },
                        180)) {
                server.Rpc().Unscript("commands", "executeBatch");
                return "never sent";
            }
            heldSince = batch == 0 ? sent : std::chrono::steady_clock::now();
            const std::string carried = HeldCommands(batches);
            names += (names.empty() ? "" : ";") + carried;
            if (("," + carried + ",").find("," + c.name + ",") != std::string::npos) {
                opened = " sent " + names;
                return {};
            }
            batches = server.Rpc().Calls("commands", "executeBatch").size();
            server.Rpc().Script("commands", "executeBatch", held);
        }
        server.Rpc().Unscript("commands", "executeBatch");
        return "the held batches carried " + names + ", not the command";
    }
    std::string Opened() {
        std::string what;
        if (!input->IsDefaultInputMode() && input->GetCurrentInputMode() != nullptr) {
            what += " input mode " + Demangled(typeid(*input->GetCurrentInputMode()));
        }
        for (const auto& [type, object] : popups->ActivePopups()) {
            what += " popup " + type;
        }
        if (navigator->IsAnyWindowOpen()) {
            what += " a window";
        }
        if (menus->CurrentMenu() != nullptr) {
            what += " a menu";
        }
        if (platform::SceneObject* container = client->Graph().Find("UIRoot/HUD/NeedPanels", true)) {
            for (platform::SceneObject* child : container->Children()) {
                const auto* panel = child->GetComponent<ui::INeedPanel>();
                if (panel != nullptr && panel->IsVisible()) {
                    what += " need panel " + child->Name();
                }
            }
        }
        return what.empty() ? " nothing on screen" : what;
    }
    // The command names of the batches the server got from the index on.
    std::string HeldCommands(std::size_t from) {
        std::string names;
        const auto calls = server.Rpc().Calls("commands", "executeBatch");
        for (std::size_t i = from; i < calls.size(); ++i) {
            for (const nlohmann::json& entry : calls[i].params.at(0)) {
                const nlohmann::json name =
                    entry.is_object() ? entry.value("command_name", nlohmann::json()) : entry;
                if (name.is_string()) {
                    names += (names.empty() ? "" : ",") + name.get<std::string>();
                    commandsHeld.insert(name.get<std::string>());
                }
            }
        }
        return names.empty() ? "(none)" : names;
    }

    // Ends the client; a fault shows as a crash here or as a line the kernel logged on the way out.
    Row Shutdown(const Case& c, const std::string& shown) {
        testing::LogCapture log;
        Unbind();
        client.reset();
        provider.reset();
        const std::string faults = Faults(log);
        return {c.kind, c.name, faults.empty() ? "ended" + shown : "ended, but: " + faults, !faults.empty()};
    }
    // Reloads with de-initialisation and waits for the park again; then the case is gone or left
    // to the next one, and the client must still run.
    Row Reload(const Case& c, const std::string& shown) {
        testing::LogCapture log;
        const int cores = client->AllCoresInitializedCount();
        const int hiddenBefore = hidden;
        terminations.clear();
        client->Root().ReloadGame(true);
        const bool up = StepUntil([&] { return client->AllCoresInitializedCount() > cores; });
        // The loading screen waits for the first simulation answer after the start-up: it must leave.
        const bool screenLeft = up && Until([&] { return hidden > hiddenBefore; });
        // A held answer arrives now, and whatever waited on a frame runs.
        if (heldSince.has_value()) {
            const auto until = *heldSince + std::chrono::duration<double>(HoldSeconds + 0.5);
            StepUntil([&] { return std::chrono::steady_clock::now() > until; });
        }
        Frames(30);
        std::string problem;
        if (!up) {
            problem += " the start-up did not end;";
        } else if (!screenLeft) {
            problem += " the loading screen stayed;";
        }
        if (client->UnrecoveredTermination().has_value() || !terminations.empty()) {
            problem += " the game was ended;";
        }
        if (Own().GetEntities().empty()) {
            problem += " the reloaded park is empty;";
        }
        problem += Faults(log);
        return {c.kind, c.name, problem.empty() ? "reloaded" + shown : "reloaded, but:" + problem,
                !problem.empty()};
    }

    // Each case over a client of its own: opened, the client reloaded; opened again on the
    // reloaded client, the client ended. Two rows a case.
    std::vector<Row> ReloadThenEnd(const std::vector<Case>& cases) {
        std::vector<Row> rows;
        // Each row as it comes: a crash then shows the case it happened in.
        const auto add = [&rows](Row row) {
            std::cout << Table({row}) << std::flush;
            rows.push_back(std::move(row));
        };
        for (const Case& c : cases) {
            // A command's sample starts from the prepared state each time, with what the command
            // is met in, so each command is sent twice: a command it cannot build is a row not
            // run, and fails.
            const bool command = prepared.has_value();
            // Loaded runs have seen a command the client sends by itself go before its sample.
            const testing::CommandSample* sample = command ? testing::CommandSampleNamed(c.name) : nullptr;
            const bool mayGoFirst = sample != nullptr && sample->clientMayGoFirst;
            if (sample != nullptr) {
                homecoming = [ready = sample->ready](localserver::ServerState& state) {
                    testing::SampleHomecoming(state);
                    if (ready) {
                        ready(state);
                    }
                };
            }
            if (!Begin()) {
                add({c.kind, c.name, "the client did not start", true});
                continue;
            }
            const auto failed = [command, mayGoFirst](const std::string& shown) {
                return (command && !mayGoFirst) || shown.rfind("not shown", 0) != 0;
            };
            std::string shown = OpenAndTell(c);
            if (shown.rfind(" ", 0) != 0) {
                add({c.kind, c.name, shown, failed(shown)});
                continue;
            }
            add(Reload(c, shown));
            if (rows.back().failed) {
                continue;
            }
            shown = OpenAndTell(c);
            if (command && shown.rfind(" ", 0) != 0) {
                // What the command took is gone after the reload: a client of its own ends with it.
                if (!Begin()) {
                    add({c.kind, c.name, "the client did not start again", true});
                    continue;
                }
                shown = OpenAndTell(c);
            }
            if (shown.rfind(" ", 0) != 0) {
                add({c.kind, c.name, "after the reload " + shown, failed(shown)});
                continue;
            }
            add(Shutdown(c, shown));
        }
        client.reset();
        return rows;
    }
    // Opens the case; answers " <what is on screen>" when it is open, else the reason it is not.
    std::string OpenAndTell(const Case& c) {
        opened.clear();
        heldSince.reset();
        const std::string refused = Open(c);
        if (!refused.empty()) {
            return refused;
        }
        return opened.empty() ? Opened() : opened;
    }

    // Every row passed, and the registry gave at least `minimum` to open (a registry read wrongly
    // would pass with nothing).
    static void ExpectSound(const std::vector<Row>& rows, std::ptrdiff_t minimum) {
        const auto checked = std::count_if(rows.begin(), rows.end(), [](const Row& row) {
            return row.outcome.rfind("ended", 0) == 0 || row.outcome.rfind("reloaded", 0) == 0;
        });
        EXPECT_GE(checked, minimum) << Table(rows);
        EXPECT_FALSE(std::any_of(rows.begin(), rows.end(), [](const Row& row) { return row.failed; }))
            << Table(rows);
    }

    // The table's entries that a sample builds, once per name.
    static std::vector<Case> Commands() {
        std::vector<Case> cases;
        for (const CommandEntry& entry : CommandTable()) {
            const bool listed =
                std::any_of(cases.begin(), cases.end(), [&](const Case& c) { return c.name == entry.name; });
            if (!listed && testing::CommandSampleNamed(entry.name) != nullptr) {
                cases.push_back({"command", entry.name});
            }
        }
        // In the samples' order: those that take an object away go last.
        std::stable_sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) {
            return testing::CommandSampleNamed(a.name) < testing::CommandSampleNamed(b.name);
        });
        return cases;
    }

    std::vector<Case> All(const std::string& kind) {
        if (kind == "window") {
            return Windows();
        }
        if (kind == "popup") {
            return Popups();
        }
        if (kind == "context menu") {
            return ContextMenus();
        }
        if (kind == "need panel") {
            return NeedPanels();
        }
        if (kind == "command") {
            return Commands();
        }
        return Taps();
    }

    std::shared_ptr<int> sender = std::make_shared<int>(0);
    // What each start gives the player back after the quiet start (the command samples' news).
    std::function<void(localserver::ServerState&)> homecoming;
    // The prepared server documents each command case starts from; none for other kinds.
    std::optional<nlohmann::json> prepared;
    std::unique_ptr<NamedMenu> provider;
    ui::Navigator* navigator = nullptr;
    ui::PopupManager* popups = nullptr;
    ui::ContextMenuManager* menus = nullptr;
    input::InputManager* input = nullptr;
    kernel::MessageSubscriptionToken hiddenToken;
    kernel::MessageSubscriptionToken terminationToken;
    int hidden = 0;
    std::vector<int> terminations;
    std::string opened;
    // Whether a tap's command batch is held at the server, since when, and what was held.
    bool holdCommands = false;
    std::optional<std::chrono::steady_clock::time_point> heldSince;
    std::set<std::string> commandsHeld;
};

// One test per kind and share of its cases: a run over everything takes many minutes, most of it
// the client's starts, and each share stays within a test's time limit (and runs beside the others).
struct Share {
    const char* kind;
    int index;
    int count;
};

void PrintTo(const Share& share, std::ostream* out) {
    *out << share.kind << " " << share.index + 1 << " of " << share.count;
}

std::vector<Share> Shares(const char* kind, int count) {
    std::vector<Share> shares;
    for (int i = 0; i < count; ++i) {
        shares.push_back({kind, i, count});
    }
    return shares;
}

std::vector<Share> AllShares() {
    std::vector<Share> all;
    for (const auto& [kind, count] : std::vector<std::pair<const char*, int>>{{"window", 3},
                                                                              {"popup", 4},
                                                                              {"context menu", 1},
                                                                              {"need panel", 1},
                                                                              {"tap", 14},
                                                                              {"command", 26}}) {
        const std::vector<Share> shares = Shares(kind, count);
        all.insert(all.end(), shares.begin(), shares.end());
    }
    return all;
}

class ShutdownReloadKindTest : public ShutdownReloadIntegrationTest,
                               public ::testing::WithParamInterface<Share> {};

// Each case opened, then the client reloaded; opened again, then ended. The taps on a park
// object's menu run with the batch carrying what they sent held at the server until after the
// reload or the end.
TEST_P(ShutdownReloadKindTest, ReloadingAndEndingWithEachOpen) {
    const Share share = GetParam();
    if (std::string(share.kind) == "command") {
        server.Rpc().WithState(testing::PrepareSamplePlayer);
        homecoming = testing::SampleHomecoming;
        server.Rpc().WithState([this](localserver::ServerState& state) { prepared = state.documents; });
    }
    ASSERT_TRUE(Begin());
    const std::vector<Case> all = All(share.kind);
    ASSERT_FALSE(all.empty()) << "the registry gave nothing to open";
    std::vector<Case> cases;
    for (std::size_t i = static_cast<std::size_t>(share.index); i < all.size();
         i += static_cast<std::size_t>(share.count)) {
        cases.push_back(all[i]);
    }
    holdCommands = std::string(share.kind) == "tap" || std::string(share.kind) == "command";
    // A share of a kind with fewer cases than shares has nothing to do.
    ExpectSound(ReloadThenEnd(cases), cases.empty() ? 0 : 1);
    if (holdCommands) {
        std::cout << "commands held:";
        for (const std::string& name : commandsHeld) {
            std::cout << " " << name;
        }
        std::cout << "\n";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ShutdownReloadKindTest, ::testing::ValuesIn(AllShares()),
                         [](const auto& info) {
                             std::string name = info.param.kind;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name + "_" + std::to_string(info.param.index + 1) + "of" +
                                    std::to_string(info.param.count);
                         });

} // namespace
} // namespace mirelon::app
