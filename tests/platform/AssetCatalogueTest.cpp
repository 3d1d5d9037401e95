/*
 * Checks a folder-based asset catalogue against real files in a temporary directory, then the PNG
 * and sprite atlas decoders on bytes held in memory. Each catalogue test gets a fresh folder from
 * the fixture, builds its own catalogue on it, calls Initialize and steps the frame loop once to
 * have the index read. Loads and size queries answer through callbacks in a later step, so the
 * fixture wraps a load and its step in one call. The decoders are called directly and report bad
 * input by throwing.
 */
#include "platform/assets/AssetFiles.h"
#include "platform/assets/FolderAssetCatalogue.h"
#include "platform/assets/PngReader.h"
#include "platform/loop/FrameLoop.h"
#include "support/LogCapture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace mirelon::platform {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AssetCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "mirelon-assets-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // pattern holds the real directory name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        folder = root / "assets";
        // Lies beside the catalogue folder, so the entry "../secret.txt" points at a file that
        // exists and cannot be left out merely for being missing.
        Write(root / "secret.txt", "outside the catalogue");
        Write(folder / "texts/hello.txt", "hello");
        Write(folder / "prefabs/tree.json", R"({"position": [1, 2, 3], "children": ["Crown"]})");
        Write(folder / "sounds/roar.json", R"({"clip": "roar", "seconds": 1.5})");
        Write(folder / "sounds/broken.json", "{not json");
        fs::copy_file(fs::path(MIRELON_DATA_DIR) / "assets/textures/ground_grass.png", folder / "grass.png");
        Write(folder / "catalogue.json", R"({"entries": [
            {"address": "hello", "file": "texts/hello.txt", "kind": "text"},
            {"address": "deco.tree", "file": "prefabs/tree.json", "kind": "prefab", "download_bytes": 512},
            {"address": "sfx_roar", "file": "sounds/roar.json", "kind": "audio"},
            {"address": "sfx_broken", "file": "sounds/broken.json", "kind": "audio"},
            {"address": "grass", "file": "grass.png", "kind": "texture"},
            {"address": "escape", "file": "../secret.txt", "kind": "text"},
            {"address": "absolute", "file": "/etc/hostname", "kind": "text"},
            {"address": "odd", "file": "texts/hello.txt", "kind": "hologram"}
        ]})");
    }
    void TearDown() override { fs::remove_all(root); }

    AssetLoad LoadNow(FolderAssetCatalogue& catalogue, const std::string& address, bool text = false) {
        std::optional<AssetLoad> result;
        auto done = [&](const AssetLoad& load) { result = load; };
        // done writes into the local result, so the load has to finish within the single Step
        // below, before this function returns.
        text ? catalogue.LoadTextAsync(address, done) : catalogue.LoadAsync(address, done);
        EXPECT_FALSE(result.has_value()) << "never inside the call";
        loop.Step(0.02f);
        // EXPECT rather than ASSERT, since the fatal macros do not compile in a function that
        // returns a value; a load without an answer yields a default AssetLoad.
        EXPECT_TRUE(result.has_value());
        return result.value_or(AssetLoad{});
    }

    FrameLoop loop;
    fs::path root;
    fs::path folder;
};

TEST_F(AssetCatalogueTest, AddressesAreKeysOfTheIndexNeverPaths) {
    LogCapture log;
    FolderAssetCatalogue catalogue(loop, folder);
    catalogue.Initialize();
    EXPECT_FALSE(catalogue.IsReady());
    loop.Step(0.02f);
    ASSERT_TRUE(catalogue.IsReady());
    // Eight entries are listed and three are refused: a path leaving the folder, an absolute path
    // and an unknown kind.
    EXPECT_EQ(catalogue.EntryCount(), 5u);
    for (const char* refused : {"escape", "absolute", "odd"}) {
        EXPECT_FALSE(catalogue.Contains(refused)) << refused;
        EXPECT_TRUE(log.Contains(std::string("catalogue entry \"") + refused + "\" left out")) << refused;
    }
    // A path-like address is just an unknown key.
    for (const char* address : {"texts/hello.txt", "../secret.txt", "escape"}) {
        // "escape" gets the same message as the two paths, because a refused entry leaves no key
        // behind.
        const AssetLoad load = LoadNow(catalogue, address);
        EXPECT_EQ(load.Status, AsyncStatus::Failed) << address;
        EXPECT_EQ(load.Failure, std::string("no asset at address \"") + address + "\"");
    }
}

