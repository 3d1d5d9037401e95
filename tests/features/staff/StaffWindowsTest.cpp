/*
 * Runs the staff windows and popups from their templates against a real staff manager, with the
 * server side replaced by recording fakes. A test loads a park and an employee building, opens a
 * window or popup, presses its controls and advances time so that openings and closings run. It
 * then checks three things: what the views show, what the park and wallet hold, and which commands
 * the batch would send. The fixture's clock stands still, so contract times and labels come out
 * exact. Load has to run before a window is opened, because it hands the park to the manager.
 */
#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/staff/EmployeeManager.h"
#include "features/staff/StaffMessages.h"
#include "features/staff/StaffServices.h"
#include "features/staff/ui/EmployeePopups.h"
#include "features/staff/ui/EmployeesExpiredWindow.h"
#include "features/staff/ui/EmployeesWindow.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/factories/FactoryRig.h"
#include "park/managers/ParkService.h"
#include "park/records/BuildingType.h"
#include "park/records/VOPark.h"
#include "park/spawning/ParkMessages.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "server/account/AccountFakes.h"
#include "server/account/User.h"
#include "server/account/UserService.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/PaymentManager.h"
#include "support/RecordedStatistics.h"
#include "support/RecordingRemote.h"
#include "ui/binding/BubblingAction.h"
#include "ui/popups/PopupManager.h"
#include "ui/testing/WindowRig.h"
#include "ui/widgets/Displays.h"
#include "world/entities/EntityModule.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/ITemplateNameProviderModule.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using nlohmann::json;

// The fixture's clock answers this instant on every call, so a contract made with 86399 seconds
// left still has 86399 when a view reads it, however far a test advances the animations.
constexpr std::int64_t kNow = 1'900'000'000;
constexpr std::int64_t kDay = 86400;

// Keys as texts, with the tokens kept visible: "employee_slot_free amount=$amount$".
struct TokenLoca : kernel::ILoca {
    std::string Get(std::string_view key) const override {
        // The three texts listed carry the $amount$ token, so a test can see the number the staff
        // code filled in, as in "free 2" or "fire 5". A key not listed comes back as itself, which
        // is why expected texts such as "employee_expired" are plain keys. std::less<> lets find
        // take the string_view without building a string.
        static const std::map<std::string, std::string, std::less<>> texts = {
            {"employee_slot_free", "free $amount$"},
            {"fire_employee_notification_description", "fire $amount$"},
            {"employee_alert_text_employee_zookeeper", "short of $amount$"}};
        const auto found = texts.find(key);
        return found != texts.end() ? found->second : std::string(key);
    }
};

class Constants : public kernel::IGameConstants {
public:
    // at() throws for a key missing from the table, so staff code that reads a further constant
    // needs an entry below before these tests can run it.
    float GetNumber(std::string_view key) const override { return values.at(std::string(key)); }
    const std::string& GetString(std::string_view) const override { return empty; }
    bool HasConstant(std::string_view key) const override { return values.count(std::string(key)) != 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    // Discounts are percentages, so 10 for 30 days turns 300 into 270. Extending one team and
    // extending all have separate entries: for 7 days they are 0 and 10, which lets a test tell
    // from the price which one was applied. Expected prices and staff needs further down are
    // worked out from these numbers, so changing one changes them.
    std::map<std::string, float> values = {{"employee_slot_base_cost", 5},
                                           {"employee_discount_30_days", 10},
                                           {"employee_discount_90_days", 20},
                                           {"employee_extend_discount_7_days", 0},
                                           {"employee_extend_discount_30_days", 5},
                                           {"employee_extend_discount_90_days", 15},
                                           {"employee_extend_all_discount_7_days", 10},
                                           {"employee_extend_all_discount_30_days", 10},
                                           {"employee_extend_all_discount_90_days", 20},
                                           {"simulation_gardener_plants_per_day", 10},
                                           {"simulation_zookeeper_enclosures_per_day", 3},
                                           {"waste_per_minute_per_visitor", 0.5f},
                                           {"simulation_garbagemen_wastebins_per_day", 4},
                                           {"simulation_garbagemen_waste_per_day", 300}};
    std::string empty;
};

// Builds a team whose contract ends the given seconds after kNow; 0 gives one that has just
// expired. The id must be 24 characters long: its first 22 plus "e0", "e1" and so on form the
// employee ids, which keep that length for up to ten members. The employees are gardeners whatever
// the template, so a test that counts heads goes by the member number alone.
park::VOEmployeeTeam Team(const std::string& id, const std::string& templ, std::int64_t left,
                          int members = 1) {
    park::VOEmployeeTeam team;
    team.Id = kernel::MongoId(id);
    team.EmployeesTeamId = templ;
    team.ContractTime = kernel::EpochTime(kNow + left);
    for (int n = 0; n < members; ++n) {
        park::VOEmployee employee;
        employee.Id = kernel::MongoId(id.substr(0, 22) + "e" + std::to_string(n));
        employee.employee_id = "employee_gardener";
        team.Employees.push_back(std::move(employee));
    }
    return team;
}

struct Players : mirelon::testing::FakeUserManager {
    server::UserService& GetUserService() override { return service; }
    // Declared before the service, which takes a reference to it: members are built in this order
    // and destroyed in reverse.
    mirelon::testing::RecordingRemote remote;
    server::UserService service{remote, nullptr};
};

// Makes its entity count as an enclosure.
struct EnclosureKind : world::GameEntityModule, world::ITemplateNameProviderModule {
    // Type and template name come from the same ENCLOSURES value, so an entity with this module
    // reads as an enclosure by either route.
    std::string TemplateName() const override { return world::GameEntityTypes::ENCLOSURES().TypeString(); }
    world::GameEntityType GameEntityType() const override { return world::GameEntityTypes::ENCLOSURES(); }
};

// The real staff templates on a navigator and a popup canvas, the staff manager with an employee
// building, a wallet of 1000 coins and 12 premium, a player at level 5.
struct StaffWindowsTest : ::testing::Test, ui::testing::NavigatorRig {
    // Sets up the parts in order of need: templates and view types, then the services views look
    // up through the locator, then the popup canvas, and the staff manager last. No park exists
    // yet at the end; Load adds it.
    StaffWindowsTest() {
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        RegisterStaffViews(graph.Components());
        navigator->AddWindowPrefab("Prefabs/UI/Windows/EmployeesWindow");
        navigator->AddWindowPrefab("Prefabs/UI/Windows/EmployeesExpiredWindow");
        LoadingScreenHidden();
        // The locator gets bare pointers to members of this fixture. The product manager is not
        // among them; the voucher test provides it itself, so the other tests run with views that
        // find no products there.
        locator.Provide<kernel::ILoca>(&loca);
        locator.Provide<kernel::IGameConstants>(&constants);
        locator.Provide<kernel::INavigator>(navigator);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        // One wallet object stands behind both interfaces, so a payment made through one shows in
        // the balance read through the other.
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IPaymentManager>(&wallet);
        locator.Provide<server::IUserManager>(&users);
        locator.Provide<server::IEmployeeManager>(&manager);
        // Level 5 decides which locked slots can be bought: templates s1 to s5 are within reach,
        // s6 to s9 are not.
        users.User()->CurrentLevel(5);
        batches.Initialize();
        wallet.Initialize();
        // Twelve premium at 5 a slot pays for two slots and leaves 2, which the unlock test relies
        // on.
        wallet.OnUserDataReceived(server::Balance(1000, 12, 0, 0, 0, 0));
        // Notes the type of each popup asked for on the bus, whether or not a popup then appears
        // on the canvas. Tests clear the list before the step they want to look at.
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { requested.push_back(m.Type()); }));

