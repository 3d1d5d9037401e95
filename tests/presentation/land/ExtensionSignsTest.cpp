/*
 * Checks the signs for land a park can be extended by: border layout, spawning frame by frame,
 * removal once the land is opened, and the queries that pick a sign. The fixture wires a spawner
 * to a message bus, an extension manager and a frame loop. Tests that load a park connect the
 * services first, because the park message sets the spawner going. Generated signs then arrive
 * with later frames, while placed ones are matched within the message itself. Callbacks gather
 * published messages in counters and lists that the tests read.
 */
#include "kernel/services/MessageBus.h"
#include "park/land/ExtensionManager.h"
#include "park/land/WaitForMessage.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkTemplate.h"
#include "park/spawning/ParkMessages.h"
#include "platform/json/Reader.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/effects/Effects.h"
#include "presentation/land/ExtensionSignScene.h"
#include "presentation/land/VisualParkExtension.h"
#include "presentation/land/VisualParkExtensionSpawner.h"
#include "presentation/land/VisualParkExtensionSpawningDone.h"
#include "world/factories/placement/PlacementMessages.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::presentation {
namespace {

using json = nlohmann::json;
using platform::Vector3;

// The two trailing flags are easy to swap: the first marks land owned from the start, the second
// land opened by an action, which the sign queries pass over.
json Extension(const std::string& id, int x, int y, int w, int h, int level = 1, bool initially = false,
               bool byAction = false) {
    return {{"_id", id},
            {"price", 100},
            {"currency", "default"},
            {"level", level},
            {"cell_x", x},
            {"cell_y", y},
            {"width", w},
            {"height", h},
            {"initially_unlocked", initially},
            {"unlocked_by_action", byAction}};
}

// The direction a piece's local x axis points to in the world: tells the four turns apart.
Vector3 Facing(const platform::SceneObject& piece) {
    // Rounding removes the tiny errors a quaternion product can leave, so that directions can be
    // compared exactly. A half turn about the vertical axis sends (1, 0, 0) to (-1, 0, 0).
    const Vector3 v = piece.Rotation() * Vector3{1.0f, 0.0f, 0.0f};
    return {std::round(v.x), std::round(v.y), std::round(v.z)};
}

struct Piece {
    std::string name;
    Vector3 position;
};

// Searching backwards from index 0 can match at the very start and nowhere else, so this is a
// starts-with check. The sign's own order is kept.
std::vector<Piece> Pieces(const VisualParkExtension& sign, const std::string& prefix) {
    std::vector<Piece> found;
    for (platform::SceneObject* piece : sign.BorderPieces()) {
        if (piece->Name().rfind(prefix, 0) == 0) {
            found.push_back({piece->Name(), piece->Position()});
        }
    }
    return found;
}

bool Has(const std::vector<Piece>& pieces, Vector3 at) {
    return std::any_of(pieces.begin(), pieces.end(), [&](const Piece& p) { return p.position == at; });
}

class ExtensionSignsTest : public ::testing::Test {
protected:
    ExtensionSignsTest() {
        extensions.Initialize();
        spawner = &AddExtensionSigns(graph, park);
        tokens.push_back(
            bus.Subscribe<presentation::VisualParkExtensionSpawningDone>([this](const auto&) { ++done; }));
        tokens.push_back(
            bus.Subscribe<EffectMessage>([this](const EffectMessage& m) { effects.push_back(m.Effect); }));
        tokens.push_back(bus.Subscribe<world::FocusTransformMessage>(
            [this](const world::FocusTransformMessage& m) { focusOffsets.push_back(m.YOffset); }));
    }

    // Level and focus point are read from the fixture whenever the spawner asks, so a test can
    // change either after connecting. With Generate false the spawner creates no signs and works
    // with those already placed under it.
    void Connect(bool generate = true) {
        spawner->Generate = generate;
        ExtensionSpawnerServices services;
        services.Bus = &bus;
        services.Extensions = &extensions;
        services.PlayerLevel = [this] { return level; };
        services.FocusPoint = [this] { return focus; };
        services.CameraZoom = [] { return 0.5f; };
        // Every draw takes its lowest value, so the layout is known.
        services.Random = [](std::int32_t minInclusive, std::int32_t) { return minInclusive; };
        spawner->SetServices(std::move(services));
    }

    // The manager gets the record and template before the message goes out, so a handler of that
    // message already finds this park's extensions there.
    void LoadPark(const json& list, std::vector<std::string> unlocked = {}) {
        platform::json::Read(json{{"_id", "park_main"}, {"extensions", list}}, templ);
        record = std::make_shared<park::VOPark>();
        record->UnlockedExtensions(std::move(unlocked));
        extensions.SetPark(record, &templ);
        bus.Publish(park::ParkMessage(sender, record));
    }

