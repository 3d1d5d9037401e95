/*
 * Reads an emblem of four parts from JSON, clones it, edits the clone through both its accessors
 * and its public fields, and checks that the source still holds the values it was read with.
 */
#include "social/guild/GuildEmblemRecords.h"

#include "platform/json/Reader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mirelon::social {
namespace {

nlohmann::json Part(const char* id, const char* primary, const char* secondary) {
    return {{"emblem_id", id},
            {"primary_colour", {{"hex", primary}}},
            {"secondary_colour", {{"hex", secondary}}}};
}

TEST(GuildEmblemRecords, ACloneIsDeepSoChangingItLeavesTheOriginal) {
    const VOEmblemInfo emblem =
        platform::json::Read<VOEmblemInfo>({{"emblem_base_bg", Part("bg_1", "#112233", "#445566")},
                                            {"emblem_base", Part("base_2", "#AA0000", "#00AA00")},
                                            {"emblem_icon", Part("icon_raptor", "#FFFFFF", "#000000")},
                                            {"emblem_overlay", Part("overlay_1", "#123456", "#654321")}});
    VOEmblemInfo copy = emblem.Clone();
    // The icon edit reaches two levels down and the base edit one, so a clone that shared either
    // level with its source would show up in the checks on the original.
    copy.EmblemIcon().PrimaryColour().Color(platform::Color{0.0f, 0.0f, 1.0f, 1.0f});
    copy.EmblemBaseImpl.EmblemIdImpl = "base_9";

    EXPECT_EQ(copy.EmblemIcon().PrimaryColour().HexString(), "#0000FF");
    EXPECT_EQ(emblem.EmblemIconImpl.PrimaryColourImpl.HexString(), "#FFFFFF");
    EXPECT_EQ(emblem.EmblemBaseImpl.EmblemId(), "base_2");
    EXPECT_EQ(copy.EmblemOverlay().SecondaryColour().HexString(), "#654321");
}

} // namespace
} // namespace mirelon::social
