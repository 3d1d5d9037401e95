/*
 * Drives the photo mode widget and its popup from start to end: messages on the bus start a photo,
 * the loop is stepped by hand, and the popup request that follows is caught by the fixture. A test
 * then builds a popup view on the caught data and clicks its buttons, which leads back to the
 * widget, the share sheet, the command batch and the statistics. Starting or ending photo mode
 * takes effect partly at once and partly a frame later, as with hiding and restoring the
 * interface, so checks before and after Frames can't be swapped.
 */
#include "input/hints/AdvisorHintMessages.h"
#include "input/modes/InputManager.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "platform/assets/Asset.h"
#include "platform/assets/PngReader.h"
#include "platform/device/ShareSheet.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/Screen.h"
#include "platform/scene/ScreenCapture.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiSystem.h"
#include "presentation/photo/PhotoModeMessages.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/LogCapture.h"
#include "support/RecordedStatistics.h"
#include "ui/photo/PhotoModeNotification.h"
#include "ui/photo/PhotoModeWidget.h"
#include "ui/photo/PhotoShareInputMode.h"
#include "ui/testing/UiRig.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace ui = mirelon::ui;
namespace platform = mirelon::platform;
namespace kernel = mirelon::kernel;
namespace presentation = mirelon::presentation;
using ui::PhotoModeNotification;
using ui::PhotoModeNotificationData;
using ui::PhotoModeWidget;

namespace {

// The prefix tells a looked-up text from a raw key: a popup title must read
// "loca:popup_photo_mode_title", and a key that skipped the lookup would lack "loca:".
struct KeyLoca : kernel::ILoca {
    std::string Get(std::string_view key) const override { return "loca:" + std::string(key); }
};

// The HUD with its photo widget: interface parts hidden during every photo ("Hud"), those hidden
// only with the controls ("Pins"), the controls, the flash and a window's close button; a box in
// the park; popup requests are kept instead of shown.
struct PhotoModeTest : ::testing::Test, ui::testing::UiRig {
    platform::RoutineHost routines{loop};
    mirelon::input::InputManager input;
    KeyLoca loca;
    platform::SandboxShareSheet shareSheet;
    mirelon::testing::RecordedStatistics stats;
    mirelon::testing::FakeBatchService batchService;
    // Takes the address of batchService and so is declared after it, since members are built in
    // declaration order and destroyed in reverse.
    mirelon::server::BatchManager batches{bus, &batchService};
    kernel::MessageSender sender{this};
    // Not emptied between photos, so back() is the newest request and index 0 stays the first one
    // of the test.
    std::vector<std::shared_ptr<PhotoModeNotificationData>> popups;
    int endMessages = 0;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    platform::SceneObject* hud = nullptr;
    platform::SceneObject* pins = nullptr;
    platform::SceneObject* controls = nullptr;
    platform::SceneObject* flash = nullptr;
    platform::SceneObject* windowClose = nullptr;
    PhotoModeWidget* widget = nullptr;

    // The services go into the locator before the widget is created and activated, so they are
    // there from its first call on. The 120 x 80 screen is also the size the captured picture must
    // have.
    void SetUp() override {
        locator.Provide<platform::RoutineHost>(&routines);
        locator.Provide<kernel::IInputManager>(&input);
        locator.Provide<kernel::ILoca>(&loca);
        locator.Provide<platform::IShareSheet>(&shareSheet);
        locator.Provide<mirelon::server::IStatistics>(&stats);
        locator.Provide<mirelon::server::IBatchManager>(&batches);
        graph.Extension<platform::Screen>().SetSize({120.0f, 80.0f});
        tokens.push_back(
            bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& message) {
                // These checks run for each popup request in the tests of this fixture: it must
                // open without delay, may stand beside another of its type and must not force
                // itself open. Data of another type would be kept as null, because the cast fails.
                EXPECT_EQ(message.Type(), "PhotoModeNotification");
                EXPECT_EQ(message.Delay(), 0.0f);
                EXPECT_TRUE(message.DoublicatsOfTypeAllowed());
                EXPECT_FALSE(message.ForceOpen());
                popups.push_back(std::dynamic_pointer_cast<PhotoModeNotificationData>(message.Data()));
            }));
        tokens.push_back(
            bus.Subscribe<presentation::EndPhotoModeMessage>([this](const auto&) { ++endMessages; }));
        auto& box = graph.CreateObject("Box").AddComponent<platform::MeshRenderer>();
        box.SetSize({2.0f, 1.0f, 2.0f});
        box.SetColour({0.9f, 0.2f, 0.1f, 1.0f});

