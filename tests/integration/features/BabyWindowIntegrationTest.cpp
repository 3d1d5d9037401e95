/*
 * Drives the baby window inside a fully started client, from the message that opens it to the taps
 * and back key that act on it. Open publishes a show request carrying a typed action and returns
 * the window's component once the opening has run; Tap then plays a small touch script while the
 * client steps. The tests look at the results through the navigator, the popup manager and the
 * bus. They share one client per fixture, so the navigator must be found before anything else is
 * done.
 */
#include "app/GameClient.h"
#include "app/TouchScreen.h"
#include "features/breeding/BreedingCommands.h"
#include "features/breeding/ui/BabyWindow.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"
#include "presentation/photo/PhotoModeMessages.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"
#include "ui/popups/PopupManager.h"
#include "ui/windows/Navigator.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

// Serves both as the name to navigate to and as the name to ask the navigator about; the tap
// script spells the same name in its scene path.
constexpr const char* Window = "BabyWindow";

// The baby window over the whole client, opened as a breeding or a hatching opens it, and tapped
// as a player taps it.
class BabyWindowIntegrationTest : public testing::ClientFixture {
protected:
    // A constructor can't use the ASSERT macros, since they return a value-less result, so a
    // failed start is only recorded here and each test asserts the navigator itself.
    BabyWindowIntegrationTest() {
        EXPECT_TRUE(StartClientForTaps()) << "the loading screen was not left";
        navigator = ui::Navigator::Instance(client->Graph());
    }

    // Takes the first animal entity that carries a data provider, or null if the park has none;
    // the pointer is borrowed from the entity's module.
    features::AnimalDataProvider* AnAnimal() {
        world::IEntityManager& park =
            client->Root().Services().GetService<park::IInstanceManager>()->Own().EntityManager();
        for (const world::GameEntityPtr& entity : park.GetEntitiesOfType(world::GameEntityTypes::ANIMALS())) {
            if (auto* animal = entity->GetModule<features::AnimalDataProvider>()) {
                return animal;
            }
        }
        return nullptr;
    }

    // Returns null if the window did not open, or closed again during the opening frames. The
    // result of the wait is not checked on its own, because the test after the frames covers both
    // cases.
    features::BabyWindow* Open(std::shared_ptr<kernel::BaseWindowAction> action) {
        kernel::NavigateOptions options;
        options.TypedWindowAction = std::move(action);
        Bus().Publish(kernel::Navigate(sender, Window, kernel::NavigateAction::Show, options));
        StepUntil([&] { return navigator->IsWindowOpen(Window); });
        Frames(30); // the opening animation ends
        if (!navigator->IsWindowOpen(Window) || navigator->CurrentBaseWindow() == nullptr) {
            return nullptr;
        }
        return navigator->CurrentBaseWindow()->Owner().GetComponent<features::BabyWindow>();
    }

    // Steps a fixed number of frames whatever happens in them, unlike StepUntil, which stops at a
    // condition.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            client->Loop().Step(pace.frame);
        }
    }

    // Plays a script with one instruction per line, such as a tap on a scene path, a wait or the
    // back key, and returns the lines the screen logged. The screen is fed each time the condition
    // is checked, so script and client advance together. A refused line fails the test, so a
    // mistyped path does not pass unnoticed.
    std::vector<std::string> Tap(const std::string& script) {
        TouchScreen screen(client->Graph(), client->Root().Services());
        std::istringstream in(script);
        screen.Player().Load(in);
        EXPECT_TRUE(StepUntil([&] {
            screen.Feed();
            return screen.Player().Finished();
        }));
        screen.Feed();
        screen.End();
        EXPECT_EQ(screen.Player().RefusedLines(), 0);
        return screen.Lines();
    }

    // Stands in as the sender of the navigation messages; its value is never read here.
    std::shared_ptr<int> sender = std::make_shared<int>(0);
    ui::Navigator* navigator = nullptr;
};

// Puts the script's log into one text for the failure messages; no lines give an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) {
        joined += line + "\n";
    }
    return joined;
}

