/*
 * Tests the error reporter through a scripted user interface that records every box. It checks the
 * silence when no error is pending, the exact title and text, the clearing of the error, and
 * vbFileKill on a temporary folder. It also runs the open and save dialogs with scripted answers,
 * where an empty answer stands for a cancel.
 */
#include "core/files/ErrorReport.h"

#include "core/files/FileDialogs.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombreval::core {
namespace {

using ui::MessageIcon;
using ui::ScriptedUserInterface;

TEST(ShowErrorReport, ShowsNothingWithoutAPendingError) {
  ScriptedUserInterface fake;
  ProgramContext ctx(fake);
  ShowErrorReport(ctx, QStringLiteral("MDmoveLogic"));
  EXPECT_TRUE(fake.recorded.empty());
}

TEST(ShowErrorReport, ShowsTheExactTitleAndTextThenClearsTheError) {
  ScriptedUserInterface fake;
  ProgramContext ctx(fake);
  struct Row {
    std::int32_t number;
    std::int32_t line;
    QString source;
    QString title;
  };
  // One number that is not negative, which gets a blank after "n°", and one negative number, which
  // keeps its minus sign.
  const Row rows[] = {
      {53, 0, "Ombreval", QStringLiteral("Ombreval (erreur n° 53, L 0)")},
      {-2147221451, 12, "MetaDraw", QStringLiteral("MetaDraw (erreur n°-2147221451, L 12)")},
  };
  for (const Row& r : rows) {
    // Clears the recorder so that each row counts its own box.
    fake.clear();
    ctx.raise(r.number, QStringLiteral("Fichier introuvable"), r.source, r.line);
    ShowErrorReport(ctx, QStringLiteral("L'étendue du réseau n'est pas calculée"));
    const auto boxes = fake.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, r.title);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Fichier introuvable\rL'étendue du réseau n'est pas calculée"));
    EXPECT_EQ(boxes[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(boxes[0].buttons, ui::MessageButtons::Ok);
    EXPECT_FALSE(ctx.error.pending());
  }
}

TEST(vbFileKill, DeletesMatchingFilesAndReportsAMissingFolder) {
  QTemporaryDir tmp;
  for (const char* name : {"a.TMP", "b.tmp", "c.txt"}) {
    QFile f(tmp.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ScriptedUserInterface fake;
  ProgramContext ctx(fake);
  // "a.TMP" and "b.tmp" both match "*.tmp" without regard to case; "c.txt" survives.
  EXPECT_EQ(vbFileKill(ctx, tmp.path(), QStringLiteral("*.tmp")), 2);
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"c.txt"});
  // A trailing slash on the folder still resolves. No file matches, so the call returns 0 and
  // shows no box.
  EXPECT_EQ(vbFileKill(ctx, tmp.path() + "/", QStringLiteral("*.crb")), 0);
  EXPECT_TRUE(fake.recorded.empty());  // nothing matched: no message
  // The missing folder gives 0 and one box whose text ends in a CR, the tag and the folder as
  // passed.
  EXPECT_EQ(vbFileKill(ctx, tmp.filePath("absent"), QStringLiteral("*.tmp")), 0);
  ASSERT_EQ(fake.boxes().size(), 1u);
  EXPECT_TRUE(fake.boxes()[0].text.endsWith(
      QStringLiteral("\rLes fichiers de travail de ce dossier ne sont pas supprimés : ") +
      tmp.filePath("absent")));
}

TEST(FileDialogs, CancelPatternsAndMissingFiles) {
  QTemporaryDir tmp;
  QFile f(tmp.filePath("Plan.mtf"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  ScriptedUserInterface fake;
  ProgramContext ctx(fake);
  // Answers in order: a cancel, then the pattern itself, then a missing file, then a lower-case
  // name padded with blanks.
  fake.textAnswers = {std::nullopt, QStringLiteral("*.crb"), tmp.filePath("absent.mtf"),
                      QStringLiteral(" ") + tmp.filePath("plan.mtf") + QStringLiteral(" ")};
  const QString title = QStringLiteral("Ouvrir");
  const QString filter = QStringLiteral("Réseau|*.mtf");
  EXPECT_EQ(ShowOpenFileDialog(ctx, title, filter, "mtf", "*.crb"), QString());
  // An answer equal to the pattern gives an empty result without a box.
  EXPECT_EQ(ShowOpenFileDialog(ctx, title, filter, "mtf", "*.crb"), QString());
  EXPECT_TRUE(fake.boxes().empty());
  EXPECT_EQ(ShowOpenFileDialog(ctx, title, filter, "mtf", "*.mtf"), QString());
  ASSERT_EQ(fake.boxes().size(), 1u);
  EXPECT_EQ(fake.boxes()[0].text, QStringLiteral("Le fic sélectionné n'existe pas, recommencer svp..."));
  EXPECT_EQ(fake.boxes()[0].title, QStringLiteral("Ombreval"));
  EXPECT_EQ(fake.boxes()[0].icon, MessageIcon::None);
  // The padded lower-case answer comes back trimmed, with the file's name as it was created on
  // disk.
  EXPECT_EQ(ShowOpenFileDialog(ctx, title, filter, "mtf", "*.mtf"), tmp.filePath("Plan.mtf"));
  EXPECT_EQ(fake.recorded[0].fileRequest.filter, filter);

  // The save dialog returns empty on a cancel. It accepts a file that does not exist yet.
  fake.textAnswers = {std::nullopt, tmp.filePath("nouveau.mtf")};
  EXPECT_EQ(ShowSaveFileDialog(ctx, QStringLiteral("Enregistrer"), filter, "mtf", "plan.mtf"), QString());
  EXPECT_EQ(ShowSaveFileDialog(ctx, QStringLiteral("Enregistrer"), filter, "mtf", "plan.mtf"),
            tmp.filePath("nouveau.mtf"));
}

}  // namespace
}  // namespace ombreval::core
