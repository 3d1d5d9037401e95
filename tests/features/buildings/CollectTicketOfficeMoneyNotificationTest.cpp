/*
 * Follows a ticket office collection from the office module through its popup to the command sent
 * to the server. The office publishes a popup message, the fixture catches it and builds the real
 * popup from its data, and the test then presses the popup's controls. The outcome is read in
 * three places: the batch payloads, the saved settings and the building record. The office module
 * and the popup are the real classes, while the video ads, settings, constants and batch service
 * are fakes.
 */
#include "features/buildings/money/CollectTicketOfficeMoneyNotification.h"

#include "features/buildings/money/CollectTicketOfficeMoneyNotificationData.h"
#include "features/buildings/money/TicketOfficeModule.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IGameConstants.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/construction/IVideoAdsManager.h"
#include "park/factories/FactoryEnvironment.h"
#include "park/records/SeamRecords.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/ui/Selectables.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/ISettingsManager.h"
#include "support/FakeGameConstants.h"
#include "ui/testing/UiRig.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace mirelon::features {
namespace {

// Reports that an ad may be shown and that one bonus video is left, so the office has a video to
// offer. ShowVideoAd counts the call and drops both callbacks, so a video started here would never
// finish.
class Videos : public park::IVideoAdsManager {
public:
    bool MayShowAd() const override { return true; }
    std::int32_t BonusVideosLeft() const override { return 1; }
    bool ShowVideoAd(std::function<void()>, std::function<void()>) override {
        ++shown;
        return true;
    }
    void VideoWatched(bool) override {}
    int shown = 0;
};

class SettingsService : public server::ISettingsManager {
public:
    std::shared_ptr<server::Settings> Settings() const override { return settings; }
    void Settings(std::shared_ptr<server::Settings> value) override { settings = std::move(value); }
    // Stores a copy, so a later change to the shared settings object cannot alter what was
    // recorded. Saving does not touch what Settings() returns.
    void SaveSettings(std::shared_ptr<server::Settings> value) override { saved.push_back(*value); }
    std::shared_ptr<server::Settings> settings = std::make_shared<server::Settings>();
    std::vector<server::Settings> saved;
};

// An office holding 1000 whose collection offers the video, its popup made as the popup manager
// would make it from the template's parts.
struct CollectTicketOfficeMoneyNotificationTest : ::testing::Test, ui::testing::UiRig {
    CollectTicketOfficeMoneyNotificationTest() {
        // The popup gets no services passed in by this fixture, so the batch manager is put in the
        // locator before anything is built.
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        constants.factor = 0.5f;
        templ.Id = "building_ticket_office";
        templ.BuildingType = park::BuildingType::TICKETOFFICE();
        record.InstanceId = kernel::MongoId("b00000000000000000000001");
        // The till starts with 1000, the amount the command must report later on.
        record.TicketOfficeInfo = park::TicketOfficeInfo{1000, 5000};
        auto pin = std::make_shared<world::PinModule>(bus, parks, pins);
        entity->AddModule(pin);
        auto data = std::make_shared<park::BuildingDataProvider>(templ, record, nullptr,
                                                                 park::BuildingDataProvider::Services{});
        entity->AddModule(data);
        // The office gets its services here, and references to the data provider and the pin
        // module. Both belong to the entity, which therefore has to outlive the use of the office.
        MoneyServices services;
        services.Constants = kernel::Later<kernel::IGameConstants>(constants);
        services.Bus = kernel::Later<kernel::IMessageBus>(bus);
        services.VideoAds = kernel::Later<park::IVideoAdsManager>(videos);
        services.Settings = kernel::Later<server::ISettingsManager>(settings);
        office = std::make_shared<TicketOfficeModule>(*data, *pin, services);
        entity->AddModule(office);
        token = bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m); });
    }
    // Disposing in the destructor body lets the modules shut down while the fixture's members,
    // such as the bus, the pins and the record, are all still alive.
    ~CollectTicketOfficeMoneyNotificationTest() override { entity->Dispose(); }

    CollectTicketOfficeMoneyNotification& Show() {
        office->CollectMoney();
        // A fatal ASSERT cannot be used in a function that returns a value. If no popup was
        // published, the at(0) below throws instead of reading past the end.
        EXPECT_EQ(popups.size(), 1u);
        platform::SceneObject& object = graph.CreateObject("CollectTicketOfficeMoneyNotification");
        // The object stays inactive while the controls and the data are put in place; Open comes
        // last, when the popup has everything it needs.
        object.SetActive(false);
        auto& popup = object.AddComponent<CollectTicketOfficeMoneyNotification>();
        popup._cancelButton = &graph.CreateObject("Cancel", &object).AddComponent<platform::Button>();
        popup.Toggle = &graph.CreateObject("Toggle", &object).AddComponent<platform::Toggle>();
        popup.SetData(popups.at(0).Data());
        popup.Open();
        return popup;
    }
    // Runs the waiting batch and returns the payloads of the latest one sent, not a total over the
    // whole test. Before any batch was sent the result is an empty array.
    nlohmann::json Sent() {
        batches.LazyBatch().Execute();
        return service.sent.empty() ? nlohmann::json::array() : service.sent.back().payloads;
    }

    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    mirelon::testing::FakeGameConstants constants;
    Videos videos;
    SettingsService settings;
    park::ShownPins pins{bus};
    park::VOBuildingTemplate templ;
    park::VOBuilding record;
    world::GameEntityPtr entity = world::GameEntity::Create();
    std::shared_ptr<TicketOfficeModule> office;
    std::vector<kernel::ShowPopupMessage> popups;
    kernel::MessageSubscriptionToken token;
};

TEST_F(CollectTicketOfficeMoneyNotificationTest,
       TickingTheToggleAndCancellingStoresTheSettingAndCollectsWithoutVideo) {
    CollectTicketOfficeMoneyNotification& popup = Show();
    // The tick has to come before the cancel click, because the checks below expect that one click
    // to both save the setting and collect the money.
    popup.Toggle->SetIsOn(true);
    popup._cancelButton->OnClick().Invoke();

    const nlohmann::json sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["command_name"], "collectTicketOffice");
    EXPECT_EQ(sent[0]["video_watched"], false);
    EXPECT_EQ(sent[0]["collected_money"], 1000);
    EXPECT_EQ(videos.shown, 0);
    ASSERT_EQ(settings.saved.size(), 1u);
    EXPECT_TRUE(settings.saved[0].HideCollectTicketOfficeBonusMoneyPopup());

    // From then on the till is collected at once.
    popups.clear();
    // The test refills the till through its own record; the data provider works on the same
    // object, which is why the emptied till can be read back from it below.
    record.TicketOfficeInfo->Money = 300;
    office->CollectMoney();
    EXPECT_TRUE(popups.empty());
    // The count covers the latest batch alone, so the first collection does not add to it. The
    // till falling from 300 to 0 shows that this second collection took place without a popup.
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(record.TicketOfficeInfo->Money, 0);
}

} // namespace
} // namespace mirelon::features
