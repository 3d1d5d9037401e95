/*
 * Drives the text table service over a fake transport, where each reply or failure is given by
 * hand, so a test can stop at any point of the loading. A start sends the config call and the
 * language list request, then asks for chunks of 1000 keys one after another until a short one
 * arrives; only then do missing keys go to the server and deferred assignments run. The rig keeps
 * its store, cache folder and recorded requests when Build replaces the service, which is how a
 * test plays several starts of the app.
 */
#include "content/localisation/Loca.h"
#include "content/localisation/LocalizationRig.h"
#include "platform/core/Event.h"
#include "support/LogCapture.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace mirelon;
using mirelon::testing::Chunk;
using mirelon::testing::LocalizationRig;
using nlohmann::json;

namespace {

// Counts lines, not occurrences: a line that holds the fragment twice adds one.
std::size_t GameLines(const std::vector<kernel::LogEventArgs>& lines, const std::string& fragment) {
    std::size_t count = 0;
    for (const auto& line : lines) {
        count += line.message.find(fragment) != std::string::npos ? 1 : 0;
    }
    return count;
}

class LocalizationTest : public ::testing::Test {
protected:
    // The rig is fully built before this body runs, so lines logged during its construction are
    // not recorded.
    LocalizationTest() {
        lines = kernel::Logger::Current()->LoggingMessage().Subscribe(
            [this](const kernel::LogEventArgs& e) { logged.push_back(e); });
    }
    // Holds the chunk requests since the rig was made, across rebuilds of the service, so tests
    // look at back() for the newest one.
    std::vector<json> Parts() const { return rig.remote.Params("getLocalizationPart"); }

    LocalizationRig rig;
    std::vector<kernel::LogEventArgs> logged;
    // Declared last and so destroyed first, before the vector that its handler writes to.
    platform::Subscription lines;
};

TEST_F(LocalizationTest, ChunksAreAskedForAtKeyOffsetsAndCachedUnderTheirIdentifiers) {
    rig.Start();
    rig.remote.Reply("getLocalizationPart", Chunk(0, 1000));
    rig.remote.Reply("getLocalizationPart", Chunk(1000, 1000));
    EXPECT_FALSE(rig.loca->IsInitialized());
    // Two full chunks leave open whether more keys follow, so it takes this empty third one to end
    // the loading.
    rig.remote.Reply("getLocalizationPart", Chunk(2000, 0));

    EXPECT_EQ(Parts(), (std::vector<json>{json::parse(R"([1000, 0, null, "EN"])"),
                                          json::parse(R"([1000, 1000, null, "EN"])"),
                                          json::parse(R"([1000, 2000, null, "EN"])")}));
    EXPECT_TRUE(rig.loca->IsInitialized());
    EXPECT_EQ(rig.loca->Entries(), 2000);
    EXPECT_EQ(rig.loca->GetString("k1999"), "text 1999");
    // The names are made of chunk size and offset, and the empty last chunk gets a file as well.
    for (const char* file : {"localization_1000_0", "localization_1000_1000", "localization_1000_2000"}) {
        EXPECT_TRUE(std::filesystem::exists(rig.root / file)) << file;
    }
}

TEST_F(LocalizationTest, ChunksShortOfAThousandCountedKeysEndTheLoading) {
    json withEmptyCount = Chunk(0, 999);
    withEmptyCount["Loca"]["empty_count"] = 3; // 1000 members, 999 keys
    const struct {
        const char* what;
        json reply;
        std::int32_t entries;
    } cases[] = {
        {"empty_count is no key", withEmptyCount, 999},
        {"an empty array", json{{"checksum_matches", false}, {"Checksum", "s"}, {"Loca", json::array()}}, 0},
        {"no Loca at all", json{{"checksum_matches", false}, {"Checksum", "s"}}, 0},
    };
    for (const auto& c : cases) {
        // Each case needs its own rig, since a chunk cached by the case before would change the
        // request.
        LocalizationRig fresh;
        fresh.Start();
        fresh.remote.Reply("getLocalizationPart", c.reply);
        EXPECT_TRUE(fresh.loca->IsInitialized()) << c.what;
        EXPECT_EQ(fresh.loca->Entries(), c.entries) << c.what;
        EXPECT_FALSE(fresh.loca->HasKey("empty_count")) << c.what;
        // A second request would mean that the chunk was taken for a full one, as happens if
        // "empty_count" is counted as the 1000th key.
        EXPECT_EQ(fresh.remote.Params("getLocalizationPart").size(), 1u) << c.what;
    }
}

TEST_F(LocalizationTest, LineFeedsAreMadeInChunkTextsOnly) {
    rig.Start();
    // A single key is a short chunk, so this reply also completes the table, which the lookup
    // below needs before it may ask the server.
    rig.remote.Reply("getLocalizationPart", {{"Loca", {{"two_lines", "first\\nsecond"}}}});
    EXPECT_EQ(rig.loca->GetString("two_lines"), "first\nsecond");

    // This lookup sends the request that the next line answers.
    EXPECT_EQ(rig.loca->GetString("single"), "single");
    rig.remote.Reply("getLocalization", {{"hash", "single"}, {"value", "first\\nsecond"}});
    EXPECT_EQ(rig.loca->GetString("single"), "first\\nsecond");
}

TEST_F(LocalizationTest, MissingKeyIsAskedOfTheServerOncePerSessionAndOnlyWhenTheTableIsComplete) {
    // Nothing is sent before the start, but the key is remembered for the log check further down.
    EXPECT_EQ(rig.loca->GetString("before_start"), "before_start");
    EXPECT_TRUE(rig.remote.sent.empty());

    rig.Start();
    EXPECT_EQ(rig.loca->GetString("while_loading"), "while_loading");
    EXPECT_EQ(rig.loca->GetString("k1"), "k1"); // in the chunk still to come
    EXPECT_EQ(GameLines(logged, "was asked for while loading"), 0u);
    rig.remote.Reply("getLocalizationPart", Chunk(0, 3));
    // Keys looked up before the table was complete and still missing are logged once, when it is.
    EXPECT_EQ(GameLines(logged, "Loca-key 'before_start' was asked for while loading"), 1u);
    EXPECT_EQ(GameLines(logged, "Loca-key 'while_loading' was asked for while loading"), 1u);
    // Three keys were missed while loading, but k1 came with the chunk, which leaves two lines.
    EXPECT_EQ(GameLines(logged, "was asked for while loading"), 2u);

    EXPECT_EQ(content::Loca::Get(""), "");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(content::Loca::Get("late_key"), "late_key");
    }
    // Five lookups make one request, and the empty key before them made none.
    EXPECT_EQ(rig.remote.Params("getLocalization"),
              (std::vector<json>{json::parse(R"(["late_key", "EN"])")}));
    EXPECT_EQ(GameLines(logged, "Loca-key 'late_key' not cached, yet."), 1u);

