// The tick list: items and curve names loaded, ticks reversed by blocks, the output file written
// only by a validation; the window's menus offscreen.
#include "tools/SelectionList.h"
#include "tools/SelectionWindow.h"

#include "platform/ui/ScriptedUserInterface.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombreval::tools {
namespace {

class SelectionListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "tools_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
  }
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QTemporaryDir dir;
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
};

TEST_F(SelectionListTest, BothModesLoadTheirItems) {
  struct Case {
    const char* mode;
    QByteArray input;
    QStringList items;
    const char* heading;
    const char* caption;
  } cases[] = {
      {"export", "BV\r\n\r\n  \r\nCollecteur\r\n", {"BV", "Collecteur"}, "identifiant",
       "choix d'élément à exporter"},
      {"deb", "'Q1'\r\n 1 2\r\n'PkFin'\r\n'  Q2 '\r\n 1 2\r\n", {"Q1", "Q2"}, "Id. courbe",
       "Choix de courbe à visualiser"},
      {"crb2", "'Mark1'\r\n'Q2'\r\n'Mark3'\r\n", {"Mark1", "Mark3"}, "Id. courbe",
       "Choix de courbe à visualiser"},
  };
  for (const Case& c : cases) {
    ctx.handOver.path = Write(QStringLiteral("in.txt"), c.input);
    ctx.handOver.status = Write(QStringLiteral("out.tmp"), "stale");
    ctx.handOver.id = QString::fromLatin1(c.mode);
    grid::GridModel g;
    SelectionList list(ctx, g);
    list.Load();
    EXPECT_FALSE(QFile::exists(ctx.handOver.status)) << "a stale output is deleted at load";
    EXPECT_EQ(list.Caption(), QString::fromUtf8(c.caption));
    EXPECT_EQ(g.Text(1, 0), QString::fromLatin1(c.heading));
    ASSERT_EQ(list.RowCount(), c.items.size()) << c.mode;
    for (int r = 1; r <= list.RowCount(); ++r) EXPECT_EQ(g.Text(1, r), c.items[r - 1]);
  }
  ctx.handOver.path = dir.filePath(QStringLiteral("absent.deb"));
  grid::GridModel g;
  SelectionList list(ctx, g);
  list.Load();
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_EQ(ui.boxes().back().text, QStringLiteral("Fichier ") + ctx.handOver.path +
                                        QStringLiteral(" introuvable!\nEnregistrer les données et Quitter le programme!"));
}

TEST_F(SelectionListTest, TicksAndValidation) {
  ctx.handOver.path = Write(QStringLiteral("c.deb"), "'A'\r\n'B'\r\n'C'\r\n'D'\r\n");
  ctx.handOver.status = dir.filePath(QStringLiteral("IdCrb.Tmp"));
  ctx.handOver.id = QStringLiteral("deb");
  frmSelection window(ctx);
  SelectionList& list = window.List();
  window.Command(QStringLiteral("mnDessiner"))->trigger();
  EXPECT_EQ(ui.boxes().back().text, QStringLiteral("aucune ligne n'a été cochée !!!"));
  EXPECT_EQ(ui.boxes().back().title, QStringLiteral("Choix de courbe à visualiser"));
  EXPECT_FALSE(QFile::exists(ctx.handOver.status));
  // A block over rows 2 to 4 where row 3 is ticked.
  list.ToggleRows(3, 3);
  window.Grid().SetSelection({{1, 2, 1, 4}});
  EXPECT_EQ(window.Grid().Text(2, 2), QStringLiteral("1"));
  EXPECT_EQ(window.Grid().Text(2, 3), QStringLiteral("0"));
  EXPECT_EQ(window.Grid().Text(2, 4), QStringLiteral("1"));
  window.Command(QStringLiteral("mnDessiner"))->trigger();
  EXPECT_EQ(Bytes(ctx.handOver.status), QByteArray("B\r\nD\r\n"));
  EXPECT_EQ(window.result(), QDialog::Accepted);
  // A showing closed without validation leaves no output.
  frmSelection again(ctx);
  again.Command(QStringLiteral("mnSelection"))->trigger();
  again.Command(QStringLiteral("mnClose"))->trigger();
  EXPECT_FALSE(QFile::exists(ctx.handOver.status));
}

}  // namespace
}  // namespace ombreval::tools
