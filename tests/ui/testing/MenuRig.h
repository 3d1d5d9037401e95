/*
 * Supplies the stubs, entities and templates needed to run the context-menu manager without a real
 * park, camera or server. MenuRig adds them to the UI rig, creates a manager on a root object, and
 * subscribes to the messages that the menu code publishes. A test registers the templates it
 * needs, makes an entity with a Provider, sends a Tap over the bus, and then inspects the log, the
 * zoom list or the menu objects under the root. Stub fields are public so that a test can change
 * the state between steps.
 */
#pragma once

#include "input/modes/CameraMessages.h"
#include "input/modes/IInputMode.h"
#include "input/modes/ParkPointerMessages.h"
#include "input/modes/ParkPointerSeams.h"
#include "kernel/seams/IInputManager.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/ISettingsManager.h"
#include "ui/menus/ContextMenuBase.h"
#include "ui/menus/ContextMenuManager.h"
#include "ui/menus/ContextMenuViews.h"
#include "ui/menus/StandardContextMenu.h"
#include "ui/testing/UiRig.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IGameEntityModule.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IGameEntityView.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::ui::testing {

// An entity module that hands out fixed menu records; the click delegates record their icon.
struct Provider : ui::IContextMenuProvider {
    std::string menu;
    std::vector<ContextMenuInfoElementConfig> infos;
    std::vector<ContextMenuButtonConfig> buttons;
    std::vector<ContextMenuBaseButtonConfig> baseButtons;
    // Counts requests for the button records alone, so a test can tell whether a menu was built
    // again. The other two getters do not change it.
    int builds = 0;

    std::string ContextMenu() const override { return menu; }
    // The getters return copies, so changing the vectors affects the next request and not records
    // already handed out.
    std::vector<ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override { return infos; }
    std::vector<ContextMenuButtonConfig> GetContextMenuButtonConfigs() override {
        ++builds;
        return buttons;
    }
    std::vector<ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override {
        return baseButtons;
    }
};

// Stores nothing but its owner. The enclosure setters discard their argument, so the getters keep
// reporting no enclosure whatever was set.
struct AnimalData : world::IAnimalDataProvider {
    std::string AnimalTemplateId() const override { return "dino"; }
    void RefreshAnimations() override {}
    std::optional<std::string> EnclosureInstanceId() const override { return std::nullopt; }
    void SetEnclosureInstanceId(std::optional<std::string>) override {}
    std::string AllowedEnclosureType() const override { return {}; }
    std::shared_ptr<world::GameEntity> EnclosureEntity() const override { return nullptr; }
    void SetEnclosureEntity(const std::shared_ptr<world::GameEntity>&) override {}
    world::GameEntity* Owner() const override { return owner; }
    void SetOwner(world::GameEntity* o) override { owner = o; }
    world::GameEntity* owner = nullptr;
};

// Saving and setting both replace the record in memory. Code that still holds the former shared
// pointer keeps the old record and does not see the new one.
struct SettingsStub : server::ISettingsManager {
    std::shared_ptr<server::Settings> record = std::make_shared<server::Settings>();
    std::shared_ptr<server::Settings> Settings() const override { return record; }
    void Settings(std::shared_ptr<server::Settings> value) override { record = std::move(value); }
    void SaveSettings(std::shared_ptr<server::Settings> value) override { record = std::move(value); }
    // A record read from the server's form.
    void Read(const nlohmann::json& j) {
        // Starts from a fresh record, so no value of the previous one survives when the JSON
        // leaves a field out.
        record = std::make_shared<server::Settings>();
        server::ReadSettings(j, *record);
    }
};

// A null mode means that no input mode is active. StopInputMode does nothing, so mode stays as the
// test set it.
struct InputStub : kernel::IInputManager {
    kernel::IInputMode* mode = nullptr;
    kernel::IInputMode* GetCurrentInputMode() override { return mode; }
    void StopInputMode(kernel::InputModeStop) override {}
};

