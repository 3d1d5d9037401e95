/*
 * Encodes a small two-coloured texture with EncodeToJpg, reads it back with ReadJpg and checks
 * size, colours and orientation. The refusal tests start from the same valid picture and spoil it
 * in one way at a time, so each error can be tied to one stage of decoding. Bad input of either
 * function is expected to surface as JpgError.
 */
#include "platform/assets/JpgCodec.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace mirelon::platform {
namespace {

// 16 x 16: the top half red, the bottom half blue (texture rows count from the bottom).
Texture TwoBands() {
    Texture texture("bands", 16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            texture.SetPixel(x, y, y < 8 ? Rgba{0, 0, 1, 1} : Rgba{1, 0, 0, 1});
        }
    }
    texture.Apply();
    return texture;
}

bool Near(const Rgba& a, const Rgba& b) {
    constexpr float tolerance = 0.1f; // lossy at the default quality
    // Alpha is compared exactly: JPG stores none, so an opaque pixel has to come back as exactly
    // 1.
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
           std::abs(a.b - b.b) < tolerance && a.a == b.a;
}

// The start of the first frame header's height field.
std::size_t SizeField(const std::string& jpg) {
    const auto frame = jpg.find("\xFF\xC0");
    EXPECT_NE(frame, std::string::npos);
    // Skips the two marker bytes, the two-byte segment length and the one-byte sample precision;
    // height and width follow, two bytes each.
    return frame + 5;
}

TEST(JpgCodecTest, EncodedPictureDecodesToTheSameSizeColoursAndOrientation) {
    const std::string jpg = EncodeToJpg(TwoBands());
    ASSERT_EQ(jpg.substr(0, 2), "\xFF\xD8");
    const auto texture = ReadJpg("bands", jpg);
    ASSERT_EQ(texture->Width(), 16);
    ASSERT_EQ(texture->Height(), 16);
    // The points keep clear of the edge between rows 7 and 8, where lossy coding may mix the
    // colours.
    for (const auto& [x, y, colour] :
         {std::tuple{2, 2, Rgba{0, 0, 1, 1}}, std::tuple{13, 5, Rgba{0, 0, 1, 1}},
          std::tuple{2, 13, Rgba{1, 0, 0, 1}}, std::tuple{10, 10, Rgba{1, 0, 0, 1}}}) {
        const Rgba got = texture->GetPixel(x, y);
        EXPECT_TRUE(Near(got, colour)) << x << "," << y << ": " << got.r << " " << got.g << " " << got.b;
    }
    EXPECT_LT(EncodeToJpg(TwoBands(), 10).size(), EncodeToJpg(TwoBands(), 100).size());
}

TEST(JpgCodecTest, DamagedOrForgedFilesAreRefusedWithAClearError) {
    const std::string good = EncodeToJpg(TwoBands());
    std::string huge = good;
    huge.replace(SizeField(huge), 4, "\x7F\xFF\x7F\xFF"); // 32767 x 32767
    std::string damaged = good;
    // Starts past the scan marker and leaves the last two bytes, the end marker, as they were, so
    // the file still looks complete.
    for (std::size_t i = good.find("\xFF\xDA") + 16; i + 2 < damaged.size(); i += 5) {
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    }
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "not a JPG"},
        {"png", "\x89PNG\r\n\x1a\n", "not a JPG"},
        {"header only", good.substr(0, 20), "JPG header"},
        {"truncated scan", good.substr(0, good.size() - 8), "JPG image data"},
        {"damaged scan", damaged, "JPG image data"},
        {"size above the cap", huge, "out of range"},
    };
    for (const auto& c : cases) {
        try {
            // Returning at all is a failure.
            ReadJpg(c.name, c.bytes);
            ADD_FAILURE() << c.name << " decoded";
        } catch (const JpgError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(JpgCodecTest, EncodingRefusesWhatAJpgCannotHold) {
    // 0 and 101 lie just outside the accepted qualities.
    EXPECT_THROW(EncodeToJpg(TwoBands(), 0), JpgError);
    EXPECT_THROW(EncodeToJpg(TwoBands(), 101), JpgError);
    EXPECT_THROW(EncodeToJpg(Texture("empty", 0, 0)), JpgError);
}

} // namespace
} // namespace mirelon::platform