        auto& canvas = popupCanvas.AddComponent<platform::Canvas>();
        auto& overlayObject = graph.CreateObject("Overlay", &popupCanvas);
        // This canvas is built in code and not from a template, so the references a template would
        // fill in are set by hand. The overlay is also a child of the canvas, next to the popups,
        // and Popup tells them apart by name.
        popups = &popupCanvas.AddComponent<ui::PopupManager>();
        popups->_modalOverlay = &overlayObject.AddComponent<platform::Image>();
        overlayObject.AddComponent<platform::Canvas>();
        popups->_modalOverlayButton = &overlayObject.AddComponent<platform::Button>();
        popups->_containerCanvas = &canvas;

        manager.Initialize();
        // Two team templates at 10 and 20 a day, so a week costs 70 and 140. A gardener appears in
        // both employee lists but comes first only in the gardeners' own, which matters for the
        // hire offers of an info card.
        remote.Reply("getEmployeeTeams", json::parse(R"([
            {"_id":"team_gardeners","price_per_day":{"price":10,"Currency":"Default"},
             "employees":["employee_gardener"],"icon":"icon_team_gardeners"},
            {"_id":"team_keepers","price_per_day":{"price":20,"Currency":"Default"},
             "employees":["employee_zookeeper","employee_gardener"],"icon":"icon_team_keepers"}])"));
    }
    // Disposes the building while the record, the template and the services are all still alive,
    // since the members go only after this body. Without a Load there is no building, hence the
    // check.
    ~StaffWindowsTest() override {
        if (building) {
            building->Dispose();
        }
    }

    // The building's slots: "o" occupied by the next team, "f" free, "l" locked (template level),
    // in the given order; slot templates s1 (level 1) to s9 (level 9).
    void Load(const std::vector<std::pair<char, int>>& slots, std::vector<park::VOEmployeeTeam> teams) {
        // Fills the park first, then the building's template and record, and publishes the park
        // last. Slots and templates are appended to the fixture's members, so a second call in one
        // test would add to those of the first.
        park = std::make_shared<park::VOPark>();
        for (park::VOEmployeeTeam& team : teams) {
            // The park owns its teams through unique_ptr. The bare pointers that tests pass to
            // popups point into this list and hold only while the team stays in it.
            park->EmployeeTeams.push_back(std::make_unique<park::VOEmployeeTeam>(std::move(team)));
        }
        buildingTemplate.Id = "building_employee";
        buildingTemplate.BuildingType = park::BuildingType::EMPLOYEE();
        for (int level = 1; level <= 9; ++level) {
            park::VOEmployeeSlotTemplate templ;
            templ.SlotId = "s" + std::to_string(level);
            templ.MinLevel = level;
            buildingTemplate.EmployeeSlots.push_back(templ);
        }
        buildingRecord.InstanceId = kernel::MongoId("b00000000000000000000001");
        std::size_t team = 0;
        int n = 0;
        for (const auto& [state, level] : slots) {
            park::VOEmployeeSlot slot;
            // The 22 fixed characters plus a letter and a digit make a full id that differs per
            // slot: the first slot ends in "a0", the tenth in "a9", the eleventh in "b0".
            slot.Id = kernel::MongoId("5000000000000000000000" + std::string(1, 'a' + n / 10) +
                                      std::to_string(n % 10));
            ++n;
            slot.Unlocked = state != 'l';
            slot.TemplateId = "s" + std::to_string(level);
            if (state == 'o') {
                // Occupied slots take the teams in order, skipping free and locked ones: with "o",
                // "f", "o" the third slot gets the second team. More occupied slots than teams
                // makes at() throw, so a wrong setup stops the test at once.
                slot.EmployeeTeamId = park->EmployeeTeams.at(team++)->Id.ToString();
            }
            buildingRecord.EmployeeSlots.push_back(slot);
        }
        building = world::GameEntity::Create();
        building->AddModule(std::make_shared<park::BuildingDataProvider>(
            buildingTemplate, buildingRecord, nullptr, park::BuildingDataProvider::Services{}));
        // The building joins the entities before the park message goes out, so whoever reacts to
        // the message by looking for the employee building already finds it with its slots filled
        // in.
        parks.own->EntityManager().AddEntity(building, false);
        bus.Publish(park::ParkMessage(sender, park));
    }

    // Asks for the window over the bus, the way game code does, and lets a tenth of a second pass
    // so that the request is carried out. The result is null if no window of that type is there or
    // it is of another class, so callers check it before use.
    template <class W> W* OpenWindow(const char* type) {
        bus.Publish(kernel::Navigate(sender, type, kernel::NavigateAction::Show,
                                     kernel::ModalWithFadeInAndAdvisor()));
        Advance(0.1f);
        return dynamic_cast<W*>(Window(type));
    }
    // The shown slot cards in list order as "state label", e.g. "free (free 2)".
    static std::vector<std::string> Cards(const platform::SceneObject& root) {
        std::vector<std::string> cards;
        for (const EmployeeSlotViewModel* card : root.GetComponentsInChildren<EmployeeSlotViewModel>()) {
            // Cards without a slot, or hidden themselves or through a parent, are passed over, so
            // the list holds just what a player would see.
            if (!card->EmployeeSlot() || !card->Owner().ActiveInHierarchy()) {
                continue;
            }
            // "none" means that none of the three state objects is on, and "-" that the label is
            // switched off. A card can be visible and still have neither, as for a locked slot
            // above the player's level.
            const char* state = card->_occupiedState->ActiveSelf() ? "occupied"
                                : card->_freeState->ActiveSelf()   ? "free"
                                : card->_lockedState->ActiveSelf() ? "locked"
                                                                   : "none";
            cards.push_back(std::string(state) + " " +
                            (card->_textLabel->Owner().ActiveSelf() ? card->_textLabel->Text() : "-"));
        }
        return cards;
    }
    // Looks among the direct children of the popup canvas for an active one named like the popup
    // type. A popup that has closed gives null, so tests use the same call to show that a popup is
    // open and that it has gone.
    template <class P> P* Popup(const char* type) {
        for (platform::SceneObject* child : popupCanvas.Children()) {
            if (child->Name() == type && child->ActiveSelf()) {
                return child->GetComponent<P>();
            }
        }
        return nullptr;
    }
    static void Click(platform::SceneObject& object) {
        // Triggers the action component itself, so the press goes through even if the button is
        // not interactable. The object has to carry a BubblingAction, as the result of the lookup
        // is used unchecked.
        object.GetComponent<ui::BubblingAction>()->TriggerAction();
    }
    // Sends the waiting lazy batch and returns the commands of the last batch sent, in order. If
    // no batch was ever sent the result is a null value and not an empty list. Tests call it once,
    // at the end, because a later call with nothing waiting would return the earlier batch again.
    json Flush() {
        batches.LazyBatch().Execute();
        return service.sent.empty() ? json() : service.sent.back().payloads;
    }

    // The order of the members below matters: the managers receive references or pointers to those
    // above them, so what they depend on is built earlier and destroyed later.
    TokenLoca loca;
    Constants constants;
    mirelon::testing::TwoParks parks{bus};
    kernel::MongoIdGenerator ids{[] { return std::int64_t{1'700'000'000'000}; }, "device"};
    mirelon::testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    mirelon::testing::RecordedStatistics stats;
    server::PaymentManager wallet{nullptr, bus, nullptr};
    Players users;
    mirelon::testing::RecordingRemote remote;
    park::ParkService parkService{remote};
    // Ties the clock to kNow. Staff manager and product manager share it, so contract ends and the
    // client time in commands can be compared exactly.
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(kNow); },
                            [] { return kernel::TimeSpan{}; }};
    ProductService productService{remote};
    ProductManager products{productService, bus, &clock, &ids};
    EmployeeManager manager{bus,
                            parkService,
                            parks,
                            &constants,
                            &clock,
                            &ids,
                            kernel::Later<park::IFactoryManager>(),
                            kernel::Later<server::IPaymentManager>(wallet),
                            kernel::Later<park::IPremiumAccountBonusManager>(),
                            kernel::Later<kernel::ILoca>(loca),
                            kernel::Later<server::IProductManager>(products)};
    platform::SceneObject& popupCanvas = graph.CreateObject("Popups");
    ui::PopupManager* popups = nullptr;
    std::shared_ptr<park::VOPark> park;
    park::VOBuildingTemplate buildingTemplate;
    // The building's data provider works on this record itself: tests change a slot here after
    // Load and the manager sees the change. Record and template are declared before the building
    // and so outlive it.
    park::VOBuilding buildingRecord;
    world::GameEntityPtr building;
    std::vector<std::string> requested;
};

