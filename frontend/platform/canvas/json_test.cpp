/*
 * Tests the canvas JSON reader and writer and the base64 codec against tables of accepted and
 * refused texts. Refusal always shows up as a thrown CanvasError, which the helpers and loops turn
 * into nullopt or an expected throw. Round-trip tests send values through JsonWriter and read the
 * output back with JsonReader. The structure test checks the order of calls the reader needs:
 * Begin, then Next until false, then End. It also checks the reported line and column and both
 * JsonLimits ceilings.
 */
#include "canvas/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "canvas/base64.h"

namespace ombreval::canvas {
namespace {

// Reads one string document; nullopt when the reader refuses it.
std::optional<std::string> ReadOneString(std::string_view text) {
  // End is called after the string, so text left after the value is refused too; that is how the
  // "\"a\" x" row expects nullopt.
  try {
    JsonReader r(text);
    std::string value = r.ReadString();
    r.End();
    return value;
  } catch (const CanvasError&) {
    return std::nullopt;
  }
}

// An escaped surrogate pair must join into one four-byte UTF-8 sequence, while either half alone
// is refused, like raw surrogates or overlong forms in the bytes.
TEST(Json, StringsAreReadStrictly) {
  const struct {
    std::string text;
    std::optional<std::string> expected;
  } cases[] = {
      {"\"abc\"", "abc"},
      {" \"\" ", ""},
      {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\/\b\f\n\r\t"},
      {"\"\\u00e9t\\u00C9\"", "\xC3\xA9t\xC3\x89"},
      {"\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80"},
      {"\"D\xC3\xA9versoir\"", "D\xC3\xA9versoir"},
      {"\"\\ud83d\"", std::nullopt},        // lone high surrogate
      {"\"\\ude00\"", std::nullopt},        // lone low surrogate
      {"\"\\u00g0\"", std::nullopt},
      {"\"\\x\"", std::nullopt},
      {"\"a\nb\"", std::nullopt},           // raw control character
      {"\"abc", std::nullopt},
      {"\"\xE9t\xE9\"", std::nullopt},      // Windows-1252 bytes
      {"\"\xC0\xAF\"", std::nullopt},       // overlong form
      {"\"\xED\xA0\x80\"", std::nullopt},   // surrogate in UTF-8
      {"'abc'", std::nullopt},
      {"\"a\" x", std::nullopt},            // text after the document
  };
  for (const auto& c : cases) EXPECT_EQ(ReadOneString(c.text), c.expected) << c.text;
}

// The plain form of a tag, ["key","value"], read in place; every other form is left whole to the
// general reader (nothing read), up to the last byte of the text.
TEST(Json, PlainPairsOnlyInTheirPlainForm) {
  using Pair = std::optional<std::pair<std::string, std::string>>;
  // The limit defaults to the reader's own, so only the rows giving 4 test it; those rows show a
  // 4-byte text is taken and a 5-byte one is not, in either place.
  const struct {
    std::string text;
    Pair expected;
    std::size_t maxStringBytes = JsonLimits{}.maxStringBytes;
  } cases[] = {
      {"[\"Id\",\"Nod_1\"]", Pair{{"Id", "Nod_1"}}},
      {"  [\"\",\"\"]", Pair{{"", ""}}},
      {"[\"Fpluie1\",\"0.005 ~!#$%&'()*+-./:;<=>?@[]^_`{|}\"]",
       Pair{{"Fpluie1", "0.005 ~!#$%&'()*+-./:;<=>?@[]^_`{|}"}}},
      {"[\"abcd\",\"efgh\"]", Pair{{"abcd", "efgh"}}, 4},
      {"[\"abcde\",\"x\"]", std::nullopt, 4},  // longer than the reader takes
      {"[\"x\",\"abcde\"]", std::nullopt, 4},
      {"[\"I\\u0064\",\"x\"]", std::nullopt},   // an escape
      {"[\"Id\",\"a\\\"b\"]", std::nullopt},
      {"[\"libell\",\"D\xC3\xA9versoir\"]", std::nullopt},  // beyond ASCII
      {"[\"libell\",\"a\tb\"]", std::nullopt},            // a control character
      {"[\"Id\", \"x\"]", std::nullopt},                   // white space inside
      {"[ \"Id\",\"x\"]", std::nullopt},
      {"[\"Id\",\"x\" ]", std::nullopt},
      {"[\"Id\",\"x\",\"y\"]", std::nullopt},            // three texts
      {"[\"Id\",1]", std::nullopt},
      {"[\"Id\"]", std::nullopt},
      {"[\"Id\",\"x\"", std::nullopt},                     // the text ends
      {"[\"Id\",\"x", std::nullopt},
      {"[\"Id\",", std::nullopt},
      {"[\"Id", std::nullopt},
      {"[", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    // The designated initializer leaves maxDepth at its default of 16.
    JsonReader r(c.text, {.maxStringBytes = c.maxStringBytes});
    std::string_view first;
    std::string_view second;
    if (!r.ReadPlainPair(first, second)) {
      EXPECT_EQ(c.expected, std::nullopt) << c.text;
      // On refusal the reader may have passed leading spaces but no byte of the pair; for the
      // empty text find_first_not_of gives npos, so this check holds there whatever the offset.
      EXPECT_LE(r.Offset(), c.text.find_first_not_of(' ')) << c.text;  // nothing read
      continue;
    }
    EXPECT_EQ(Pair({std::string(first), std::string(second)}), c.expected) << c.text;
    // Every accepted row ends with its pair, so success must consume the whole text.
    EXPECT_EQ(r.Offset(), c.text.size()) << c.text;
  }
}

TEST(Json, NumbersAreReadStrictly) {
  const struct {
    const char* text;
    bool integer;
    std::optional<double> expected;
  } cases[] = {
      {"12", true, 12},       {"-0", true, 0},         {"2147483647", true, 2147483647},
      {"2147483648", true, std::nullopt},              {"012", true, std::nullopt},
      {"1.5", true, std::nullopt},                     {"1e3", true, std::nullopt},
      {"-", true, std::nullopt},                       {"1.5", false, 1.5},
      {"-2e-3", false, -0.002},                        {"0.1", false, 0.1},
      {"1e999", false, std::nullopt},                  {".5", false, std::nullopt},
      {"1.", false, std::nullopt},                     {"+1", false, std::nullopt},
      {"NaN", false, std::nullopt},                    {"1,5", false, std::nullopt},
  };
  for (const auto& c : cases) {
    std::optional<double> got;
    try {
      JsonReader r(c.text);
      // Both paths are compared as doubles; ReadInteger's bounds are the 32-bit range, so
      // 2147483648 is refused by range rather than by syntax.
      got = c.integer ? static_cast<double>(r.ReadInteger(-2147483648LL, 2147483647LL))
                      : r.ReadNumber();
      r.End();
    } catch (const CanvasError&) {
      got.reset();
    }
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

TEST(Json, StructureAndErrorsWithTheirPlace) {
  JsonReader r("{\"a\": [1, 2],\n \"b\": {}}");
  std::string key;
  r.BeginObject();
  ASSERT_TRUE(r.NextMember(key));
  EXPECT_EQ(key, "a");
  r.BeginArray();
  std::vector<std::int64_t> values;
  while (r.NextElement()) values.push_back(r.ReadInteger(0, 9));
  EXPECT_EQ(values, (std::vector<std::int64_t>{1, 2}));
  ASSERT_TRUE(r.NextMember(key));
  EXPECT_EQ(key, "b");
  r.BeginObject();
  // The first false closes the empty object under "b"; the second closes the outer object, after
  // which End finds only the end of the text.
  EXPECT_FALSE(r.NextMember(key));
  EXPECT_FALSE(r.NextMember(key));
  r.End();

  // Each text has one fault: a trailing, missing or leading comma, no closing bracket, no colon, a
  // trailing comma in an object, or a key that is not a string.
  const char* bad[] = {"[1,]", "[1 2]", "[,1]", "[1", "{\"a\" 1}", "{\"a\":1,}", "{1:2}"};
  for (const char* text : bad) {
    JsonReader b(text);
    // The loops read as far as the text allows, so the throw may come from Next, from ReadInteger
    // or from End.
    auto readAll = [&] {
      if (text[0] == '[') {
        b.BeginArray();
        while (b.NextElement()) b.ReadInteger(0, 9);
      } else {
        b.BeginObject();
        while (b.NextMember(key)) b.ReadInteger(0, 9);
      }
      b.End();
    };
    EXPECT_THROW(readAll(), CanvasError) << text;
  }

  // With maxDepth 8, the ninth BeginArray fails; its bracket is the ninth byte, hence column 9 in
  // the message.
  const std::string brackets(40, '[');
  JsonReader deep(brackets, JsonLimits{8, 100});
  try {
    for (int i = 0; i < 40; ++i) deep.BeginArray();
    FAIL() << "no depth limit";
  } catch (const CanvasError& e) {
    EXPECT_NE(std::string(e.what()).find("ligne 1, colonne 9"), std::string::npos) << e.what();
  }
  // The 200 bytes exceed the 100-byte maxStringBytes given here.
  const std::string text = "\"" + std::string(200, 'a') + "\"";
  JsonReader longText(text, JsonLimits{8, 100});
  EXPECT_THROW(longText.ReadString(), CanvasError);
}

TEST(Json, WrittenValuesReadBackTheSame) {
  // The length-10 constructor keeps the embedded NUL; the control bytes and non-ASCII text make
  // the writer escape what the strict reader would refuse raw.
  const std::string texts[] = {"", "plain", "quote \" back \\ slash", "tab\tline\nfeed\r",
                               std::string("nul\0byte\x01\x1F", 10), "Déversoir été ✓ 😀"};
  for (const std::string& text : texts) {
    std::string out;
    JsonWriter(out).String(text);
    EXPECT_EQ(ReadOneString(out), text) << out;
  }
  // 5e-324 is the smallest subnormal, and 2/3 has no short decimal form; each must read back
  // equal. -0.0 compares equal to 0, so its written form is checked separately.
  const double numbers[] = {0.1, -50, 1e300, 5e-324, 123456789.125, -0.0, 2.0 / 3.0};
  for (double v : numbers) {
    std::string out;
    JsonWriter(out).Number(v);
    JsonReader r(out);
    EXPECT_EQ(r.ReadNumber(), v) << out;
  }
  std::string zero;
  JsonWriter(zero).Number(-0.0);
  EXPECT_EQ(zero, "0");
  std::string nan;
  // NaN is not finite, so Number throws rather than write it.
  EXPECT_THROW(JsonWriter(nan).Number(std::nan("")), CanvasError);
}

// A pair is written as its pieces one by one would be, whether its texts are written as they
// are, escaped, or too long to be laid out at once.
TEST(Json, APairIsWrittenAsItsPieces) {
  // The "before" prefix checks that Pair appends to the string. Each lead is tried with every
  // ordered pair of these texts, 81 per lead.
  const std::string texts[] = {"",
                               "Id",
                               "Nod_12",
                               "quote \" back \\ slash",
                               "C:\\eaux\\pluie.txt",
                               std::string("nul\0byte\x01\x1F", 10),
                               "Déversoir été ✓ 😀",
                               std::string(120, 'k'),
                               std::string(300, 'v')};
  for (const std::string_view lead : {"", ",", ",\n"}) {
    for (const std::string& first : texts) {
      for (const std::string& second : texts) {
        std::string pieces = "before";
        JsonWriter w(pieces);
        w.Raw(lead);
        w.Raw("[");
        w.String(first);
        w.Raw(",");
        w.String(second);
        w.Raw("]");
        std::string pair = "before";
        JsonWriter(pair).Pair(lead, first, second);
        EXPECT_EQ(pair, pieces);
      }
    }
  }
}

// The rows cover 0, 1, 2 and 3 input bytes, so each padding length, plus bytes that are not text.
TEST(Base64, EncodesAndRefusesMalformedText) {
  const struct {
    std::vector<std::uint8_t> bytes;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{'f'}, "Zg=="},
      {{'f', 'o'}, "Zm8="},
      {{'f', 'o', 'o'}, "Zm9v"},
      {{0x89, 'P', 'N', 'G', 0x00, 0xFF, 0xFE}, "iVBORwD//g=="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeBase64(c.bytes), c.text);
    EXPECT_EQ(DecodeBase64(c.text), c.bytes) << c.text;
  }
  // Refused forms include short or missing padding, padding where a character belongs, a final
  // group with nonzero unused bits, white space, padding mid-text, two padded groups joined, and a
  // character outside the alphabet.
  const char* bad[] = {"Zg=", "Zg", "Z===", "====", "Zh==", "Zm9v\n", "Zm 9v", "Zm9=v===",
                       "Zg==Zg==", "Zm9*"};
  for (const char* text : bad) EXPECT_EQ(DecodeBase64(text), std::nullopt) << text;
}

}  // namespace
}  // namespace ombreval::canvas
