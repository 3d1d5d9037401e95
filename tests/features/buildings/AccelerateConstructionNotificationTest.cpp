/*
 * Drives the popup that offers to shorten or finish a construction, from the module that requests
 * it to the command sent to the server. The fixture connects a real construction module, entity
 * and batch manager to fake payment, video and text services. Show makes the module publish its
 * popup message, builds the popup from that message and opens it. The tests then press its buttons
 * and look at the remaining time, newly requested popups and sent payloads. Popup messages are
 * collected in one list, which must be empty before each Show.
 */
#include "features/buildings/AccelerateConstructionNotification.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/PaymentFakes.h"
#include "park/construction/AccelerateConstructionNotificationData.h"
#include "park/construction/ConstructionModule.h"
#include "park/construction/IVideoAdsManager.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/loop/RoutineHost.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/util/VideoProof.h"
#include "server/wallet/PaymentNotificationData.h"
#include "support/FakeGameConstants.h"
#include "support/RecordedStatistics.h"
#include "ui/testing/UiRig.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using json = nlohmann::json;

// The clock is fixed to this second, so remaining times are exact and do not depend on when the
// test runs.
constexpr std::int64_t kNow = 1'900'000'000;

class Videos : public park::IVideoAdsManager {
public:
    bool MayShowAd() const override { return true; }
    std::int32_t BonusVideosLeft() const override { return left; }
    // Calls the chosen callback before returning, so a test can check the outcome right after the
    // button press. It returns true in both cases, because the result only says that the ad was
    // started.
    bool ShowVideoAd(std::function<void()> onSuccess, std::function<void()> onFailed) override {
        shown = true;
        succeed ? onSuccess() : onFailed();
        return true;
    }
    // Counts credited videos, apart from shown, which is also set when an ad fails.
    void VideoWatched(bool) override { ++watched; }
    std::int32_t left = 2;
    bool succeed = true;
    bool shown = false;
    int watched = 0;
};

// Returns the key itself except for the one text with a placeholder. Tests can thus tell which
// text was chosen and also see the minutes filled in.
class Texts : public kernel::ILoca {
public:
    std::string Get(std::string_view key) const override {
        return key == "popup_accelerate_construction_videoad_text" ? "$timeBonus$ minutes" : std::string(key);
    }
};

// A building site with 50 minutes left, its choice popup made as the popup manager would.
struct AccelerateConstructionNotificationTest : ::testing::Test, ui::testing::UiRig {
    // The locator and the module's Services get the same fakes, so popup and module act on the
    // same wallet, videos and statistics.
    AccelerateConstructionNotificationTest() {
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<park::IVideoAdsManager>(&videos);
        locator.Provide<server::VideoProof>(&proof);
        locator.Provide<kernel::IGameConstants>(&constants);
        locator.Provide<kernel::DateUtils>(&clock);
        locator.Provide<kernel::ILoca>(&texts);
        locator.Provide<platform::RoutineHost>(&routines);
        batches.Initialize();
        // The 4 expected on the price label and in the paid confirmation comes from this entry.
        wallet.hourPrices = {{"finish_building_base", 4}};
        // Minutes gained per video. The fraction is deliberate: the text shows 29 whole minutes,
        // while the time taken off uses the full 29.9.
        constants.factor = 29.9f;
        templ.Id = "building_shop";
        templ.ConstructionTimeSeconds = 3600;
        record.BuildingId = "building_shop";
        record.InstanceId = kernel::MongoId("b00000000000000000000001");
        record.Completion = kernel::EpochTime(kNow + 3000);
        entity->AddModule(std::make_shared<park::ParkObjectDataProvider>(
            templ, record, world::GameEntityTypes::BUILDINGS(), park::ParkObjectDataProvider::Actions{}));
        auto made = std::make_shared<park::ConstructionModule>(
            record, templ, nullptr, "Building", &clock,
            park::ConstructionModule::Services{&bus, nullptr, &stats, &wallet, &videos, &proof, nullptr,
                                               &texts});
        // A borrowed pointer for the tests; the entity shares ownership of the module and keeps it
        // alive.
        module = made.get();
        entity->AddModule(made);
        token = bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m); });
    }

    // Opens a fresh popup the way a player would get it. The list must be empty on entry, since
    // exactly one message is expected, and it is cleared at the end so that later checks see only
    // popups requested by a button.
    AccelerateConstructionNotification& Show() {
        module->ShowAccelerateNotifications();
        EXPECT_EQ(popups.size(), 1u);
        platform::SceneObject& object = graph.CreateObject("AccelerateConstructionNotification");
        // The object is switched off while its parts are put in place; Open comes last, once
        // buttons, labels and data are set.
        object.SetActive(false);
        auto& popup = object.AddComponent<AccelerateConstructionNotification>();
        popup._accelerateButton = &graph.CreateObject("Video", &object).AddComponent<platform::Button>();
        popup._finishButton = &graph.CreateObject("Finish", &object).AddComponent<platform::Button>();
        popup._accelerateDescription =
            &graph.CreateObject("Text", &object).AddComponent<platform::TextLabel>();
        popup._finishPriceText = &graph.CreateObject("Price", &object).AddComponent<platform::TextLabel>();
        popup.SetData(popups.at(0).Data());
        popup.Open();
        popups.clear();
        return popup;
    }
    // Commands wait in the lazy batch until it is executed, so this flushes first. It returns the
    // payloads of the latest request, or an empty array if nothing has been sent yet.
    json Sent() {
        batches.LazyBatch().Execute();
        return service.sent.empty() ? json::array() : service.sent.back().payloads;
    }

    testing::FakeBatchService service;
    // The bus and the loop come from the UiRig base, which is built before the members. The
    // service has to stand above the batch manager that takes its address.
    server::BatchManager batches{bus, &service};
    mirelon::testing::RecordedStatistics stats;
    mirelon::testing::Wallet wallet;
    mirelon::testing::FakeGameConstants constants;
    Videos videos;
    Texts texts;
    server::VideoProof proof{"0123456789012345678901234567890123456789"};
    platform::RoutineHost routines{loop};
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(kNow)); },
                            [] { return kernel::TimeSpan{}; }};
    park::VOBuildingTemplate templ;
    park::VOBuilding record;
    world::GameEntityPtr entity = world::GameEntity::Create();
    park::ConstructionModule* module = nullptr;
    std::vector<kernel::ShowPopupMessage> popups;
    // Declared after the list its handler fills, so the subscription token is destroyed before
    // that list.
    kernel::MessageSubscriptionToken token;
};

