/*
 * The event views are followed from a server answer to what the player sees. EventsRig hands JSON
 * events to a real EventManager, the HUD or a window is instantiated from its template, and the
 * tests read scene objects, requested picture URLs and bus messages. Time comes from a settable
 * clock and pictures arrive when a test delivers them, so neither the network nor the real time
 * matters. An answer has to come before a window is opened, because the window's action carries an
 * event from the manager's active list. Breeding rows and extension sales are checked by direct
 * calls, without a window.
 */
#include "CdnHost.h"
#include "content/FakeDownloader.h"
#include "content/cache/MirelonTextureCache.h"
#include "content/cache/PngEncoding.h"
#include "features/products/ProductFilter.h"
#include "features/products/ShopWindowAction.h"
#include "guidance/GuidanceServices.h"
#include "guidance/events/EventButtons.h"
#include "guidance/events/EventManager.h"
#include "guidance/events/EventWindows.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/values/DateUtils.h"
#include "park/land/IExtensionManager.h"
#include "park/land/VOParkExtension.h"
#include "park/managers/ParkService.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkHolder.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "platform/assets/Asset.h"
#include "platform/loop/RoutineHost.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Graphics.h"
#include "server/account/AccountFakes.h"
#include "support/FakeGameConstants.h"
#include "support/RecordedStatistics.h"
#include "support/RecordingRemote.h"
#include "ui/testing/UiRig.h"
#include "world/factories/placement/PlacementMessages.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

using json = nlohmann::json;

constexpr std::int64_t Now = 1'900'000'000;
using testing::Cdn;

// The event is already running at Now and ends long after it; removeIn alone moves the removal, in
// seconds from Now. With 3600 there is an hour left, with 0 the removal is due at this moment, and
// with -10 it passed ten seconds ago.
json Event(const std::string& id, const std::string& type, std::int64_t removeIn) {
    return {{"_id", id},
            {"type", type},
            {"start_date", Now - 100},
            {"end_date", Now + 100000},
            {"remove_date", Now + removeIn}};
}

// The bytes are a real encoded PNG, because the texture cache receives them as a download and the
// tests expect a texture to come out.
std::string Picture() {
    platform::Texture texture("picture", 2, 2);
    return content::EncodeToPng(texture);
}

