// The raw tag editor reached from the main window offscreen: a right click on one selected
// element, with the data access of the right click switched on, opens it on that element; its
// save is one undo entry of the network.
#include "mainwindow/frmMain.h"

#include "platform/ui/ScriptedUserInterface.h"
#include "tools/TagEditWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace ombreval::mainwindow {
namespace {

class FrmMainTagEditTest : public ::testing::Test {
 protected:
  // QApplication keeps argc and argv for its whole life, so they are static; it is created once
  // per process and shared by every test.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "frmmain_tagedit_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  // Each test gets a fresh folder holding a copy of the default settings and an empty Symboles
  // folder. The scripted port is set before Load, so any box that Load raises goes to it.
  void SetUp() override {
    const QString folder = dir.path();
    const QString ini = folder + "/ombreval.ini";
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), ini));
    // QFile::copy keeps the source's permissions, so the copy is made writable for the owner.
    QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
    window = std::make_unique<frmMain>();
    window->Context().setUi(port);
    ASSERT_TRUE(window->Load(folder, QStringLiteral("ombreval"), {}));
  }

  // Members are destroyed in reverse order, so the window goes before the port and the folder it
  // uses.
  QTemporaryDir dir;
  ui::ScriptedUserInterface port;
  std::unique_ptr<frmMain> window;
};

TEST_F(FrmMainTagEditTest, ARightClickOpensTheTagEditorOnTheSelectedElement) {
  canvas::Canvas& model = window->MDraw1();
  canvas::Handle marker = canvas::kNoObject;
  {
    // The transaction groups the picture and its four tags, and it is committed before the undo
    // baseline is read.
    canvas::Transaction edit(model, "test");
    marker = model.AddPicture({1000, 1000, 1100, 1100});
    for (const auto& [k, v] : {std::pair{"Id", "Mrk_1"}, {"libell", "Sortie"}, {"iName", "16"},
                               {"iGroup", "1"}})
      model.SetTag(k, v);
    edit.Commit();
  }
  model.SetSelected(true);
  // This baseline counts only what the editor's save adds.
  const std::size_t undo = model.UndoCount();

  // Switched off: nothing opens.
  window->Editor().MouseDown(kButtonRight, 0, 1050, 1050);
  window->Editor().MouseUp(kButtonRight, 0, 1050, 1050);
  EXPECT_EQ(window->findChild<tools::TagEditWindow*>(QStringLiteral("frmTagEdit1")), nullptr);

  window->Context().rightClickDataAccess = true;
  window->Editor().MouseDown(kButtonRight, 0, 1050, 1050);
  window->Editor().MouseUp(kButtonRight, 0, 1050, 1050);
  auto* editor = window->findChild<tools::TagEditWindow*>(QStringLiteral("frmTagEdit1"));
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  ASSERT_EQ(editor->List()->count(), 4);
  // The rows follow the order the tags were set in, so row 1 is libell.
  EXPECT_EQ(editor->List()->item(1)->text(), QStringLiteral("libell : Sortie"));

  editor->Model().Activate();
  editor->List()->setCurrentRow(1);
  editor->ValueBox()->selectAll();
  QTest::keyClicks(editor->ValueBox(), QStringLiteral("Exutoire"));
  QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
  // Tag reads the current object, so the marker is made current again before each check.
  model.SetCurrentObject(marker);
  EXPECT_EQ(model.Tag("libell"), "Exutoire");
  EXPECT_EQ(model.UndoCount(), undo + 1);
  model.Undo();
  model.SetCurrentObject(marker);
  EXPECT_EQ(model.Tag("libell"), "Sortie");
}

}  // namespace
}  // namespace ombreval::mainwindow
