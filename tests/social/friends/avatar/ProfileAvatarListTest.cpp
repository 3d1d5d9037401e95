/*
 * Tests the avatar choice on the profile page of the settings window, from the product catalogue
 * through to the saved settings. The rig answers the catalogue request, opens the window by a
 * navigation message and keeps a pointer to the page. The test then finds avatar cells by skin,
 * clicks them and compares the settings record, the save counter, the current page and the
 * highlighted cell.
 */
#include "social/friends/avatar/ProfileAvatarList.h"

#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/Settings.h"
#include "support/RecordingRemote.h"
#include "ui/settings/ProfileView.h"
#include "ui/settings/SettingsMenuWindow.h"
#include "ui/testing/WindowRig.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

using nlohmann::json;

// The skin doubles as the avatar id: the player's avatar_id "avatar_1" matches the product whose
// Skin is "avatar_1", while the product and object ids are built differently.
json Animal(int n) {
    const std::string skin = "avatar_" + std::to_string(n);
    return {{"_id", "product_animal_" + std::to_string(n)},
            {"Skin", skin},
            {"construction_info",
             {{"construction_type", "Animal"}, {"object_id", "animal_" + std::to_string(n)}}}};
}

// The settings window from its template, its profile page's avatars made by this area's maker
// over a catalogue of seven animals and a decoration. The settings record is the player's.
struct AvatarRig : ui::testing::NavigatorRig {
    struct Record : server::ISettingsManager {
        std::shared_ptr<server::Settings> record;
        std::shared_ptr<server::Settings> Settings() const override { return record; }
        void Settings(std::shared_ptr<server::Settings> value) override { record = std::move(value); }
        // Saving only counts and does not store its argument, so a changed avatar id must reach
        // the held record by another way than this call.
        void SaveSettings(std::shared_ptr<server::Settings>) override { ++saves; }
        int saves = 0;
    } settings;
    // The player starts with avatar_1, which gives the test one marked cell before any choice is
    // made.
    mirelon::testing::FakeUserManager users{
        json{{"username", "Ranger"}, {"settings", {{"avatar_id", "avatar_1"}}}}};
    mirelon::testing::RecordingRemote remote;
    features::ProductService productService{remote};
    features::ProductManager products{productService, bus};
    ProfileAvatarListMaker maker{kernel::Later<server::IProductManager>(products)};
    ui::ProfileView* page = nullptr;

    // The order matters: view types are registered before the window is built from its template,
    // services are provided before views look them up, and the catalogue is answered before the
    // window is shown, so that the avatar list has products to work with.
    AvatarRig() {
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        RegisterAvatarViews(graph.Components());
        navigator->AddWindowPrefab("Prefabs/UI/Windows/SettingsMenuWindow");
        // The record is the one held by the player's user object and not a copy, so the settings
        // manager and the user see the same avatar id.
        settings.record = users.User()->Settings();
        locator.Provide<server::ISettingsManager>(&settings);
        locator.Provide<server::IUserManager>(&users);
        locator.Provide<server::IProductManager>(&products);
        locator.Provide<ui::IProfileAvatarListMaker>(&maker);
        products.Initialize();
        json catalogue = json::array();
        for (int n = 1; n <= 7; ++n) {
            catalogue.push_back(Animal(n));
        }
        // A product that has a skin but another construction type. It would appear as an eighth
        // avatar if the list filtered by skin alone.
        catalogue.push_back(
            {{"_id", "product_deco_rock"},
             {"Skin", "deco_rock"},
             {"construction_info", {{"construction_type", "Decoration"}, {"object_id", "rock"}}}});
        remote.Reply("getProducts", {{"templates", catalogue}});
        LoadingScreenHidden();
        kernel::NavigateOptions options;
        options.TypedWindowAction = std::make_shared<ui::SettingsMenuWindowAction>();
        bus.Publish(kernel::Navigate(sender, "SettingsMenuWindow", kernel::NavigateAction::Show, options));
        auto* window = dynamic_cast<ui::SettingsMenuWindow*>(Window("SettingsMenuWindow"));
        // If the window did not open, page stays null and the test stops at its first assertion
        // instead of reading through a null pointer here.
        if (window != nullptr) {
            page = window->_containerProfile->GetComponent<ui::ProfileView>();
        }
        Advance(0.2f);
    }

    // The shown cells' avatars, in list order.
    std::vector<std::string> Shown() const {
        std::vector<std::string> skins;
        for (AvatarViewModel* cell : page->Owner().GetComponentsInChildren<AvatarViewModel>()) {
            // A cell may exist without a product, so such cells are passed over both here and in
            // the lookup by skin.
            if (cell->Product() != nullptr) {
                skins.push_back(cell->Product()->Skin());
            }
        }
        return skins;
    }
    // Searches the page anew on each call and returns null if no cell has the skin. Looking up
    // again after a choice avoids relying on a cell pointer from before the list was refreshed.
    AvatarViewModel* Cell(const std::string& skin) const {
        for (AvatarViewModel* cell : page->Owner().GetComponentsInChildren<AvatarViewModel>()) {
            if (cell->Product() != nullptr && cell->Product()->Skin() == skin) {
                return cell;
            }
        }
        return nullptr;
    }
};

// One cell per animal product, none for the decoration; the player's avatar is marked; a choice
// on the second page saves once, keeps that page and shows the new avatar on the page.
TEST(ProfileAvatarListTest, TheAnimalsAreTheAvatarsAndAChoiceKeepsItsPage) {
    AvatarRig rig;
    ASSERT_NE(rig.page, nullptr);
    ASSERT_NE(rig.page->AvatarList(), nullptr);
    const std::vector<std::string> shown = rig.Shown();
    // All seven are found while page 0 is current, so the cells of the second page exist as well
    // and Shown is not limited to the visible page.
    EXPECT_EQ(shown.size(), 7u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "deco_rock"), 0);
    ASSERT_NE(rig.Cell("avatar_1"), nullptr);
    EXPECT_TRUE(rig.Cell("avatar_1")->Highlighted());
    EXPECT_EQ(rig.page->AvatarList()->CurrentPage(), 0);

    // Pages count from zero, so 1 is the second page.
    rig.page->AvatarList()->JumpToPage(1); // five a page: the sixth and seventh are on the second
    AvatarViewModel* sixth = rig.Cell("avatar_6");
    ASSERT_NE(sixth, nullptr);
    sixth->OnClick();
    // Gives the page time to take over the choice before its image, marks and page number are
    // read.
    rig.Advance(0.5f);
    EXPECT_EQ(rig.settings.saves, 1);
    EXPECT_EQ(rig.settings.record->AvatarId(), "avatar_6");
    // A refresh of the list that started over would put the player back on page 0, away from the
    // avatar just chosen.
    EXPECT_EQ(rig.page->AvatarList()->CurrentPage(), 1) << "the page of the choice";
    EXPECT_EQ(rig.page->_avatarImage->Sprite(), "avatar_6");
    EXPECT_TRUE(rig.Cell("avatar_6")->Highlighted());
    EXPECT_FALSE(rig.Cell("avatar_1")->Highlighted());

    // The counter still reads 1 from the first choice, so a repeated save would make it 2.
    rig.Cell("avatar_6")->OnClick();
    EXPECT_EQ(rig.settings.saves, 1) << "the player's own avatar again saves nothing";
}

} // namespace
} // namespace mirelon::social
