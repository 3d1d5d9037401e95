/*
 * Checks how building data passes through JSON: kinds carried as text, construction infos,
 * building states with money, and a whole answer full of templates. Kinds are looked up by exact
 * text, and one shared template checks their wire form, while comparisons have their own rules for
 * empty kinds and unknown texts. The last test joins these parts: a failed kind look-up, which
 * throws when called directly, costs a whole answer just the template concerned.
 */
#include "kernel/values/json/EpochTimeJson.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/BreedingRecords.h"
#include "park/records/BuildingType.h"
#include "park/records/ConstructionInfo.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/GetGamePrototypesResponse.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkTemplate.h"
#include "platform/json/JsonError.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "support/LogCapture.h"
#include "world/entities/GameEntityType.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mirelon::park {
namespace {

// Returns the message of the failed look-up, or "no error" if it succeeds, so a missing exception
// shows up as a text that does not match. An exception of another type is not caught here and
// fails the test.
std::string CastError(const std::string& text) {
    try {
        (void)BuildingType::FromString(text);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "no error";
}

TEST(BuildingKinds, TextsAreLookedUpExactly) {
    EXPECT_EQ(BuildingType::FromString("store"), BuildingType::STORE());
    EXPECT_EQ(BuildingType::FromString("treasure_chest"), BuildingType::TREASURECHEST());
    // The look-up neither trims nor folds case. The empty text is an error too and not a way to
    // write no kind; its message simply has nothing where the text would stand.
    for (const char* text : {"Store", "STORE", "store ", "", "lair"}) {
        const std::string s(text);
        EXPECT_EQ(CastError(s), "Cannot cast " + s + " to BuildingType: no type found for " + s) << text;
    }
}

// Both kinds carried as text share one wire form: null is no kind and no kind is written as null;
// anything but a known text fails the read with a reason naming the kind.
template <class Kind> void ExpectKindTextForm(const Kind& known, const char* name) {
    using Form = platform::json::Adapter<Kind>;
    // Starting from a real kind forces the null read to clear it; with an empty start the check
    // would pass even if Read did nothing.
    Kind read = known;
    Form::Read(nlohmann::json(), read);
    EXPECT_TRUE(read.IsNone()) << name;
    Form::Read(nlohmann::json(known.TypeString()), read);
    EXPECT_EQ(read, known) << name;

    // Reads into a fresh kind and returns the reason of the JsonError. A std::invalid_argument
    // that is not a JsonError would escape this catch, so the castle case also shows that the
    // adapter turns the look-up's failure into a read error and keeps its message.
    const auto reason = [&](const nlohmann::json& j) -> std::string {
        Kind out;
        try {
            Form::Read(j, out);
        } catch (const platform::json::JsonError& e) {
            return e.Reason();
        }
        return "no error";
    };
    // A value of the wrong JSON type is refused before any look-up, and the reason names the type
    // that was found.
    EXPECT_EQ(reason(7), std::string("expected ") + name + " text, got number");
    EXPECT_EQ(reason(nlohmann::json::array()), std::string("expected ") + name + " text, got array");
    EXPECT_EQ(reason("castle"), std::string("Cannot cast castle to ") + name + ": no type found for castle");

    nlohmann::json written;
    // An empty kind has to overwrite the target with null, not with an empty text, which could not
    // be read back.
    Form::Write(written, Kind());
    EXPECT_TRUE(written.is_null()) << name;
    Form::Write(written, known);
    EXPECT_EQ(written, known.TypeString()) << name;
}

TEST(BuildingKinds, KindTextsReadAndWriteAlike) {
    ExpectKindTextForm(BuildingType::STORE(), "BuildingType");
    ExpectKindTextForm(world::DecorationType::PLANT(), "DecorationType");
}

// An empty kind equals nothing, not even another empty kind, so code that looks for a missing kind
// must ask IsNone() and not compare with ==.
TEST(BuildingKinds, EqualityWithKindsAndTexts) {
    const BuildingType none;
    const BuildingType otherNone;
    // Built directly from the text instead of being taken from the known kinds, to show that
    // equality goes by the text and not by which object it is.
    const BuildingType unregistered("store");
    struct Case {
        const char* name;
        bool equal;
        bool expected;
    };
    const Case cases[] = {
        {"none == none", none == otherNone, false},
        {"none != none", none != otherNone, true},
        {"none == STORE", none == BuildingType::STORE(), false},
        {"STORE != none", BuildingType::STORE() != none, true},
        {"STORE == STORE", BuildingType::STORE() == BuildingType::STORE(), true},
        {"STORE == TRANSPORT", BuildingType::STORE() == BuildingType::TRANSPORT(), false},
        {"unregistered store == STORE", unregistered == BuildingType::STORE(), true},
        {"unregistered store Equals STORE", unregistered.Equals(BuildingType::STORE()), true},
        {"STORE == \"store\"", BuildingType::STORE() == "store", true},
        {"STORE == \"transport\"", BuildingType::STORE() == "transport", false},
        {"STORE != no text", BuildingType::STORE() != std::nullopt, true},
        {"STORE == no text", BuildingType::STORE() == std::nullopt, false},
        {"none == \"store\"", none == "store", false},
        {"none == \"Store\" (no look-up)", none == "Store", false},
    };
    // The comparisons already ran while the table was built, so an exception from one of them ends
    // the test before the first case is checked.
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, c.expected) << c.name;
    }
    // With a real kind on the left the text is looked up first, so a misspelt text throws instead
    // of quietly comparing as different. An empty kind on the left skips the look-up, as the last
    // case above shows.
    EXPECT_THROW((void)(BuildingType::STORE() == "Store"), std::invalid_argument);
    EXPECT_THROW((void)(BuildingType::STORE() != "kiosk"), std::invalid_argument);
    // Kinds that compare equal need equal hashes, or a hashed container would treat them as
    // different keys.
    EXPECT_EQ(unregistered.GetHashCode(), BuildingType::STORE().GetHashCode());
}