// The open slots have levels 3 and 2, so the level 2 one stands in front. The teams follow with 0,
// 86399 and 86400 seconds left, although they are stored with the longest contract first.
TEST_F(StaffWindowsTest, TheWindowShowsTheLowestOpenSlotThenTeamsByTimeLeftAndReopensOnTheSlotTab) {
    Load({{'o', 1}, {'f', 3}, {'o', 1}, {'f', 2}, {'o', 1}},
         {Team("000000005f00000000002301", "team_gardeners", 86400),
          Team("000000005f00000000002302", "team_gardeners", 0),
          Team("000000005f00000000002303", "team_keepers", 86399)});
    auto* window = OpenWindow<EmployeesWindow>(EmployeesWindow::Type);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Owner().ActiveSelf());
    EXPECT_TRUE(window->_containerEmployeeSlots->ActiveSelf());
    EXPECT_FALSE(window->_containerInfo->ActiveSelf());
    // The free card counts both free slots though it is the only one shown.
    EXPECT_EQ(Cards(*window->_containerEmployeeSlots),
              (std::vector<std::string>{"free (free 2)", "occupied employee_expired",
                                        "occupied 23<size=-10>h</size> 59<size=-10>m</size>",
                                        "occupied 01<size=-10>d</size> 00<size=-10>h</size>"}));
    // The label turns red below a full day: 0 and 86399 seconds are red, while 86400, shown as one
    // day and no hours, keeps the default colour.
    std::vector<std::string> colours;
    for (const EmployeeSlotViewModel* card :
         window->Owner().GetComponentsInChildren<EmployeeSlotViewModel>()) {
        if (card->EmployeeSlot() && card->Owner().ActiveInHierarchy() && card->_occupiedState->ActiveSelf()) {
            colours.push_back(card->_textLabel->GetColor() == EmployeeSlotViewModel::RedColour ? "red"
                                                                                               : "default");
        }
    }
    EXPECT_EQ(colours, (std::vector<std::string>{"red", "red", "default"}));

    window->_toggleInfo->SetIsOn(true);
    EXPECT_TRUE(window->_containerInfo->ActiveSelf());
    EXPECT_FALSE(window->_containerEmployeeSlots->ActiveSelf());
    window->OnCloseClicked();
    // Closing takes time to play out; without this wait the window would still be active at the
    // next line.
    Advance(1.0f);
    ASSERT_FALSE(window->Owner().ActiveSelf());
    // The result is not needed, because the navigator shows the same window object again and the
    // checks go on with the first pointer. The info tab was open at closing, so a window that kept
    // its tab would fail here.
    OpenWindow<EmployeesWindow>(EmployeesWindow::Type);
    EXPECT_TRUE(window->_containerEmployeeSlots->ActiveSelf()) << "every opening starts on the slot tab";
    EXPECT_FALSE(window->_containerInfo->ActiveSelf());
    EXPECT_TRUE(window->_toggleEmployeeSlots->IsOn());
}

