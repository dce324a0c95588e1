/*
 * Checks that one script answers a mixed run of boxes, a question and a file dialog in call order,
 * and that questions met with empty queues are declined and counted.
 */
#include "platform/ui/ScriptedUserInterface.h"

#include <gtest/gtest.h>

namespace ombreval::ui {
namespace {

TEST(ScriptedUserInterface, RecordsBoxesAndAnswersFromTheScript) {
  ScriptedUserInterface ui;
  ui.messageAnswers = {MessageAnswer::Yes};
  ui.textAnswers = {QStringLiteral("réponse"), std::nullopt};

  // The exclamation box takes nothing from the queue, leaving Yes for the Yes/No box that follows.
  ui.exclamation(QStringLiteral("Attention"), QStringLiteral("Contrôle de cohérence"));
  EXPECT_EQ(ui.messageBox(QStringLiteral("Sûr ?"), QStringLiteral("Confirmation"),
                          MessageIcon::Question, MessageButtons::YesNo),
            MessageAnswer::Yes);
  EXPECT_EQ(ui.askText(QStringLiteral("Nom"), QStringLiteral("Saisie"), QString()),
            std::optional<QString>(QStringLiteral("réponse")));
  EXPECT_EQ(ui.openFileDialog({QStringLiteral("Ouvrir"), QStringLiteral("mtf|*.mtf"),
                               QStringLiteral("mtf"), QStringLiteral("*.mtf"), {}}),
            std::nullopt);
  // Zero, because the open dialog's nullopt was queued: its cancel is scripted, not unexpected.
  EXPECT_EQ(ui.unscriptedAnswers, 0);

  const auto boxes = ui.boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, QStringLiteral("Contrôle de cohérence"));
  EXPECT_EQ(boxes[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(boxes[1].buttons, MessageButtons::YesNo);
  EXPECT_EQ(ui.count(RecordedKind::OpenFile), 1);
  // Index 3 follows the order of calls: the two boxes, the text question, then the open dialog.
  EXPECT_EQ(ui.recorded[3].fileRequest.initialName, QStringLiteral("*.mtf"));

  ui.showStatus(QStringLiteral("Génération du modèle"));
  ui.showProgress(50);
  ui.showProgress(0);
  EXPECT_EQ(ui.statusTexts, std::vector<QString>{QStringLiteral("Génération du modèle")});
  EXPECT_EQ(ui.progressValues, (std::vector<int>{50, 0}));
  // Status and progress calls leave recorded at four entries.
  EXPECT_EQ(ui.recorded.size(), 4u);
}

TEST(ScriptedUserInterface, AnUnexpectedQuestionIsCountedAndDeclined) {
  ScriptedUserInterface ui;
  EXPECT_EQ(ui.messageBox(QStringLiteral("?"), kProgramTitle, MessageIcon::None,
                          MessageButtons::YesNo),
            MessageAnswer::No);
  EXPECT_EQ(ui.chooseFolder(QStringLiteral("Dossier"), QStringLiteral("/tmp")), std::nullopt);
  // The No and the nullopt both come from empty queues, so each adds one.
  EXPECT_EQ(ui.unscriptedAnswers, 2);
  // A box with only OK needs no script.
  ui.plain(QStringLiteral("Info"));
  EXPECT_EQ(ui.unscriptedAnswers, 2);
}

}  // namespace
}  // namespace ombreval::ui
