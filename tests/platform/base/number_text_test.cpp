/*
 * Compares NumberText's writing and reading of numbers with the standard library's, using chosen
 * edge cases, random bit patterns and the neighbours of powers of two. StandardText and
 * StandardParse supply the expected answers, and StandardText also produces the input for the
 * random reading test. The last test changes the process-wide C locale and puts it back, so it
 * must reach its final line whatever its checks find.
 */
#include "platform/base/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace ink {
namespace {

// The game's own conversions must write and read exactly what the standard library's
// to_chars and from_chars do here, so that a record saved on one build reads the same on all.

template <typename T>
std::string StandardText(T value) {
  // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters, so 64
  // leaves ample room. to_chars adds no terminating NUL, hence the string is built from the range
  // up to end.
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  EXPECT_EQ(ec, std::errc());
  return std::string(buf, end);
}

// Stricter than from_chars alone, which accepts a valid beginning and ignores the rest. "1e" reads
// as 1 and stops at the 'e', so p falls short of the end and the answer is nullopt; "1,5" and
// "0x10" fail the same way. "inf" and "nan" are read in full, and only the isfinite check turns
// them away.
std::optional<double> StandardParse(std::string_view text) {
  double value = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || p != text.data() + text.size() || text.empty() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

TEST(NumberText, FormatsChosenValuesAsToChars) {
  // to_chars picks the shorter of plain and exponent form, and plain on a tie. So 0.001 stays
  // "0.001", as "1e-03" is equally long, but 1e-4 becomes "1e-04", one character shorter than
  // "0.0001". 9007199254740993 is 2^53 + 1, which a double cannot hold, so the value tested is
  // 9007199254740992.
  const double doubles[] = {0.0,
                            -0.0,
                            1.0,
                            2.0,
                            0.1,
                            0.3,
                            30.5,
                            100.0,
                            1e21,
                            1e22,
                            1e-5,
                            1e-4,
                            0.001,
                            123456.0,
                            1234567.0,
                            1e15,
                            1e16,
                            9007199254740993.0,
                            123456789012345680000.0,
                            5e-324,
                            2.2250738585072014e-308,
                            std::numeric_limits<double>::max(),
                            0.1 + 0.2,
                            1.0 / 3.0,
                            -2.5,
                            299792458.0,
                            4.35,
                            1e100,
                            1.7976931348623157e308 / 3,
                            std::ldexp(1.0, 60),
                            std::ldexp(1.0, -60),
                            std::ldexp(1.0, 200)};
  for (double d : doubles)
    EXPECT_EQ(NumberText::FormatDecimal(d), StandardText(d)) << StandardText(d);
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold, and 1e-45f becomes the
  // smallest positive float.
  const float floats[] = {0.0f,          0.3f,   30.5f, 1e-5f,       16777217.0f,
                          3.4028235e38f, 1e-45f, 0.1f,  1.0f / 3.0f, std::ldexp(1.0f, 40),
                          7.0f / 9.0f,   -12.75f};
  for (float f : floats)
    EXPECT_EQ(NumberText::FormatFloat(f), StandardText(f)) << StandardText(f);
  EXPECT_EQ(NumberText::FormatDecimal(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(NumberText::FormatFloat(-std::numeric_limits<float>::infinity()), "-inf");
}

// Random bit patterns cover every exponent, and values near powers of two, where the shortest
// text is lopsided, come up as often as any other.
TEST(NumberText, FormatsRandomValuesAsToChars) {
  // The fixed seed makes a failure repeat on the next run. The loop ends after five mismatches, so
  // a broken conversion does not print up to 200000 failures.
  std::mt19937_64 random(20261226);
  int mismatches = 0;
  for (int i = 0; i < 100000 && mismatches < 5; ++i) {
    const auto d = std::bit_cast<double>(random());
    // Takes the low 32 bits of a fresh draw, so the float does not depend on the double above.
    const auto f = std::bit_cast<float>(static_cast<uint32_t>(random()));
    // About one random double in 2048, and one float in 256, has the exponent of infinity or NaN;
    // those are passed over.
    if (std::isfinite(d) && NumberText::FormatDecimal(d) != StandardText(d)) {
      ++mismatches;
      ADD_FAILURE() << StandardText(d) << " written as " << NumberText::FormatDecimal(d);
    }
    if (std::isfinite(f) && NumberText::FormatFloat(f) != StandardText(f)) {
      ++mismatches;
      ADD_FAILURE() << StandardText(f) << " written as " << NumberText::FormatFloat(f);
    }
  }
  // Runs from 2^-1074, the smallest positive double, to 2^1023, the largest power of two.
  for (int e = -1074; e < 1024; ++e) {
    const double power = std::ldexp(1.0, e);
    // The gap below a power of two is half the gap above it in the normal range: next to 1.0 they
    // are 2^-53 and 2^-52. A writer that assumes equal gaps can pick the wrong digits here.
    for (double d : {power, std::nextafter(power, 0.0), std::nextafter(power, HUGE_VAL)})
      ASSERT_EQ(NumberText::FormatDecimal(d), StandardText(d));
  }
}

TEST(NumberText, ReadsAsFromChars) {
  // The list mixes valid text, values at and beyond both ends of the double range, and malformed
  // text. Both sides return an optional, so a refusal has to match as well as a value.
  const std::vector<std::string> texts = {"0",
                                          "-0",
                                          "30.5",
                                          "-2",
                                          "1e3",
                                          "1E3",
                                          "1e+3",
                                          "1e-3",
                                          ".5",
                                          "5.",
                                          "-.5",
                                          "007",
                                          "0.30000000000000004",
                                          "1.7976931348623157e308",
                                          "1.8e308",
                                          "4.9e-324",
                                          "2e-324",
                                          "1e-400",
                                          "0e-400",
                                          "123456789012345678901234567890",
                                          "",
                                          "-",
                                          ".",
                                          "e5",
                                          "1e",
                                          "1e+",
                                          "+1",
                                          " 1",
                                          "1 ",
                                          "1,5",
                                          "30,5",
                                          "0x10",
                                          "inf",
                                          "nan",
                                          "-inf",
                                          "1.2.3",
                                          "--1",
                                          "1e5.5",
                                          "1_000"};
  for (const std::string& text : texts)
    EXPECT_EQ(NumberText::ParseDecimal(text), StandardParse(text)) << "'" << text << "'";
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const auto d = std::bit_cast<double>(random());
    if (!std::isfinite(d))
      continue;
    const std::string text = StandardText(d);
    // Shortest text still identifies one double, so the value must come back exactly, with no
    // tolerance.
    ASSERT_EQ(NumberText::ParseDecimal(text), d) << text;
  }
}

// The C library's own locale may use a decimal comma (a player's system set to French): the
// text the game writes and reads keeps its full stop.
TEST(NumberText, IgnoresTheCLocale) {
  // A null name only asks for the current locale. The answer is copied because later setlocale
  // calls may overwrite the storage it points to.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  for (const char* name : {"fr_FR.UTF-8", "de_DE.UTF-8", "C.UTF-8"}) {
    // A locale that is not installed gives null and changes nothing, so it is skipped.
    if (!std::setlocale(LC_NUMERIC, name))
      continue;
    // These are EXPECT rather than ASSERT checks: an ASSERT would leave the test before the old
    // locale is restored, and later tests would run under this one.
    EXPECT_EQ(NumberText::FormatDecimal(30.5), "30.5") << name;
    EXPECT_EQ(NumberText::FormatFloat(0.3f), "0.3") << name;
    EXPECT_EQ(NumberText::ParseDecimal("30.5"), 30.5) << name;
    EXPECT_EQ(NumberText::ParseDecimal("30,5"), std::nullopt) << name;
  }
  std::setlocale(LC_NUMERIC, before.c_str());
}

}  // namespace
}  // namespace ink