TEST_F(StaffWindowsTest, ALockedSlotAboveThePlayersLevelShowsNoStateButStillOpensTheUnlockPopup) {
    Load({{'l', 7}, {'f', 8}}, {});
    auto* window = OpenWindow<EmployeesWindow>(EmployeesWindow::Type);
    ASSERT_NE(window, nullptr);
    // Level 7 is lower than level 8, so the locked slot takes the one place for open slots
    // although the other is free. The player is at level 5, so the card shows neither a state nor
    // a label.
    EXPECT_EQ(Cards(*window->_containerEmployeeSlots), std::vector<std::string>{"none -"});
    EmployeeSlotViewModel* card = nullptr;
    for (EmployeeSlotViewModel* c : window->Owner().GetComponentsInChildren<EmployeeSlotViewModel>()) {
        if (c->EmployeeSlot() && c->Owner().ActiveInHierarchy()) {
            card = c;
        }
    }
    ASSERT_NE(card, nullptr);
    // The price is set even though the card shows no state: 5 premium, from the base cost
    // constant. The click below needs it for the popup.
    EXPECT_EQ(card->_priceDisplay->VoPrice()->Price(), 5);
    EXPECT_EQ(card->_priceDisplay->VoPrice()->Currency(), server::Currency::Premium);
    card->OnClick();
    Advance(0.1f);
    auto* unlock = Popup<UnlockEmployeeSlotNotification>(StaffPopups::Unlock);
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(unlock->MaxAmount(), 0) << "no slot is within the player's level";
    EXPECT_FALSE(unlock->_buyButton->Interactable());
}

// Levels 2, 3 and 4 are within the player's reach and level 9 is not, which leaves three slots to
// buy. The balance is the tighter limit: 12 premium at 5 each covers two.
TEST_F(StaffWindowsTest, TheUnlockPopupOffersWhatTheBalanceCoversClampsTypedAmountsAndBuysOnce) {
    Load({{'l', 2}, {'l', 3}, {'l', 4}, {'l', 9}}, {});
    auto* window = OpenWindow<EmployeesWindow>(EmployeesWindow::Type);
    ASSERT_NE(window, nullptr);
    int changed = 0;
    tokens.push_back(
        bus.Subscribe<EmployeesChangedMessage>([&](const EmployeesChangedMessage&) { ++changed; }));
    // The popup is opened from the level 4 slot, yet the purchases below go to levels 2 and 3. The
    // slot passed in does not decide what is bought; the order by level does.
    ShowUnlockSlotPopup(bus, sender, &loca, buildingRecord.EmployeeSlots[2],
                        EmployeeBuildingProvider(manager), server::VOPrice(5, server::Currency::Premium));
    Advance(0.1f);
    auto* unlock = Popup<UnlockEmployeeSlotNotification>(StaffPopups::Unlock);
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(unlock->MaxAmount(), 2) << "three purchasable slots, 12 premium cover two";
    EXPECT_FALSE(unlock->_minusButton->Interactable());
    // The popup opens at its lowest amount, so minus is off. Two steps up end at the limit of 2,
    // where plus goes off as well.
    unlock->IncreaseCount();
    unlock->IncreaseCount();
    EXPECT_EQ(unlock->Amount(), 2u);
    EXPECT_FALSE(unlock->_plusButton->Interactable());
    // Typing takes another route than the buttons but meets the same limit: 9 becomes 2, and the
    // field's text is rewritten to match.
    unlock->_amountInputField->SetText("9");
    EXPECT_EQ(unlock->Amount(), 2u);
    EXPECT_EQ(unlock->_amountInputField->Text(), "2");
    EXPECT_EQ(unlock->TotalBuyPrice->VoPrice()->Price(), 10);
    EXPECT_EQ(changed, 0);
    // The second call stands for a double press and must have no effect: two commands rather than
    // four, and 12 less 10 leaves 2 premium. Listeners hear of the whole purchase once, not once
    // per slot.
    unlock->Buy();
    unlock->Buy();
    const json sent = Flush();
    ASSERT_EQ(sent.size(), 2u) << "one purchase per slot, one showing buys once";
    EXPECT_EQ(sent[0]["command_name"], "buyEmployeeSlot");
    EXPECT_EQ(sent[0]["slot_instance_id"], buildingRecord.EmployeeSlots[0].Id.ToString())
        << "lowest level first";
    EXPECT_EQ(sent[1]["slot_instance_id"], buildingRecord.EmployeeSlots[1].Id.ToString());
    EXPECT_EQ(wallet.Balance().BalancePremium(), 2);
    EXPECT_EQ(changed, 1);
}

