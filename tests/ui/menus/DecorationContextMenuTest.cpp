/*
 * Tests the menu of a decoration from its data to the finished radial menu: the popularity row,
 * the buttons and the confirmations. DecorationMenuRig builds a record and a template, wraps them
 * in a data provider, and adds that and a decoration menu to an entity as modules. A test then
 * either opens the menu with a tap and reads its rows and icons, or asks the menu module for its
 * configs directly. Time and running events are plain fields of the rig, which a test sets before
 * it opens or queries a menu.
 */
#include "ui/menus/DecorationContextMenu.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/PlacementFakes.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/managers/PopularityService.h"
#include "park/popularity/PopularityManager.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "support/RecordingRemote.h"
#include "ui/menus/ContextMenuViews.h"
#include "ui/menus/StandardContextMenu.h"
#include "ui/testing/MenuRig.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using Base = ContextMenuBaseButtonConfig;

// An event runs exactly while its id is in the set, so a test starts one by inserting the id.
class Events : public park::IDecorationEvents {
public:
    bool EventRunning(const std::string& eventId) const override { return running.count(eventId) > 0; }
    std::set<std::string> running;
};

// Offers the same product at 250 for every template, so the shop never lacks a match. SellItem
// does nothing, which lets a test press the sell button without a stock to change.
class Sale : public park::IParkObjectSale {
public:
    const server::IProduct* GetProductByObjectTemplateId(const std::string&) const override {
        return &product;
    }
    std::uint32_t SellPrice(const server::IProduct&) const override { return 250; }
    void SellItem(server::IWarehouseProduct&, std::int32_t, std::optional<world::Cell>) override {}
    park::fakes::Product product{"product_deco_palm"};
};

// Puts the key in brackets, so an expected text such as [popup_sell_title] proves that the key
// went through the translation and was not shown raw.
class Loca : public kernel::ILoca {
public:
    std::string Get(std::string_view key) const override { return "[" + std::string(key) + "]"; }
};

// The park scene with the radial menu, the popularity manager of the park and decorations whose
// menus the decoration menus make.
struct DecorationMenuRig : testing::MenuRig {
    // The members below are already constructed when this body runs, so their addresses can be
    // handed to the locator. The radial template is registered here because Open expects the
    // current menu to be a StandardContextMenu.
    DecorationMenuRig() {
        RegisterRadialMenu("StandardContextMenu");
        locator.Provide<park::IParkObjectSale>(&sale);
        locator.Provide<kernel::ILoca>(&loca);
        popularity.Initialize();
    }