        hud = &graph.CreateObject("Hud");
        pins = &graph.CreateObject("Pins");
        controls = &graph.CreateObject("PhotoControls");
        flash = &graph.CreateObject("Flash");
        // Starts switched off, so that finding it active later proves the start message switched
        // it on.
        flash->SetActive(false);
        windowClose = &graph.CreateObject("CloseButton");
        windowClose->AddComponent<platform::Button>();
        platform::SceneObject& object = graph.CreateObject("PhotoMode");
        // The object stays inactive until the widget's fields are filled, so activation at the end
        // of SetUp finds them set.
        object.SetActive(false);
        widget = &object.AddComponent<PhotoModeWidget>();
        widget->_UiToHide = {hud};
        widget->_UiToHideIfNotImmediate = {pins};
        widget->_photoUiContainer = controls;
        widget->_flash = flash;
        controls->SetActive(false);
        object.SetActive(true);
    }

    // One frame is 0.05 s, so a test can count in frames or in time: Frames(2) covers 0.1 s.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            loop.Step(0.05f);
        }
    }

    // Looks at the input mode in force. The cast gives null for another mode and for no mode at
    // all, and both count as not held.
    bool ParkHeldStill() {
        return dynamic_cast<ui::PhotoShareInputMode*>(input.GetCurrentInputMode()) != nullptr;
    }

    // A popup view on the data, as the popup manager would show it.
    PhotoModeNotification& ShowPopup(const std::shared_ptr<PhotoModeNotificationData>& data) {
        // Each call builds a new popup object and leaves earlier ones alone, so a test can hold
        // several at once. The view is wired while its object is inactive, and the data is set
        // before Open because opening has to fill the view from it.
        platform::SceneObject& object = graph.CreateObject("PhotoModeNotification");
        object.SetActive(false);
        auto& popup = object.AddComponent<PhotoModeNotification>();
        auto rect = [&](const char* name) {
            return &graph.CreateObject(name, &object).AddComponent<platform::RectTransform>();
        };
        popup._screenshotContainer = rect("Frame");
        popup._popupBackground = rect("Background");
        popup._screenShot = &graph.CreateObject("Picture", &object).AddComponent<platform::Image>();
        popup._shareButtonText =
            &graph.CreateObject("ShareText", &object).AddComponent<platform::TextLabel>();
        popup._newPhotoButton = &graph.CreateObject("NewPhoto", &object).AddComponent<platform::Button>();
        platform::SceneObject& shareGroup = graph.CreateObject("ShareGroup", &object);
        // Both numbers matter to the layout test: the popup must replace the x of 10 and leave the
        // y of 33 as it is, ending at (560, 33) for a normal photo.
        shareGroup.AddComponent<platform::RectTransform>().SetAnchoredPosition({10.0f, 33.0f});
        popup._shareButtonLayoutGroup = &shareGroup.AddComponent<platform::HorizontalLayoutGroup>();
        popup._newPhotoButtonLayoutGroup =
            &graph.CreateObject("NewGroup", &object).AddComponent<platform::HorizontalLayoutGroup>();
        popup.SetData(data);
        popup.Open();
        return popup;
    }

    // Returns the data of the newest popup request. An immediate photo runs by itself after the
    // start message, while the other kind waits for a click on the photo button.
    std::shared_ptr<PhotoModeNotificationData> TakePhoto(bool immediate) {
        bus.Publish(presentation::StartPhotoModeMessage(sender, immediate, {}));
        if (!immediate) {
            widget->OnPhotoButtonClicked();
        }
        // Four frames make 0.2 s, one frame more than the three after which an immediate photo has
        // its popup.
        Frames(4);
        EXPECT_FALSE(popups.empty());
        // Calling back() on an empty vector is undefined, so a missing popup becomes null here and
        // the caller can stop on it.
        return popups.empty() ? nullptr : popups.back();
    }

    // Takes the queued commands out of the batch, so a second call returns just what was queued
    // since the first.
    std::vector<std::string> SentCommands() {
        std::vector<std::string> sent;
        for (const auto& entry : batches.LazyBatch().TakeQueued()) {
            sent.push_back(entry.PayloadText());
        }
        return sent;
    }
};

} // namespace