TEST_F(StaffWindowsTest, AFreeCardHiresThroughTheTeamCardsContractButtonAfterTheConfirmation) {
    Load({{'f', 1}}, {});
    auto* window = OpenWindow<EmployeesWindow>(EmployeesWindow::Type);
    ASSERT_NE(window, nullptr);
    for (EmployeeSlotViewModel* card : window->Owner().GetComponentsInChildren<EmployeeSlotViewModel>()) {
        if (card->EmployeeSlot() && card->Owner().ActiveInHierarchy()) {
            card->OnClick();
        }
    }
    Advance(0.1f);
    auto* hire = Popup<HireEmployeeNotification>(StaffPopups::Hire);
    ASSERT_NE(hire, nullptr);
    ASSERT_EQ(hire->Offered().size(), 2u);
    EmployeeTeamTemplateViewModel* gardeners = nullptr;
    // Among the visible cards only one with a single template is of interest, since a card can
    // also stand for a group of teams. The template id then picks out the gardeners.
    for (EmployeeTeamTemplateViewModel* card :
         hire->Owner().GetComponentsInChildren<EmployeeTeamTemplateViewModel>()) {
        if (card->Owner().ActiveInHierarchy() && card->TeamTemplates().size() == 1 &&
            card->TeamTemplates()[0]->Id == "team_gardeners") {
            gardeners = card;
        }
    }
    ASSERT_NE(gardeners, nullptr);
    ASSERT_TRUE(gardeners->_contractButton30d->Price().has_value());
    // A week is 7 times 10 without a discount; 30 days come to 300, and 10 percent off leaves 270.
    EXPECT_EQ(gardeners->_contractButton7d->Price()->Price(), 70);
    EXPECT_EQ(gardeners->_contractButton30d->Price()->Price(), 270) << "300 less the 30-day 10 %";
    Click(gardeners->_contractButton30d->Owner());
    Advance(0.5f);
    // Pressing the contract button closes the hire popup and opens a confirmation in its place.
    // The team, the payment and the command wait for the yes, which is the last of the popup's
    // buttons.
    EXPECT_EQ(Popup<HireEmployeeNotification>(StaffPopups::Hire), nullptr);
    EXPECT_TRUE(park->EmployeeTeams.empty()) << "nothing is hired before the confirmation";
    auto* confirm = Popup<ui::BaseNotification>("BigImageStandardNotification");
    ASSERT_NE(confirm, nullptr);
    ASSERT_EQ(confirm->Buttons().size(), 2u) << "the close button and the yes";
    confirm->Buttons().back()->OnClickHandler();
    Advance(0.5f);
    ASSERT_EQ(park->EmployeeTeams.size(), 1u);
    EXPECT_EQ(park->EmployeeTeams[0]->ContractTime->ToLong(), kNow + 30 * kDay);
    // The slot window was open the whole time and was not reopened, so this shows that it redraws
    // itself when a team is hired.
    EXPECT_EQ(Cards(*window->_containerEmployeeSlots),
              std::vector<std::string>{"occupied 30<size=-10>d</size> 00<size=-10>h</size>"})
        << "the slot tab follows the hire";
    const json sent = Flush();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["command_name"], "hireEmployee");
    EXPECT_EQ(sent[0]["price_payed"], 270);
    EXPECT_EQ(sent[0]["days"], 30);
}

TEST_F(StaffWindowsTest, AnInfoCardHireOffersOnlyTeamsItsEmployeeStartsAndNoSlotGivesTheNoSlotPopup) {
    Load({{'f', 1}}, {});
    park::VOEmployeeSlot* free = manager.GetFreeEmployeeSlot();
    ASSERT_NE(free, nullptr);
    struct Case {
        const char* employee;
        std::size_t offered;
    };
    // Both templates list a gardener, but only the team that has one in first place is offered,
    // hence 1 and not 2. For a garbageman no template fits, and the popup opens with an empty list
    // instead of being held back.
    for (const Case& c :
         {Case{"employee_gardener", 1}, Case{"employee_zookeeper", 1}, Case{"employee_garbageman", 0}}) {
        manager.ShowHireEmployeeNotification(nullptr, std::string(c.employee));
        Advance(0.1f);
        auto* hire = Popup<HireEmployeeNotification>(StaffPopups::Hire);
        ASSERT_NE(hire, nullptr) << c.employee;
        EXPECT_EQ(hire->Offered().size(), c.offered) << c.employee;
        // The popup has to be gone before the next pass, or Popup could find the old one and the
        // count would be that of the previous employee.
        hire->Close();
        Advance(0.5f);
    }
    // Locking the only slot through the record leaves no free one, so the hire request ends in a
    // plain notification. The list is cleared first because it still holds the three hire popups.
    buildingRecord.EmployeeSlots[0].Unlocked = false;
    requested.clear();
    manager.ShowHireEmployeeNotification(nullptr, std::string("employee_gardener"));
    EXPECT_EQ(requested, std::vector<std::string>{"StandardNotification"});
}

TEST_F(StaffWindowsTest, TheFirePopupCountsEveryEmployeeAndShowsOneCardPerTemplate) {
    Load({{'o', 1}, {'o', 1}, {'o', 1}}, {Team("000000005f00000000002301", "team_gardeners", kDay, 2),
                                          Team("000000005f00000000002302", "team_gardeners", kDay, 3),
                                          Team("000000005f00000000002303", "team_keepers", kDay, 1)});
    // Only the two gardener teams are handed over. The text counts people, 2 and 3 making 5, while
    // the card counts teams, hence "x2" and not "x5". The keepers show up in neither.
    ShowFireEmployeePopup(bus, sender, &loca, {park->EmployeeTeams[0].get(), park->EmployeeTeams[1].get()},
                          nullptr);
    Advance(0.1f);
    auto* fire = Popup<FireEmployeeNotification>(StaffPopups::Fire);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->_description->Text(), "fire 5");
    EXPECT_FALSE(fire->_xpDisplay->ActiveSelf()) << "no collected XP";
    std::vector<std::string> cards;
    for (const FireEmployeeTeamViewModel* card :
         fire->Owner().GetComponentsInChildren<FireEmployeeTeamViewModel>()) {
        if (card->Owner().ActiveInHierarchy()) {
            cards.push_back(card->Icon->Sprite() + " " + card->Count->Text());
        }
    }
    EXPECT_EQ(cards, std::vector<std::string>{"icon_team_gardeners x2"});

    // After the yes only the keepers are left. One fire command goes out per team, so two teams
    // make two commands even though they shared one card.
    fire->Buttons().back()->OnClickHandler();
    Advance(0.5f);
    ASSERT_EQ(manager.EmployeeTeams().size(), 1u);
    EXPECT_EQ(manager.EmployeeTeams()[0]->EmployeesTeamId, "team_keepers");
    const json sent = Flush();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["command_name"], "fireEmployee");
}