    // A sign spawned on its own for an extension "ext" at the cells, with the services connected.
    VisualParkExtension* SpawnSign(int x, int y, int w, int h) {
        Connect();
        extension.id(kernel::MongoId("ext"));
        extension.Place(x, y, w, h);
        return spawner->SpawnVisualExtension(extension);
    }

    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            loop.Step(1.0f / 30.0f);
        }
    }

    // Skips children whose destruction has been requested but which the parent may still list;
    // counting them would make a replaced border look piled up.
    std::size_t LiveChildren(const platform::SceneObject& object) const {
        return std::count_if(object.Children().begin(), object.Children().end(),
                             [](const platform::SceneObject* child) { return !child->DestroyRequested(); });
    }

    // The order of these members matters: the graph is built on the loop, the manager on the bus
    // and the park object on the graph. The tokens come last and so are destroyed first, before
    // the lists their callbacks write to.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    park::ExtensionManager extensions{bus};
    park::VOParkTemplate templ;
    std::shared_ptr<park::VOPark> record;
    park::VOParkExtension extension;
    platform::SceneObject& park = graph.CreateObject("Park");
    VisualParkExtensionSpawner* spawner = nullptr;
    std::int32_t level = 10;
    Vector3 focus;
    int done = 0;
    std::vector<std::shared_ptr<IEffect>> effects;
    std::vector<float> focusOffsets;
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

// The sign stands in the middle of its land: 40 + 8 / 2 = 44 and 30 + 6 / 2 = 33.
TEST_F(ExtensionSignsTest, AnEightBySixExtensionGetsItsCornersAndStraightPiecesButNoScatter) {
    VisualParkExtension* sign = SpawnSign(40, 30, 8, 6);
    ASSERT_NE(sign, nullptr);

    EXPECT_EQ(sign->Owner().Name(), "ParkExtension-40/30");
    EXPECT_EQ(sign->CellX, 40);
    EXPECT_EQ(sign->CellY, 30);
    EXPECT_EQ(sign->Owner().Position(), (Vector3{44.0f, 0.0f, 33.0f}));
    const std::vector<Piece> boards = Pieces(*sign, "extension_sign_board");
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].position, (Vector3{44.0f, 0.0f, 33.0f}));

    struct Corner {
        Vector3 at;
        Vector3 facing;
    };
    // 180, 270, the template's own (none), 90 degrees about the vertical axis.
    const Corner corners[] = {{{40, 0, 30}, {-1, 0, 0}},
                              {{40, 0, 36}, {0, 0, 1}},
                              {{48, 0, 36}, {1, 0, 0}},
                              {{48, 0, 30}, {0, 0, -1}}};
    // Corners are compared index by index, so the order in which the sign lists them is fixed here
    // too.
    std::vector<platform::SceneObject*> cornerObjects;
    for (platform::SceneObject* piece : sign->BorderPieces()) {
        if (piece->Name() == "extension_border_corner") {
            cornerObjects.push_back(piece);
        }
    }
    ASSERT_EQ(cornerObjects.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(cornerObjects[i]->Position(), corners[i].at) << i;
        EXPECT_EQ(Facing(*cornerObjects[i]), corners[i].facing) << i;
    }

    const std::vector<Piece> straights = Pieces(*sign, "extension_border_straight");
    // Straight pieces sit two cells apart between the corners: x = 42, 44, 46 on both long sides,
    // z = 32, 34 on both short ones, ten in total. As the ten places differ, the count and the
    // hits together rule out duplicates.
    const Vector3 expected[] = {{42, 0, 30}, {42, 0, 36}, {44, 0, 30}, {44, 0, 36}, {46, 0, 30},
                                {46, 0, 36}, {40, 0, 32}, {48, 0, 32}, {40, 0, 34}, {48, 0, 34}};
    EXPECT_EQ(straights.size(), std::size(expected));
    for (const Vector3& at : expected) {
        EXPECT_TRUE(Has(straights, at)) << at.x << "/" << at.z;
    }
    EXPECT_TRUE(Pieces(*sign, "extension_scatter").empty()) << "the only row lies inside the sign's square";
}