// The event manager fed by the test, the guidance views registered, templates from data/ui, and
// pictures from a downloader the test answers.
struct EventsRig : ui::testing::UiRig {
    // Time stands still at Now. The locator is given the address of this member, so assigning a
    // new DateUtils to it, as the removal test does, moves the time without registering anything
    // again.
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(Now); },
                            [] { return kernel::TimeSpan{}; }};
    mirelon::testing::FakeUserManager users;
    mirelon::testing::RecordedStatistics statistics;
    mirelon::testing::FakeGameConstants constants;
    // Members are built in the order they are declared, so the fakes and the clock passed here
    // have to stay above the manager. The balance provider and the product manager are left empty,
    // since no test on this rig buys anything.
    EventManager manager{bus,
                         kernel::Later<server::IUserManager>(users),
                         kernel::Later<server::IStatistics>(statistics),
                         kernel::Later<server::IBalanceProvider>(),
                         kernel::Later<server::IProductManager>(),
                         kernel::Later<kernel::DateUtils>(clock),
                         kernel::Later<kernel::IGameConstants>(constants)};
    testing::CdnHost host{loop};
    mirelon::testing::FakeDownloader downloader;
    // The random suffix gives each rig a cache folder of its own, so pictures stored by one test
    // do not answer the requests of another. The path, the data folder and the cache build on each
    // other and must keep this order.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mirelon-events-" + std::to_string(std::random_device{}()));
    platform::DataFolder data{folder};
    content::MirelonTextureCache cache{data, downloader, content::AssetHostPolicy({std::string(Cdn) + "/"}),
                                       [] { return std::int64_t{1700000000}; }};
    std::vector<kernel::MessageSubscriptionToken> tokens;
    // Navigate messages are kept in order as a verb and a window type, such as "show ShopWindow".
    // CloseCurrentWindowMessage is a different message and only raises closes.
    std::vector<std::string> windowRequests;
    int closes = 0;
    std::vector<std::string> popups;
    // Holds the action of the latest Navigate message, a close included, so it has to be read
    // before another request goes out.
    std::shared_ptr<kernel::BaseWindowAction> lastAction;

    EventsRig() {
        constants.factor = 0; // "event_min_level"
        manager.Initialize();
        graph.SetTemplateFolder(std::filesystem::path(MIRELON_DATA_DIR) / "ui");
        RegisterGuidanceViews(graph.Components());
        locator.Provide<server::IEventManager>(&manager);
        locator.Provide<kernel::DateUtils>(&clock);
        locator.Provide<content::MirelonTextureCache>(&cache);
        locator.Provide<ui::INewsHost>(&host);
        tokens.push_back(bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) {
            windowRequests.push_back((m.Action == kernel::NavigateAction::Show ? "show " : "close ") +
                                     m.WindowType);
            lastAction = m.TypedWindowAction;
        }));
        tokens.push_back(bus.Subscribe<kernel::CloseCurrentWindowMessage>(
            [this](const kernel::CloseCurrentWindowMessage&) { ++closes; }));
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m.Type()); }));
    }
    ~EventsRig() {
        // The error_code overload reports a failed removal instead of throwing, since an exception
        // leaving a destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The list goes straight to the manager as part of a simulation answer and stands for the
    // whole new state: an event left out loses its button, and an empty list leaves no buttons.
    void Answer(std::vector<json> events) {
        park::ParkSimulationResponse answer;
        answer.Events(std::move(events));
        manager.OnParkSimulation(answer);
    }
    // The index counts the manager's active list, not the JSON sent, and must lie within it. The
    // result is null if the event is of another type, and after a new answer it has to be fetched
    // again to get the fresh template.
    template <class T> std::shared_ptr<T> Active(std::size_t i) const {
        return std::dynamic_pointer_cast<T>((*manager.Active())[i]);
    }
    // A window made from its template in data/ui and handed the action, as the navigator does.
    template <class W, class A> W& Open(const std::string& type, std::shared_ptr<A> action) {
        platform::SceneObject* object = graph.Instantiate("Prefabs/UI/Windows/" + type);
        EXPECT_NE(object, nullptr);
        auto* window = object->GetComponent<W>();
        // The action is handed over before SetActive, so the window has its event by the time it
        // is switched on.
        window->SetWindowAction(std::move(action));
        object->SetActive(true);
        return *window;
    }
    // Rows come in child order and include those that are switched off, so a test of visibility
    // has to ask ActiveSelf as well.
    static std::vector<platform::SceneObject*> Rows(platform::SceneObject& window) {
        std::vector<platform::SceneObject*> rows;
        for (platform::SceneObject* row : window.FindChild("Scroll/Viewport/Rows")->Children()) {
            rows.push_back(row);
        }
        return rows;
    }
    static std::string Text(platform::SceneObject& row, const std::string& path) {
        return row.FindChild(path)->GetComponent<platform::TextLabel>()->Text();
    }
};