TEST_F(StaffWindowsTest, TheExtendPopupSendsOneExtensionForOneTeamAndOneExtendAllForSeveral) {
    Load({{'o', 1}, {'o', 1}}, {Team("000000005f00000000002301", "team_gardeners", 0),
                                Team("000000005f00000000002302", "team_keepers", 0)});
    // One team costs 7 times 10, with the single extension's discount of 0. Both together cost 7
    // times 30, 210, less the group's 10 percent, which is 189.
    struct Case {
        std::vector<std::size_t> teams;
        std::int64_t price7;
    };
    // One team extends singly; two share one extend-all with the group discount.
    for (const Case& c : {Case{{0}, 70}, Case{{0, 1}, 189}}) {
        TeamTemplateList templates;
        std::vector<park::VOEmployeeSlot> slots;
        for (std::size_t team : c.teams) {
            // Templates and slots are parallel lists: the entry at one index in both belongs to
            // the same team.
            templates.push_back(manager.FindTeamTemplate(park->EmployeeTeams[team]->EmployeesTeamId));
            slots.push_back(buildingRecord.EmployeeSlots[team]);
        }
        ShowExtendContractPopup(bus, sender, &loca, templates, slots, "t", "d");
        Advance(0.1f);
        auto* extend = Popup<ExtendEmployeeContractNotification>(StaffPopups::Extend);
        ASSERT_NE(extend, nullptr);
        ASSERT_TRUE(extend->_viewModel->_contractButton7d->Price().has_value());
        EXPECT_EQ(extend->_viewModel->_contractButton7d->Price()->Price(), c.price7) << c.teams.size();
        // Extending has no confirmation in between, unlike hiring: this press already queues the
        // command. The wait lets the popup close before the next pass opens its own.
        Click(extend->_viewModel->_contractButton7d->Owner());
        Advance(0.5f);
    }
    // Nothing was sent between the two passes, so both commands sit in one batch in the order of
    // the presses. The group travels as one command carrying both team ids.
    const json sent = Flush();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["command_name"], "extendEmployeeContract");
    EXPECT_EQ(sent[0]["price_payed"], 70);
    EXPECT_EQ(sent[1]["command_name"], "extendAllEmployeeContracts");
    EXPECT_EQ(sent[1]["employee_team_instance_ids"].size(), 2u);
}

TEST_F(StaffWindowsTest, TheExpiryRequestOpensTheExpiredWindowWithTheWeekPriceAndItClosesWhenNothingIsLeft) {
    Load({{'o', 1}, {'o', 1}, {'o', 1}}, {Team("000000005f00000000002301", "team_gardeners", 0),
                                          Team("000000005f00000000002302", "team_keepers", 86399),
                                          Team("000000005f00000000002303", "team_keepers", 86400)});
    // The third team has exactly a day left and is not listed. The other two make the week price:
    // 70 and 140 are 210, less 10 percent 189, and with two teams the discount flag is on.
    auto* window = OpenWindow<EmployeesExpiredWindow>(EmployeesExpiredWindow::Type);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Owner().ActiveSelf());
    EXPECT_EQ(Cards(window->Owner()),
              (std::vector<std::string>{"occupied employee_expired",
                                        "occupied 23<size=-10>h</size> 59<size=-10>m</size>"}));
    EXPECT_EQ(window->_priceExtendAll->VoPrice()->Price(), 189) << "floor(210 - 21)";
    EXPECT_TRUE(window->_discountFlag->ActiveSelf());

    // Fire only the expired team; the one with time left stays and the window follows.
    window->FireEmployeesAndClose();
    Advance(0.1f);
    // While the fire popup is open the window cannot be closed. Leaving the popup without a yes
    // must give the button back, or the player would be stuck in the window.
    EXPECT_FALSE(window->_closeButton->Interactable());
    auto* fire = Popup<FireEmployeeNotification>(StaffPopups::Fire);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->_description->Text(), "fire 1");
    fire->Close();
    Advance(0.5f);
    EXPECT_TRUE(window->_closeButton->Interactable()) << "closing the popup without a yes";
    EXPECT_EQ(manager.EmployeeTeams().size(), 3u);

    // An extension of the expired team leaves a team under a day: no badge for one team.
    park->EmployeeTeams[0]->ContractTime = kernel::EpochTime(kNow + 7 * kDay);
    // The contract was changed directly in the park, which tells nobody, so the message is what
    // makes the window read the teams again. Only the 20 a day team is left: 140 for the week,
    // without a discount. It still has 86399 seconds, so extend all is off.
    bus.Publish(EmployeesChangedMessage(sender));
    EXPECT_EQ(window->_priceExtendAll->VoPrice()->Price(), 140);
    EXPECT_FALSE(window->_discountFlag->ActiveSelf());
    EXPECT_FALSE(window->_extendAllButton->Interactable()) << "nothing has expired";

    park->EmployeeTeams[1]->ContractTime = kernel::EpochTime(kNow + 7 * kDay);
    bus.Publish(EmployeesChangedMessage(sender));
    Advance(0.5f);
    EXPECT_FALSE(window->Owner().ActiveSelf()) << "an empty list closes the window";
}