    rig.remote.Reply("getLocalization", {{"hash", "late_key"}, {"value", "Late text"}});
    EXPECT_EQ(content::Loca::Get("late_key"), "Late text");
    EXPECT_TRUE(content::Loca::Has("late_key"));
    // A miss during loading did not use up this key's one request; this first lookup on the
    // complete table sends it.
    EXPECT_EQ(rig.loca->GetString("while_loading"), "while_loading");
    EXPECT_EQ(rig.remote.Params("getLocalization").size(), 2u); // the key missed during loading, once
    EXPECT_EQ(GameLines(logged, "was asked for while loading"), 2u);
}

TEST_F(LocalizationTest, FirstCodeOfEachLanguageWinsAndUnknownCodesStandForEnglish) {
    // "de" repeats German, and "xx" would stand for English, which "EN" has already taken.
    rig.Start({"EN", "DE", "de", "xx"});
    const std::vector<std::pair<content::LanguageId, std::string>> expected{
        {content::LanguageId::English, "EN"}, {content::LanguageId::German, "DE"}};
    EXPECT_EQ(rig.loca->AvailableLanguages(), expected);

    LocalizationRig other;
    // In the other order "xx" claims English, and the real code "EN" is the one dropped.
    other.Start({"xx", "EN"});
    EXPECT_EQ(other.loca->AvailableLanguages(), (std::vector<std::pair<content::LanguageId, std::string>>{
                                                    {content::LanguageId::English, "xx"}}));
}

