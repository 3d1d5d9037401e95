#include "app/GameClient.h"
#include "app/TouchScreen.h"
#include "features/buildings/waste/WasteBinModule.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/LocalServer.h"
#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/GameHandlers.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/FrameLoop.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "support/LogCapture.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/ui/TaskNotifications.h"
#include "ui/popups/PopupManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace mirelon::app {
namespace {

using json = nlohmann::json;

// The fixture's daily task (water one plant), a plant of the fixture park and a bin with waste.
constexpr const char* DailyTaskId = "5f1a2b3c4d5e6f7a8b9c0e21";
constexpr const char* DailyTemplate = "daily_plants";
constexpr const char* Plant = "000000005f000000000000e1";
constexpr const char* Bin = "900159";

// The daily task played to its redemption on the plain fixture, then a second start of server
// and client over the same state file and data folder, as two runs of `mirelon --local` are.
class DailyTaskIntegrationTest : public ::testing::Test {
protected:
    DailyTaskIntegrationTest() {
        std::filesystem::remove_all(root);
        kernel::ServiceLocator::ResetForTests();
    }
    ~DailyTaskIntegrationTest() override {
        Stop();
        kernel::ServiceLocator::ResetForTests();
        std::filesystem::remove_all(root);
    }

    // A new run: the server reopens the kept state, the client the data folder; true once the
    // park is shown and every core is up.
    bool Start() {
        Stop();
        localserver::LocalServerOptions options;
        options.statePath = (root / "data.localserver.db").string();
        server = std::make_unique<localserver::LocalServer>(options);
        localserver::RegisterGameHandlers(server->Rpc());
        server->Start();
        client =
            std::make_unique<GameClient>(GameClientSetup{server->Url(), (root / "data").string(), {}, {}});
        parkShown = std::make_shared<bool>(false);
        parkToken = client->Root().Services().GetService<kernel::IMessageBus>()->Subscribe<park::ParkMessage>(
            [shown = parkShown](const park::ParkMessage&) { *shown = true; });
        screen = std::make_unique<TouchScreen>(client->Graph(), client->Root().Services());
        return StepUntil([&] { return *parkShown && client->AllCoresInitialized(); });
    }
    void Stop() {
        screen.reset();
        parkToken.Dispose();
        client.reset();
        if (server) {
            server->Stop();
            server.reset();
        }
    }

    bool StepUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(40)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            screen->Feed();
            client->Loop().Step(1.0f / 30.0f);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    // Plays script lines on the touch screen to their end.
    bool Play(const std::string& script) {
        std::istringstream in(script);
        screen->Player().Load(in);
        return StepUntil([&] { return screen->Player().Finished(); });
    }

    kernel::ServiceManager& Services() { return client->Root().Services(); }
    std::shared_ptr<tasks::Task> DailyTask() {
        for (const auto& task : Services().GetService<tasks::ITaskManager>()->GetTasks(false)) {
            if (task->DailyTaskTemplateId() == DailyTemplate) {
                return task;
            }
        }
        return nullptr;
    }
    double ClientXp() { return Services().GetService<server::IUserManager>()->User()->CurrentXP(); }
    // The one player's record as the server holds it.
    json ServerRecord() {
        json record = json::object();
        server->Rpc().ReadState([&](const localserver::ServerState& state) {
            const auto accounts = state.documents.find("accounts");
            if (accounts == state.documents.end() || !accounts->is_object()) {
                return;
            }
            for (const auto& [id, account] : accounts->items()) {
                if (account.is_object() && account.contains("record") && account["record"].is_object()) {
                    record = account["record"];
                }
            }
        });
        return record;
    }
    static bool HoldsTask(const json& record, const std::string& id) {
        for (const json& task : record.value("Tasks", json::array())) {
            if (localserver::ParkStore::IdText(task.value("_id", json())) == id) {
                return true;
            }
        }
        return false;
    }
    // The own park's entity of that type whose record, read through Provider, has that id.
    template <class Provider>
    world::GameEntityPtr OwnObject(const world::GameEntityType& type, const std::string& id) {
        world::IEntityManager& own = Services().GetService<park::IInstanceManager>()->Own().EntityManager();
        for (const world::GameEntityPtr& entity : own.GetEntitiesOfType(type)) {
            if (auto* provider = entity->GetModule<Provider>(); provider != nullptr && provider->Id() == id) {
                return entity;
            }
        }
        return nullptr;
    }
    tasks::TaskRewardNotification* RewardPopup() {
        auto* popups = ui::PopupManager::Instance(client->Graph());
        if (popups == nullptr) {
            return nullptr;
        }
        for (const auto& [type, ref] : popups->ActivePopups()) {
            if (auto* object = ref.Get();
                type == "TaskRewardNotification" && object != nullptr && object->ActiveSelf()) {
                return object->GetComponent<tasks::TaskRewardNotification>();
            }
        }
        return nullptr;
    }

