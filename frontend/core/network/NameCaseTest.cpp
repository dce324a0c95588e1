// Names in upper case as the engines write them, checked against Unicode's own capitals: every
// character of the engines' code page, Windows-1252, whose Unicode capital the page also holds
// takes it; every other character stays as it is.
#include "network/NameCase.h"
#include "network/TagText.h"
#include "platform/grid/TestPrinting.h"

#include <QString>

#include <gtest/gtest.h>

namespace ombreval::network {
namespace {

// The characters of Windows-1252: ASCII, the page's own characters of 0x80 to 0x9F, and Latin-1.
QString PageCharacters() {
  QString page;
  for (char16_t u = 0x20; u < 0x7F; ++u) page += QChar(u);
  page += QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
  for (char16_t u = 0xA0; u <= 0xFF; ++u) page += QChar(u);
  return page;
}

TEST(NameCase, EachLetterOfTheEnginesPageTakesItsCapitalWhenThePageHoldsIt) {
  const QString page = PageCharacters();
  ASSERT_EQ(page.size(), 95 + 27 + 96);
  int changed = 0;
  for (const QChar c : page) {
    const QChar capital = c.toUpper();
    const QChar expected = page.contains(capital) ? capital : c;
    EXPECT_EQ(UpperCaseName(c), expected) << QString(c).toStdString();
    if (expected != c) ++changed;
  }
  // a-z, à-þ but ÷ (30), š œ ž ÿ; ß and µ have no capital in the page.
  EXPECT_EQ(changed, 26 + 30 + 4);
}

// A character outside the page is left alone: the engines could not have upper-cased it.
TEST(NameCase, CharactersOutsideThePageStay) {
  for (const QString& text : {QStringLiteral("ą"), QStringLiteral("ł"), QStringLiteral("α"),
                             QStringLiteral("я")})
    EXPECT_EQ(UpperCaseName(text), text) << text.toStdString();
}

// Whole names, as the results are looked up by them.
TEST(NameCase, NamesAreUpperCasedWhole) {
  EXPECT_EQ(UpperCaseName(QStringLiteral("Fossé_Nord")), QStringLiteral("FOSSÉ_NORD"));
  EXPECT_EQ(UpperCaseName(QStringLiteral("C_Prés_Straße µ")), QStringLiteral("C_PRÉS_STRAßE µ"));
  EXPECT_EQ(UpperCase("bv_œuvre ÿ"), "BV_ŒUVRE Ÿ");
  EXPECT_TRUE(SameTextIgnoringCase("Exutoire_é", "EXUTOIRE_É"));
  EXPECT_FALSE(SameTextIgnoringCase("strasse", "straße"));
}

}  // namespace
}  // namespace ombreval::network