TEST_F(LocalizationTest, MatchingChecksumReadsTheCacheAndAMismatchRewritesIt) {
    rig.Start();
    rig.remote.Reply("getLocalizationPart", Chunk(0, 2, "sum-a"));

    rig.Build(); // next start: the cached checksum goes out, the cached texts come back
    rig.Start();
    EXPECT_EQ(Parts().back(), json::parse(R"([1000, 0, "sum-a", "EN"])"));
    // The reply carries no texts, so k1 below can only come from the cache file.
    rig.remote.Reply("getLocalizationPart", {{"checksum_matches", true}, {"Checksum", "sum-a"}});
    EXPECT_TRUE(rig.loca->IsInitialized());
    EXPECT_EQ(rig.loca->GetString("k1"), "text 1");
    EXPECT_EQ(GameLines(logged, "[Cache]Using loca chunk from cache: 1000_0"), 1u);

    rig.Build(); // the server's chunk changed
    rig.Start();
    // The new chunk holds k5 alone. The old record must be replaced and not merged, or k1 would
    // still be found.
    rig.remote.Reply("getLocalizationPart", Chunk(5, 1, "sum-b"));
    EXPECT_EQ(rig.loca->GetString("k5"), "text 5");
    EXPECT_FALSE(rig.loca->HasKey("k1"));
    // One line is from the very first start with an empty cache, the other from this mismatch; the
    // start in between used the cache.
    EXPECT_EQ(GameLines(logged,
                        "[Cache]Loca chunk could not be loaded from cache: 1000_0, Checksum Matches: False"),
              2u);

    rig.Build();
    rig.Start();
    EXPECT_EQ(Parts().back(), json::parse(R"([1000, 0, "sum-b", "EN"])"));
}

TEST_F(LocalizationTest, MatchReportedWithoutACachedRecordIsAskedForAgainNotTakenAsEmpty) {
    rig.Start();
    // The request carried a null checksum, so there is no record to fall back on. Taking this as
    // an empty chunk would end the loading with no texts at all.
    rig.remote.Reply("getLocalizationPart", {{"checksum_matches", true}, {"Checksum", "x"}});
    EXPECT_FALSE(rig.loca->IsInitialized());
    ASSERT_EQ(Parts().size(), 2u);
    EXPECT_EQ(Parts()[1], json::parse(R"([1000, 0, null, "EN"])"));

    rig.remote.Reply("getLocalizationPart", Chunk(0, 4));
    EXPECT_TRUE(rig.loca->IsInitialized());
    EXPECT_EQ(rig.loca->Entries(), 4);
}

TEST_F(LocalizationTest, DeviceLanguageTheServerLacksFallsBackToEnglishAndFetchesEveryChunkWhole) {
    rig.Start();
    rig.remote.Reply("getLocalizationPart", Chunk(0, 2, "sum-a"));

    rig.store.SetString("language", "FR");
    rig.Build();
    rig.Start({"EN", "DE"});
    EXPECT_EQ(
        GameLines(logged, "[Loca]Loca-selection did not contain device language French, forcing english"),
        1u);
    // The fallback is written back to the store, replacing the code the server does not offer.
    EXPECT_EQ(rig.store.GetString("language"), "EN");
    // The chunk is in the cache with "sum-a", yet null is sent, so the server has to deliver the
    // texts whole.
    EXPECT_EQ(Parts().back(), json::parse(R"([1000, 0, null, "EN"])"));
    EXPECT_TRUE(rig.loca->ForceRecache());
}

TEST_F(LocalizationTest, StoredLanguageIsSentWithEveryRequest) {
    rig.store.SetString("language", "DE");
    rig.Start();
    EXPECT_EQ(GameLines(logged, "[Loca]Loca-selection did contain device language German, yaay!"), 1u);
    rig.remote.Reply("getLocalizationPart", Chunk(0, 1));
    // Looked up after the short chunk completed the table, so this miss goes to the server at
    // once.
    rig.loca->GetString("missing");
    EXPECT_EQ(Parts().back().at(3), "DE");
    EXPECT_EQ(rig.remote.Params("getLocalization").back().at(1), "DE");
}

