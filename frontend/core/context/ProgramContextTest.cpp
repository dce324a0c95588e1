/*
 * Checks that a fresh ProgramContext holds the start-up values its member initialisers give, that
 * raise fills the pending error and clear empties it again, and that the curve editor's reset of
 * the hand-over empties the path, status, Id, count and texts while it keeps the kind and the page
 * title.
 */
#include "core/context/ProgramContext.h"

#include "platform/ui/ScriptedUserInterface.h"

#include <gtest/gtest.h>

namespace ombreval::core {
namespace {

TEST(ProgramContext, StartsWithTheStartUpValues) {
  ui::ScriptedUserInterface fake;
  ProgramContext ctx(fake);
  EXPECT_EQ(&ctx.ui(), &fake);
  EXPECT_DOUBLE_EQ(ctx.view.zoomFactor, 1.0);
  EXPECT_TRUE(ctx.view.symbolScaleFlag);
  EXPECT_EQ(ctx.view.pointBufferSize, 10000);
  EXPECT_EQ(ctx.view.editModeOption, 6);
  EXPECT_DOUBLE_EQ(ctx.calibration.xlamu, 1.0);
  EXPECT_EQ(ctx.calc.mode, 0);
  EXPECT_DOUBLE_EQ(ctx.calc.duration, 120.0);
  EXPECT_DOUBLE_EQ(ctx.calc.timeStep, 2.0);
  EXPECT_EQ(ctx.idCounters.Get(5), 0);
  EXPECT_FALSE(ctx.error.pending());
  EXPECT_EQ(ctx.propertyWindowTop, 0);
}

TEST(ProgramContext, RaiseFillsThePendingErrorWithOurNameAsDefaultSource) {
  ui::ScriptedUserInterface fake;
  ProgramContext ctx(fake);
  // No source is passed, so raise takes its empty default and puts "Ombreval" in its place; 53 is
  // kErrFileNotFound.
  ctx.raise(53, QStringLiteral("Fichier introuvable"));
  EXPECT_TRUE(ctx.error.pending());
  EXPECT_EQ(ctx.error.source, QStringLiteral("Ombreval"));
  // clear assigns a default PendingError, so the number goes back to 0, which is what pending()
  // tests.
  ctx.error.clear();
  EXPECT_FALSE(ctx.error.pending());
  EXPECT_TRUE(ctx.error.description.isEmpty());
}

TEST(HandOver, CurveEditorResetKeepsTheKindAndPageTitle) {
  HandOver h;
  h.path = QStringLiteral("/w/tmp.crb");
  h.status = QStringLiteral("x");
  h.kind = QStringLiteral("CrbX");
  h.id = QStringLiteral("Bv_1");
  h.count = 10;
  h.text = {QStringLiteral("T"), QStringLiteral("Q"), QStringLiteral("a"), QStringLiteral("b")};
  h.pageTitle = QStringLiteral("Hydrogramme");
  // Every field set above is given a value, so the checks below show which ones the reset keeps.
  h.resetCurveEditor();
  EXPECT_TRUE(h.path.isEmpty());
  EXPECT_TRUE(h.status.isEmpty());
  EXPECT_TRUE(h.id.isEmpty());
  EXPECT_EQ(h.count, 0);
  for (const QString& t : h.text) EXPECT_TRUE(t.isEmpty());
  EXPECT_EQ(h.kind, QStringLiteral("CrbX"));
  EXPECT_EQ(h.pageTitle, QStringLiteral("Hydrogramme"));
}

}  // namespace
}  // namespace ombreval::core