TEST_F(PhotoModeTest, AnImmediateStartHidesTheInterfaceAFrameLaterFlashesAndCapturesTheScreen) {
    // The close button is not in the widget's own lists. It is handed over with the start message
    // as a component, and the object that owns it must be hidden.
    platform::Component* closeButton = windowClose->GetComponent<platform::Button>();
    bus.Publish(presentation::StartPhotoModeMessage(sender, true, {closeButton}));
    EXPECT_TRUE(flash->ActiveSelf());
    EXPECT_TRUE(hud->ActiveSelf()); // the frame that asked is drawn as it was
    // An immediate photo leaves the input mode alone; the hold belongs to the controls, which are
    // not shown here.
    EXPECT_FALSE(ParkHeldStill());
    Frames(1);
    EXPECT_FALSE(hud->ActiveSelf());
    EXPECT_FALSE(windowClose->ActiveSelf());
    EXPECT_TRUE(pins->ActiveSelf()); // only hidden with the controls
    EXPECT_TRUE(popups.empty());
    Frames(2); // the flash lasts 0.1 s, the capture one more frame
    EXPECT_FALSE(flash->ActiveSelf());
    ASSERT_EQ(popups.size(), 1u);

    const auto& data = *popups[0];
    EXPECT_TRUE(data.TookImmediatePic);
    EXPECT_FALSE(data.Booster);
    EXPECT_EQ(data.Title, "loca:popup_photo_mode_title");
    EXPECT_EQ(data.Text, "loca:popup_photo_mode_description");
    EXPECT_EQ(data.ImageName, "char_advisor_big");
    EXPECT_FALSE(data.HideCloseButton);
    // A photo taken here travels as ScreenshotSprite. Texture is the field that carries a
    // booster's picture.
    EXPECT_EQ(data.Texture, nullptr);
    ASSERT_TRUE(data.ScreenshotSprite);
    EXPECT_EQ(data.ScreenshotSprite->Pivot.x, 0.5f);
    const auto picture = data.ScreenshotSprite->Image;
    // Compares pointers, so popup and widget must hold the same picture and not two equal ones.
    ASSERT_EQ(picture, widget->LastPicture());
    ASSERT_EQ(picture->Width(), 120);
    ASSERT_EQ(picture->Height(), 80);
    // The picture is the screen as it is drawn now: the park without the hidden interface.
    const auto screen = platform::CaptureScreen(graph, &graph.Extension<platform::UiSystem>());
    // This has to come before ShowPopup and the share: the interface is still hidden here, and no
    // popup view has been added to the scene yet.
    EXPECT_EQ(picture->GetPixels(0, 0, 120, 80), screen->GetPixels(0, 0, 120, 80));

    // Shared as a real PNG of that picture.
    PhotoModeNotification& popup = ShowPopup(popups[0]);
    popup.OnShareButtonClicked();
    ASSERT_EQ(shareSheet.Requests().size(), 1u);
    ASSERT_EQ(shareSheet.Requests()[0].files.size(), 1u);
    const platform::SharedFile& file = shareSheet.Requests()[0].files[0];
    EXPECT_EQ(file.name, "Image.png");
    EXPECT_EQ(file.mimeType, "image/png");
    const auto decoded = platform::ReadPng("shared", file.bytes);
    EXPECT_EQ(decoded->Width(), 120);
    EXPECT_EQ(decoded->Height(), 80);
    // Sharing ends photo mode, and one frame later the interface returns, including the button
    // that came with the message.
    Frames(1);
    EXPECT_TRUE(hud->ActiveSelf());
    EXPECT_TRUE(windowClose->ActiveSelf());
}