TEST_F(LocalizationTest, FailedLanguageListAndChunksAreRetriedABoundedNumberOfTimesThenOpenTheReloadPopup) {
    // Start is avoided because it would answer the language list. The config call stays unanswered
    // in this test, and the chunks are requested all the same.
    rig.loca->Initialize();
    for (int i = 0; i < content::Localization::MaxRetries; ++i) {
        rig.remote.Fail("getLanguageSelection", "busy");
    }
    // One first request and three retries; the retry after the third failure is still open and
    // gets the reply below.
    EXPECT_EQ(rig.remote.Params("getLanguageSelection").size(), 4u);
    EXPECT_TRUE(rig.logs.errorPopups.empty());
    // With braces this is an array of one code, not a plain string.
    rig.remote.Reply("getLanguageSelection", json{"EN"});

    rig.remote.Fail("getLocalizationPart", "busy");
    rig.remote.Reply("getLocalizationPart", "not a chunk"); // unreadable counts as failed
    rig.remote.Reply("getLocalizationPart", Chunk(0, 1000));
    // A chunk that arrived resets the count: the next one may fail three times again.
    for (int i = 0; i < content::Localization::MaxRetries; ++i) {
        rig.remote.Fail("getLocalizationPart", "busy");
    }
    EXPECT_TRUE(rig.logs.errorPopups.empty());
    const std::size_t sent = Parts().size();
    // Offset 0 took one request and two retries, offset 1000 one request and three retries: 7 in
    // all.
    EXPECT_EQ(sent, 1u + 2u + 1u + 3u);
    // The fourth failure in a row at this offset uses up the retries: no new request goes out and
    // one popup opens.
    rig.remote.Fail("getLocalizationPart", "busy");
    EXPECT_EQ(Parts().size(), sent);
    ASSERT_EQ(rig.logs.errorPopups.size(), 1u);
    EXPECT_FALSE(rig.loca->IsInitialized());
}

// Target of a deferred assignment. The counter tells a text that was set twice from one that was
// set once.
struct Label {
    std::string text;
    int assignments = 0;
};

TEST_F(LocalizationTest, DeferredAssignmentsWaitForTheLastChunkAndSkipTargetsThatAreGone) {
    // Must be set before Start, which sends the templates in its config reply.
    rig.templates = json::parse(R"([{"_id": "65a000000000000000000001", "Value": "$user$"}])");
    auto kept = std::make_shared<Label>();
    auto closed = std::make_shared<Label>();
    // Builds a deferred assignment whose "user" token is empty, so a name in the text has to come
    // from the service's user name source.
    const auto reference = [](const std::shared_ptr<Label>& label, const char* key) {
        return std::make_unique<content::TranslationPropertyReference<Label>>(
            label,
            [](Label& l, const std::string& text) {
                l.text = text;
                ++l.assignments;
            },
            key, content::TokenDictionary{{"user", ""}});
    };
    rig.Start();
    rig.loca->GetStringLazyInit(reference(kept, "k0"));
    rig.loca->GetStringLazyInit(reference(closed, "k1"));
    rig.remote.Reply("getLocalizationPart", Chunk(0, 1000));
    // k0 is already in the table, but assignments wait for the whole table and not for their own
    // key.
    EXPECT_EQ(kept->assignments, 0);
    const std::weak_ptr<Label> closedWatch = closed;
    // Drops the test's own reference, so the watch expires only if the queue holds no shared one.
    closed.reset();
    EXPECT_TRUE(closedWatch.expired()); // the queue does not keep a closed window alive

    // Two keys make a short chunk, which completes the table and runs the queue.
    rig.remote.Reply("getLocalizationPart",
                     {{"Loca", {{"k0_later", "x"}, {"greeting", "Hi $user$"}}}, {"Checksum", "s"}});
    EXPECT_EQ(kept->assignments, 1);
    EXPECT_EQ(kept->text, "text 0");

    auto now = std::make_shared<Label>();
    // With the table complete the text is set within this call; $user$ becomes the rig's user
    // name, Rexi.
    rig.loca->GetStringLazyInit(reference(now, "greeting"));
    EXPECT_EQ(now->text, "Hi Rexi");
}

TEST_F(LocalizationTest, DeInitialisationDropsTheTableAndTheNextStartLoadsFromOffsetZero) {
    rig.Start();
    rig.remote.Reply("getLocalizationPart", Chunk(0, 1000));
    rig.remote.Reply("getLocalizationPart", Chunk(1000, 5));
    rig.loca->DeInitialize();
    // The key itself comes back, as for a table that was never loaded.
    EXPECT_EQ(rig.loca->GetString("k1"), "k1");
    EXPECT_FALSE(rig.loca->HasKey("k1"));

    rig.loca->Initialize();
    rig.remote.Reply("getLanguageSelection", json{"EN"});
    // The offset reached before, past 1000, must not carry over, or the first chunk would be
    // missing from the new table.
    EXPECT_EQ(Parts().back().at(1), 0);
}

} // namespace