TEST_F(AssetCatalogueTest, LoadsByKindWithStatusAndFailureText) {
    FolderAssetCatalogue catalogue(loop, folder);
    EXPECT_EQ(LoadNow(catalogue, "hello").Failure, "asset catalogue not initialised: hello");
    catalogue.Initialize();
    loop.Step(0.02f);

    const AssetLoad text = LoadNow(catalogue, "hello", true);
    ASSERT_EQ(text.Status, AsyncStatus::Succeeded);
    EXPECT_EQ(dynamic_cast<const TextAsset&>(*text.Result).Text(), "hello");
    EXPECT_TRUE(text.Handle.Valid());

    const AssetLoad notText = LoadNow(catalogue, "deco.tree", true);
    EXPECT_EQ(notText.Failure, "asset at \"deco.tree\" is a prefab, not a text");

    const AssetLoad tree = LoadNow(catalogue, "deco.tree");
    const auto& prefab = dynamic_cast<const Prefab&>(*tree.Result);
    EXPECT_EQ(prefab.Name(), "deco.tree");
    EXPECT_EQ(prefab.Position().z, 3.0f);
    EXPECT_EQ(prefab.ChildNames(), std::vector<std::string>{"Crown"});

    const AssetLoad roar = LoadNow(catalogue, "sfx_roar");
    EXPECT_EQ(roar.Result->Name(), "roar") << "a clip carries its own name";

    const AssetLoad broken = LoadNow(catalogue, "sfx_broken");
    EXPECT_EQ(broken.Status, AsyncStatus::Failed);
    EXPECT_NE(broken.Failure.find("asset at \"sfx_broken\" unreadable"), std::string::npos);
}

TEST_F(AssetCatalogueTest, ReleasingTheLastHandleDestroysTheAsset) {
    FolderAssetCatalogue catalogue(loop, folder);
    catalogue.Initialize();
    loop.Step(0.02f);
    const AssetLoad first = LoadNow(catalogue, "deco.tree");
    const AssetLoad second = LoadNow(catalogue, "deco.tree");
    EXPECT_NE(first.Result, second.Result) << "each load reads its own object";
    catalogue.Release(first.Handle);
    EXPECT_TRUE(first.Result->Destroyed());
    EXPECT_FALSE(second.Result->Destroyed());
    EXPECT_EQ(catalogue.LiveHandleCount(), 1u);
    catalogue.Release(first.Handle); // twice: nothing
    EXPECT_EQ(catalogue.LiveHandleCount(), 1u);

    std::vector<std::int64_t> sizes;
    // deco.tree lists download_bytes 512 and hello lists none, which counts as 0; the answers
    // arrive in the order asked.
    catalogue.GetDownloadSizeAsync("deco.tree", [&](std::int64_t size) { sizes.push_back(size); });
    catalogue.GetDownloadSizeAsync("hello", [&](std::int64_t size) { sizes.push_back(size); });
    EXPECT_TRUE(sizes.empty());
    loop.Step(0.02f);
    EXPECT_EQ(sizes, (std::vector<std::int64_t>{512, 0}));
}

TEST_F(AssetCatalogueTest, AnUnusableIndexLeavesACatalogueWithoutAssets) {
    // Overwrites the good index from SetUp, and must come before the index is read.
    Write(folder / "catalogue.json", "[1, 2");
    LogCapture log;
    FolderAssetCatalogue catalogue(loop, folder);
    catalogue.Initialize();
    loop.Step(0.02f);
    // Ready means that the attempt to read the index is over, not that it worked, so code waiting
    // for it does not wait forever.
    EXPECT_TRUE(catalogue.IsReady());
    EXPECT_EQ(catalogue.EntryCount(), 0u);
    EXPECT_TRUE(log.Contains("catalogue index unusable"));
}

