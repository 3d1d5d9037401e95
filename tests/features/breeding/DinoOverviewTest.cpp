/*
 * Checks how the dinosaur overview builds its rows and its count text. The builder takes the
 * enclosures, a list of species still missing and two optional filters, and returns enclosure rows
 * followed by species rows. It also changes the missing list it is given, which the tests use to
 * check what survives from one refresh to the next. Rows are turned into one line of text so that
 * content and order are compared together.
 */
#include "features/breeding/ui/DinoOverviewWindow.h"
#include "park/records/ParkType.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

park::VOAnimalTemplate Species(std::string id, std::string enclosure, std::vector<park::ParkType> parks) {
    park::VOAnimalTemplate species;
    species.Id = std::move(id);
    species.AllowedEnclosureType = std::move(enclosure);
    species.BuffedParks = std::move(parks);
    return species;
}

// The rows as text: "E:<species>" for an enclosure row, the species id for a missing one.
std::string Names(const std::vector<OverviewDataElement>& rows,
                  const std::vector<DinoOverviewEnclosure>& enclosures) {
    std::string names;
    // A row without a species is an enclosure row and is matched by pointer value alone, so the
    // placeholder addresses are never dereferenced here. A row that matches no enclosure stays "?"
    // and makes the comparison fail visibly.
    for (const OverviewDataElement& row : rows) {
        std::string name = row.Template != nullptr ? row.Template->Id : std::string("?");
        for (const DinoOverviewEnclosure& enclosure : enclosures) {
            if (row.Template == nullptr && row.Enclosure == enclosure.Enclosure) {
                name = "E:" + enclosure.Species->Id;
            }
        }
        names += (names.empty() ? "" : " ") + name;
    }
    return names;
}

TEST(DinoOverviewTest, TheFilterPicksEnclosureRowsThenMissingSpecies) {
    const auto trex = Species("animal_trex", "grass", {park::ParkType::main, park::ParkType::jurassic});
    const auto whale = Species("animal_whale", "water", {park::ParkType::jurassic});
    const auto shark = Species("animal_shark", "water", {});
    const auto stego = Species("animal_stego", "forest", {});
    // Distinct stand-ins for two enclosures of the same species: the rows only carry them along.
    auto* first = reinterpret_cast<EnclosureContainerModule*>(0x10);
    auto* second = reinterpret_cast<EnclosureContainerModule*>(0x20);
    // The rows point at the species objects and do not own them, so these locals have to outlive
    // each call that uses them.
    const std::vector<DinoOverviewEnclosure> enclosures{{first, &trex}, {second, &trex}};
    const std::vector<const park::VOAnimalTemplate*> all{&trex, &whale, &shark, &stego};

    struct Case {
        const char* name;
        bool withEnclosures;
        std::optional<park::EnclosureType> enclosure;
        std::optional<park::ParkType> park;
        const char* rows;
    };
    // The water filter drops both grass enclosures and keeps whale and shark. The jurassic filter
    // keeps trex and whale, because their park lists contain it; shark and stego have empty lists
    // and so match no park.
    const Case cases[] = {
        {"no enclosures: only species rows", false, std::nullopt, std::nullopt,
         "animal_trex animal_whale animal_shark animal_stego"},
        {"all: two enclosures of one species, never listed as missing", true, std::nullopt, std::nullopt,
         "E:animal_trex E:animal_trex animal_whale animal_shark animal_stego"},
        {"water", true, park::EnclosureType::Water, std::nullopt, "animal_whale animal_shark"},
        {"a park: its natives only, none without native parks", true, std::nullopt, park::ParkType::jurassic,
         "E:animal_trex E:animal_trex animal_whale"},
        {"a park no species is native to", false, std::nullopt, park::ParkType::permian, ""},
    };
    for (const Case& c : cases) {
        // The builder removes species from this list, so each case needs a fresh copy or the
        // earlier cases would leak into the later ones.
        std::vector<const park::VOAnimalTemplate*> missing = all;
        // The conditional yields a temporary vector, and binding it to a const reference keeps it
        // alive to the end of the loop body.
        const auto& used = c.withEnclosures ? enclosures : std::vector<DinoOverviewEnclosure>{};
        EXPECT_EQ(Names(BuildDinoOverviewRows(used, missing, c.enclosure, c.park), used), c.rows) << c.name;
    }

    // A species met in an enclosure stays out of the missing list even when its enclosure is
    // filtered away, and later refreshes with no enclosures do not bring it back.
    std::vector<const park::VOAnimalTemplate*> missing = all;
    // Only the effect on the missing list matters here, so the returned rows are dropped.
    BuildDinoOverviewRows(enclosures, missing, park::EnclosureType::Water, std::nullopt);
    EXPECT_EQ(Names(BuildDinoOverviewRows({}, missing, std::nullopt, std::nullopt), {}),
              "animal_whale animal_shark animal_stego");
}

TEST(DinoOverviewTest, CountsReadAnimalsOverCapacityOrDashesWhenEmpty) {
    EXPECT_EQ(DinoOverviewCountText(3, 6), "3/6");
    // With no animals the capacity is hidden as well, so the result is not "0/6".
    EXPECT_EQ(DinoOverviewCountText(0, 6), "-/-");
}

} // namespace
} // namespace mirelon::features