// Four enclosures need two keepers; the park has none. No plants need no gardener.
TEST_F(StaffWindowsTest, AnInfoCardShortOfItsNeedOpensTheAlertWithTheShortfallElseTheInfo) {
    // No slots and no teams, but the call still matters: it gives the manager a park and an
    // employee building to work with.
    Load({}, {});
    std::vector<world::GameEntityPtr> enclosures;
    for (int i = 0; i < 4; ++i) {
        enclosures.push_back(world::GameEntity::Create());
        // The module goes on before the entity joins the park, so the entity counts as an
        // enclosure from the moment it is added. Four of them at 3 per keeper and day round up to
        // a need of 2.
        enclosures.back()->AddModule(std::make_shared<EnclosureKind>());
        parks.own->EntityManager().AddEntity(enclosures.back(), false);
    }
    std::vector<std::shared_ptr<kernel::INotificationData>> shown;
    // The fixture's own subscription keeps only popup types. This one keeps the shared data, so
    // title, text and image can be read after the message is gone.
    tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>(
        [&](const kernel::ShowPopupMessage& m) { shown.push_back(m.Data()); }));
    struct Case {
        const char* id;
        server::EmployeeType type;
        std::int32_t need;
        const char* title;
        const char* text;
        const char* image;
    };
    // The keepers' card lacks 2 of 2, so it opens the alert with the shortfall and no image. The
    // gardeners' card needs none and has none, which is no shortfall, so it opens the info with
    // the team's icon.
    const Case cases[] = {
        {"employee_zookeeper", server::EmployeeType::Zookeeper, 2, "employee_alert_title_employee_zookeeper",
         "short of 2", ""},
        {"employee_gardener", server::EmployeeType::Gardener, 0, "employee_info_title_employee_gardener",
         "employee_info_text_employee_gardener", "icon_team_gardeners"},
    };
    for (const Case& c : cases) {
        park::VOEmployeeTemplate templ;
        templ.Id = c.id;
        templ.employee_type = c.type;
        auto& card = graph.CreateObject(c.id).AddComponent<EmployeeInfoViewModel>();
        card.SetData(&templ, &manager);
        EXPECT_EQ(card.Need(), c.need) << c.id;
        EXPECT_EQ(card.Count(), 0) << c.id;
        shown.clear();
        card.OnInfoClicked();
        ASSERT_EQ(shown.size(), 1u) << c.id;
        const auto* data = dynamic_cast<const kernel::StandardNotificationData*>(shown[0].get());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Title, c.title);
        EXPECT_EQ(data->Text, c.text);
        EXPECT_EQ(data->ImageName, c.image);
        // The card lives on in the graph while the template dies at the end of this pass, so the
        // card has to let go of the pointer here.
        card.SetData(nullptr, nullptr);
    }
}