    // A decoration of popularity 25 at (6, 6); it needs water from `waterTime` on.
    park::DecorationDataProvider& Decoration(std::optional<std::int64_t> waterTime,
                                             std::optional<std::string> eventId = std::nullopt,
                                             const DecorationMenus* withMenus = nullptr) {
        // Records and templates sit behind unique_ptr because the provider is given references to
        // them: the vectors may grow with the next decoration, but the objects stay where they
        // are.
        auto& record = records.emplace_back(std::make_unique<park::VODecoration>());
        // The size is taken after the insertion, so the ids run d1, d2 and so on, distinct within
        // one rig.
        record->InstanceId = kernel::MongoId(std::string("d") + std::to_string(records.size()));
        // Without a water time the record keeps its default, which is the never watered case.
        if (waterTime) {
            record->WaterTime = kernel::EpochTime(*waterTime);
        }
        auto& templ = templates.emplace_back(std::make_unique<park::VODecorationTemplate>());
        templ->Id = "deco_palm";
        templ->popularity = 25;
        if (eventId) {
            templ->EventInfo = park::VOEventDecorationInfo{nlohmann::json{{"event_id", *eventId}}};
        }
        world::GameEntityPtr entity = Entity("StandardContextMenu", {{6, 6}});
        entity->RemoveModules<testing::Provider>();
        auto provider = std::make_shared<park::DecorationDataProvider>(
            *templ, *record,
            park::DecorationDataProvider::Services{&bus, &clock, nullptr, nullptr, nullptr, &events});
        entity->AddModule(provider);
        // A test may pass other menus, for example ones without a popularity manager; otherwise
        // the rig's own are used.
        entity->AddModule((withMenus != nullptr ? *withMenus : menus).MakeDecorationMenu());
        return *provider;
    }
    // Taps the entity that owns the provider and lets 0.2 s pass before the menu is read.
    StandardContextMenu& Open(park::DecorationDataProvider& decoration) {
        Tap(decoration.Owner()->shared_from_this());
        Advance(0.2f);
        auto* menu = dynamic_cast<StandardContextMenu*>(manager->CurrentMenu());
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    // Joins icon, shown text and tooltip of each info row with spaces, in child order. Children
    // without a ContextMenuInfoElement are passed over.
    static std::vector<std::string> Rows(const StandardContextMenu& menu) {
        std::vector<std::string> rows;
        for (const platform::SceneObject* child : menu._infoElementContainer->Children()) {
            if (const auto* row = child->GetComponent<ContextMenuInfoElement>()) {
                rows.push_back(row->Config()->Icon + " " + row->_infoText->Text() + " " +
                               row->Config()->Tooltip);
            }
        }
        return rows;
    }
    // Lists the icons in button order, which the tests rely on when they compare whole lists or
    // take the last button.
    static std::vector<std::string> Icons(const StandardContextMenu& menu) {
        std::vector<std::string> icons;
        for (const ContextMenuButton* button : menu.CurrentButtons()) {
            icons.push_back(button->Config()->Icon);
        }
        return icons;
    }

    // Seconds since 1970. The clock below reads this field at each query, so adding to it moves
    // the time for everything that uses the clock.
    std::int64_t now = 1'900'000'000;
    kernel::DateUtils clock{[this] { return kernel::DateUtils::FromUnixTime(now); },
                            [] { return kernel::TimeSpan{}; }};
    mirelon::testing::RecordingRemote remote;
    // Members are constructed in the order they are declared: the service needs the remote, the
    // manager needs the service, and the menus refer to the manager. Changing the order would hand
    // out references to objects not yet built.
    park::PopularityService service{remote};
    park::PopularityManager popularity{bus, service, parks};
    DecorationMenus menus{kernel::Later<park::IPopularityManager>(popularity),
                          kernel::Later<park::IInstanceManager>()};
    Events events;
    Sale sale;
    Loca loca;
    std::vector<std::unique_ptr<park::VODecoration>> records;
    std::vector<std::unique_ptr<park::VODecorationTemplate>> templates;
};

TEST(DecorationContextMenuTest, ThePopularityRowShowsWhatTheDecorationGivesNow) {
    struct Case {
        const char* what;
        std::optional<std::int64_t> waterIn;
        const char* row;
    };
    // The template's popularity is 25. A water time 60 s ahead keeps all of it; one equal to now
    // already counts as thirsty and gives 20; and a plant with no water time loses nothing.
    const Case cases[] = {
        {"watered plant", 60, "visitor_big 25 tooltip"},
        {"thirsty plant", 0, "visitor_big 20 tooltip"},
        {"never watered", std::nullopt, "visitor_big 25 tooltip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecorationMenuRig rig;
        std::optional<std::int64_t> waterTime;
        if (c.waterIn) {
            waterTime = rig.now + *c.waterIn;
        }
        StandardContextMenu& menu = rig.Open(rig.Decoration(waterTime));
        EXPECT_EQ(DecorationMenuRig::Rows(menu), std::vector<std::string>{c.row});
        // The two base buttons, to inventory and move, come before the buy and sell buttons of the
        // decoration.
        EXPECT_EQ(DecorationMenuRig::Icons(menu),
                  (std::vector<std::string>{"icon_to_inventory", "icon_move", "icon_to_shop", "icon_sell"}));
    }
}

TEST(DecorationContextMenuTest, TheRowFollowsThePlantBetweenTwoOpenings) {
    DecorationMenuRig rig;
    park::DecorationDataProvider& palm = rig.Decoration(rig.now + 30);
    EXPECT_EQ(DecorationMenuRig::Rows(rig.Open(palm)), std::vector<std::string>{"visitor_big 25 tooltip"});
    // The menu has to be closed first, since a tap on the entity whose menu is open changes
    // nothing and the old row would be read again.
    rig.manager->Hide(std::nullopt);
    rig.Advance(0.2f);
    // Now reaches the water time exactly, which is enough to drop the row from 25 to 20.
    rig.now += 30;
    EXPECT_EQ(DecorationMenuRig::Rows(rig.Open(palm)), std::vector<std::string>{"visitor_big 20 tooltip"});
}

TEST(DecorationContextMenuTest, AnEventDecorationIsBoughtAndRemovedWithAskingOnlyDuringItsEvent) {
    struct Case {
        const char* what;
        bool eventDecoration;
        bool running;
        std::vector<std::string> buttons;
        bool removeAsks;
    };
    // The buy button is missing only for an event decoration whose event is over, while sell is
    // there in all three cases. Removal asks first only while the event runs.
    const Case cases[] = {
        {"ordinary", false, false, {"icon_to_shop", "icon_sell"}, false},
        {"event running", true, true, {"icon_to_shop", "icon_sell"}, true},
        {"event over", true, false, {"icon_sell"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecorationMenuRig rig;
        if (c.running) {
            rig.events.running.insert("halloween");
        }
        park::DecorationDataProvider& decoration = rig.Decoration(
            std::nullopt, c.eventDecoration ? std::optional<std::string>("halloween") : std::nullopt);
        // The configs are read from the module itself, so no menu has to be opened; the tooltips
        // are still plain keys at this stage.
        auto& menu = *decoration.Owner()->GetModule<DecorationContextMenu>();
        std::vector<std::string> icons;
        for (const ContextMenuButtonConfig& button : menu.GetContextMenuButtonConfigs()) {
            icons.push_back(button.Icon);
            EXPECT_TRUE(button.Enabled);
            EXPECT_TRUE(button.CloseOnClick);
            EXPECT_EQ(button.TooltipText,
                      button.Icon == "icon_sell" ? "tt_context_menu_sell_text" : "tt_context_menu_buy_text");
        }
        EXPECT_EQ(icons, c.buttons);
        const std::vector<Base> base = menu.GetContextMenuBaseButtonConfigs();
        // An ASSERT, because the lines below index both entries and must not run on a shorter
        // list.
        ASSERT_EQ(base.size(), 2u);
        EXPECT_EQ(base[0].Type, Base::BaseButtonType::Remove);
        EXPECT_EQ(base[0].ToolTipText, "tt_context_menu_to_warehouse_text");
        // The question depends on the event, but its text is left empty in each case.
        EXPECT_EQ(base[0].ShowConfirm, c.removeAsks);
        EXPECT_TRUE(base[0].ConfirmText.empty());
        EXPECT_EQ(base[1].Type, Base::BaseButtonType::Move);
        EXPECT_EQ(base[1].ToolTipText, "tt_context_menu_move_text");
        EXPECT_FALSE(base[1].ShowConfirm);
    }
}

TEST(DecorationContextMenuTest, SellAsksWithTheDecorationsOwnConfirmation) {
    DecorationMenuRig rig;
    // The event runs for both decorations, so the different titles can come only from the
    // decoration itself.
    rig.events.running.insert("halloween");
    std::vector<std::string> titles;
    const auto popups = rig.bus.Subscribe<kernel::ShowPopupMessage>([&](const kernel::ShowPopupMessage& m) {
        // A popup with other data is noted as a question mark, so it fails the comparison below
        // instead of being dereferenced.
        const auto* data = dynamic_cast<const kernel::StandardNotificationData*>(m.Data().get());
        titles.push_back(data != nullptr ? data->Title : "?");
    });
    // Both decorations are made before the loop starts, the ordinary one first, and the expected
    // titles follow that order.
    for (park::DecorationDataProvider* decoration :
         {&rig.Decoration(std::nullopt), &rig.Decoration(std::nullopt, std::string("halloween"))}) {
        StandardContextMenu& menu = rig.Open(*decoration);
        ASSERT_EQ(DecorationMenuRig::Icons(menu).back(), "icon_sell");
        // Sell is the last button, as asserted just above, so this click raises the confirmation
        // popup that the subscription notes.
        menu.CurrentButtons().back()->ButtonClicked();
        rig.Advance(0.2f);
    }
    EXPECT_EQ(titles,
              (std::vector<std::string>{"[popup_sell_title]", "[popup_confirm_event_deco_removal_title]"}));
}

TEST(DecorationContextMenuTest, WithoutAPopularityManagerTheRowIsLeftOut) {
    DecorationMenuRig rig;
    // An empty Later stands for a manager that is not there. The menu must still open with its
    // four buttons and leave out just the row that needs the manager.
    const DecorationMenus withoutPopularity{kernel::Later<park::IPopularityManager>(),
                                            kernel::Later<park::IInstanceManager>()};
    StandardContextMenu& menu = rig.Open(rig.Decoration(std::nullopt, std::nullopt, &withoutPopularity));
    EXPECT_TRUE(DecorationMenuRig::Rows(menu).empty());
    EXPECT_EQ(DecorationMenuRig::Icons(menu).size(), 4u);
}

} // namespace
} // namespace mirelon::ui