TEST_F(PhotoModeTest, TheControlsHoldTheParkStillAndPhotoModeStartsAgainAfterACancelOrAShare) {
    // The three passes run on one widget, so each new start also proves that the ending before it
    // left nothing behind. The ending is added to the checks to name the pass that failed.
    for (const char* ending : {"cancel", "share", "share refused"}) {
        bus.Publish(presentation::StartPhotoModeMessage(sender, false, {}));
        EXPECT_TRUE(ParkHeldStill()) << ending;
        EXPECT_TRUE(controls->ActiveSelf()) << ending;
        Frames(1);
        EXPECT_FALSE(hud->ActiveSelf()) << ending;
        EXPECT_FALSE(pins->ActiveSelf()) << ending;

        // Created anew in each pass, so the refusal must be logged in the pass where it happens.
        mirelon::testing::LogCapture log;
        if (std::string(ending) == "cancel") {
            widget->OnCancel();
        } else {
            widget->OnPhotoButtonClicked();
            Frames(4);
            ASSERT_FALSE(popups.empty());
            if (std::string(ending) == "share refused") {
                // Has to be set before the click below, as it makes the next share fail.
                shareSheet.FailNext("no permission");
            }
            ShowPopup(popups.back()).OnShareButtonClicked();
        }
        // The controls and the hold on the park go at once, even when the share was refused; the
        // interface follows a frame later.
        EXPECT_FALSE(controls->ActiveSelf()) << ending;
        EXPECT_FALSE(ParkHeldStill()) << ending;
        Frames(1);
        EXPECT_TRUE(hud->ActiveSelf()) << ending;
        EXPECT_TRUE(pins->ActiveSelf()) << ending;
        if (std::string(ending) == "share refused") {
            EXPECT_TRUE(log.Contains("no permission"));
        }
    }
    // Of the three passes only the plain share counts: a cancel asks for nothing, and a refused
    // share is not kept as a request.
    EXPECT_EQ(shareSheet.Requests().size(), 1u);
}

TEST_F(PhotoModeTest, SharingTwiceFromOnePopupReportsOnceAndANewPopupCountsAgain) {
    const auto data = TakePhoto(false);
    ASSERT_TRUE(data);
    PhotoModeNotification& first = ShowPopup(data);
    // The second click opens the share sheet again, giving two requests, but must add neither a
    // command nor a count.
    first.OnShareButtonClicked();
    first.OnShareButtonClicked();
    EXPECT_EQ(shareSheet.Requests().size(), 2u);
    EXPECT_EQ(SentCommands(), std::vector<std::string>{R"({"command_name":"photoShared"})"});
    EXPECT_EQ(stats.GetStatValue("photos_shared"), 1.0f);

    ShowPopup(TakePhoto(true)).OnShareButtonClicked();
    // One command and not two, because the check above already emptied the queue. The statistic is
    // a running total and goes from 1 to 2.
    EXPECT_EQ(SentCommands().size(), 1u);
    EXPECT_EQ(stats.GetStatValue("photos_shared"), 2.0f);
    EXPECT_EQ(shareSheet.Requests().size(), 3u);

    // A booster picture is shared as handed over.
    auto booster = std::make_shared<PhotoModeNotificationData>(*data);
    // The copy still holds the 120 x 80 screenshot next to the 8 x 4 texture, so a decoded width
    // of 8 shows which of the two was shared.
    booster->Booster = true;
    booster->Texture = std::make_shared<platform::Texture>("booster", 8, 4);
    ShowPopup(booster).OnShareButtonClicked();
    ASSERT_EQ(shareSheet.Requests().size(), 4u);
    EXPECT_EQ(platform::ReadPng("b", shareSheet.Requests()[3].files[0].bytes)->Width(), 8);
}

