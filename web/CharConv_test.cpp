// The browser build's float conversions (web/include/charconv) against the texts the desktop's
// C++ library gives for the same values: saved records must read and write the same numbers.
#include <charconv>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <system_error>

namespace {

// Passes no format or precision, so to_chars picks the shortest text that reads back to the same
// value.
template <class T>
std::string Text(T value) {
    // Ample room: the longest text expected here, the largest double, has 23 characters.
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    EXPECT_EQ(ec, std::errc());
    // to_chars writes no terminator, so the end pointer sets the length.
    return std::string(buf, end);
}

TEST(CharConvTest, FloatsAreWrittenShortestAsOnDesktops) {
    // Expected texts: GCC 12's std::to_chars on the desktop build.
    const struct {
        // Hexadecimal literals fix the exact bits, so the inputs don't hang on decimal rounding.
        float value;
        const char* text;
    } cases[] = {
        {0x0p+0f, "0"},          {-0x0p+0f, "-0"},          {0x1p+0f, "1"},
        {0x1p-1f, "0.5"},        {0x1.99999ap-4f, "0.1"},   {-0x1.4p+1f, "-2.5"},
        {0x1.86ap+16f, "1e+05"}, {0x1.e24p+16f, "123456"},  {0x1.e848p+19f, "1e+06"},
        {0x1.a36e2ep-14f, "1e-04"}, {0x1.0624dep-10f, "0.001"}, {0x1.4f8b58p-17f, "1e-05"},
        {0x1.fffffep+127f, "3.4028235e+38"}, {0x1p-126f, "1.1754944e-38"}, {0x1p-149f, "1e-45"},
        {0x1p+24f, "16777216"},  {0x1.333334p-2f, "0.3"},   {0x1.555556p-1f, "0.6666667"},
        {0x1.b1ae4ep+69f, "1e+21"}, {0x1.9p+3f, "12.5"},    {0x1.2d687p+20f, "1234567"},
    };
    // The shorter notation wins and a tie goes to plain digits: 1e+05 beats 100000 by one
    // character, while 0.001 and 1e-03 are equally long, so 0.001 is expected.
    for (const auto& c : cases) EXPECT_EQ(Text(c.value), c.text) << c.text;
}

TEST(CharConvTest, DoublesAreWrittenShortestAsOnDesktops) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0x1.999999999999ap-4, "0.1"},
        {0x1.0f0cf064dd592p+73, "1e+22"},
        {0x0.0000000000001p-1022, "5e-324"},
        {0x1.fffffffffffffp+1023, "1.7976931348623157e+308"},
        {0x1.b69b4ba630f35p+56, "123456789012345680"},
        {0x1.0c6f7a0b5ed8dp-20, "1e-06"},
        {0x1.5555555555555p-1, "0.6666666666666666"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(c.value), c.text) << c.text;
}

// The text needs nine characters and the buffer has four. The end pointer must then be the
// buffer's end; what was written into it is not checked.
TEST(CharConvTest, ShortBuffersAreRefused) {
    char buf[4];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, 0.6666667f);
    EXPECT_EQ(ec, std::errc::value_too_large);
    EXPECT_EQ(end, buf + sizeof buf);
}

TEST(CharConvTest, FloatsAreReadAsTheStandardReadsThem) {
    const struct {
        const char* text;
        std::errc ec;
        // Zero when nothing matches. An out-of-range number still counts as taken in full, so
        // 1e999 gives 5.
        std::size_t used;  // characters taken
        float value;
    } cases[] = {
        {"2.5", std::errc(), 3, 2.5f},
        {"-3", std::errc(), 2, -3.0f},
        {".5s", std::errc(), 2, 0.5f},
        {"1e3", std::errc(), 3, 1000.0f},
        {"1e", std::errc(), 1, 1.0f},        // an exponent without digits is not taken
        {"1e+", std::errc(), 1, 1.0f},
        {"0.1x", std::errc(), 3, 0.1f},
        {"inf", std::errc(), 3, INFINITY},
        {"+1", std::errc::invalid_argument, 0, 0.0f},  // no '+' and no spaces
        {" 1", std::errc::invalid_argument, 0, 0.0f},
        {"", std::errc::invalid_argument, 0, 0.0f},
        {".", std::errc::invalid_argument, 0, 0.0f},
        {"1e999", std::errc::result_out_of_range, 5, 0.0f},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        // Error rows expect this starting 0 to remain.
        float value = 0.0f;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(ec, c.ec) << c.text;
        EXPECT_EQ(static_cast<std::size_t>(end - text.data()), c.used) << c.text;
        EXPECT_EQ(value, c.value) << c.text;  // left unchanged on an error
    }
    // Kept out of the table because NaN is unequal even to itself, so EXPECT_EQ could not pass.
    const std::string nan = "nan";
    float value = 0.0f;
    std::from_chars(nan.data(), nan.data() + nan.size(), value);
    EXPECT_TRUE(std::isnan(value));
}

TEST(CharConvTest, EveryWrittenFloatReadsBack) {
    // Steps of 1.37 give about 95 values with varied digits across thirteen powers of ten,
    // covering both plain and exponent notation. The comparison is exact, since shortest text must
    // restore the same float.
    for (float v = 1e-6f; v < 1e7f; v *= 1.37f) {
        const std::string text = Text(v);
        float back = 0.0f;
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, v) << text;
    }
}

}  // namespace