TEST(ConstructionData, ReadsEveryKeyAndWritesTheTypeInLowerCase) {
    // Unlike the building kinds, the construction type is matched without regard to letter case.
    const auto info = platform::json::ReadText<ConstructionInfo>(
        R"({"construction_type": "eNcLoSuRe_DeCo", "object_id": "deco_rock", "placement_xp": 12,
            "variant_id": "blue", "built_limit_max": 2, "water_placeable": true, "ground_placeable": true})");
    EXPECT_EQ(info.ConstructionType, ConstructionType::Enclosure_Deco);
    EXPECT_EQ(info.ObjectId, "deco_rock");
    EXPECT_EQ(info.PlacementXp, 12);
    EXPECT_EQ(info.VariantId, "blue");
    EXPECT_EQ(info.BuiltLimitMax, 2);
    EXPECT_TRUE(info.WaterPlaceable);
    EXPECT_TRUE(info.GroundPlaceable);
    // The written text follows neither the input's letters nor the enumerator's spelling.
    EXPECT_EQ(platform::json::ToJson(info)["construction_type"], "enclosure_deco");

    struct Case {
        ConstructionType type;
        const char* key;
    };
    // All and a number that FactoryKey has no text for both give the empty key instead of an
    // error.
    const Case keys[] = {{ConstructionType::All, ""},
                         {ConstructionType::Animal, "animal"},
                         {ConstructionType::Enclosure_Object, "enclosure_object"},
                         {ConstructionType::Employee, "employee"},
                         {static_cast<ConstructionType>(3), ""}};
    for (const Case& c : keys) {
        EXPECT_EQ(FactoryKey(c.type), c.key) << static_cast<int>(c.type);
    }
}

// A till keeps its fraction of a coin through reading and writing.
TEST(BuildingStateRecords, FractionalTillsSurviveReadingAndWriting) {
    // A till stored as a whole number would come back as 12 and 0.
    const char* text = R"({"_id": "b1", "store_info": {"money": 12.9, "money_cap": 500},
                           "ticket_office_info": {"money": 0.25, "max_money": 80},
                           "lottery_info": {"treasure_chests_opened": 2}})";
    const auto building = platform::json::ReadText<VOBuilding>(text);
    // The three infos are optional, and the checks below dereference them.
    ASSERT_TRUE(building.StoreInfo && building.TicketOfficeInfo && building.LotteryInfo);
    EXPECT_DOUBLE_EQ(building.StoreInfo->Money, 12.9);
    EXPECT_EQ(building.StoreInfo->MoneyCap, 500);
    EXPECT_DOUBLE_EQ(building.TicketOfficeInfo->Money, 0.25);
    EXPECT_EQ(building.TicketOfficeInfo->MaxMoney, 80);
    EXPECT_EQ(building.LotteryInfo->TreasureChestsOpened, 2);

    // Looking at the text also catches a till held in single precision, which would be written as
    // 12.8999996...
    const std::string written = platform::json::WriteText(building);
    EXPECT_NE(written.find(R"("money":12.9)"), std::string::npos) << written;
    const auto again = platform::json::ReadText<VOBuilding>(written);
    EXPECT_DOUBLE_EQ(again.StoreInfo->Money, 12.9);
}

TEST(BuildingTemplates, AnUnknownKindIsLeftOutAndTheOthersLoad) {
    // The capture has to exist before the read, because the message is logged while the answer is
    // being read.
    testing::LogCapture log;
    const auto protos = platform::json::ReadText<GetGamePrototypesResponse>(
        R"({"buildings": [{"_id": "kiosk", "building_type": "store"},
                          {"_id": "castle", "building_type": "Castle"},
                          {"_id": "gate", "building_type": "ticket_office"}],
            "decorations": [{"_id": "bench"}]})");
    // The size must hold before the list is indexed.
    ASSERT_EQ(protos.Buildings.size(), 2u);
    EXPECT_EQ(protos.Buildings[0].BuildingType, BuildingType::STORE());
    // The gate moves up to index 1: the template left out leaves no empty entry behind.
    EXPECT_EQ(protos.Buildings[1].BuildingType, BuildingType::TICKETOFFICE());
    EXPECT_EQ(protos.Decorations.size(), 1u);
    // The id tells which template was dropped, and the cast message tells why.
    EXPECT_TRUE(log.Contains("castle")) << log.Text();
    EXPECT_TRUE(log.Contains("Cannot cast Castle to BuildingType")) << log.Text();

    // Other faults of a template still fail the answer.
    EXPECT_ANY_THROW(platform::json::ReadText<GetGamePrototypesResponse>(
        R"({"buildings": [{"building_type": "store", "construction_time": "soon"}]})"));
}

} // namespace
} // namespace mirelon::park
