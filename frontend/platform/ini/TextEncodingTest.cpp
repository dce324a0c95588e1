/*
 * Tests the encoding functions through the header alone: validity and decoding of outside bytes,
 * the full byte round trip, and case folding with trimming.
 */
#include "platform/ini/TextEncoding.h"

#include <gtest/gtest.h>

namespace ombreval::platform {
namespace {

TEST(TextEncoding, ValidUtf8IsKeptAndOtherBytesAreWindows1252) {
  struct Row {
    std::string bytes;
    bool valid;
    std::string utf8;
  };
  // Each invalid row decodes every byte as Windows-1252, never as a replacement character.
  const Row rows[] = {
      {"Param\xC3\xA8tres", true, "Param\xC3\xA8tres"},
      {"Param\xE8tres", false, "Param\xC3\xA8tres"},          // è in Windows-1252
      {"\x80 \x9C", false, "\xE2\x82\xAC \xC5\x93"},          // € œ
      {"\xEF\xBB\xBF" "abc", true, "abc"},                        // byte-order mark dropped
      {"\xEF\xBB\xBF" "\xE9t\xE9", false, "\xC3\xA9t\xC3\xA9"},      // also before Windows-1252
      {"\xC3", false, "\xC3\x83"},                             // cut sequence
      {"\xED\xA0\x80", false, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},     // surrogate is not UTF-8
      {"\xC0\xAF", false, "\xC3\x80\xC2\xAF"},                 // overlong form
  };
  for (const Row& r : rows) {
    EXPECT_EQ(IsValidUtf8(r.bytes), r.valid) << r.bytes;
    EXPECT_EQ(DecodeExternalText(r.bytes), r.utf8) << r.bytes;
  }
}

TEST(TextEncoding, Windows1252RoundTripsAndReplacesTheRest) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  // The five undefined bytes come back through their C1 controls.
  EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
  EXPECT_EQ(Utf8ToWindows1252("a\xE2\x88\x9E" "b"), "a?b");  // ∞ is not in Windows-1252
}

TEST(TextEncoding, CaseFoldingCoversAccentedLetters) {
  EXPECT_TRUE(EqualsNoCase("[PARAM\xC3\x88TRES]", "[param\xC3\xA8tres]"));
  EXPECT_TRUE(EqualsNoCase("\xC5\x92UVRE", "\xC5\x93uvre"));
  EXPECT_FALSE(EqualsNoCase("\xC3\x97", "\xC3\xB7"));  // × and ÷ are not a letter pair
  // Only the ends are trimmed; the inner blank stays.
  EXPECT_EQ(TrimBlanks(" \t a b \t"), "a b");
}

}  // namespace
}  // namespace ombreval::platform
