/*
 * Tests the MessageWindow model without any widget. A ScriptedUserInterface answers each box from
 * the queued messageAnswers and records the boxes, the clipboard, printed documents and closed
 * windows. Each test gets the window of a kind from the interface, starts a run with Debut, adds
 * lines with AfficheMessage and ends it with fIn. It then checks the model's lines, gauge and
 * button states against what the interface recorded. The fixture is built anew for each test, so
 * no window, answer or record carries over.
 */
#include "platform/ui/MessageWindow.h"

#include "platform/ui/ScriptedUserInterface.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace ombreval::ui {
namespace {

class MessageWindowTest : public ::testing::Test {
 protected:
  // After a window is released, the next call gets a fresh window from the interface, as the
  // release checks below show.
  MessageWindow& Window(MessageWindowKind kind = MessageWindowKind::Message) {
    return ui.messageWindow(kind);
  }
  ScriptedUserInterface ui;
};

TEST_F(MessageWindowTest, TheSeventeenthLineScrollsTheListByTwo) {
  MessageWindow& w = Window();
  w.Debut("Contrôle");
  for (int i = 1; i <= 16; ++i) w.AfficheMessage(QString::number(i));
  EXPECT_EQ(w.FirstVisibleLine(), 0);
  w.AfficheMessage("17");
  EXPECT_EQ(w.FirstVisibleLine(), 2);
  EXPECT_EQ(w.Caption(), "Contrôle");
}

TEST_F(MessageWindowTest, TheGaugeTakesANewPercentOnly) {
  MessageWindow& w = Window();
  w.Debut("Run");
  const int bare = w.Height();
  // Each step gives a percent and a label, then the value and label the window must show. An
  // out-of-range percent (150 first, later -1) changes nothing: value 0 and an empty label at the
  // start, 50 and "moitié" later. A repeated 50 with another label also keeps "moitié". 2.5 shows
  // as 2 and 99.5 as 100.
  const struct {
    double percent;
    QString label;
    int value;
    QString shown;
  } steps[] = {{150, "trop", 0, ""},    {50, "moitié", 50, "moitié"}, {50, "autre", 50, "moitié"},
               {-1, "neg", 50, "moitié"}, {2.5, "deux", 2, "deux"},   {99.5, "fin", 100, "fin"}};
  for (const auto& s : steps) {
    w.AfficheJauge(s.percent, s.label);
    EXPECT_TRUE(w.GaugeVisible());
    EXPECT_EQ(w.GaugeValue(), s.value) << s.percent;
    EXPECT_EQ(w.GaugeLabel(), s.shown) << s.percent;
  }
  // While the gauge shows, the window is taller by the label's and the gauge's heights together;
  // EffaceJauge takes both back off.
  EXPECT_EQ(w.Height(), bare + MessageWindow::kLabelHeight + MessageWindow::kGaugeHeight);
  w.EffaceJauge();
  EXPECT_FALSE(w.GaugeVisible());
  EXPECT_EQ(w.Height(), bare);
}

TEST_F(MessageWindowTest, AConfirmedStopEndsTheRunAsCancelledUntilTheNextStart) {
  MessageWindow& w = Window();
  w.Debut("Génération");
  // Answers are used in the order of the boxes: No keeps the run going, and the second question's
  // Yes sets the stop request.
  ui.messageAnswers = {MessageAnswer::No, MessageAnswer::Yes};
  w.AskStop();
  EXPECT_FALSE(w.StopRequested());
  w.AskStop();
  EXPECT_EQ(w.StopRequest(), "ANNUL");
  ASSERT_EQ(ui.boxes().size(), 2u);
  EXPECT_EQ(ui.boxes()[0].text, "Confirmer l'arrêt du traitement");
  EXPECT_EQ(ui.boxes()[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(ui.boxes()[0].buttons, MessageButtons::YesNo);

  w.fIn(false);
  // The cancelled run's closing line follows an empty line, and the window stays open with only OK
  // enabled.
  EXPECT_EQ(w.Lines(), (QStringList{"", "<<< Traitement annulé >>>"}));
  EXPECT_TRUE(w.Ended());
  EXPECT_TRUE(w.OkEnabled());
  EXPECT_FALSE(w.CancelEnabled());
  EXPECT_FALSE(w.Closed());
  w.Debut("Génération");
  // Debut clears the stop request, so the next run ends as finished rather than cancelled.
  EXPECT_EQ(w.StopRequest(), "");
  w.fIn(false);
  EXPECT_EQ(w.Lines().last(), "<<< Traitement terminé >>>");
}

TEST_F(MessageWindowTest, EachKindEndsItsRunItsOwnWay) {
  struct Case {
    MessageWindowKind kind;
    bool close;
    int lines;
    bool closed;
  };
  // Each case gives fIn's argument, the line count after the run and whether the window is
  // released. A log ends with three lines, the other kinds with two, and the tag window stays open
  // even when asked to close.
  const Case cases[] = {{MessageWindowKind::Message, true, 2, true},
                        {MessageWindowKind::Log, false, 3, false},
                        {MessageWindowKind::Log, true, 3, true},
                        {MessageWindowKind::Tag, true, 2, false}};
  for (const Case& c : cases) {
    MessageWindow& w = Window(c.kind);
    w.Debut("x");
    w.AfficheJauge(10, "");
    w.fIn(c.close);
    EXPECT_EQ(w.Lines().size(), c.lines);
    EXPECT_EQ(w.Closed(), c.closed);
    EXPECT_FALSE(w.GaugeVisible());
    if (c.kind == MessageWindowKind::Log && !c.close) {
      EXPECT_TRUE(w.PrintEnabled());
      EXPECT_TRUE(w.CloseEnabled());
    }
    if (c.closed) {
      ASSERT_FALSE(ui.closedMessageWindows.empty());
      EXPECT_EQ(ui.closedMessageWindows.back().lines, w.Lines());
      EXPECT_EQ(ui.closedMessageWindows.back().caption, "x");
      // Released: the next call makes a fresh window.
      EXPECT_EQ(ui.openMessageWindow(c.kind), nullptr);
      EXPECT_TRUE(Window(c.kind).Lines().isEmpty());
      EXPECT_EQ(Window(c.kind).Caption(), "Messages");
    }
  }
}

TEST_F(MessageWindowTest, CopyJoinsTheSelectedLinesWithLineFeedsAndPasteIsRefused) {
  MessageWindow& w = Window(MessageWindowKind::Log);
  w.Debut("Log");
  for (const char* line : {"un", "deux", "trois"}) w.AfficheMessage(line);
  ui.setClipboardText("old");
  // An empty selection still replaces the clipboard, here "old", with empty text.
  w.CopySelection();
  EXPECT_EQ(ui.clipboardText(), "");
  // Rows given out of order are copied in list order, each followed by a line feed.
  w.SetSelectedLines({2, 0});
  w.CopySelection();
  EXPECT_EQ(ui.clipboardText(), "un\ntrois\n");
  w.SelectAll();
  w.CopySelection();
  EXPECT_EQ(ui.clipboardText(), "un\ndeux\ntrois\n");
  w.RefusePaste();
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, "Coller avec Ctrl+V n'est pas permis");
  EXPECT_EQ(ui.boxes()[0].buttons, MessageButtons::Ok);
}

TEST_F(MessageWindowTest, AFullListIsPrintedOrEmptiedAndTheNewLineKept) {
  MessageWindow& w = Window(MessageWindowKind::Log);
  w.Debut("Journal");
  // With a cap of three, the fourth line asks the question; No empties the list and keeps only the
  // new line.
  w.SetLineCap(3);
  for (const char* line : {"a", "b", "c"}) w.AfficheMessage(line);
  ui.messageAnswers = {MessageAnswer::No};
  w.AfficheMessage("d");
  EXPECT_EQ(w.Lines(), QStringList{"d"});
  EXPECT_EQ(ui.boxes()[0].text,
            "Liste pleine : voulez-vous imprimer ces messages avant de les effacer");

  // Yes with a printer: the heading, an empty line, then every line.
  for (const char* line : {"e", "f"}) w.AfficheMessage(line);
  ui.printerInstalled = true;
  ui.messageAnswers = {MessageAnswer::Yes};
  w.AfficheMessage("g");
  EXPECT_EQ(w.Lines(), QStringList{"g"});
  ASSERT_EQ(ui.printedDocuments.size(), 1u);
  const QStringList& doc = ui.printedDocuments[0];
  ASSERT_EQ(doc.size(), 5);
  // "Journal - édité le 05 décembre 2026 17:03:09": the month in French, in full.
  static const QRegularExpression heading(
      QStringLiteral("^Journal - édité le \\d\\d (janvier|février|mars|avril|mai|juin|juillet|"
                     "août|septembre|octobre|novembre|décembre) \\d{4} \\d\\d:\\d\\d:\\d\\d$"));
  EXPECT_TRUE(heading.match(doc[0]).hasMatch()) << doc[0].toStdString();
  // "d" was kept after the first question, so it is printed with "e" and "f" before "g" starts the
  // list again.
  EXPECT_EQ(doc.mid(1), (QStringList{"", "d", "e", "f"}));
}

// A print that fails (no printer in a program without windows; in one with windows, a PDF file
// in a folder that does not exist) is said in a box titled with the window's caption.
TEST_F(MessageWindowTest, PrintingThatFailsShowsTheFailure) {
  MessageWindow& w = Window(MessageWindowKind::Log);
  w.Debut("Journal du modèle");
  w.AfficheMessage("ligne");
  // The scripted answer to the file question names a folder that does not exist, so printing fails
  // and the lines stay.
  ui.textAnswers.push_back(QStringLiteral("/dossier absent d'Ombreval/journal.pdf"));
  w.PrintList();
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].title, "Journal du modèle");
  EXPECT_EQ(ui.boxes()[0].icon, MessageIcon::Critical);
  EXPECT_EQ(w.Lines(), QStringList{"ligne"});
}

TEST_F(MessageWindowTest, TheTagWindowHandsChosenLinesToItsHooks) {
  QStringList chosen;
  int opened = 0;
  int closed = 0;
  // The hooks are, in order, the window opened, the window closed and a line chosen.
  ui.setTagWindowHooks({[&] { ++opened; }, [&] { ++closed; },
                        [&](const QString& line) { chosen << line; }});
  MessageWindow& w = Window(MessageWindowKind::Tag);
  // The open hook runs when the window is made, before any run starts.
  EXPECT_EQ(opened, 1);
  w.Debut("Cohérence");
  w.AfficheMessage("Id : Cac_7 : pente nulle");
  w.ChooseLine(0);
  // A row past the last line hands nothing to the hook.
  w.ChooseLine(5);
  EXPECT_EQ(chosen, QStringList{"Id : Cac_7 : pente nulle"});
  w.Close();
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace ombreval::ui