TEST_F(PhotoModeTest, ThePopupFramesThePictureInTheScreensProportionsAndPlacesItsButtons) {
    graph.Extension<platform::Screen>().SetSize({2400.0f, 1080.0f});
    std::vector<bool> hintsHidden;
    tokens.push_back(bus.Subscribe<mirelon::input::HideAdvisorHintMessage>(
        [&](const mirelon::input::HideAdvisorHintMessage& m) {
            // Stores true for a message without a hint type. The later comparison with {true}
            // therefore asks for exactly one message, and one that names no type.
            hintsHidden.push_back(!m.HintType.has_value());
        }));
    auto data =
        std::make_shared<PhotoModeNotificationData>(kernel::NotificationConfig("PhotoModeNotification", {}),
                                                    "t", "d", true, std::nullopt, "char_advisor_big");
    auto sprite = std::make_shared<ui::CapturedSprite>();
    sprite->Image = std::make_shared<platform::Texture>("Screenshot", 4, 2);
    data->ScreenshotSprite = sprite;

    PhotoModeNotification& popup = ShowPopup(data);
    // The frame follows the screen and not the 4 x 2 picture: 790 * 2400 / 1080 is 1755.6, rounded
    // to 1756, where the picture's 2:1 would give 1580. The background is 376 wider and 482 higher
    // than the frame.
    EXPECT_EQ(popup._screenshotContainer->SizeDelta(), (platform::Vector2{1756.0f, 790.0f}));
    EXPECT_EQ(popup._popupBackground->SizeDelta(), (platform::Vector2{2132.0f, 1272.0f}));
    EXPECT_EQ(hintsHidden, std::vector<bool>{true});
    // The image goes by the name of the texture inside the sprite.
    EXPECT_EQ(popup._screenShot->Sprite(), "Screenshot");
    EXPECT_EQ(popup._shareButtonText->Text(), "loca:photo_mode_button_share");
    EXPECT_TRUE(popup._newPhotoButton->Owner().ActiveSelf());
    const auto* shareRect = popup._shareButtonLayoutGroup->Owner().GetComponent<platform::RectTransform>();
    EXPECT_EQ(shareRect->AnchoredPosition(), (platform::Vector2{560.0f, 33.0f}));
    // The button groups are switched off for one frame to lay out again.
    Frames(1);
    EXPECT_FALSE(popup._shareButtonLayoutGroup->Enabled());
    Frames(1);
    EXPECT_TRUE(popup._shareButtonLayoutGroup->Enabled());
    EXPECT_TRUE(popup._newPhotoButtonLayoutGroup->Enabled());

    data->Booster = true;
    PhotoModeNotification& booster = ShowPopup(data);
    EXPECT_FALSE(booster._newPhotoButton->Owner().ActiveSelf());
    // Without the new photo button beside it, the share button sits at x 242 instead of 560.
    EXPECT_EQ(booster._shareButtonLayoutGroup->Owner()
                  .GetComponent<platform::RectTransform>()
                  ->AnchoredPosition()
                  .x,
              242.0f);

    // Starts just before the popup without a picture, so messages from the two popups above can't
    // satisfy the check.
    mirelon::testing::LogCapture log;
    data->ScreenshotSprite = nullptr;
    ShowPopup(data);
    EXPECT_TRUE(log.Contains("Tried to load a picture but the screenshot is missing!"));
}

TEST_F(PhotoModeTest, ANewPhotoGoesBackToTheControlsOrEndsAnImmediatePhoto) {
    PhotoModeNotification& popup = ShowPopup(TakePhoto(false));
    Frames(1);
    popup.OnNewPhotoButtonClicked();
    EXPECT_FALSE(popup.IsOpen());
    // Going back to the controls is not an end: no end message is sent, and the interface stays
    // hidden after the next frame.
    EXPECT_EQ(endMessages, 0);
    EXPECT_TRUE(ParkHeldStill());
    EXPECT_TRUE(controls->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(hud->ActiveSelf());

    // Leaves the controls first, so that the immediate photo starts from outside photo mode.
    widget->OnCancel();
    PhotoModeNotification& immediate = ShowPopup(TakePhoto(true));
    immediate.OnNewPhotoButtonClicked();
    EXPECT_FALSE(immediate.IsOpen());
    // A total for the whole test, so the cancel and this click together may send just one end
    // message.
    EXPECT_EQ(endMessages, 1);
    Frames(1);
    EXPECT_TRUE(hud->ActiveSelf()); // the end message brings the interface back
}

TEST_F(PhotoModeTest, SharingWithoutAnyPictureLogsAndStillEndsPhotoMode) {
    bus.Publish(presentation::StartPhotoModeMessage(sender, false, {}));
    mirelon::testing::LogCapture log;
    // No photo was taken before this call. The missing picture must be logged without opening the
    // share sheet, and the hold on the park must still be released.
    widget->ShareScreenshot(nullptr);
    EXPECT_TRUE(log.Contains("Tried to share a picture but the screenshot is missing!"));
    EXPECT_TRUE(shareSheet.Requests().empty());
    EXPECT_FALSE(ParkHeldStill());
    Frames(1);
    EXPECT_TRUE(hud->ActiveSelf());
}