TEST_F(AccelerateConstructionNotificationTest, TheChoiceShowsTheVideosWholeMinutesAndThePriceOfTheTimeLeft) {
    struct Case {
        std::int32_t videosLeft;
        const char* text;
        bool videoEnabled;
    };
    // Having no videos left disables only the video button; paying to finish stays possible.
    for (const Case& c :
         {Case{2, "29 minutes", true}, Case{0, "popup_accelerate_construction_videoad_not_ready", false}}) {
        SCOPED_TRACE(c.videosLeft);
        videos.left = c.videosLeft;
        AccelerateConstructionNotification& popup = Show();
        EXPECT_EQ(popup._accelerateDescription->Text(), c.text);
        EXPECT_EQ(popup._accelerateButton->Interactable(), c.videoEnabled);
        EXPECT_TRUE(popup._finishButton->Interactable());
        EXPECT_EQ(popup._finishPriceText->Text(), "4");
    }
}

TEST_F(AccelerateConstructionNotificationTest, AWatchedVideoTakesItsMinutesOffAndAFailedOneChangesNothing) {
    // The failing ad runs first, so the untouched 3000 seconds are also the starting point for the
    // successful one.
    videos.succeed = false;
    Show().AccelerateWithVideoAd();
    EXPECT_TRUE(videos.shown);
    EXPECT_EQ(module->RemainingSeconds(), 3000);

    videos.succeed = true;
    AccelerateConstructionNotification& popup = Show();
    popup.AccelerateWithVideoAd();
    EXPECT_FALSE(popup._finishButton->Interactable());
    // 29.9 minutes are 1794 seconds, which leaves 1206 of the 3000.
    EXPECT_EQ(module->RemainingSeconds(), 3000 - 29 * 60 - 54); // 29.9 minutes
    // Two ads were shown, but only the successful one counts.
    EXPECT_EQ(videos.watched, 1);
    const json sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["command_name"], "accelerateBuildingConstructionTime");
}

TEST_F(AccelerateConstructionNotificationTest, TheFinishButtonOpensThePaidConfirmationOnlyWhileTimeIsLeft) {
    // The button does not finish the building itself; it requests a second popup that asks for the
    // payment.
    Show().FinishConstruction();
    ASSERT_EQ(popups.size(), 1u);
    // The cast gives null for any other kind of popup, so the next check also proves that the
    // right one was requested.
    auto data = std::dynamic_pointer_cast<server::PaymentNotificationData>(popups[0].Data());
    ASSERT_TRUE(data && data->Price);
    EXPECT_EQ(data->Price->Price(), 4u);

    // The confirmation from the first press has to go, because Show expects exactly one message.
    popups.clear();
    AccelerateConstructionNotification& late = Show();
    // The popup was opened with time left, and the site completes only now. Both buttons must
    // therefore check the remaining time when pressed and not rely on what held at opening.
    record.Completion = kernel::EpochTime(kNow);
    late.FinishConstruction();
    late.AccelerateWithVideoAd();
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(videos.watched, 0) << "a video on a finished site rewards nothing";
    EXPECT_EQ(Sent(), json::array());
}

TEST_F(AccelerateConstructionNotificationTest, APopupOpenWhileItsObjectIsDisposedDoesNothing) {
    videos.left = 2;
    // One popup per button, so neither press depends on the other. Both have to be opened before
    // the disposal, since Show needs a working module.
    AccelerateConstructionNotification& finish = Show();
    AccelerateConstructionNotification& video = Show();
    // A reload disposes the park under the open popups; the entity itself is still held.
    entity->Dispose();
    finish.FinishConstruction();
    video.AccelerateWithVideoAd();
    EXPECT_TRUE(popups.empty()) << "no paid confirmation for a module that is gone";
    EXPECT_EQ(videos.watched, 0);
    EXPECT_EQ(Sent(), json::array());
}

} // namespace
} // namespace mirelon::features