// The HUD has two pairs: XpEvent leads to its own button and None to the general one, which serves
// event types the game does not know. The prototypes sit under Templates, which is inactive, so
// they stay hidden themselves. A known type without a pair, such as DiscountEvent, gets no button.
constexpr const char* Hud = R"({"components": [
    {"class": "RectTransform", "fields": {"sizeDelta": [110, 600]}},
    {"class": "EventButtonsWidget", "fields": {"_buttonContainer": "Container",
      "_eventButtonsConfig": [{"object": "Pairs/None", "class": "EventButtonTemplatePair"},
                              {"object": "Pairs/Xp", "class": "EventButtonTemplatePair"}]}}],
  "children": [
    {"name": "Container", "components": [{"class": "RectTransform"}, {"class": "VerticalLayoutGroup"}]},
    {"name": "Pairs", "children": [
      {"name": "None", "components": [{"class": "EventButtonTemplatePair", "fields": {"Type": "None", "Template": "Templates/NoEventButton"}}]},
      {"name": "Xp", "components": [{"class": "EventButtonTemplatePair", "fields": {"Type": "XpEvent", "Template": "Templates/XpEventButton"}}]}]},
    {"name": "Templates", "active": false, "children": [
      {"name": "NoEventButton", "components": [{"class": "RectTransform"}, {"class": "NoEventButton"}]},
      {"name": "XpEventButton", "components": [{"class": "RectTransform"},
        {"class": "XpEventButton", "fields": {"_timeText": {"object": "Templates/XpEventButton/Time", "class": "TextLabel"},
                                               "_icon": {"object": "Templates/XpEventButton/Icon", "class": "Image"}}}],
       "children": [{"name": "Icon", "components": [{"class": "RectTransform"}, {"class": "Image"}]},
                    {"name": "Time", "components": [{"class": "RectTransform"}, {"class": "TextLabel"}]}]}]}]})";

TEST(EventViewsTest, TheHudMakesOneButtonPerShownEventInListOrderAndDropsThemAtTheNextChange) {
    EventsRig rig;
    rig.graph.AddTemplate("EventHud", Hud);
    platform::SceneObject* hud = rig.graph.Instantiate("EventHud");
    ASSERT_NE(hud, nullptr);
    // A decoration event stays active past its removal; a kind without a pair gets no button.
    rig.Answer({Event("event_xp_first", "XpEvent", 7200), Event("event_gone", "DecoMiniEvent", -10),
                Event("event_xp_second", "XpEvent", 3600), Event("event_xp_ending", "XpEvent", 0),
                Event("event_sale", "DiscountEvent", 3600), Event("event_newer", "TreasureHuntEvent", 3600)});
    platform::SceneObject* container = hud->FindChild("Container");
    std::vector<std::string> made;
    std::vector<std::string> shown;
    // Made and shown are gathered apart because a button can exist and be switched off:
    // event_xp_ending has 0 seconds left and event_newer is of an unknown kind, so both are made
    // but hidden. For event_gone and event_sale no button is made at all.
    for (platform::SceneObject* button : container->Children()) {
        const auto* view = button->GetComponent<EventButton>();
        made.push_back(view->Event()->Id);
        if (button->ActiveSelf()) {
            shown.push_back(view->Event()->Id);
        }
    }
    EXPECT_EQ(made, (std::vector<std::string>{"event_xp_first", "event_xp_second", "event_xp_ending",
                                              "event_newer"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"event_xp_first", "event_xp_second"}))
        << "less than a second left, and the unknown kind, hide at once";
    platform::SceneObject* first = container->Children()[0];
    EXPECT_EQ(first->FindChild("Icon")->GetComponent<platform::Image>()->Sprite(), "xp_big");
    EXPECT_NE(first->FindChild("Time")->GetComponent<platform::TextLabel>()->Text().find("02"),
              std::string::npos)
        << first->FindChild("Time")->GetComponent<platform::TextLabel>()->Text();

    first->GetComponent<XpEventButton>()->OpenEventWindow();
    ASSERT_EQ(rig.windowRequests, (std::vector<std::string>{"show XpEventWindow"}));
    const auto* action = dynamic_cast<const XpEventWindowAction*>(rig.lastAction.get());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->CurrentEvent->Id, "event_xp_first");

    rig.Answer({});
    // The buttons are counted after a loop step, so their removal may wait for the loop.
    rig.loop.Step(0.05f);
    EXPECT_EQ(container->ChildCount(), 0u);
}

