/*
 * Puts one ServerState through a chain of park changes and asks after each which object stands on
 * a cell and which record belongs to an id. A step starts from the park that the steps before it
 * left, so their order and coordinates depend on each other. The questions go to a freshly made
 * store, so an answer left over from an earlier step shows up as a failed check.
 */
#include "localserver/ParkStore.h"

#include "localserver/ServerState.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// The key for the template differs from list to list (ground_id, building_id and so on), so the
// caller passes it along with the value.
json Placed(const char* id, const char* templateKey, const char* templateId, int x, int y) {
    return {{"_id", id}, {templateKey, templateId}, {"cell_x", x}, {"cell_y", y}};
}

// An unknown list name throws, so a typing mistake ends the test instead of using a wrong kind.
// The std::string makes == compare text, as list is a bare pointer.
const ParkObjectKind& KindOf(const char* list) {
    for (const auto& kind : ParkObjectKinds()) {
        if (std::string(kind.parkList) == list) {
            return kind;
        }
    }
    throw std::invalid_argument(list);
}

// The store keeps its look-ups between stores over the same state, as the calls of a session do;
// every step makes a store of its own and changes the park one way, then asks where objects are.
TEST(ParkStore, LookUpsFollowEveryChangeOfThePark) {
    ServerState state;
    // Shops alone get a footprint entry; path, trough and tree have none and are asked about just
    // on their own cell.
    state.documents["footprints"] = {{"shop", {{"width", 2}, {"height", 2}}}};
    state.documents["accounts"]["a"]["park"] = {
        {"Grounds", json::array({Placed("g1", "ground_id", "path", 1, 1)})},
        {"Buildings", json::array({Placed("b1", "building_id", "shop", 5, 5),
                                   Placed("b2", "building_id", "shop", 20, 20)})},
        {"enclosure_objects", json::array({Placed("o1", "enclosure_object_id", "trough", 6, 6)})},
    };
    const auto store = [&] { return *ParkStore::ForAccount("a", state); };
    // The object named by ignore is passed over, so the answer is who else stands on the cell.
    const auto surfaceAt = [&](int x, int y, const std::string& ignore = "") {
        return store().Occupant(ParkLayer::Surface, {{x, y}}, ignore);
    };
    const auto cellOf = [&](const std::string& id) -> std::optional<GridCell> {
        // The store made here is gone after this statement, while the record is read below, so the
        // pointer must lead into the state's park and not into the store.
        const ParkStore::Found found = store().FindObject(id);
        if (found.record == nullptr) {
            return std::nullopt;
        }
        // Catches a look-up that still leads to an old list position and returns a neighbour's
        // record.
        EXPECT_EQ(ParkStore::IdText((*found.record)["_id"]), id);
        return GridCell{(*found.record)["cell_x"].get<int>(), (*found.record)["cell_y"].get<int>()};
    };
    using Object = std::optional<std::string>;
    // The functions capture the test's locals by reference, so steps can run only while the test
    // body is active.
    struct Step {
        std::string name;
        std::function<void()> change;
        std::function<void()> check;
    };
    const std::vector<Step> steps = {
        {"as loaded", [] {},
         [&] {
             EXPECT_EQ(surfaceAt(6, 6), Object("b1")); // a 2 x 2 footprint
             EXPECT_EQ(surfaceAt(6, 6, "b1"), std::nullopt);
             // b1 stands at 5,5 and covers 5 to 6 on both axes, so 7,7 is the first free cell on
             // the diagonal.
             EXPECT_EQ(surfaceAt(7, 7), std::nullopt);
             // One hit among the cells asked for is enough: 9,9 is empty and 6,6 holds the trough.
             // b1 covers 6,6 too but belongs to another layer.
             EXPECT_EQ(store().Occupant(ParkLayer::EnclosureContents, {{9, 9}, {6, 6}}), Object("o1"));
             EXPECT_EQ(store().Occupant(ParkLayer::Animals, {{6, 6}}), std::nullopt);
             EXPECT_EQ(cellOf("b2"), (GridCell{20, 20}));
             EXPECT_EQ(cellOf("nothing"), std::nullopt);
         }},
        {"the first building removed", [&] { EXPECT_TRUE(store().RemoveObject("b1")); },
         [&] {
             EXPECT_EQ(surfaceAt(6, 6), std::nullopt);
             EXPECT_EQ(cellOf("b1"), std::nullopt);
             EXPECT_EQ(cellOf("b2"), (GridCell{20, 20})); // one place further up its list
             EXPECT_EQ(surfaceAt(21, 21), Object("b2"));
             EXPECT_FALSE(store().RemoveObject("b1"));
         }},
        {"a building moved through the record it was handed",
         [&] {
             // Nothing tells the store about this write, yet the next look-up has to find b2 at x
             // 30 to 31.
             ParkStore::Found found = store().FindObject("b2");
             (*found.record)["cell_x"] = 30;
         },
         [&] {
             EXPECT_EQ(surfaceAt(20, 20), std::nullopt);
             EXPECT_EQ(surfaceAt(31, 20), Object("b2"));
         }},
        {"a building moved in its list record and noted as changed",
         [&] {
             ParkStore writer = store();
             // Index 0 is b2 by now, because b1 was removed two steps earlier.
             json& record = writer.Park()["Buildings"][0];
             record["cell_x"] = 40;
             writer.NoteChanged(KindOf("Buildings"), record);
         },
         [&] {
             EXPECT_EQ(surfaceAt(31, 20), std::nullopt);
             EXPECT_EQ(surfaceAt(41, 21), Object("b2"));
         }},
        {"two objects added on one cell",
         [&] {
             // The decoration goes in first and the ground second, so the expected answer g2 shows
             // that list order decides and not the order of adding.
             store().AddObject(KindOf("decoration"), Placed("d1", "decoration_id", "tree", 50, 50));
             store().AddObject(KindOf("Grounds"), Placed("g2", "ground_id", "path", 50, 50));
         },
         [&] {
             // The grounds come before the decorations in the park record.
             EXPECT_EQ(surfaceAt(50, 50), Object("g2"));
             EXPECT_EQ(surfaceAt(50, 50, "g2"), Object("d1"));
             EXPECT_EQ(cellOf("d1"), (GridCell{50, 50}));
         }},
        {"one of them removed", [&] { EXPECT_TRUE(store().RemoveObject("g2")); },
         [&] {
             // Removing g2 must uncover d1, so a look-up that remembered just one object for a
             // cell would fail here.
             EXPECT_EQ(surfaceAt(50, 50), Object("d1"));
             EXPECT_EQ(cellOf("g1"), (GridCell{1, 1}));
         }},
        {"an object added to its list behind the store's back",
         [&] { store().Park()["Grounds"].push_back(Placed("g3", "ground_id", "path", 60, 60)); },
         [&] {
             EXPECT_EQ(surfaceAt(60, 60), Object("g3"));
             EXPECT_EQ(cellOf("g3"), (GridCell{60, 60}));
         }},
        {"a record without an id",
         [&] {
             store().Park()["Buildings"].push_back({{"cell_x", 70}, {"cell_y", 70}});
         },
         [&] {
             // A record without an id still occupies its cell: the answer holds a value and is not
             // nullopt.
             EXPECT_EQ(surfaceAt(70, 70), Object(""));
             EXPECT_EQ(surfaceAt(60, 60), Object("g3"));
             EXPECT_EQ(cellOf("d1"), (GridCell{50, 50}));
             EXPECT_TRUE(store().RemoveObject("g3"));
             EXPECT_EQ(surfaceAt(60, 60), std::nullopt);
         }},
        {"the park replaced",
         [&] {
             state.documents["accounts"]["a"]["park"] = {
                 {"Grounds", json::array({Placed("g9", "ground_id", "path", 1, 1)})}};
         },
         [&] {
             // g1 stood on this same cell in the old park, so an answer of g1 would come from a
             // stale look-up.
             EXPECT_EQ(surfaceAt(1, 1), Object("g9"));
             EXPECT_EQ(surfaceAt(70, 70), std::nullopt);
             EXPECT_EQ(cellOf("d1"), std::nullopt);
         }},
    };
    for (const Step& step : steps) {
        // Puts the step's name into failure messages. The checks do not stop the run, so one
        // failed change can also make later steps fail.
        SCOPED_TRACE(step.name);
        step.change();
        step.check();
    }
}

} // namespace
} // namespace mirelon::localserver