TEST_F(ExtensionSignsTest, ScatterFollowsTheRowsAndSparesTheSquareAroundTheSign) {
    VisualParkExtension* sign = SpawnSign(0, 0, 30, 20);
    ASSERT_NE(sign, nullptr);

    // Rows z = 1, 6, 11, 16 (z < 17); columns from x = 0 every 4 + 3 cells while x < 26; the sign
    // stands at (15, 10), so (14, 6) is spared and (14, 11) is not.
    const std::vector<Piece> scatter = Pieces(*sign, "extension_scatter");
    // Columns x = 0, 7, 14 and 21 in four rows give 16 places, and the spared one leaves 15.
    EXPECT_EQ(scatter.size(), 15u);
    EXPECT_FALSE(Has(scatter, {14, 0, 6}));
    for (const Vector3& at : {Vector3{0, 0, 1}, Vector3{21, 0, 16}, Vector3{14, 0, 11}, Vector3{7, 0, 6}}) {
        EXPECT_TRUE(Has(scatter, at)) << at.x << "/" << at.z;
    }
    EXPECT_FALSE(Has(scatter, {0, 0, 21})) << "no row at z = 21";
}

TEST_F(ExtensionSignsTest, AssigningAgainReplacesTheBorderInsteadOfPilingItUp) {
    VisualParkExtension* sign = SpawnSign(40, 30, 8, 6);
    ASSERT_NE(sign, nullptr);
    Frame();
    // One board, four corners and ten straight pieces make 15; land of this size has no scatter.
    const std::size_t pieces = LiveChildren(sign->Owner());
    ASSERT_EQ(pieces, 15u);

    // Two assignments with no frame in between: the border made by the first has to go as well.
    sign->ParkExtension(extension);
    sign->ParkExtension(extension);
    Frame();
    EXPECT_EQ(LiveChildren(sign->Owner()), pieces);
    EXPECT_EQ(sign->BorderPieces().size(), pieces);
}

TEST_F(ExtensionSignsTest, SignsAppearOnePerFrameAndTheLastAnnouncesThatTheyAreInPlace) {
    Connect();
    LoadPark(json::array({Extension("a", 0, 0, 8, 8), Extension("own", 8, 0, 8, 8, 1, true),
                          Extension("b", 16, 0, 8, 8), Extension("c", 24, 0, 8, 8)}));
    EXPECT_EQ(done, 0);
    EXPECT_EQ(spawner->QueuedCount(), 3u) << "the owned extension gets no sign";

    // The announcement belongs to the frame that places the last sign: the count is still 0 after
    // frames 1 and 2.
    for (std::size_t frame = 1; frame <= 3; ++frame) {
        Frame();
        EXPECT_EQ(spawner->VisualExtensions().size(), frame);
        EXPECT_EQ(done, frame == 3 ? 1 : 0) << frame;
    }
    Frame();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(spawner->VisualExtensions()[1]->ParkExtension()->id().ToString(), "b");

    // A new park replaces the signs.
    bus.Publish(park::ParkMessage(sender, record));
    // Three signs need three frames, and the fourth shows that the second round announces once as
    // well. Three live children remain, not six.
    Frame(4);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(LiveChildren(spawner->Owner()), 3u);
}

TEST_F(ExtensionSignsTest, AParkWithEverythingOwnedIsDoneAtOnce) {
    Connect();
    LoadPark(json::array({Extension("own", 0, 0, 8, 8, 1, true)}));
    // With nothing queued there is no last sign to announce the end, so it happens while the park
    // message is handled, before a frame runs.
    EXPECT_EQ(done, 1);
    Frame();
    EXPECT_TRUE(spawner->VisualExtensions().empty());
    EXPECT_EQ(done, 1);
}

TEST_F(ExtensionSignsTest, AnOpenedExtensionLosesItsSignWithConfettiOnce) {
    Connect();
    LoadPark(json::array({Extension("ext_a", 0, 0, 8, 8), Extension("extension002", 8, 0, 8, 8)}));
    Frame(2);
    const std::vector<VisualParkExtension*> signs = spawner->VisualExtensions();
    ASSERT_EQ(signs.size(), 2u);

    extensions.ExtendPark("ext_a");
    // The sign is switched off, not destroyed, so it can still be asked for its effects below.
    EXPECT_FALSE(signs[0]->Owner().ActiveSelf());
    ASSERT_EQ(effects.size(), 1u);
    auto* confetti = dynamic_cast<ParticleEffect*>(effects[0].get());
    ASSERT_NE(confetti, nullptr);
    signs[0]->UnlockEffects();
    EXPECT_EQ(effects.size(), 1u) << "a purchase asking again plays nothing more";

    // The task reward's extension waits for its popup to close.
    extensions.ExtendPark("extension002");
    EXPECT_TRUE(signs[1]->Owner().ActiveSelf());
    bus.Publish(park::WaitForMessage(sender, "extension002"));
    EXPECT_FALSE(signs[1]->Owner().ActiveSelf());
    ASSERT_EQ(focusOffsets.size(), 1u);
    EXPECT_FLOAT_EQ(focusOffsets[0], 1.0f) << "(1 - zoom 0.5) x 2";
    EXPECT_EQ(effects.size(), 1u) << "the confetti follows the camera";
    // The exact frame of the confetti is left open; it has to have played by the end of these 40,
    // about 1.33 seconds.
    Frame(40);
    EXPECT_EQ(effects.size(), 2u);
    bus.Publish(park::WaitForMessage(sender, "extension002"));
    EXPECT_EQ(focusOffsets.size(), 1u) << "the wait ended with the first message";
}