// Every answer brings every template again: a staying event keeps its button, bound to the fresh
// template; a new event's button takes its place in list order, a gone event's button goes, and a
// button that hid itself shows again when its event has time left again.
TEST(EventViewsTest, AnotherAnswerKeepsTheButtonsOfStayingEventsAndMakesOrDropsOnlyTheOthers) {
    EventsRig rig;
    rig.graph.AddTemplate("EventHud", Hud);
    platform::SceneObject* hud = rig.graph.Instantiate("EventHud");
    ASSERT_NE(hud, nullptr);
    platform::SceneObject* container = hud->FindChild("Container");
    // Each entry pairs the id of the event the button is bound to now with the button's address,
    // so comparing two snapshots checks binding, order and identity together.
    const auto buttons = [&] {
        std::vector<std::pair<std::string, platform::SceneObject*>> made;
        for (platform::SceneObject* button : container->Children()) {
            made.emplace_back(button->GetComponent<EventButton>()->Event()->Id, button);
        }
        return made;
    };
    rig.Answer({Event("event_a", "XpEvent", 3600), Event("event_b", "XpEvent", 0),
                Event("event_c", "XpEvent", 3600), Event("event_d", "XpEvent", 3600)});
    const auto first = buttons();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_FALSE(first[1].second->ActiveSelf()) << "less than a second left";

    // c goes; n is new before a; b has time again; the kind of d changes to one with another pair.
    rig.Answer({Event("event_n", "XpEvent", 3600), Event("event_a", "XpEvent", 3600),
                Event("event_b", "XpEvent", 3600), Event("event_d", "TreasureHuntEvent", 3600)});
    rig.loop.Step(0.05f);
    const auto second = buttons();
    std::vector<std::string> ids;
    for (const auto& [id, object] : second) {
        ids.push_back(id);
    }
    ASSERT_EQ(ids, (std::vector<std::string>{"event_n", "event_a", "event_b", "event_d"}));
    // Identity is checked by address. The former buttons of c and d may be gone by now, so their
    // pointers from the first snapshot must not be followed any more.
    EXPECT_EQ(second[1].second, first[0].second) << "a's button is kept";
    EXPECT_EQ(second[2].second, first[1].second) << "b's button is kept";
    EXPECT_TRUE(second[2].second->ActiveSelf()) << "and shows again";
    EXPECT_NE(second[3].second, first[3].second) << "d's kind has another button";
    EXPECT_NE(second[3].second->GetComponent<NoEventButton>(), nullptr);
    // The kept button opens its window with the fresh template, not the one of the first answer.
    second[1].second->GetComponent<XpEventButton>()->OpenEventWindow();
    const auto* action = dynamic_cast<const XpEventWindowAction*>(rig.lastAction.get());
    ASSERT_NE(action, nullptr);
    // Both answers carry the same id, so only the address tells the fresh template from the old
    // one. Index 1 is event_a, since event_n now stands before it.
    EXPECT_EQ(action->CurrentEvent.get(), rig.Active<XpEvent>(1).get());

    // An unchanged answer moves and makes nothing.
    rig.Answer({Event("event_n", "XpEvent", 3600), Event("event_a", "XpEvent", 3600),
                Event("event_b", "XpEvent", 3600), Event("event_d", "TreasureHuntEvent", 3600)});
    rig.loop.Step(0.05f);
    EXPECT_EQ(buttons(), second);
}