// The warehouse holds 2 gardener vouchers of 30 days and one of the keepers' team: only the
// gardeners' 30-day button of a single-template card takes a voucher, shown free; its yes hires
// with "hireFreeEmployee" and takes a unit. A group card offers no voucher.
TEST_F(StaffWindowsTest, AVoucherGoesToTheMatchingButtonOfASingleTemplateCardAndHiresForFree) {
    // The fixture builds the product manager but leaves it without data. Templates come before the
    // warehouse, because the stacks name their voucher by template id, and team and duration stand
    // only in the template.
    products.Initialize();
    remote.Reply("getProducts", {{"templates", json::parse(R"([
        {"_id":"voucher_gardeners","Categories":["special"],
         "employee_info":{"employee_team_id":"team_gardeners","hire_duration":30}},
        {"_id":"voucher_keepers","Categories":["special"],
         "employee_info":{"employee_team_id":"team_keepers","hire_duration":7}}])")}});
    products.RefreshWarehouseProducts(json::parse(R"([
        {"_id":"5f0000000000000000000a01","product_id":"voucher_gardeners","count":2},
        {"_id":"5f0000000000000000000a02","product_id":"voucher_keepers","count":1}])"));
    locator.Provide<server::IProductManager>(&products);
    Load({{'f', 1}, {'o', 1}, {'o', 1}}, {Team("000000005f00000000002301", "team_gardeners", 0),
                                          Team("000000005f00000000002302", "team_keepers", 0)});

    // No slot and no employee are given, so the offer covers all team templates, and the manager
    // finds the free slot itself.
    manager.ShowHireEmployeeNotification(nullptr, std::nullopt);
    Advance(0.1f);
    auto* hire = Popup<HireEmployeeNotification>(StaffPopups::Hire);
    ASSERT_NE(hire, nullptr);
    EmployeeTeamTemplateViewModel* gardeners = nullptr;
    for (EmployeeTeamTemplateViewModel* card :
         hire->Owner().GetComponentsInChildren<EmployeeTeamTemplateViewModel>()) {
        if (card->Owner().ActiveInHierarchy() && card->TeamTemplates().size() == 1 &&
            card->TeamTemplates()[0]->Id == "team_gardeners") {
            gardeners = card;
        }
    }
    ASSERT_NE(gardeners, nullptr);
    // The voucher's hire duration is 30, so the buttons for 7 and 90 days stay ordinary priced
    // ones. On the matching button the free look replaces the standard one and the price is left
    // empty rather than set to 0.
    EXPECT_FALSE(gardeners->_contractButton7d->Contract().Product.has_value());
    EXPECT_FALSE(gardeners->_contractButton90d->Contract().Product.has_value());
    ASSERT_TRUE(gardeners->_contractButton30d->Contract().Product.has_value());
    EXPECT_EQ(gardeners->_contractButton30d->Contract().Product->StackId.ToString(),
              "5f0000000000000000000a01");
    EXPECT_FALSE(gardeners->_contractButton30d->Price().has_value()) << "a voucher hire shows no price";
    EXPECT_TRUE(gardeners->_contractButton30d->_freeEmployeeButton->ActiveSelf());
    EXPECT_FALSE(gardeners->_contractButton30d->_standardButton->ActiveSelf());
    EXPECT_TRUE(gardeners->_contractButton7d->_standardButton->ActiveSelf());

    Click(gardeners->_contractButton30d->Owner());
    Advance(0.5f);
    auto* free = Popup<ui::BaseNotification>("BigImageStandardNotification");
    ASSERT_NE(free, nullptr);
    const auto* data = dynamic_cast<const kernel::StandardNotificationData*>(free->GetData().get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ImageName, "icon_add_employee");
    // The two loaded teams are still in the park, so the hire is checked by growth and not by a
    // fixed number. The new team is the last in the list.
    const std::size_t teams = park->EmployeeTeams.size();
    free->Buttons().back()->OnClickHandler();
    Advance(0.5f);
    ASSERT_EQ(park->EmployeeTeams.size(), teams + 1);
    EXPECT_EQ(park->EmployeeTeams.back()->ContractTime->ToLong(), kNow + 30 * kDay);
    // One unit of the stack of 2 is used up. The command names that stack and carries no price; it
    // also lists the new employees, one for a gardeners' template with a single entry.
    EXPECT_EQ(products.GetWarehouseProductByMongoId("5f0000000000000000000a01")->StackCount, 1);
    const json sent = Flush();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["command_name"], "hireFreeEmployee");
    EXPECT_EQ(sent[0]["user_product_id"], "5f0000000000000000000a01");
    EXPECT_EQ(sent[0]["template_id"], "team_gardeners");
    EXPECT_EQ(sent[0]["client_time"], kNow);
    EXPECT_EQ(sent[0]["forced_employee_ids"].size(), 1u);
    EXPECT_FALSE(sent[0].contains("price_payed"));

    // Both expired teams extended together: a group card, no vouchers.
    ShowExtendContractPopup(
        bus, sender, &loca,
        {manager.FindTeamTemplate("team_gardeners"), manager.FindTeamTemplate("team_keepers")},
        {buildingRecord.EmployeeSlots[1], buildingRecord.EmployeeSlots[2]}, "employees_expired_window_header",
        "popup_extend_all_contracts_description");
    Advance(0.1f);
    auto* extend = Popup<ExtendEmployeeContractNotification>(StaffPopups::Extend);
    ASSERT_NE(extend, nullptr);
    // Both vouchers are still in stock, and their durations of 30 and 7 days have buttons here.
    // That none is attached shows that a group card leaves vouchers out even where one of its
    // teams would match.
    for (ContractButtonViewModel* button :
         extend->Owner().GetComponentsInChildren<ContractButtonViewModel>()) {
        EXPECT_FALSE(button->Contract().Product.has_value()) << button->Contract().HireDays;
    }
}

// A voucher of a team template the server did not send hires nobody and sends nothing.
TEST_F(StaffWindowsTest, AVoucherOfAnUnknownTeamIsRefusedWithoutAPopup) {
    Load({{'f', 1}}, {});
    requested.clear();
    // No template is passed, so the team can come only from the voucher, and its id matches
    // neither loaded template. The request ends before any popup, and since no batch was ever
    // sent, Flush gives a null value.
    manager.HireEmployee(buildingRecord.EmployeeSlots[0], nullptr, std::nullopt, 7,
                         StaffVoucher{kernel::MongoId("5f0000000000000000000a09"), "team_unknown", 7, 1});
    Advance(0.5f);
    EXPECT_TRUE(requested.empty());
    EXPECT_TRUE(park->EmployeeTeams.empty());
    EXPECT_TRUE(Flush().is_null());
}

// Two gardener teams and the keepers: two cards, the gardeners' "x2". Keeping them fires nobody;
// firing opens the fire popup for the same teams, and only its yes fires.
TEST_F(StaffWindowsTest, TheExtendOrFirePopupListsTheTeamsAndHandsFiringToTheFirePopup) {
    Load({{'o', 1}, {'o', 1}, {'o', 1}}, {Team("000000005f00000000002301", "team_gardeners", kDay, 2),
                                          Team("000000005f00000000002302", "team_gardeners", kDay, 3),
                                          Team("000000005f00000000002303", "team_keepers", kDay, 1)});
    // Publishes the popup request directly, as no window is involved, and serves twice because the
    // test makes both choices. The team pointers are collected anew on each call and belong to the
    // park.
    const auto open = [&] {
        auto data = std::make_shared<ExtendOrFireEmployeeNotificationData>(
            kernel::NotificationConfig(StaffPopups::ExtendOrFire, {}), "keep them?", "or let them go", true,
            "", kernel::PopupPriority::PRIORITY_STANDARD, false);
        for (const auto& team : park->EmployeeTeams) {
            data->TeamsToFire.push_back(team.get());
        }
        bus.Publish(kernel::ShowPopupMessage(sender, StaffPopups::ExtendOrFire, std::move(data)));
        Advance(0.1f);
        return Popup<ExtendOrFireEmployeeNotification>(StaffPopups::ExtendOrFire);
    };
    auto* choice = open();
    ASSERT_NE(choice, nullptr);
    std::vector<std::string> cards;
    for (const FireEmployeeTeamViewModel* card :
         choice->Owner().GetComponentsInChildren<FireEmployeeTeamViewModel>()) {
        if (card->Owner().ActiveInHierarchy()) {
            cards.push_back(card->Icon->Sprite() + " " + card->Count->Text());
        }
    }
    EXPECT_EQ(cards, (std::vector<std::string>{"icon_team_gardeners x2", "icon_team_keepers x1"}));

    // The choice buttons are reached by their path in the popup's template, so renaming an object
    // on that path breaks this lookup, whose result is used unchecked.
    Click(*choice->Owner().FindChild("Window/Choices/Extend"));
    Advance(0.5f);
    EXPECT_EQ(Popup<ExtendOrFireEmployeeNotification>(StaffPopups::ExtendOrFire), nullptr);
    EXPECT_EQ(Popup<FireEmployeeNotification>(StaffPopups::Fire), nullptr);
    EXPECT_EQ(manager.EmployeeTeams().size(), 3u);

    choice = open();
    ASSERT_NE(choice, nullptr);
    // Choosing to fire only swaps one popup for the other. The fire popup has been given all three
    // teams, as its text shows: 2, 3 and 1 make 6.
    Click(*choice->Owner().FindChild("Window/Choices/Fire"));
    Advance(0.5f);
    EXPECT_EQ(Popup<ExtendOrFireEmployeeNotification>(StaffPopups::ExtendOrFire), nullptr);
    auto* fire = Popup<FireEmployeeNotification>(StaffPopups::Fire);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->_description->Text(), "fire 6");
    EXPECT_EQ(manager.EmployeeTeams().size(), 3u) << "nobody goes before the fire popup's yes";
    fire->Buttons().back()->OnClickHandler();
    Advance(0.5f);
    EXPECT_TRUE(manager.EmployeeTeams().empty());
}

} // namespace
} // namespace mirelon::features
