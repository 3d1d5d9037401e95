/*
 * Checks the value helpers for geometry, rounding, seeded random numbers, vectors, colours and
 * image scaling. Most tests run small tables of inputs with results worked out by hand, and
 * SCOPED_TRACE names the row that failed. Many rows sit on edges such as empty ranges, ties,
 * degenerate lines and images that can't be scaled. The scaling tests use Gradient, whose pixels
 * record their own position, so that a sampled colour shows where it was taken from.
 */
#include "kernel/values/Color.h"
#include "kernel/values/ColorExtensions.h"
#include "kernel/values/ImageScaling.h"
#include "kernel/values/IntVector.h"
#include "kernel/values/MathUtilities.h"
#include "kernel/values/Vector3Extension.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace mirelon::kernel {
namespace {

using platform::Vector2;
using platform::Vector3;

// Compares each coordinate within 0.0001, since float arithmetic rarely lands exactly on the
// expected point.
void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST(MathUtilities, GreatestCommonFactor) {
    struct Case {
        std::int64_t a, b, factor;
    };
    // Signs are ignored, a zero leaves the other number, and two zeros give 0. INT64_MIN is -2^63,
    // whose only prime factor is 2, so with 6 the result is 2.
    for (const auto& c :
         std::vector<Case>{{12, 18, 6}, {-12, 18, 6}, {7, 0, 7}, {0, 0, 0}, {17, 5, 1}, {INT64_MIN, 6, 2}}) {
        SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
        EXPECT_EQ(MathUtilities::GreatestCommonFactor(c.a, c.b), c.factor);
    }
    // The factor would be 2^63, one more than int64 can hold, so the call throws.
    EXPECT_THROW(MathUtilities::GreatestCommonFactor(INT64_MIN, 0), std::out_of_range);
}

TEST(MathUtilities, PointInPolygonHandlesConcaveOutlinesInThePlaneAndOnTheGround) {
    // An L shape: the notch at the top right is outside although it is inside the bounding box
    // and on the inner side of most edges.
    const std::vector<Vector2> shape{{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};
    struct Case {
        Vector2 point;
        bool inside;
    };
    for (const auto& c : std::vector<Case>{{{1, 1}, true},
                                           {{3, 1}, true},
                                           {{1, 3}, true},
                                           {{3, 3}, false},
                                           {{5, 1}, false},
                                           {{-1, 2}, false},
                                           {{1, 2}, true}}) { // level with a corner
        SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
        EXPECT_EQ(MathUtilities::IsPointInPolygon(c.point, shape), c.inside);
        std::vector<Vector3> ground;
        for (Vector2 corner : shape) {
            // The same outline laid on the ground: the plane's y becomes z. The corners are at
            // height 50 and the point at -3, so the result holds only if height is ignored.
            ground.push_back({corner.x, 50.0f, corner.y});
        }
        EXPECT_EQ(MathUtilities::IsPointInPolygon(Vector3{c.point.x, -3.0f, c.point.y}, ground), c.inside);
    }
    // Two corners enclose no area, so even a point between them is outside.
    EXPECT_FALSE(MathUtilities::IsPointInPolygon(Vector2{0.5f, 0.0f}, std::vector<Vector2>{{0, 0}, {1, 0}}));
}

TEST(MathUtilities, LinesSegmentsAndCentroids) {
    // The arguments are a start, a direction and the point. The direction (2, 0) is not of unit
    // length, so the projection has to allow for its length.
    ExpectNear(MathUtilities::NearestPointOnLine(Vector2{0, 1}, Vector2{2, 0}, Vector2{5, 7}), {5, 1});
    const Vector3 nearest =
        MathUtilities::NearestPointOnLine(Vector3{1, 1, 1}, Vector3{0, 0, 3}, Vector3{4, 5, -2});
    // Works out to -1 times the direction: z is 1 - 3 = -2. The line therefore also runs backwards
    // from its start.
    EXPECT_EQ(nearest, (Vector3{1, 1, -2}));
    // A zero direction describes no line, so the start itself is the answer and nothing is divided
    // by zero.
    ExpectNear(MathUtilities::NearestPointOnLine(Vector2{3, 3}, Vector2{}, Vector2{9, 9}), {3, 3});

    // Here each line is given by two points, not by a direction: y = x and y = 4 - x meet at (2,
    // 2). That is beyond (1, 1), so the lines are not cut off at the given points.
    const auto crossing = MathUtilities::LineIntersection({0, 0}, {1, 1}, {0, 4}, {1, 3});
    ASSERT_TRUE(crossing.has_value());
    ExpectNear(*crossing, {2, 2});
    // Both lines have slope 1 and never meet. The next one has two equal points and so no
    // direction at all.
    EXPECT_FALSE(MathUtilities::LineIntersection({0, 0}, {1, 1}, {0, 1}, {2, 3}).has_value());
    EXPECT_FALSE(MathUtilities::LineIntersection({0, 0}, {0, 0}, {0, 1}, {2, 3}).has_value());

    EXPECT_TRUE(MathUtilities::IsPointOnSegment({1, 1}, {0, 0}, {2, 2}));
    // The end points belong to the segment.
    EXPECT_TRUE(MathUtilities::IsPointOnSegment({2, 2}, {0, 0}, {2, 2}));
    EXPECT_FALSE(MathUtilities::IsPointOnSegment({3, 3}, {0, 0}, {2, 2}))
        << "on the line, beyond the segment";
    EXPECT_FALSE(MathUtilities::IsPointOnSegment({1, 1.1f}, {0, 0}, {2, 2}));

    // The centre of area, not the mean of the corners: the extra corner on the bottom edge pulls
    // the mean, not the centroid.
    ExpectNear(MathUtilities::Centroid(std::vector<Vector2>{{0, 0}, {1, 0}, {4, 0}, {4, 2}, {0, 2}}), {2, 1});
    ExpectNear(MathUtilities::Centroid(std::vector<Vector2>{{0, 0}, {3, 0}, {0, 3}}), {1, 1});
    // Products of such coordinates are around a million while the area is only 4, so this row
    // shows up a loss of float precision far from the origin.
    ExpectNear(
        MathUtilities::Centroid(std::vector<Vector2>{{1000, 1000}, {1002, 1000}, {1002, 1002}, {1000, 1002}}),
        {1001, 1001});
    // Two corners have no area to divide by, so the midpoint is returned. Without any corner there
    // is nothing to return and the call throws.
    ExpectNear(MathUtilities::Centroid(std::vector<Vector2>{{0, 0}, {2, 2}}), {1, 1});
    EXPECT_THROW(MathUtilities::Centroid({}), std::invalid_argument);
}

TEST(MathUtilities, RangesNormalisationBitsAndSteps) {
    EXPECT_TRUE(MathUtilities::InRange(1.0, 1.0, 2.0));
    EXPECT_TRUE(MathUtilities::InRange(2.0, 1.0, 2.0));
    EXPECT_FALSE(MathUtilities::InRange(2.5, 1.0, 2.0));
    EXPECT_FLOAT_EQ(MathUtilities::NormalizeClamped(15.0f, 10.0f, 20.0f), 0.5f);
    EXPECT_FLOAT_EQ(MathUtilities::NormalizeClamped(25.0f, 10.0f, 20.0f), 1.0f);
    EXPECT_FLOAT_EQ(MathUtilities::NormalizeClamped(5.0f, 10.0f, 20.0f), 0.0f);
    // Minimum and maximum are equal, which would mean dividing by zero. The result is 0 instead.
    EXPECT_FLOAT_EQ(MathUtilities::NormalizeClamped(5.0f, 10.0f, 10.0f), 0.0f);

    EXPECT_EQ(MathUtilities::BitCount(0), 0);
    EXPECT_EQ(MathUtilities::BitCount(0b1011), 3);
    EXPECT_EQ(MathUtilities::BitCount(-1), 32);
    // The explicit type selects the 64-bit overload. A plain -1 is an int and has 32 set bits.
    EXPECT_EQ(MathUtilities::BitCount(std::int64_t{-1}), 64);

    struct Case {
        double value;
        std::int64_t step;
        std::int64_t result;
    };
    // The value is first rounded to a whole number, ties to even, and then raised to the next
    // multiple of the step. So 12 becomes 15 although 10 is nearer, 0.4 becomes 0 and stays there,
    // and -7 goes up to -5.
    for (const auto& c : std::vector<Case>{{12.0, 5, 15},
                                           {15.0, 5, 15},
                                           {12.5, 5, 15},
                                           {10.5, 5, 10}, // the tie goes to the even 10, a multiple
                                           {11.5, 2, 12},
                                           {14.4, 5, 15},
                                           {-7.0, 5, -5},
                                           {0.4, 10, 0},
                                           {3.0, 1, 3}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(MathUtilities::RoundToStep(c.value, c.step), c.result);
    }
    // A step of 0 has no multiples, and neither NaN nor 1e30 can be turned into a 64-bit integer.
    EXPECT_THROW(MathUtilities::RoundToStep(3.0, 0), std::invalid_argument);
    EXPECT_THROW(MathUtilities::RoundToStep(NAN, 5), std::invalid_argument);
    EXPECT_THROW(MathUtilities::RoundToStep(1e30, 5), std::invalid_argument);
}

TEST(SeededRandom, SameSeedSameSequenceAndPermutationsHoldEveryIndex) {
    SeededRandom a(99);
    SeededRandom b(99);
    for (int i = 0; i < 20; ++i) {
        const auto value = a.Next(-3, 4);
        // Both generators must make the same calls in the same order to stay in step. The upper
        // bound is exclusive, so 4 itself is not drawn.
        EXPECT_EQ(value, b.Next(-3, 4));
        EXPECT_GE(value, -3);
        EXPECT_LT(value, 4);
        const double fraction = a.NextDouble();
        EXPECT_EQ(fraction, b.NextDouble());
        EXPECT_GE(fraction, 0.0);
        EXPECT_LT(fraction, 1.0);
    }
    // An empty range gives its lower bound instead of failing.
    EXPECT_EQ(a.Next(5, 5), 5);

    auto permutation = SeededRandom(7).Permutation(40);
    EXPECT_EQ(permutation, SeededRandom(7).Permutation(40));
    EXPECT_NE(permutation, SeededRandom(8).Permutation(40));
    std::vector<std::int32_t> identity(40);
    std::iota(identity.begin(), identity.end(), 0);
    // Has to come before the sort, which turns the permutation back into 0 to 39. Being equal
    // after sorting proves that each index occurs exactly once.
    EXPECT_NE(permutation, identity);
    std::sort(permutation.begin(), permutation.end());
    EXPECT_EQ(permutation, identity);
    EXPECT_TRUE(SeededRandom(1).Permutation(0).empty());
}

TEST(Vectors, IntVectorSwizzlesAndSetters) {
    EXPECT_EQ(IntVector(2, 3), IntVector(2, 3));
    EXPECT_NE(IntVector(2, 3), IntVector(3, 2));
    EXPECT_NE(IntVector(2, 3), IntVector(2, 4));

    // Three different components, so a swizzle that picks the wrong one can't pass by accident.
    const Vector3 v{1, 2, 6};
    EXPECT_EQ(Vector3Extension::xy(v), (Vector2{1, 2}));
    EXPECT_EQ(Vector3Extension::xz(v), (Vector2{1, 6}));
    EXPECT_EQ(Vector3Extension::yz(v), (Vector2{2, 6}));
    // The plane's y goes to z and the height is 0. ToGround reverses this.
    EXPECT_EQ(Vector3Extension::ToVector3(Vector2{4, 5}), (Vector3{4, 0, 5}));
    EXPECT_EQ(Vector3Extension::ToGround(Vector3Extension::ToVector3(Vector2{4, 5})), (Vector2{4, 5}));
    EXPECT_FLOAT_EQ(Vector3Extension::Average(v), 3.0f);

    Vector3 w = v;
    // The setters change the vector in place and return it by reference, which is why the nested
    // call updates w twice. Had they returned copies, z would keep its old value.
    Vector3Extension::SetZ(Vector3Extension::SetX(w, 9), -1);
    EXPECT_EQ(w, (Vector3{9, 2, -1}));
    Vector2 g{1, 1};
    EXPECT_EQ(Vector3Extension::SetY(g, 7), (Vector2{1, 7}));
}

TEST(ColorExtensions, ChannelSettersEightDigitHexAndSaturation) {
    Color c{0.2f, 0.4f, 0.6f, 0.0f};
    // Each channel is scaled to 255 and written as two digits: 0.2 gives 51, which is 33 in hex.
    EXPECT_EQ(ColorExtensions::HexRGBA(c), "33669900");
    // Values outside 0 to 1 are clamped, and NaN is written as 00.
    EXPECT_EQ(ColorExtensions::HexRGBA(1.5f, -1.0f, NAN, 1.0f), "FF0000FF");
    ColorExtensions::SetA(ColorExtensions::SetR(c, 1.0f), 0.5f);
    EXPECT_EQ(c, (Color{1.0f, 0.4f, 0.6f, 0.5f}));
    ColorExtensions::SetG(c, 0.0f);
    ColorExtensions::SetB(c, 0.0f);
    // The six-digit form leaves out alpha, which is 0.5 at this point.
    EXPECT_EQ(ColorExtensions::Hex(c), "FF0000");

    const Color red{1.0f, 0.0f, 0.0f, 0.3f};
    // The perceived brightness of pure red. Saturation moves each channel away from or towards
    // this value: p + (channel - p) * factor.
    const float p = std::sqrt(0.299f);
    const Color grey = ColorExtensions::ChangeSaturation(red, 0.0f);
    EXPECT_FLOAT_EQ(grey.r, p);
    EXPECT_FLOAT_EQ(grey.g, p);
    EXPECT_FLOAT_EQ(grey.b, p);
    EXPECT_EQ(grey.a, 1.0f);
    const Color vivid = ColorExtensions::ChangeSaturation(red, 2.0f);
    // With factor 2, red becomes p + (1 - p) * 2 = 2 - p and green p + (0 - p) * 2 = -p. The
    // results are not clamped to 0 to 1.
    EXPECT_FLOAT_EQ(vivid.r, 2.0f - p);
    EXPECT_FLOAT_EQ(vivid.g, -p);
    const Color same = ColorExtensions::ChangeSaturation(Color{0.2f, 0.4f, 0.6f, 0.0f}, 1.0f);
    EXPECT_FLOAT_EQ(same.r, 0.2f);
    EXPECT_FLOAT_EQ(same.b, 0.6f);
    // Alpha comes out as 1 whatever it was before, even when the factor changes nothing else.
    EXPECT_EQ(same.a, 1.0f);
}

// Red holds the column and green the row, so a scaled pixel reveals the source position it was
// sampled from.
PixelImage Gradient(int width, int height) {
    PixelImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.At(x, y) = Color{static_cast<float>(x), static_cast<float>(y), 0.0f, 1.0f};
        }
    }
    return image;
}

TEST(ImageScaling, SizesKeepTheAspectRatio) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        PixelImage (*scale)(const PixelImage&);
        int width, height;
    };
    const PixelImage wide = Gradient(200, 100);
    for (const auto& c : std::vector<Case>{
             {"to width", [](const PixelImage& i) { return ImageScaling::ScaleToWidth(i, 50); }, 50, 25},
             {"to height", [](const PixelImage& i) { return ImageScaling::ScaleToHeight(i, 30); }, 60, 30},
             {"max size", [](const PixelImage& i) { return ImageScaling::ScaleToMaxSize(i, 80); }, 80, 40},
             {"tiny", [](const PixelImage& i) { return ImageScaling::ScaleToWidth(i, 1); }, 1, 1},
         }) {
        SCOPED_TRACE(c.name);
        const PixelImage scaled = c.scale(wide);
        EXPECT_EQ(scaled.Width(), c.width);
        EXPECT_EQ(scaled.Height(), c.height);
    }
    const PixelImage tall = Gradient(30, 90);
    // The longer side decides, here the height: 90 shrinks to 45 and the width follows from 30 to
    // 15.
    const PixelImage fitted = ImageScaling::ScaleToMaxSize(tall, 45);
    EXPECT_EQ(fitted.Width(), 15);
    EXPECT_EQ(fitted.Height(), 45);
    EXPECT_EQ(ImageScaling::ScaleToMaxSize(tall, 90), tall) << "an image that fits stays as it is";
}