TEST(EventViewsTest, TheXpWindowListsItsBonusesAndOneInfoRowHoweverOftenItOpens) {
    EventsRig rig;
    json event = Event("event_xp_dinos", "XpEvent", 3600);
    // The percents are totals with 100 as the normal amount: 150 is shown as +50% and 200 as
    // +100%.
    event["xp_bonuses"] = {{{"type", "AnimalNeedXpBonus"}, {"xp_percent", 150}, {"need", "Food"}},
                           {{"type", "AnimalNeedXpBonus"},
                            {"xp_percent", 200},
                            {"need", "Play"},
                            {"animal_ids", {"animal_stego", "animal_trex"}}}};
    rig.Answer({event});
    const auto xp = rig.Active<XpEvent>(0);
    auto& window = rig.Open<XpEventWindow>(XpEventWindow::Type, std::make_shared<XpEventWindowAction>(xp));
    window.SetWindowAction(std::make_shared<XpEventWindowAction>(xp)); // opened again
    // Two bonuses were sent, and opening the window adds the info entry to the event's own list.
    // The second opening has to leave the count at 2 + 1 = 3; adding the entry each time would
    // give 4.
    ASSERT_EQ(xp->XpBonuses.size(), 3u);
    const auto rows = EventsRig::Rows(window.Owner());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(EventsRig::Text(*rows[0], "Bonus/Percent"), "+50%");
    EXPECT_EQ(EventsRig::Text(*rows[1], "Bonus/Percent"), "+100%");
    EXPECT_TRUE(rows[2]->ActiveSelf()) << "the info row names the first bonus's animals";
    EXPECT_TRUE(rows[2]->FindChild("InfoButton")->ActiveSelf());

    rows[2]->GetComponent<XpBonusViewModel>()->OnClick();
    EXPECT_EQ(rig.popups, (std::vector<std::string>{"BreedingEventVariantsNotification"}));
    // The pictures: the background and the icon named after the id less its first six letters.
    std::vector<std::string> urls;
    for (const auto& request : rig.downloader.requests) {
        urls.push_back(request.url);
    }
    // The URLs are searched rather than compared as a list, so further pictures and the order of
    // requests do not matter. Without its first six letters event_xp_dinos becomes xp_dinos, which
    // gives icon_xp_dinos.png.
    EXPECT_NE(
        std::find(urls.begin(), urls.end(), std::string(Cdn) + "/images/events/background_xp_event.png"),
        urls.end());
    EXPECT_NE(std::find(urls.begin(), urls.end(), std::string(Cdn) + "/images/events/icon_xp_dinos.png"),
              urls.end());
}

TEST(EventViewsTest, AnEventWindowShowsItsPictureAndClosesWhenOneCannotBeHad) {
    EventsRig rig;
    json sale = Event("event_sale", "DiscountEvent", 3600);
    sale["discounts"] = {{{"type", "BreedingFodderDiscount"}, {"percent", 80}},
                         {{"type", "ShopCategoryDiscount"}, {"percent", 50}, {"shop_category", "Plants"}}};
    rig.Answer({sale});
    auto& window = rig.Open<DiscountEventWindow>(
        DiscountEventWindow::Type, std::make_shared<DiscountEventWindowAction>(rig.Active<DiscountEvent>(0)));
    ASSERT_EQ(rig.downloader.requests.size(), 1u);
    EXPECT_EQ(rig.downloader.requests[0].url, std::string(Cdn) + DiscountEventWindow::BackgroundPath);
    rig.downloader.Deliver(0, mirelon::testing::Reply(200, Picture()));
    EXPECT_NE(window._background->SpriteTexture(), nullptr);
    window.SetWindowAction(std::make_shared<DiscountEventWindowAction>(rig.Active<DiscountEvent>(0)));
    EXPECT_EQ(rig.downloader.requests.size(), 1u) << "opened again, the picture comes from the cache";

    // The fodder row without a breeding building only closes the window; the category row opens
    // the shop on its discounted products.
    const auto rows = EventsRig::Rows(window.Owner());
    ASSERT_EQ(rows.size(), 2u);
    const auto shows = [&rig] {
        // With position 0, rfind can only match at the start, so it works as a prefix test and
        // leaves out the close requests kept in the same list.
        return std::count_if(rig.windowRequests.begin(), rig.windowRequests.end(),
                             [](const std::string& request) { return request.rfind("show ", 0) == 0; });
    };
    rows[0]->GetComponent<EventDiscountViewModel>()->OnClick();
    EXPECT_EQ(rig.closes, 2);
    EXPECT_EQ(shows(), 0);
    // Cleared so that the next count belongs to the second row's click alone.
    rig.windowRequests.clear();
    rows[1]->GetComponent<EventDiscountViewModel>()->OnClick();
    ASSERT_EQ(shows(), 1);
    EXPECT_EQ(rig.windowRequests.back(), "show ShopWindow");
    const auto* shop = dynamic_cast<const features::ShopWindowAction*>(rig.lastAction.get());
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->Filter.OnlyDiscount());
}