TEST_F(ExtensionSignsTest, TheSignQueriesPickByDistanceLevelAndOrder) {
    Connect();
    LoadPark(json::array({Extension("far3", 40, 0, 8, 8, 3), Extension("near2", 0, 0, 8, 8, 2),
                          Extension("same2", 8, 0, 8, 8, 2), Extension("action", 16, 0, 8, 8, 1, false, true),
                          Extension("high", 24, 0, 8, 8, 9)}));
    Frame(5);
    const std::vector<VisualParkExtension*> signs = spawner->VisualExtensions();
    ASSERT_EQ(signs.size(), 5u);
    const auto id = [](const VisualParkExtension* sign) {
        return sign != nullptr ? sign->ParkExtension()->id().ToString() : std::string("none");
    };

    focus = {8.0f, 0.0f, 4.0f}; // as far from "near2" (4, 4) as from "same2" (12, 4)
    // Both signs are 4 away, so the order of the list decides: the first one wins a tie.
    EXPECT_EQ(id(spawner->GetClosestExtension({signs[1], signs[2]})), "near2");
    EXPECT_EQ(id(spawner->GetClosestExtension({signs[2], signs[1]})), "same2");
    EXPECT_EQ(spawner->GetClosestExtension({}), nullptr);

    level = 4;
    // "far3", "near2" and "same2" are within reach, and 2 is their lowest level. "high" needs 9,
    // and "action" is passed over despite its level 1.
    EXPECT_EQ(id(spawner->GetLowestLevelReadyExtension()), "same2") << "the last of the lowest level";
    focus = {27.0f, 0.0f, 4.0f}; // "high" (28, 4) is nearest, then "same2" (12, 4), then "far3" (44, 4)
    // "action" at x = 20 is just 7 away, nearer than "same2" at 15, and would win if it counted.
    EXPECT_EQ(id(spawner->GetClosestAvailableExtension()), "same2") << "\"high\" is out of reach";

    level = 1;
    // "action" would fit by level but does not count, so this query gives null, while the next one
    // falls back to signs out of reach.
    EXPECT_EQ(spawner->GetLowestLevelReadyExtension(), nullptr);
    EXPECT_EQ(id(spawner->GetClosestAvailableExtension()), "high") << "none reachable: the nearest of all";
    signs[4]->Owner().SetActive(false);
    EXPECT_EQ(id(spawner->GetClosestAvailableExtension()), "same2")
        << "an inactive sign never counts, nor one opened by an action";
}

TEST_F(ExtensionSignsTest, PlacedSignsAreMatchedByTheirOriginCell) {
    const auto place = [this](const char* name, int x, int y, bool active) {
        platform::SceneObject& object = graph.CreateObject(name, &spawner->Owner());
        auto& sign = object.AddComponent<VisualParkExtension>();
        sign.CellX = x;
        sign.CellY = y;
        object.SetActive(active);
        return &sign;
    };
    // "open" and "owned" start in the opposite of the state they should end in, so a spawner that
    // changed nothing would fail.
    VisualParkExtension* open = place("open", 0, 0, false);
    VisualParkExtension* owned = place("owned", 8, 0, true);
    VisualParkExtension* stray = place("stray", 99, 99, false);
    Connect(false);
    LoadPark(json::array({Extension("a", 0, 0, 8, 8), Extension("b", 8, 0, 8, 8)}), {"b"});

    // No frame runs in this test: placed signs are settled and announced within the park message.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(open->Owner().ActiveSelf());
    EXPECT_EQ(open->ParkExtension()->id().ToString(), "a");
    EXPECT_FALSE(owned->Owner().ActiveSelf());
    EXPECT_FALSE(stray->Owner().ActiveSelf()) << "a sign without an extension keeps its state";
    EXPECT_EQ(stray->ParkExtension(), nullptr);
    // The sign without an extension is listed too, so code walking this list can meet a null
    // extension.
    EXPECT_EQ(spawner->VisualExtensions().size(), 3u);
    EXPECT_TRUE(open->BorderPieces().empty()) << "placed signs bring their own border";
}

} // namespace
} // namespace mirelon::presentation