TEST(PngReaderTest, DecodesTheShippedTextureBottomRowFirst) {
    const std::string bytes = ReadAll(fs::path(MIRELON_DATA_DIR) / "assets/textures/ground_grass.png");
    auto texture = ReadPng("grass", bytes);
    ASSERT_EQ(texture->Width(), 4);
    ASSERT_EQ(texture->Height(), 4);
    // The file's checker pattern: (x + y) even is the base colour (60, 160, 60), odd is 20 lighter.
    const Rgba base{60 / 255.0f, 160 / 255.0f, 60 / 255.0f, 1.0f};
    const Rgba light{80 / 255.0f, 180 / 255.0f, 80 / 255.0f, 1.0f};
    // Rows count from the bottom, so in this image of height 4, y = 3 is the file's top row: (0,
    // 3) is file pixel (0, 0), even and base; (0, 2) is file pixel (0, 1), odd and light.
    EXPECT_EQ(texture->GetPixel(0, 3), base);
    EXPECT_EQ(texture->GetPixel(1, 3), light);
    EXPECT_EQ(texture->GetPixel(0, 2), light);
}

TEST(PngReaderTest, RefusesWhatItCannotReadSafely) {
    const std::string good = ReadAll(fs::path(MIRELON_DATA_DIR) / "assets/textures/ground_grass.png");
    std::string huge = good;
    // A PNG stores its width big-endian at byte 16, after the 8-byte signature and the length and
    // type of the IHDR chunk, so this changes the highest byte of the width 4.
    huge[16] = '\x7f'; // width 0x7f000004
    // 30 bytes stop inside the IHDR chunk, which ends after byte 33; dropping 20 bytes removes the
    // 12-byte IEND chunk and 8 bytes before it.
    const std::vector<std::string> bad{"", "GIF89a", good.substr(0, 30), good.substr(0, good.size() - 20),
                                       huge};
    for (const std::string& bytes : bad) {
        EXPECT_THROW(ReadPng("x", bytes), PngError) << bytes.size();
    }
}

} // namespace
} // namespace mirelon::platform

namespace mirelon::platform {
namespace {

TEST(SpriteAtlasFileTest, FrameSizesAnIntCannotHoldRefuseTheAtlasBeforeConversion) {
    // side goes into the JSON as it is, so a case can be a number, null or a string that brings
    // its own quotes.
    const auto atlas = [](const std::string& side) {
        return R"({"sprites":[{"name":"frame","width":64,"height":)" + side + "}]}";
    };
    // 2147483648 and -2147483649 are one step past the int limits. Converting a double outside the
    // range of int is undefined behaviour in C++, so the check has to come before the cast.
    for (const std::string side :
         {"6.7e106", "-6.7e106", "2147483648", "-2147483649", "1e10", "\"tall\"", "18446744073709551615"}) {
        SCOPED_TRACE(side);
        try {
            DecodeAsset("atlas", AssetKind::SpriteAtlas, atlas(side));
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("sprite \"frame\": height"), std::string::npos) << e.what();
        }
    }
    // Both int limits still pass, a fraction is dropped (12.9 gives 12) and null reads as 0.
    const struct {
        const char* side;
        int height;
    } accepted[] = {{"2147483647", 2147483647}, {"-2147483648", -2147483648}, {"12.9", 12}, {"null", 0}};
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.side);
        const auto decoded = std::dynamic_pointer_cast<SpriteAtlas>(
            DecodeAsset("atlas", AssetKind::SpriteAtlas, atlas(c.side)));
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->GetSprite("frame")->Height, c.height);
        EXPECT_EQ(decoded->GetSprite("frame")->Width, 64);
    }
}

} // namespace
} // namespace mirelon::platform
