// The tag tools reached from the main window, offscreen: each item of "   &Util" and "   &myUtil"
// opens its window over the window's own canvas, modal or not as the tool is.
#include "mainwindow/frmMain.h"

#include "platform/grid/DialogGestures.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace ombreval::mainwindow {
namespace {

using gestures::WhenShown;

// Each test gets a fresh temporary folder holding a copy of the default settings file and an empty
// "Symboles" folder. It also gets a main window loaded from that folder, whose canvas holds two
// 100×100 ellipses tagged as Nod_1 and Nod_2.
class FrmMainUtilTest : public ::testing::Test {
 public:
  // QApplication needs argc and argv that outlive it, hence the statics; the instance is made once
  // and shared by every test in the process.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "frmmain_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    const QString folder = dir.path();
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), folder + "/ombreval.ini"));
    // Owner read and write are set on the copy so the window can write to the settings file
    // whatever the source file's mode.
    QFile(folder + "/ombreval.ini").setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
    // The scripted port is set before Load so that the load already reports through it.
    window.Context().setUi(port);
    ASSERT_TRUE(window.Load(folder, QStringLiteral("ombreval"), {}));
    canvas::Canvas& model = window.MDraw1();
    for (const char* id : {"Nod_1", "Nod_2"}) {
      model.SetCurrentObject(canvas::kTemplate);
      model.AddPrimitive(canvas::ObjectType::Ellipse, {0, 0, 100, 100});
      model.SetTag("Id", id);
      model.SetTag("libell", id);
      // Both objects get iName and iGroup 99, the kind the regeneration test later picks by its
      // "99 :" entry.
      model.SetTag("iName", "99");
      model.SetTag("iGroup", "99");
    }
  }
  // Returns the visible top-level window with this object name, or nullptr when none is shown or
  // it is not a QDialog.
  static QDialog* Open(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->objectName() == QLatin1String(name)) return qobject_cast<QDialog*>(w);
    }
    return nullptr;
  }

 protected:
  QTemporaryDir dir;
  ui::ScriptedUserInterface port;
  frmMain window;
};

TEST_F(FrmMainUtilTest, ModelessToolsOpenAndReleaseThemselves) {
  for (const char* item : {"mnuUtil_TagsViewer", "mnuUtil_AppSymbolChange", "mnuMyUtil_TagsModif"}) {
    window.Click(item);
    // Only the myUtil item opens frmTagsValChanger; both Util items open frmTagsViewer.
    QDialog* dialog = Open(item == std::string("mnuMyUtil_TagsModif") ? "frmTagsValChanger"
                                                                      : "frmTagsViewer");
    ASSERT_NE(dialog, nullptr) << item;
    EXPECT_FALSE(dialog->isModal()) << item;
    dialog->close();
    // Flushing deferred deletions removes a dialog that deletes itself on close right away, so the
    // next lookup finds no viewer still standing.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Open("frmTagsViewer"), nullptr);
  }
}

TEST_F(FrmMainUtilTest, LabelsWaitForTheViewerAndThePickerAnswersTheRegeneration) {
  // The modal viewer: the nodes picked and "&Go" pressed once it shows.
  WhenShown([](QWidget* shown) {
    QDialog* viewer = Open("frmTagsViewer");
    ASSERT_EQ(viewer, shown);
    EXPECT_TRUE(viewer->isModal());
    viewer->findChild<QAbstractButton*>(QStringLiteral("cmdGo"))->click();
  });
  // The click returns only after the modal viewer has closed, so the last status text is the one
  // "&Go" produced: two labels, one for each node.
  window.Click("mnuUtil_EtiqObjById");
  EXPECT_EQ(port.statusTexts.back(), QStringLiteral(" ok 2 étiquettes ont été placés."));

  WhenShown([](QWidget* shown) {
    QDialog* picker = Open("frmGet_InameFromCbo");
    ASSERT_EQ(picker, shown);
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Id. regen"));
    // With "99 :" entered, both nodes match, giving "2 Id régénérés" and 99 as the context's
    // current kind code.
    picker->findChild<QComboBox*>(QStringLiteral("cboTags"))->setEditText(QStringLiteral("99 :"));
    picker->findChild<QAbstractButton*>(QStringLiteral("cmdGo"))->click();
  });
  window.Click("mnuMyUtil_IdRegen");
  EXPECT_EQ(port.statusTexts.back(), QStringLiteral("ok, 2 Id régénérés"));
  EXPECT_EQ(window.Context().currentKindCode, 99);
}

}  // namespace
}  // namespace ombreval::mainwindow