// One object that is both an input mode and the move-entity role, so it can be assigned to
// InputStub::mode to play a move in progress.
struct MoveModeStub : kernel::IInputMode, input::IMoveEntityInputMode {};

// Acts as its own focus provider. An empty focus means that the entity offers no focus point;
// there is no pin and no actor in any case.
struct ViewStub : world::IGameEntityView, world::IFocusTransformProvider {
    std::optional<platform::Vector3> focus;
    std::optional<world::Vector3> FocusTransform() const override { return focus; }
    std::optional<world::Vector3> PinTransform() const override { return std::nullopt; }
    world::IFocusTransformProvider* FocusTransformProvider() override { return this; }
    world::IActorController* Actor() override { return nullptr; }
};

// Target and current zoom are separate fields, so a test can hold the camera in the middle of a
// zoom. By default both are 1 and nothing is tweening.
struct CameraStub : IContextMenuCamera {
    bool tweening = false;
    float target = 1.0f;
    float zoom = 1.0f;
    float yaw = 0.0f;
    bool Tweening() const override { return tweening; }
    float Yaw() const override { return yaw; }
    float TargetZoom() const override { return target; }
    float Zoom() const override { return zoom; }
};

// Adds nothing to the base; it gives the templates a concrete menu component that can be
// registered by name.
struct TestMenu : ContextMenuBase {};

// A context-menu manager on a UI root, with the menu templates given and a log of what the menu
// machinery publishes: "opened", "closed", "focus" and the zoom requests.
struct MenuRig : UiRig {
    SettingsStub settings;
    InputStub input;
    MoveModeStub moveMode;
    ViewStub view;
    CameraStub camera;
    ContextMenuManager* manager = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> zooms;
    // The latest focus message; earlier ones leave just their "focus" entry in the log.
    std::optional<world::FocusTransformMessage> lastFocus;
    // Holds the subscriptions for as long as the rig lives.
    std::vector<kernel::MessageSubscriptionToken> tokens;
    // Keeps a pointer to the entities made by Entity, so they outlive a test's own variables.
    std::vector<world::GameEntityPtr> entities;
    kernel::MessageSender sender{this};

    MenuRig() {
        // The services are registered before the manager is created, so it can find them from its
        // start.
        locator.Provide<server::ISettingsManager>(&settings);
        locator.Provide<kernel::IInputManager>(&input);
        locator.Provide<IContextMenuCamera>(&camera);
        platform::RegisterComponent<TestMenu>(graph.Components(), "TestMenu");
        RegisterMenuTemplate("StandardContextMenu");
        platform::SceneObject& root = graph.CreateObject("ContextMenuRoot");
        root.AddComponent<platform::RectTransform>().SetSizeDelta({1000, 1000});
        manager = &root.AddComponent<ContextMenuManager>();
        // The manager's own object is also the parent for its menus, which is where MenuObjects
        // looks.
        manager->RootTransform = &root;
        // Names must match registered templates. A test with a further menu has to register it and
        // add its name here.
        manager->ContextMenuPrefabs = {"StandardContextMenu"};
        tokens.push_back(bus.Subscribe<input::ContextMenuOpenedMessage>(
            [this](const input::ContextMenuOpenedMessage&) { log.push_back("opened"); }));
        tokens.push_back(bus.Subscribe<input::ContextMenuClosedMessage>(
            [this](const input::ContextMenuClosedMessage&) { log.push_back("closed"); }));
        tokens.push_back(
            bus.Subscribe<world::FocusTransformMessage>([this](const world::FocusTransformMessage& m) {
                log.push_back("focus");
                lastFocus = m;
            }));
        // Zoom requests go to their own list and not to log, so they do not disturb checks on the
        // order of opened, closed and focus.
        tokens.push_back(bus.Subscribe<input::ZoomCameraMessage>([this](const input::ZoomCameraMessage& m) {
            char text[64];
            // Three fixed decimals make the text comparable: 1.5 is written as "1.500", followed
            // by " last" when SetLastZoom is set. Output beyond the buffer would be cut off, not
            // overrun it.
            std::snprintf(text, sizeof text, "zoom %s %.3f%s", input::ToString(m.Type),
                          static_cast<double>(m.NewZoomValue), m.SetLastZoom ? " last" : "");
            zooms.emplace_back(text);
        }));
    }