TEST_F(BabyWindowIntegrationTest, TheNewBabiesPhotoButtonTakesAPictureWithoutTheWindowsOwnButtons) {
    ASSERT_NE(navigator, nullptr);
    features::AnimalDataProvider* animal = AnAnimal();
    ASSERT_NE(animal, nullptr) << "the fixture park has no animal";
    auto action = std::make_shared<features::BreedingBabyWindowAction>();
    // The same animal serves as the only baby and as the animal of the action, so no breeding has
    // to run first.
    action->Babies = {animal->GetAnimalData()};
    action->Animal = animal;
    features::BabyWindow* window = Open(action);
    ASSERT_NE(window, nullptr) << "the baby window did not open";
    ASSERT_NE(window->_photoButton, nullptr);
    ASSERT_NE(window->_closeButton, nullptr);
    // The new babies' buttons only: placing and the photo, not growing up or a longer youth.
    EXPECT_TRUE(window->_photoButton->Owner().ActiveInHierarchy());
    EXPECT_TRUE(window->_closeButton->Owner().ActiveInHierarchy());
    EXPECT_FALSE(window->_growButton->Owner().ActiveInHierarchy());
    EXPECT_FALSE(window->_extendYouthButton->Owner().ActiveInHierarchy());

    std::vector<presentation::StartPhotoModeMessage> photos;
    // The token is kept until the test ends, and the subscription is made before the tap so the
    // message can't be missed.
    const auto token = Bus().Subscribe<presentation::StartPhotoModeMessage>(
        [&](const presentation::StartPhotoModeMessage& m) { photos.push_back(m); });
    testing::LogCapture engine;
    const std::string log = Joined(Tap("tap @UIRoot/Windows/BabyWindow/Buttons/Photo\nwait 2s\n"));

    ASSERT_EQ(photos.size(), 1u) << log;
    EXPECT_TRUE(photos.front().TakeImmediatePic);
    const std::vector<platform::Component*> hidden = {window->_closeButton, window->_photoButton};
    // Vectors compare by position, so the close button must come before the photo button.
    EXPECT_EQ(photos.front().ComponentsToHide, hidden);
    // The picture is taken and offered; the window stays under it.
    ui::PopupManager* popups = ui::PopupManager::Instance(client->Graph());
    ASSERT_NE(popups, nullptr);
    // Must stop the test when empty, because back() on an empty list is undefined.
    ASSERT_FALSE(popups->ActivePopups().empty()) << log << engine.Text();
    EXPECT_EQ(popups->ActivePopups().back().first, "PhotoModeNotification") << log;
    EXPECT_TRUE(navigator->IsWindowOpen(Window));
    // ActiveSelf reads the button's own switch, so this shows that the buttons themselves were
    // turned off, not merely a parent above them.
    EXPECT_FALSE(window->_photoButton->Owner().ActiveSelf());
    EXPECT_FALSE(window->_closeButton->Owner().ActiveSelf());
}

TEST_F(BabyWindowIntegrationTest, TheBackKeyClosesTheNewBabiesWindowWithoutAskingToQuit) {
    ASSERT_NE(navigator, nullptr);
    features::AnimalDataProvider* animal = AnAnimal();
    ASSERT_NE(animal, nullptr) << "the fixture park has no animal";
    auto action = std::make_shared<features::BreedingBabyWindowAction>();
    action->Babies = {animal->GetAnimalData()};
    action->Animal = animal;
    bool closeActionRan = false;
    // Captures a local by reference, so the flag has to outlive the window's use of the action.
    action->CloseAction = [&] { closeActionRan = true; };
    ASSERT_NE(Open(action), nullptr) << "the baby window did not open";

    const std::string log = Joined(Tap("back\nwait 1s\n"));
    EXPECT_FALSE(navigator->IsWindowOpen(Window)) << log;
    EXPECT_TRUE(closeActionRan);
    ui::PopupManager* popups = ui::PopupManager::Instance(client->Graph());
    ASSERT_NE(popups, nullptr);
    EXPECT_FALSE(popups->IsAnyPopupActive(true)) << log; // no quit question
}

TEST_F(BabyWindowIntegrationTest, TheWindowClosesItselfWhenItHasNoAnimalToShow) {
    ASSERT_NE(navigator, nullptr);
    // Published directly with default options, so no typed action comes along. Open is not used,
    // because it waits for an open window and this one is expected to be gone within the 60
    // frames.
    Bus().Publish(kernel::Navigate(sender, Window, kernel::NavigateAction::Show, {}));
    Frames(60);
    EXPECT_FALSE(navigator->IsWindowOpen(Window));
    EXPECT_FALSE(navigator->IsAnyWindowOpen());
}

} // namespace
} // namespace mirelon::app