    // The captured lines that hold the fragment (all errors for an empty one), for a failure's
    // message.
    static std::string Lines(const testing::LogCapture& log, const std::string& fragment) {
        std::string lines;
        for (const platform::LogEntry& entry : log.entries) {
            const bool shown = fragment.empty() ? entry.type == platform::LogType::Error
                                                : entry.text.find(fragment) != std::string::npos;
            if (shown) {
                lines += entry.text + "\n";
            }
        }
        return lines;
    }

    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("mirelon-daily-" + std::to_string(::getpid()));
    std::unique_ptr<localserver::LocalServer> server;
    std::unique_ptr<GameClient> client;
    std::unique_ptr<TouchScreen> screen;
    std::shared_ptr<bool> parkShown;
    kernel::MessageSubscriptionToken parkToken;
};

TEST_F(DailyTaskIntegrationTest, ADailyTaskFinishedByPlayIsRedeemedAndStaysRedeemedWithTheServersXp) {
    testing::LogCapture log;
    ASSERT_TRUE(Start());
    // The daily task comes with the first simulation reply, offered.
    ASSERT_TRUE(StepUntil([&] { return DailyTask() != nullptr; })) << "no daily task arrived";
    std::shared_ptr<tasks::Task> task = DailyTask();
    EXPECT_EQ(task->State(), server::TaskState::Active);
    // Accepted as its popup's button accepts it, then the start-up's popups and windows closed.
    auto& manager = *Services().GetService<tasks::ITaskManager>();
    manager.AcceptTask(*task);
    manager.SetTaskRead(*task);
    manager.ToggleFollowTask(*task, true);
    task.reset(); // held by this run's engine only
    ASSERT_TRUE(Play("close all\n"));
    ASSERT_TRUE(StepUntil([&] {
        const json record = ServerRecord();
        for (const json& t : record.value("Tasks", json::array())) {
            if (localserver::ParkStore::IdText(t.value("_id", json())) == DailyTaskId) {
                return t.value("State", "") == "started";
            }
        }
        return false;
    })) << "acceptTask did not reach the server";

    // A bin emptied and a plant watered, as their pins' taps do: the watering finishes the task.
    // The entities are held only here: none may outlive this run's client.
    std::int32_t waste = 0;
    {
        const world::GameEntityPtr binEntity =
            OwnObject<park::BuildingDataProvider>(world::GameEntityTypes::BUILDINGS(), Bin);
        ASSERT_NE(binEntity, nullptr);
        auto* bin = binEntity->GetModule<features::WasteBinModule>();
        ASSERT_NE(bin, nullptr);
        ASSERT_GT(bin->CurrentWaste(), 0);
        waste = bin->CurrentWaste();
        bin->CollectWasteBin();
        const world::GameEntityPtr plantEntity =
            OwnObject<park::DecorationDataProvider>(world::GameEntityTypes::DECORATIONS(), Plant);
        ASSERT_NE(plantEntity, nullptr);
        auto* plant = plantEntity->GetModule<park::DecorationDataProvider>();
        ASSERT_TRUE(plant->NeedsWater());
        plant->WaterPlant();
    }

    // Its reward popup's close redeems it; the server checks its own counts and takes it.
    ASSERT_TRUE(StepUntil([&] { return RewardPopup() != nullptr; })) << "the reward popup did not open";
    ASSERT_TRUE(Play("back\n"));
    ASSERT_TRUE(StepUntil([&] { return !HoldsTask(ServerRecord(), DailyTaskId); }))
        << "the server did not take redeemTask: " << Lines(log, "redeemTask");
    // Every command answered, so the XP the client shows is the XP the server holds.
    ASSERT_TRUE(StepUntil([&] { return ServerRecord().value("current_xp", 0.0) == ClientXp(); }))
        << "client " << ClientXp() << ", server " << ServerRecord().value("current_xp", 0.0);
    const double xp = ClientXp();
    const json statistics = ServerRecord().value("statistics", json::object());
    EXPECT_EQ(statistics.value("plants_watered", 0), 1);
    EXPECT_EQ(statistics.value("waste_collected", 0), waste);
    EXPECT_EQ(DailyTask(), nullptr) << "the redeemed task left the client's list";
    EXPECT_EQ(log.Count(platform::LogType::Error), 0u) << Lines(log, "");
    EXPECT_FALSE(log.Contains("Please reload"));

    // The returning player: the task is neither offered nor running again, and both sides start
    // from the XP the first run ended with.
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Play("wait 5s\n"));
    EXPECT_EQ(DailyTask(), nullptr);
    EXPECT_FALSE(HoldsTask(ServerRecord(), DailyTaskId));
    EXPECT_EQ(ServerRecord().value("pending_daily_tasks", json::array()).size(), 0u);
    EXPECT_EQ(ClientXp(), xp);
    EXPECT_EQ(ServerRecord().value("current_xp", 0.0), xp);
    EXPECT_EQ(log.Count(platform::LogType::Error), 0u) << Lines(log, "");
}

} // namespace
} // namespace mirelon::app