    // The standard radial menu under `name`, with a button and an info-row template.
    void RegisterRadialMenu(const std::string& name) {
        // Inactive while it is assembled, so that the menu button does not become active before
        // _button is set.
        graph.RegisterTemplate("MenuButton", [](platform::SceneObject& root) {
            root.SetActive(false);
            auto& uiButton = root.AddComponent<platform::Button>();
            auto& button = root.AddComponent<ContextMenuButton>();
            button._button = &uiButton;
            root.SetActive(true);
        });
        graph.RegisterTemplate("InfoRow", [](platform::SceneObject& root) {
            root.AddComponent<ContextMenuInfoElement>()._infoText = &root.AddComponent<platform::TextLabel>();
        });
        // The lambda captures this and uses graph each time the template is built, so the rig must
        // still exist then.
        graph.RegisterTemplate(name, [this](platform::SceneObject& root) {
            root.AddComponent<platform::RectTransform>();
            platform::SceneObject& buttons = graph.CreateObject("Buttons", &root);
            platform::SceneObject& infos = graph.CreateObject("Infos", &root);
            auto& menu = root.AddComponent<StandardContextMenu>();
            menu._contextMenuButtonContainer = &buttons;
            // The prefabs are given by name and must equal the two templates registered above.
            menu._contextMenuButtonPrefab = "MenuButton";
            menu._infoElementContainer = &infos;
            menu._infoElementPrefab = "InfoRow";
        });
    }

    // Menu should derive from ContextMenuBase, or MenuObjects will not count its instances.
    template <class Menu = TestMenu> void RegisterMenuTemplate(const std::string& name) {
        graph.RegisterTemplate(name, [](platform::SceneObject& root) {
            root.AddComponent<platform::RectTransform>();
            root.AddComponent<Menu>();
        });
    }

    // An entity occupying the given cells (the first is its anchor) with one provider.
    world::GameEntityPtr Entity(std::string menu, std::vector<std::pair<int, int>> cells = {{0, 0}},
                                std::shared_ptr<Provider> provider = nullptr) {
        auto entity = world::GameEntity::Create();
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        world::CellSet local;
        for (const auto& [x, y] : cells) {
            // Cells are stored relative to the first: {3,4} and {4,4} become (0,0) and (1,0), and
            // Init then places them at 3, 4. The list must not be empty, because front() is read.
            local.Add(world::Cell::GetCell(x - cells.front().first, y - cells.front().second));
        }
        spatial->Init(static_cast<float>(cells.front().first), static_cast<float>(cells.front().second),
                      local);
        // Without a given provider the entity gets an empty one, with a menu name but no info rows
        // or buttons.
        if (provider == nullptr) {
            provider = std::make_shared<Provider>();
        }
        // Overwrites the menu name of a provider passed in. If two entities share one provider,
        // both end up with the name given last.
        provider->menu = std::move(menu);
        entity->AddModule(provider);
        entities.push_back(entity);
        return entity;
    }

    // Publishes the request as a tap on the entity would, naming the entity as both the first and
    // the last argument.
    void Tap(const world::GameEntityPtr& entity) {
        bus.Publish(
            input::ShowContextMenuMessage(entity, entity->GetModule<input::IContextMenuProvider>(), entity));
    }

    kernel::SenderRef Sender() const { return sender; }

    // Counts direct children of the root that carry a menu component, so other objects under the
    // root are ignored. It tells how many menu objects exist, not whether they are open.
    std::size_t MenuObjects() const {
        std::size_t count = 0;
        for (const auto* child : manager->RootTransform->Children()) {
            count += child->GetComponent<ContextMenuBase>() != nullptr ? 1 : 0;
        }
        return count;
    }
};

} // namespace mirelon::ui::testing
