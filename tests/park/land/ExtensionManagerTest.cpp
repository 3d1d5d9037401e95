/*
 * Checks how land extensions, rectangles of map cells described by a template, become open ground
 * for a park. Three helpers build the input: one extension as JSON, a template read from such
 * JSON, and a park with its unlocked and available id lists. The fixture joins a fresh message bus
 * to an ExtensionManager; a test hands park and template over with SetPark and then asks about
 * cells, bounds or ownership. The last two tests change ownership through ExtendPark,
 * RevokeExtension or a published ParkExtendedMessage and then look at the cells and the park's
 * lists.
 */
#include "park/land/ExtensionManager.h"

#include "kernel/services/MessageBus.h"
#include "park/land/ParkExtendedMessage.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkTemplate.h"
#include "platform/json/Reader.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using json = nlohmann::json;

// Each inner pair starts with a string, and that is what makes nlohmann turn the brace list into
// an object instead of an array of arrays.
json Extension(const char* id, int x, int y, int w, int h, bool initially = false) {
    return {{"_id", id},
            {"price", 100},
            {"currency", "default"},
            {"level", 3},
            {"cell_x", x},
            {"cell_y", y},
            {"width", w},
            {"height", h},
            {"initially_unlocked", initially},
            {"unlocked_by_action", false}};
}

VOParkTemplate Template(const json& extensions) {
    VOParkTemplate templ;
    platform::json::Read(json{{"_id", "park_main"}, {"extensions", extensions}}, templ);
    return templ;
}

std::shared_ptr<VOPark> Park(std::vector<std::string> unlocked, std::vector<std::string> available = {}) {
    auto park = std::make_shared<VOPark>();
    park->UnlockedExtensions(std::move(unlocked));
    park->AvailableExtensions = std::move(available);
    return park;
}

// The bus is declared before the manager built on it, so it is constructed first and destroyed
// last. Swapping the two members would hand the manager a bus that does not exist yet.
class ExtensionRig : public ::testing::Test {
protected:
    ExtensionRig() { extensions.Initialize(); }
    kernel::MessageBus bus;
    ExtensionManager extensions{bus};
};

TEST_F(ExtensionRig, BoundsStartAtTheSmallestXAndAlwaysAtY20) {
    const VOParkTemplate templ =
        Template(json::array({Extension("a", 20, 30, 40, 20), Extension("b", 60, 30, 10, 40)}));
    extensions.SetPark(Park({}), &templ);
    // The right edges are 20 + 40 = 60 and 60 + 10 = 70, the bottom edges 50 and 70. The height is
    // 70 - 20 = 50 because the top is fixed at 20, although the smallest cell_y is 30.
    EXPECT_EQ(extensions.Bounds(), world::Rectangle2D(20, 20, 50, 50));
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
    extensions.GetMaxParkSize(maxX, maxY);
    EXPECT_EQ(maxX, 70);
    EXPECT_EQ(maxY, 70);
    EXPECT_EQ(extensions.GetAccessibleBounds(-5, 900), extensions.Bounds());

    extensions.SetPark(Park({}), nullptr);
    // This is what a search over no extensions leaves behind: the smallest x still at the int
    // maximum and both far edges at 0, hence a width of 0 - max and a height of 0 - 20.
    EXPECT_EQ(extensions.Bounds(), world::Rectangle2D(std::numeric_limits<std::int32_t>::max(), 20,
                                                      -std::numeric_limits<std::int32_t>::max(), -20));
    EXPECT_TRUE(extensions.Extensions().empty());
}

