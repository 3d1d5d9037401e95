#include "localserver/ParkStore.h"
#include "localserver/ServerState.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// The bundled fixtures stand in for an authoritative server's data, which only ever names
// templates it has: every park record's template is a prototype of its kind and a game-object
// definition of the park manifest, and an animal's variant is one of its own animal's with a
// render state in the manifest. A record that breaks this is left out of the client's park.

// Ids of templates travel as text, {"$oid"} or {"$id"}.
std::string TemplateId(const json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    for (const char* key : {"$oid", "$id"}) {
        if (value.is_object() && value.contains(key) && value[key].is_string()) {
            return value[key].get<std::string>();
        }
    }
    return "";
}

// The manifest's section of each kind, by the prototype list the kind comes from.
const std::map<std::string, std::string> ManifestTypes = {
    {"grounds", "ground"},
    {"buildings", "building"},
    {"decorations", "decoration"},
    {"enclosures", "enclosure"},
    {"enclosure_decos", "enclosure_deco"},
    {"enclosure_objects", "enclosure_object"},
    {"animals", "animal"},
    {"employees", "employee"},
};

class FixtureConsistencyTest : public ::testing::Test {
protected:
    FixtureConsistencyTest() {
        const std::string fixtures = MIRELON_LOCALSERVER_FIXTURES;
        const std::string manifestFile = fixtures + "/../assets/manifests/manifest_park.xml";
        const pugi::xml_parse_result parsed = manifest.load_file(manifestFile.c_str());
        EXPECT_TRUE(parsed) << manifestFile << ": " << parsed.description();
    }

    const json& Prototypes() const { return state.documents.at("game_prototypes"); }

    const json* Prototype(const std::string& list, const std::string& id) const {
        const auto prototypes = Prototypes().find(list);
        if (prototypes == Prototypes().end() || !prototypes->is_array()) {
            return nullptr;
        }
        for (const json& prototype : *prototypes) {
            if (prototype.is_object() && TemplateId(prototype.value("_id", json())) == id) {
                return &prototype;
            }
        }
        return nullptr;
    }

    pugi::xml_node Definition(const std::string& list, const std::string& id) const {
        const std::string type = ManifestTypes.at(list);
        for (const pugi::xml_node section : manifest.child("manifest").children("gameobjects")) {
            if (type == section.attribute("gameObjectType").value()) {
                if (const pugi::xml_node definition =
                        section.find_child_by_attribute("gameobject", "id", id.c_str())) {
                    return definition;
                }
            }
        }
        return {};
    }

    // The template a record names exists on both sides; the context says which record it is.
    void ExpectTemplate(const std::string& list, const std::string& id, const std::string& context) const {
        EXPECT_FALSE(id.empty()) << context << ": no template id";
        EXPECT_NE(Prototype(list, id), nullptr) << context << ": " << id << " is not among the " << list;
        EXPECT_TRUE(Definition(list, id)) << context << ": " << id << " has no " << ManifestTypes.at(list)
                                          << " definition in the park manifest";
    }

    // The client shows a variant as the render state left when the animal's id is taken out of
    // the variant's ("animal_trex_blue" -> "_blue"), which a colour or model variant must define.
    void ExpectVariant(const std::string& animal, const std::string& variant,
                       const std::string& context) const {
        const json* prototype = Prototype("animals", animal);
        if (prototype == nullptr) {
            return; // reported as a missing template
        }
        std::set<std::string> variants;
        for (const json& v : prototype->value("variants", json::array())) {
            variants.insert(v.value("variant_id", ""));
        }
        EXPECT_TRUE(variants.contains(variant))
            << context << ": " << variant << " is no variant of " << animal;

        std::set<std::string> states;
        const pugi::xml_node definition = Definition("animals", animal);
        const std::pair<const char*, const char*> kinds[] = {{"colorvariant", "material"},
                                                             {"modelvariant", "skin"}};
        for (const auto& [child, attribute] : kinds) {
            for (const pugi::xml_node node : definition.children(child)) {
                states.insert(animal + "_" + node.attribute(attribute).value());
            }
        }
        EXPECT_TRUE(states.contains(variant)) << context << ": " << animal << "'s manifest definition has no "
                                              << "render state for " << variant;
    }

    void ExpectConsistentPark(const json& park, const std::string& name) const {
        for (const ParkObjectKind& kind : ParkObjectKinds()) {
            const json records = park.value(kind.parkList, json::array());
            EXPECT_FALSE(records.empty()) << name << ": no " << kind.parkList << " to check";
            for (const json& record : records) {
                const std::string context =
                    name + " " + kind.parkList + " " + record.value("_id", json()).dump();
                ExpectTemplate(kind.prototypeList, TemplateId(record.value(kind.templateKey, json())),
                               context);
                const json variant = record.value("variant_id", json());
                if (variant.is_string()) {
                    ExpectVariant(TemplateId(record.value(kind.templateKey, json())),
                                  variant.get<std::string>(), context);
                }
            }
        }
        for (const json& team : park.value("employee_teams", json::array())) {
            for (const json& employee : team.value("employees", json::array())) {
                ExpectTemplate("employees", employee.value("employee_id", ""), name + " employee_teams");
            }
        }
    }

    ServerState state = ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES);
    pugi::xml_document manifest;
};

TEST_F(FixtureConsistencyTest, EveryFixtureParkNamesOnlyTemplatesThePrototypesAndTheManifestHave) {
    // Each fixture file that holds parks, and where its parks are.
    const std::vector<std::pair<std::string, std::vector<std::string>>> files = {
        {"complete_park", {""}},
        {"visitable_players", {}},
    };
    for (auto [file, pointers] : files) {
        const json& document = state.documents.at(file);
        if (pointers.empty()) { // an object of players, each with a park
            for (const auto& [player, record] : document.items()) {
                pointers.push_back("/" + player + "/park");
            }
        }
        ASSERT_FALSE(pointers.empty()) << file;
        for (const std::string& pointer : pointers) {
            const json::json_pointer at(pointer);
            ASSERT_TRUE(document.contains(at)) << file << pointer;
            ExpectConsistentPark(document.at(at), file + pointer);
        }
    }
}

// The server refuses a placement by the cells it counts and the client draws and checks by its
// definitions: both must give every template the same footprint.
TEST_F(FixtureConsistencyTest, ServerFootprintsAreTheManifestsOccupations) {
    const json& footprints = state.documents.at("footprints");
    std::set<std::string> seen;
    for (const pugi::xpath_node gameObject : manifest.select_nodes("//gameobject")) {
        const std::string id = gameObject.node().attribute("id").value();
        const pugi::xml_node occupation = gameObject.node().child("occupation");
        const int width = occupation.attribute("width").as_int(1);
        const int height = occupation.attribute("height").as_int(1);
        const bool listed = footprints.contains(id);
        EXPECT_EQ(listed ? footprints[id].value("width", 1) : 1, width) << id;
        EXPECT_EQ(listed ? footprints[id].value("height", 1) : 1, height) << id;
        seen.insert(id);
    }
    for (const auto& [id, size] : footprints.items()) {
        EXPECT_TRUE(seen.count(id) == 1) << id << " has a server footprint but no definition";
    }
    EXPECT_EQ(footprints.at("ground_path_sand"), (json{{"width", 4}, {"height", 4}}));
}

} // namespace
} // namespace mirelon::localserver