TEST(ImageScaling, SamplesBilinearlyAtPixelCentres) {
    PixelImage two(2, 1);
    two.At(0, 0) = Color{0, 0, 0, 0};
    two.At(1, 0) = Color{1, 1, 1, 1};
    const PixelImage four = ImageScaling::Scale(two, 4, 1);
    // Target pixel x samples the source at (x + 0.5) * 2 / 4 - 0.5, that is at -0.25, 0.25, 0.75
    // and 1.25. The outer two lie beyond the pixel centres and take the edge colour.
    const std::vector<float> expected{0.0f, 0.25f, 0.75f, 1.0f};
    for (int x = 0; x < 4; ++x) {
        EXPECT_FLOAT_EQ(four.At(x, 0).r, expected[static_cast<std::size_t>(x)]) << x;
        EXPECT_FLOAT_EQ(four.At(x, 0).a, expected[static_cast<std::size_t>(x)]) << x;
    }
    // Halving a gradient lands between the source pixels in both directions.
    const PixelImage half = ImageScaling::Scale(Gradient(4, 4), 2, 2);
    // Target column 1 samples at (1 + 0.5) * 2 - 0.5 = 2.5, halfway between columns 2 and 3, and
    // row 0 samples at 0.5.
    EXPECT_FLOAT_EQ(half.At(1, 0).r, 2.5f);
    EXPECT_FLOAT_EQ(half.At(1, 0).g, 0.5f);
    EXPECT_FLOAT_EQ(half.At(0, 1).g, 2.5f);

    // An empty source has no pixel to sample, and a target side of 0 is refused too.
    EXPECT_THROW(ImageScaling::Scale(PixelImage(), 2, 2), std::invalid_argument);
    EXPECT_THROW(ImageScaling::Scale(two, 0, 2), std::invalid_argument);
    EXPECT_THROW(ImageScaling::ScaleToMaxSize(two, 0), std::invalid_argument);
    EXPECT_THROW(PixelImage(-1, 2), std::invalid_argument);
    // The image is two pixels wide, so column 2 is the first one outside. Access is checked rather
    // than undefined.
    EXPECT_THROW(two.At(2, 0), std::out_of_range);
}

} // namespace
} // namespace mirelon::kernel