TEST_F(ExtensionRig, OnlyOwnedCellsInsideTheMapAreUnlocked) {
    const VOParkTemplate templ = Template(json::array({
        Extension("start", 0, 0, 10, 10, true),
        Extension("bought", 10, 0, 5, 10),
        Extension("edge", 505, 505, 20, 20),
        Extension("neg", -4, 20, 6, 2),
        Extension("other", 100, 100, 5, 5),
    }));
    extensions.SetPark(Park({"bought", "edge", "neg", "missing"}), &templ);
    struct Case {
        int x, y;
        bool unlocked;
    };
    // The map covers 0 to 511 on both axes, so "edge" opens 505 to 511 of its 20 cells and "neg",
    // which spans x -4 to 1, opens just 0 and 1. In a flat 512-wide grid, (512, 5) would alias to
    // (0, 6) by rows and (5, 512) to (6, 0) by columns, both open cells, so the range has to be
    // checked before any index is formed.
    const std::vector<Case> cases = {
        {0, 0, true},     {9, 9, true},      {14, 9, true},         {15, 0, false}, // exclusive right edge
        {14, 10, false},  {-1, 5, false},    {512, 5, false},       {5, -1, false},        {5, 512, false},
        {511, 511, true}, {505, 505, true},  {504, 505, false},     {0, 20, true},         {1, 21, true},
        {2, 20, false},   {100, 100, false}, {INT32_MAX, 0, false}, {INT32_MIN, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(extensions.IsPositionUnlocked(c.x, c.y), c.unlocked);
    }
}

TEST_F(ExtensionRig, OwnershipCountsInitiallyUnlockedExtensions) {
    const VOParkTemplate templ = Template(json::array(
        {Extension("start", 0, 0, 10, 10, true), Extension("b", 10, 0, 5, 5), Extension("c", 20, 0, 5, 5)}));
    EXPECT_FALSE(extensions.HasUserExtension("start")); // no park yet
    extensions.SetPark(Park({"c", "nowhere"}), &templ);
    EXPECT_TRUE(extensions.HasUserExtension("start"));
    // The same id gets the opposite answer here: this query does not count an area that is open
    // from the start.
    EXPECT_FALSE(extensions.HasPlayingUserExtension("start"));
    EXPECT_FALSE(extensions.HasUserExtension("b"));
    EXPECT_TRUE(extensions.HasUserExtension("c"));
    EXPECT_TRUE(extensions.HasUserExtension("nowhere")); // listed, though no template has it
    std::vector<std::string> owned;
    for (const IParkExtension* e : extensions.GetUserExtensions()) {
        owned.push_back(e->id().ToString());
    }
    // "nowhere" drops out although HasUserExtension accepts it, since this list holds pointers to
    // extension records and no record has that id.
    EXPECT_EQ(owned, (std::vector<std::string>{"start", "c"}));
    EXPECT_EQ(extensions.GetExtension(kernel::MongoId("b"))->CellX(), 10);
    EXPECT_EQ(extensions.GetExtension(kernel::MongoId("zzz")), nullptr);
    EXPECT_EQ(extensions.GetExtension(kernel::MongoId()), nullptr);
}

TEST_F(ExtensionRig, ExtendingOpensTheCellsBeforeAnySubscriberRuns) {
    const VOParkTemplate templ = Template(json::array({Extension("extension002", 30, 30, 4, 4)}));
    auto park = Park({}, {"extension002", "extension003"});
    extensions.SetPark(park, &templ);
    bool openWhenAnnounced = false;
    std::vector<std::string> announced;
    // The token is declared after the locals that the lambda captures by reference, so it is
    // destroyed before them.
    auto token = bus.Subscribe<ParkExtendedMessage>([&](const ParkExtendedMessage& m) {
        openWhenAnnounced = extensions.IsPositionUnlocked(33, 33);
        announced.push_back(m.ExtensionId().ToString());
        EXPECT_EQ(m.Park().get(), park.get());
    });
    extensions.ExtendPark("extension002");
    // Checked straight after ExtendPark, so the message has to be delivered during the call and
    // not queued.
    EXPECT_TRUE(openWhenAnnounced);
    EXPECT_EQ(announced, std::vector<std::string>{"extension002"});
    EXPECT_EQ(park->UnlockedExtensions(), std::vector<std::string>{"extension002"});
    EXPECT_EQ(park->AvailableExtensions, std::vector<std::string>{"extension003"});
    // A width of 4 from x 30 covers 30 to 33, which makes 34 the first closed column.
    EXPECT_FALSE(extensions.IsPositionUnlocked(34, 33));
}

TEST_F(ExtensionRig, AnExtensionAnnouncedByAnyoneOpensAndARevokedOneClosesAgain) {
    const VOParkTemplate templ =
        Template(json::array({Extension("start", 0, 0, 10, 10, true), Extension("a", 5, 5, 10, 10),
                              Extension("b", 40, 40, 2, 2)}));
    auto park = Park({}, {"a", "b"});
    extensions.SetPark(park, &templ);
    kernel::MessageSender other{this};
    // The message carries no park, so the manager has to open the cells from the extension id
    // alone.
    bus.Publish(ParkExtendedMessage(other, nullptr, kernel::MongoId("b")));
    EXPECT_TRUE(extensions.IsPositionUnlocked(41, 41));

    extensions.ExtendPark("a");
    EXPECT_TRUE(extensions.IsPositionUnlocked(14, 14));
    extensions.RevokeExtension("a");
    EXPECT_FALSE(extensions.IsPositionUnlocked(14, 14));
    // "start" covers 0 to 9 and "a" covers 5 to 14, so they share 5 to 9. Revoking "a" must not
    // simply close its whole rectangle, or the start area would lose those cells.
    EXPECT_TRUE(extensions.IsPositionUnlocked(9, 9)); // also the start area's
    EXPECT_TRUE(park->UnlockedExtensions().empty());
    // "b" is still available and was never listed as unlocked: the published message opened its
    // cells without touching the park's lists. The revoked "a" goes back in at the end.
    EXPECT_EQ(park->AvailableExtensions, (std::vector<std::string>{"b", "a"}));
}

} // namespace
} // namespace mirelon::park