TEST(EventViewsTest, AMissingPictureClosesTheWindowUnlessItClosedAlready) {
    // Each round gets its own rig, so requests, cache and messages start empty. The event carries
    // no discounts, yet its background is still asked for.
    for (const bool closedFirst : {false, true}) {
        SCOPED_TRACE(closedFirst ? "closed before the answer" : "open");
        EventsRig rig;
        rig.Answer({Event("event_sale", "DiscountEvent", 3600)});
        auto& window = rig.Open<DiscountEventWindow>(
            DiscountEventWindow::Type,
            std::make_shared<DiscountEventWindowAction>(rig.Active<DiscountEvent>(0)));
        ASSERT_EQ(rig.downloader.requests.size(), 1u);
        if (closedFirst) {
            window.Owner().SetActive(false); // as the navigator closes it
        }
        // The 404 makes an open window request its own closing by type. If the window was switched
        // off before, the same late reply must send nothing, as there is no open window left to
        // close.
        rig.downloader.Deliver(0, mirelon::testing::Reply(404, ""));
        EXPECT_EQ(rig.windowRequests, closedFirst ? std::vector<std::string>{}
                                                  : std::vector<std::string>{"close DiscountEventWindow"});
    }
}

TEST(EventViewsTest, BreedingEventRowsAndLayoutFollowTheEvent) {
    // The fields are laid over a common event, so a case names just what matters to it. Rows are
    // compared in order, and the layout is the name that DetermineBackgroundType picks.
    struct Case {
        const char* what;
        json fields;
        const char* type;
        std::vector<EventBreedingViewModelType> rows;
        const char* layout;
    };
    using R = EventBreedingViewModelType;
    // Neighbouring cases mark the borders. Two babies add a MultipleBirth row and one does not; a
    // chance gives a BreedingChance row for AddBreedingChanceEvent but not for BreedingEvent. Five
    // species still use the single layout and six the multiple one, while an enclosure type such
    // as jungle gives multiple without a species list.
    const std::vector<Case> cases{
        {"a single baby, no lists", {{"baby_amount", 1}}, "BreedingEvent", {R::ExperienceBonus}, "simple"},
        {"twins",
         {{"baby_amount", 2}, {"chance", 20}},
         "BreedingEvent",
         {R::MultipleBirth, R::ExperienceBonus},
         "simple"},
        {"an extra chance", {{"chance", 15}}, "AddBreedingChanceEvent", {R::BreedingChance}, "simple"},
        {"\"NULL\" is no enclosure type",
         {{"enclosure_type", "NULL"}, {"animal_ids", {"a", "b", "c", "d", "e"}}},
         "BreedingEvent",
         {R::ExperienceBonus},
         "single"},
        {"six species",
         {{"enclosure_type", ""}, {"animal_ids", {"a", "b", "c", "d", "e", "f"}}},
         "BreedingEvent",
         {R::ExperienceBonus},
         "multiple"},
        {"an enclosure type, variants and a discount",
         {{"enclosure_type", "jungle"},
          {"animal_variants", {{{"variant_id", "v1"}, {"random_chance", 5}, {"breeding_chance", 10}}}},
          {"discounts", {{{"type", "BreedingFodderDiscount"}, {"percent", 80}}}}},
         "BreedingEvent",
         {R::ExperienceBonus, R::Info, R::Variant, R::Discount},
         "multiple"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventsRig rig;
        json event = Event("event_breeding", c.type, 3600);
        event.update(c.fields);
        rig.Answer({event});
        // The cast has to succeed for AddBreedingChanceEvent too, so both event types must be
        // readable as BreedingEvent.
        const auto breeding = rig.Active<BreedingEvent>(0);
        ASSERT_NE(breeding, nullptr);
        std::vector<EventBreedingViewModelType> types;
        for (const EventBreedingViewModelData& row : GetBreedingEventsList(*breeding)) {
            types.push_back(row.Type);
        }
        EXPECT_EQ(types, c.rows);
        EXPECT_EQ(DetermineBackgroundType(*breeding), c.layout);
    }
    // The icon does not count on without end: 7 babies still use the triplets picture, while 2 use
    // the twins one.
    EventBreedingViewModelData triplets;
    triplets.Type = R::MultipleBirth;
    triplets.BabyAmount = 7;
    EXPECT_EQ(triplets.GetIcon(), "icon_event_breeding_triplets");
    triplets.BabyAmount = 2;
    EXPECT_EQ(triplets.GetIcon(), "icon_event_breeding_twins");
    EventBreedingViewModelData chance;
    chance.Type = R::BreedingChance;
    chance.Chance = 15;
    EXPECT_EQ(chance.GetDescription().rfind("+15% ", 0), 0u) << chance.GetDescription();
}

TEST(EventViewsTest, TheBreedingWindowClosesAtItsEventsRemovalAndNamesTheSpeciesInItsIcon) {
    EventsRig rig;
    json event = Event("event_breeding", "BreedingEvent", 2);
    event["animal_ids"] = {"animal_stego"};
    rig.Answer({event});
    auto& window = rig.Open<BreedingEventWindow>(
        BreedingEventWindow::Type, std::make_shared<BreedingEventWindowAction>(rig.Active<BreedingEvent>(0)));
    std::vector<std::string> urls;
    for (const auto& request : rig.downloader.requests) {
        urls.push_back(request.url);
    }
    // The whole list is compared, so the order counts: request 0 is the background and request 1
    // the icon. One species gives the single layout, and its id is part of the icon's name.
    EXPECT_EQ(urls, (std::vector<std::string>{
                        std::string(Cdn) + "/images/events/background_breeding_single_event.png",
                        std::string(Cdn) + "/images/events/icons/icon_product_animal_stego_overpaint.png"}));
    // The icon alone is answered; it has to appear although the background has not arrived.
    rig.downloader.Deliver(1, mirelon::testing::Reply(200, Picture()));
    EXPECT_NE(window._icon->SpriteTexture(), nullptr);
    EXPECT_TRUE(window._icon->Owner().ActiveSelf());

    // The clock jumps 5 seconds ahead while the event was to be removed after 2, so the removal
    // now lies 3 seconds back.
    rig.clock = kernel::DateUtils{[] { return kernel::DateUtils::FromUnixTime(Now + 5); },
                                  [] { return kernel::TimeSpan{}; }};
    rig.Advance(1.5f); // the late start, then a tick past the removal
    EXPECT_NE(std::find(rig.windowRequests.begin(), rig.windowRequests.end(), "close BreedingEventWindow"),
              rig.windowRequests.end());
}

// The park's extensions as the extension sale's row reads them.
class ParkExtensions : public park::IExtensionManager {
public:
    // The extension list and the bounds are the only state kept here. The other queries answer
    // with nothing, zero or false and the other commands do nothing, so the sale's target has to
    // come from Extensions and the park's available ids.
    void RegisterVisualParkExtensionSpawner(park::IVisualParkExtensionSpawner*) override {}
    park::IVisualParkExtensionSpawner* VisualParkExtensionSpawner() const override { return nullptr; }
    const park::IParkExtension* GetExtension(const kernel::MongoId&) const override { return nullptr; }
    bool HasUserExtension(const std::string&) const override { return false; }
    std::vector<const park::IParkExtension*> GetUserExtensions() const override { return {}; }
    const std::vector<park::VOParkExtension>& Extensions() const override { return all; }
    void GetMaxParkSize(std::int32_t& maxX, std::int32_t& maxY) const override { maxX = maxY = 0; }
    world::Rectangle2D GetAccessibleBounds(std::int32_t, std::int32_t) const override { return {}; }
    bool IsPositionUnlocked(std::int32_t, std::int32_t) const override { return false; }
    const world::Rectangle2D& Bounds() const override { return bounds; }
    void Bounds(world::Rectangle2D value) override { bounds = value; }
    void SetPark(const std::shared_ptr<park::VOPark>&, const park::IParkTemplate*) override {}
    void ExtendPark(const std::string&) override {}
    void RevokeExtension(const std::string&) override {}

    std::vector<park::VOParkExtension> all;
    world::Rectangle2D bounds;
};

TEST(EventViewsTest, AnExtensionSaleLeadsToTheFirstAvailableExtensionOfTheLowestLevel) {
    EventsRig rig;
    ParkExtensions extensions;
    const auto add = [&extensions](const char* id, std::int32_t level, std::int32_t x) {
        park::VOParkExtension extension;
        extension.id(kernel::MongoId(id));
        extension.Level(level);
        // Only x differs in position, so the focused point tells which extension was chosen: half
        // the width of 8 is added, which gives 44 for x 40 and 104 for x 100.
        extension.Place(x, 10, 8, 6);
        extensions.all.push_back(extension);
    };
    // Choosing by level alone would take ext_owned, and taking the first available id would give
    // ext_three. Of the two on level 1, ext_one stands first both here and in the park's list.
    add("ext_three", 3, 0);
    add("ext_owned", 0, 100); // lowest, but not offered
    add("ext_one", 1, 20);
    add("ext_other_one", 1, 40);
    mirelon::testing::RecordingRemote remote;
    park::ParkService parks(remote);
    auto park = std::make_shared<park::VOPark>();
    park->AvailableExtensions = {"ext_three", "ext_one", "ext_other_one"};
    // The test keeps its own pointer to the park, so clearing the available ids further down is
    // seen by the second click.
    parks.VoParkHolder().SetCurrentVoPark(park);
    rig.locator.Provide<park::IExtensionManager>(&extensions);
    rig.locator.Provide<park::ParkService>(&parks);
    std::vector<platform::Vector3> focused;
    rig.tokens.push_back(rig.bus.Subscribe<world::FocusTransformMessage>(
        [&focused](const world::FocusTransformMessage& m) { focused.push_back(m.Position); }));

    json sale = Event("event_land", "DiscountEvent", 3600);
    sale["discounts"] = {{{"type", "ParkExtensionDiscount"}, {"percent", 50}}};
    rig.Answer({sale});
    const auto event = rig.Active<DiscountEvent>(0);
    kernel::MessageSender sender{&rig};
    // The handler is called without a window. The JSON carried a discounts list with one entry, so
    // the list is set and its first element can be taken.
    HandleDiscountClick(*(*event->Discounts)[0], rig.locator, sender);
    ASSERT_EQ(focused.size(), 1u);
    EXPECT_FLOAT_EQ(focused[0].x, 24.0f) << "ext_one: 20 + 8 / 2";
    EXPECT_FLOAT_EQ(focused[0].z, 13.0f) << "10 + 6 / 2";

    park->AvailableExtensions.clear();
    HandleDiscountClick(*(*event->Discounts)[0], rig.locator, sender);
    EXPECT_EQ(focused.size(), 1u) << "nothing offered: only the window closes";
}

} // namespace
} // namespace mirelon::guidance
