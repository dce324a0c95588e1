// The drawing editor's wiring in the main window, offscreen with synthetic events: the toolbar
// docked where the settings say and its place written at shutdown, and a network drawn with the
// toolbar and the mouse, one Ctrl+Z taking the last gesture back.
#include "mainwindow/frmMain.h"

#include "canvas/drawing_file.h"
#include "core/messages/TagMessageLocate.h"
#include "core/settings/GeneralProcedures.h"
#include "elements/AllElementsEditor.h"
#include "elements/AllElementsWindow.h"
#include "elements/PointTableDialog.h"
#include "network/CoordinateTransform.h"
#include "network/number_text.h"
#include "platform/grid/DialogGestures.h"
#include "platform/grid/GridDialog.h"
#include "platform/grid/GridGestures.h"
#include "platform/grid/GridWidget.h"
#include "platform/toolbar/ToolbarWidget.h"
#include "platform/ui/MessageWindowDialog.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <memory>

namespace ombreval::mainwindow {
namespace {

using gestures::WhenShown;

// One tag of the diversion-basin sample written otherwise: in the line of the object whose Id is
// `object`, `from` becomes `to`.
struct SampleEdit {
  const char* object;
  const char* from;
  const char* to;
};

// The diversion-basin sample with `edits` made, written to `path`; an edit that finds no line of
// its object, or more than one, fails the test.
void WritePrairieWith(std::initializer_list<SampleEdit> edits, const QString& path) {
  QFile sample(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/diversion-basin/Prairie.mtf"));
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  QStringList lines = QString::fromUtf8(sample.readAll()).split(QLatin1Char('\n'));
  for (const SampleEdit& e : edits) {
    const QString id = QStringLiteral("[\"Id\",\"") + QLatin1String(e.object) + QStringLiteral("\"]");
    int changed = 0;
    for (QString& line : lines) {
      if (!line.contains(id) || !line.contains(QLatin1String(e.from))) continue;
      line.replace(QLatin1String(e.from), QLatin1String(e.to));
      ++changed;
    }
    ASSERT_EQ(changed, 1) << e.object << " " << e.from;
  }
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(lines.join(QLatin1Char('\n')).toUtf8());
}

class FrmMainEditingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "frmmain_editing_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    folder = dir.path();
    ini = folder + "/ombreval.ini";
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), ini));
    QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
  }
  void Open() {
    window = std::make_unique<frmMain>();
    window->Context().setUi(port);
    ASSERT_TRUE(window->Load(folder, QStringLiteral("ombreval"), {}));
    window->Context().symbolsFolder = QStringLiteral(OMBREVAL_SYMBOLS_DIR);
  }
  // The main window opened and shown at the tests' size; the canvas's viewport, or null when
  // the window never showed.
  QWidget* OpenShown() {
    Open();
    window->resize(1000, 700);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    return window->Canvas().viewport();
  }
  QAction* ToolAction(const char* band, const char* tool) {
    const toolbar::Band* b = window->Bar().FindBand(QString::fromUtf8(band));
    for (int i = 0; i < static_cast<int>(b->tools.size()); ++i) {
      if (b->tools[static_cast<std::size_t>(i)].name == QString::fromUtf8(tool))
        return window->ToolbarView().ToolAction(b->name, i);
    }
    return nullptr;
  }
  std::size_t Count(const char* kind) { return window->MDraw1().FindAllByTag("iName", kind).size(); }
  // Chooses a creation tool and clicks the points on the canvas, as the user draws.
  void Draw(QWidget* canvas, const char* tool, std::initializer_list<QPoint> points) {
    ToolAction("RESO_CREATE", tool)->trigger();
    for (const QPoint p : points) QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, p);
  }
  // The sample network of the diversion and the basin, opened in the shown window.
  QWidget* OpenPrairie() {
    const QString network = folder + QStringLiteral("/Prairie.mtf");
    if (!QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/diversion-basin/Prairie.mtf"), network))
      return nullptr;
    QWidget* canvas = OpenShown();
    if (canvas == nullptr) return nullptr;
    if (!QTest::qWaitFor([&] { return window->FirstActivated(); })) return nullptr;
    window->Document().pOpenMdFile(true, network);
    return window->Canvas().viewport();
  }
  // "Editeur général" opened on `tab` over the shown main window, its boxes through the program's
  // own port, and holding the keyboard: offscreen no window system gives it back as the user's
  // click on it does, so the main window, then the editor, are activated again. Null when it
  // never shows or never gets the keyboard.
  QPointer<elements::AllElementsWindow> OpenGeneralEditor(int tab) {
    window->Context().setUi(window->UserInterface());
    elements::LastEditTab() = tab;
    ToolAction("DisplayManagerBand", "MDEDITALL")->trigger();
    QApplication::processEvents();
    QPointer<elements::AllElementsWindow> editor =
        window->findChild<elements::AllElementsWindow*>(QStringLiteral("frmEdit"));
    if (editor.isNull()) return editor;
    window->activateWindow();
    QApplication::processEvents();
    editor->activateWindow();
    if (!QTest::qWaitFor([&] { return editor->isActiveWindow(); })) return {};
    return editor;
  }
  // A calibration point placed on the canvas and given its real coordinates in its own window.
  struct CalibrationPoint {
    QPoint at;
    const char* x;
    const char* y;
  };
  // With the calibration tool chosen, places each point with a click on the canvas, types its X
  // and Y in the cells of its window and gives `ok` to the window; says of each whether its
  // window closed.
  std::vector<bool> PlaceCalibrationPoints(QWidget* canvas,
                                           std::initializer_list<CalibrationPoint> placed,
                                           const std::function<void(QWidget&)>& ok) {
    std::vector<bool> closed;
    for (const CalibrationPoint& p : placed) {
      bool shut = false;
      WhenShown([&](QWidget* dialog) {
        ASSERT_EQ(dialog->objectName(), QStringLiteral("frmInfoCalage"));
        // A modal window comes up as the active one (offscreen, the main window's activation by
        // the click may still be on its way).
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }));
        auto* grid = dialog->findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
        ASSERT_NE(grid, nullptr);
        grid::gestures::ClickCell(*grid, 2, 2);
        grid::gestures::Keys(*grid, QString::fromLatin1(p.x));
        grid::gestures::ClickCell(*grid, 2, 3);
        grid::gestures::Keys(*grid, QString::fromLatin1(p.y));
        ok(*dialog);
        shut = !dialog->isVisible();
      });
      QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, p.at);
      closed.push_back(shut);
    }
    return closed;
  }
  canvas::Handle ById(const char* id) {
    const auto found = window->MDraw1().FindAllByTag("Id", id);
    return found.empty() ? canvas::kNoObject : found.front();
  }
  std::string TagOf(canvas::Handle h, const char* key) { return window->MDraw1().TagOf(h, key); }
  // Where an object is drawn on the screen: a symbol's centre; a link's middle.
  QPoint PixelOf(canvas::Handle h) {
    canvas::Canvas& model = window->MDraw1();
    const canvas::CanvasObject& object = *model.Find(h);
    const auto centre = [&](canvas::Handle o) {
      const canvas::Rect r = model.Find(o)->bounds;
      return canvasview::PointF{(r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0};
    };
    canvasview::PointF at = centre(h);
    if (object.IsConnector()) {
      const canvasview::PointF a = centre(object.ends[0]);
      const canvasview::PointF b = centre(object.ends[1]);
      at = {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    }
    const canvasview::PointF p = window->Canvas().View().DrawingToPixel(at);
    return QPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
  }

  QTemporaryDir dir;
  QString folder;
  QString ini;
  ui::ScriptedUserInterface port;
  std::unique_ptr<frmMain> window;
};

TEST_F(FrmMainEditingTest, TheToolbarIsDockedWhereTheSettingsSayAndItsPlaceIsWrittenAtTheEnd) {
  const QString key = QStringLiteral("Position de la BO");
  core::IniWrite(QStringLiteral("Paramètres"), key, QStringLiteral("8"), ini);
  Open();
  QToolBar* band = window->ToolbarView().BandBar(QStringLiteral("DisplayManagerBand"));
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(window->toolBarArea(band), Qt::RightToolBarArea);
  window->addToolBar(Qt::TopToolBarArea, band);  // the user drags it to the top
  window->Context().quitAsked = true;
  window->close();
  EXPECT_EQ(core::IniRead(QStringLiteral("Paramètres"), key, 10, ini), QStringLiteral("1"));
}

TEST_F(FrmMainEditingTest, ANetworkIsDrawnWithTheToolbarAndTheMouse) {
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  Draw(canvas, "X_NOD", {QPoint(200, 200), QPoint(450, 260), QPoint(650, 420)});
  EXPECT_EQ(Count("99"), 3u);
  Draw(canvas, "X_CAC", {QPoint(200, 200), QPoint(450, 260), QPoint(650, 420)});
  EXPECT_EQ(Count("5"), 2u);
  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Count("5"), 1u);

  // The move tool: the canvas drags the node, the release tidies its drawing position, one entry.
  ToolAction("DisplayManagerBand", "MDMOVE")->trigger();
  canvas::Canvas& model = window->MDraw1();
  const canvas::Handle node = model.FindAllByTag("Id", "Nod_3").front();
  model.SetCurrentObject(node);
  const std::string before = model.Tag("Xlog");
  const std::size_t undo = model.UndoCount();
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(650, 420));
  for (int x = 660; x <= 700; x += 10) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 420), canvas->mapToGlobal(QPointF(x, 420)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
  }
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(700, 420));
  model.SetCurrentObject(node);
  EXPECT_NE(model.Tag("Xlog"), before);
  EXPECT_EQ(model.UndoCount(), undo + 1);
  QTest::keyClick(canvas, Qt::Key_Escape);
  EXPECT_TRUE(window->Context().currentAction.isEmpty());
  EXPECT_TRUE(window->MenuAction("mnuUtil")->isEnabled());  // the network has nodes
  // "&Réseau" pops the creation band up as a menu.
  window->Click("mnuReso");
  QMenu* band = window->ToolbarView().BandMenu(QStringLiteral("RESO_CREATE"));
  ASSERT_NE(band, nullptr);
  EXPECT_TRUE(band->isVisible());
  band->hide();
  window->Context().quitAsked = true;
}

TEST_F(FrmMainEditingTest, TheDrawingMenusDrawWithTheMouseAndTheTextPopUpShows) {
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  canvas::Canvas& model = window->MDraw1();
  // Two nodes, so that the network's tools have a network.
  ToolAction("RESO_CREATE", "X_NOD")->trigger();
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(150, 300));
  QTest::keyClick(canvas, Qt::Key_Escape);
  const std::size_t before = model.ObjectCount();
  // A rectangle over nothing but the page, with the template's fill.
  model.SetCurrentObject(canvas::kTemplate);
  model.SetFillStyle(0);
  model.SetFillColour(0x00FFFF);
  window->Click("MnuPlaceRectangle");
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(400, 200));
  for (int x = 420; x <= 500; x += 20) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, x - 150), canvas->mapToGlobal(QPointF(x, x - 150)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
  }
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(500, 350));
  ASSERT_EQ(model.ObjectCount(), before + 1);
  const canvas::CanvasObject& rectangle = model.Objects().rbegin()->second;
  EXPECT_EQ(rectangle.type, canvas::ObjectType::Rectangle);
  EXPECT_EQ(rectangle.attributes.fillColour, 0x00FFFFu);
  EXPECT_TRUE(window->Context().currentAction.isEmpty());
  // A text typed where the user clicks, then its pop-up on a right click of the selection.
  window->Click("MnuPlaceTxt");
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(600, 150));
  auto* editor = canvas->findChild<QLineEdit*>(QStringLiteral("canvasTextEditor"));
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, QStringLiteral("Bassin nord"));
  QTest::keyClick(editor, Qt::Key_Return);
  const canvas::Handle text = model.Objects().rbegin()->first;
  ASSERT_EQ(model.Find(text)->text, "Bassin nord");
  QTest::keyClick(canvas, Qt::Key_Escape);
  model.SelectNone();
  model.SetCurrentObject(text);
  model.SetSelected(true);
  QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, QPoint(620, 160));
  QMenu* popUp = window->Menu("mnuPopUp_txt");
  ASSERT_NE(popUp, nullptr);
  EXPECT_TRUE(popUp->isVisible());
  popUp->hide();
  window->Context().quitAsked = true;
}

// The coordinates typed and not yet validated (no Enter) are the ones "&Ok" takes, clicked or
// pressed with Alt+O from the cell being typed, in the window of a point just placed and in the
// window of the three points; a decimal comma is the point.
TEST_F(FrmMainEditingTest, ACalibrationCoordinateTypedIsKeptByOkClickedOrPressed) {
  const struct {
    const char* name;
    bool altKey;
  } cases[] = {{"Ok clicked", false}, {"Alt+O", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* canvas = OpenShown();
    ASSERT_NE(canvas, nullptr);
    const auto ok = [&c](QWidget& dialog) {
      if (c.altKey) {
        grid::gestures::PressAlt(dialog, 'o');
      } else {
        grid::gestures::ClickButton(*dialog.findChild<QPushButton*>(QStringLiteral("cmdOk")));
      }
    };
    ToolAction("RESO_CREATE", "X_CALAGE")->trigger();
    auto* points = window->findChild<QDialog*>(QStringLiteral("frmCalage"));
    ASSERT_NE(points, nullptr);
    const char* xs[] = {"20,5", "1000", "20"};
    const std::vector<bool> closed =
        PlaceCalibrationPoints(canvas,
                               {{QPoint(200, 200), xs[0], "30,5"},
                                {QPoint(500, 200), xs[1], "30"},
                                {QPoint(200, 450), xs[2], "1000,25"}},
                               ok);
    ASSERT_EQ(closed.size(), 3u);
    for (std::size_t i = 0; i < closed.size(); ++i) EXPECT_TRUE(closed[i]) << xs[i];
    ASSERT_NE(ById("Pt3"), canvas::kNoObject);
    EXPECT_EQ(network::TextToNumber(TagOf(ById("Pt1"), "Xcal")), 20.5);
    EXPECT_EQ(network::TextToNumber(TagOf(ById("Pt1"), "Ycal")), 30.5);
    EXPECT_EQ(network::TextToNumber(TagOf(ById("Pt3"), "Ycal")), 1000.25);
    // The first point's X typed again in the window of the three points.
    points->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([points] { return QApplication::activeWindow() == points; }));
    auto* grid = points->findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
    ASSERT_NE(grid, nullptr);
    grid::gestures::ClickCell(*grid, 1, 1);
    grid::gestures::Keys(*grid, QStringLiteral("10,5"));
    const QPointer<QDialog> shown(points);
    ok(*points);
    if (QDialog* stillThere = shown.data()) {
      EXPECT_FALSE(stillThere->isVisible()) << "the window closes";
    }
    EXPECT_EQ(network::TextToNumber(TagOf(ById("Pt1"), "Xcal")), 10.5);
    EXPECT_EQ(network::TextToNumber(TagOf(ById("Pt1"), "Ycal")), 30.5);
    // The records "&Ok" writes keep their labels (they were written without).
    const std::vector<canvas::Handle> records = window->MDraw1().FindAllByTag("iName", "150");
    ASSERT_EQ(records.size(), 3u);
    for (const canvas::Handle h : records) EXPECT_EQ(TagOf(h, "libell"), TagOf(h, "Id"));
    EXPECT_EQ(TagOf(records[0], "libell"), "Pt1");
    window->Context().quitAsked = true;
  }
}

// The free number ticked is the reach's number when "&Ok" follows, clicked or pressed with Alt+O;
// the box ticked with the mouse or with Space.
TEST_F(FrmMainEditingTest, AReachNumberTickedIsTakenByOkClickedOrPressed) {
  ASSERT_NE(OpenShown(), nullptr);
  const struct {
    const char* name;
    int row;
    bool space;
    bool altKey;
  } cases[] = {{"box clicked, Ok clicked", 7, false, false}, {"Space, Alt+O", 12, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool closed = false;
    WhenShown([&](QWidget* dialog) {
      ASSERT_EQ(dialog->objectName(), QStringLiteral("frmBiefUserCreate"));
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
      auto* grid = dialog->findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
      ASSERT_NE(grid, nullptr);
      grid->scrollTo(grid->model()->index(c.row - 1, 0));
      if (c.space) {
        grid::gestures::ClickCell(*grid, 1, c.row);
        grid::gestures::Press(*grid, Qt::Key_Space);
      } else {
        QStyleOptionViewItem option;
        option.initFrom(grid);
        option.rect = grid->CellRect(1, c.row);
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QPoint box =
            grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box);
      }
      if (c.altKey) {
        grid::gestures::PressAlt(*dialog, 'o');
      } else {
        grid::gestures::ClickButton(*dialog->findChild<QPushButton*>(QStringLiteral("Command1")));
      }
      closed = !dialog->isVisible();
    });
    window->Context().windows.reachNumberWindow();
    EXPECT_TRUE(closed);
    EXPECT_EQ(window->Context().handOver.newReachNumber, c.row);
  }
  window->Context().quitAsked = true;
}

// The input boxes of the menus read a number typed the French way ("2,5") as the number, and an
// answer that is no number changes nothing: each item clicked with the mouse through its menus
// (the text pop-up on a right click of the text), the box answered through the port.
TEST_F(FrmMainEditingTest, TheMenusInputBoxesTakeTheDecimalCommaAndNoNumberChangesNothing) {
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  canvas::Canvas& model = window->MDraw1();
  model.SetCurrentObject(canvas::kTemplate);
  const canvas::Handle shape = model.AddPrimitive(canvas::ObjectType::Ellipse, {100, 100, 900, 900});
  const canvas::Handle text = model.AddText({2000, 2000, 4000, 2400}, "Exutoire");
  for (const char* id : {"Mrk_1", "Mrk_2"}) {
    model.SetCurrentObject(canvas::kTemplate);
    model.AddPrimitive(canvas::ObjectType::Ellipse, {5000, 5000, 5200, 5200});
    model.SetTag("Id", id);
    model.SetTag("iName", "16");
    model.SetTag("iGroup", "1");
  }
  core::ProgramContext& ctx = window->Context();
  const auto lineWidth = [&] { return model.Find(shape)->attributes.lineWidth; };
  const auto angle = [&] { return model.Find(text)->attributes.text.angle; };
  const auto fontSize = [&] { return ctx.attributes.fontSize; };
  const auto markers = [&] { return static_cast<double>(window->MDraw1().FindAllByTag("iName", "16").size()); };
  const std::vector<const char*> widthItem = {"mnuMyUtil", "mnuMyUtil_Tmp", "MnuAttribDessin",
                                              "MnAtLineWei", "MnAtlWei(7)"};
  const std::vector<const char*> angleItem = {"mnuMyUtil", "mnuMyUtil_Tmp", "MnuAttribText",
                                              "TxtFOrmat_Ori"};
  const std::vector<const char*> popUpSize = {"mnuPopUp_txt", "mnuPopUp_txt_Size"};
  const std::vector<const char*> popUpAngle = {"mnuPopUp_txt", "mnuPopUp_txt_Ori"};
  const std::vector<const char*> kindItem = {"mnuMyUtil", "mnuMyUtil_Tst2"};
  const struct {
    const char* name;
    canvas::Handle selected;
    const std::vector<const char*>& items;
    const char* answer;
    std::function<double()> value;
    double expected;
  } cases[] = {
      {"text size, pop-up", text, popUpSize, "10,5", fontSize, 10.5},
      {"text size, no number", text, popUpSize, "abc", fontSize, 10.5},
      {"text angle, pop-up", text, popUpAngle, "22,5", angle, 22.5},
      {"text angle, no number", text, popUpAngle, "abc", angle, 22.5},
      {"line width", shape, widthItem, "2,5 mm", lineWidth, 2.5},
      {"line width, no number", shape, widthItem, "abc", lineWidth, 2.5},
      {"text angle", text, angleItem, "-12,5", angle, -12.5},
      {"kind code to delete", text, kindItem, "16,0", markers, 0},
  };
  bool myUtilShown = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model.SelectNone();
    model.SetCurrentObject(c.selected);
    model.SetSelected(true);
    port.clear();
    port.textAnswers.push_back(QString::fromUtf8(c.answer));
    const bool popUp = c.items.front() == std::string_view("mnuPopUp_txt");
    if (popUp) {
      QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, PixelOf(text));
    } else if (!myUtilShown) {
      // The "myUtil" menu shows on Ctrl+Shift+Alt+F12, as the user brings it.
      QTest::keyClick(canvas, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
      myUtilShown = true;
    }
    // The menu bar's entry, or the pop-up, then each menu's entry down to the item.
    QMenu* open = popUp ? window->Menu(c.items.front()) : nullptr;
    if (open != nullptr) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return open->isVisible(); }));
    }
    for (std::size_t i = popUp ? 1 : 0; i < c.items.size(); ++i) {
      QAction* item = window->MenuAction(c.items[i]);
      ASSERT_NE(item, nullptr) << c.items[i];
      if (open == nullptr) {
        QMenuBar* bar = window->menuBar();
        ASSERT_TRUE(item->isVisible()) << c.items[i];
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(item).center());
      } else {
        QTest::mouseClick(open, Qt::LeftButton, Qt::NoModifier, open->actionGeometry(item).center());
      }
      if (QMenu* sub = item->menu()) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return sub->isVisible(); })) << c.items[i];
        open = sub;
      }
    }
    ASSERT_EQ(port.count(ui::RecordedKind::AskText), 1);
    EXPECT_DOUBLE_EQ(c.value(), c.expected);
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  }
  window->Context().quitAsked = true;
}

// A coordinate of the three calibration points that is no number ("1e999", "abc", "1,2,3", a
// sign alone) is named by "&Ok" with its point and its text, the window stays open, and no point
// changes: once read as 0, it moved the network in silence and the point lost its label.
TEST_F(FrmMainEditingTest, ACalibrationCoordinateThatIsNoNumberIsNamedAndNoPointChanges) {
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  ToolAction("RESO_CREATE", "X_CALAGE")->trigger();
  auto* points = window->findChild<QDialog*>(QStringLiteral("frmCalage"));
  ASSERT_NE(points, nullptr);
  PlaceCalibrationPoints(
      canvas,
      {{QPoint(200, 200), "20", "30"}, {QPoint(500, 200), "1000", "30"},
       {QPoint(200, 450), "20", "1000"}},
      [](QWidget& dialog) {
        grid::gestures::ClickButton(*dialog.findChild<QPushButton*>(QStringLiteral("cmdOk")));
      });
  ASSERT_NE(ById("Pt3"), canvas::kNoObject);
  canvas::Canvas& model = window->MDraw1();
  const auto snapshot = [&] {
    std::vector<std::vector<std::pair<std::string, std::string>>> tags;
    for (const char* id : {"Pt1", "Pt2", "Pt3"}) {
      for (const canvas::Handle h : model.FindAllByTag("Id", id)) {
        model.SetCurrentObject(h);
        auto& object = tags.emplace_back();
        for (int i = 0; i < model.TagCount(); ++i)
          object.emplace_back(model.TagKey(i), model.TagValue(i));
      }
    }
    return tags;
  };
  const auto before = snapshot();
  points->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([points] { return QApplication::activeWindow() == points; }));
  auto* grid = points->findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
  ASSERT_NE(grid, nullptr);
  for (const char* typed : {"1e999", "abc", "1,2,3", "-"}) {
    SCOPED_TRACE(typed);
    port.clear();
    grid::gestures::ClickCell(*grid, 1, 1);
    grid::gestures::Keys(*grid, QString::fromLatin1(typed) + QStringLiteral("\r"));
    grid::gestures::ClickButton(*points->findChild<QPushButton*>(QStringLiteral("cmdOk")));
    EXPECT_TRUE(points->isVisible());
    ASSERT_EQ(port.boxes().size(), 1u) << "the coordinate read as 0 in silence";
    EXPECT_EQ(port.boxes()[0].text, QStringLiteral("Pt1, colonne 'Coord X'\r\"") +
                                        QString::fromLatin1(typed) +
                                        QStringLiteral("\" n'est pas un nombre"));
    EXPECT_EQ(snapshot(), before);
  }
  points->close();
  window->Context().quitAsked = true;
}

// A coordinate typed the French way in the window of a calibration point keeps its decimals,
// whether "&Ok" is clicked or pressed with Alt+O; a coordinate that is no number is asked for.
TEST_F(FrmMainEditingTest, ACalibrationPointTypedWithADecimalCommaKeepsItsDecimals) {
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  ToolAction("RESO_CREATE", "X_CALAGE")->trigger();
  auto* calibration = window->findChild<QDialog*>(QStringLiteral("frmCalage"));
  ASSERT_NE(calibration, nullptr);
  const struct {
    const char* name;
    bool altKey;
    QPoint at;
    const char* id;
    const char* x;
    bool kept;
  } cases[] = {{"Ok clicked", false, {200, 200}, "Pt1", "1000,5", true},
               {"Alt+O", true, {500, 300}, "Pt2", "1000,5", true},
               {"no number", false, {700, 150}, "Pt3", "abc", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    port.clear();
    bool shown = false;
    WhenShown([&](QWidget* modal) {
      ASSERT_EQ(modal->objectName(), QStringLiteral("frmInfoCalage"));
      shown = true;
      modal->activateWindow();
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == modal; }));
      auto* grid = modal->findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
      ASSERT_NE(grid, nullptr);
      grid::gestures::ClickCell(*grid, 2, 2);
      grid::gestures::Keys(*grid, QString::fromUtf8(c.x));
      grid::gestures::ClickCell(*grid, 2, 3);
      grid::gestures::Keys(*grid, QStringLiteral("2000,25"));
      if (c.altKey) {
        grid::gestures::PressAlt(*grid, 'o');
      } else {
        grid::gestures::ClickButton(*modal->findChild<QPushButton*>(QStringLiteral("cmdOk")));
      }
      if (!c.kept) {
        EXPECT_TRUE(modal->isVisible());
        EXPECT_EQ(grid->Model().ActiveRow(), 2);
        grid::gestures::ClickButton(*modal->findChild<QPushButton*>(QStringLiteral("cmdAnnuler")));
      }
    });
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, c.at);
    EXPECT_TRUE(shown);
    const canvas::Handle point = ById(c.id);
    if (!c.kept) {
      EXPECT_EQ(point, canvas::kNoObject);
      ASSERT_EQ(port.boxes().size(), 1u);
      EXPECT_EQ(port.boxes()[0].text,
                QStringLiteral("Renseignez les coordonnées X,Y du point ") + QString::fromUtf8(c.id));
      continue;
    }
    ASSERT_NE(point, canvas::kNoObject);
    EXPECT_EQ(TagOf(point, "Xcal"), "1000.5");
    EXPECT_EQ(TagOf(point, "Ycal"), "2000.25");
  }
  calibration->close();
  window->Context().quitAsked = true;
}

TEST_F(FrmMainEditingTest, TheGeneralEditorOpensAboveAndFollowsTheCanvasPresses) {
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  Draw(canvas, "X_NOD", {QPoint(200, 200), QPoint(450, 260), QPoint(650, 420)});
  Draw(canvas, "X_CAC", {QPoint(200, 200), QPoint(450, 260), QPoint(650, 420)});
  ASSERT_EQ(Count("5"), 2u);

  elements::LastEditTab() = 0;
  ToolAction("DisplayManagerBand", "MDEDITALL")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(window->Context().currentAction, QStringLiteral("MDEDITALL"));
  auto* editor = window->findChild<elements::AllElementsWindow*>(QStringLiteral("frmEdit"));
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_TRUE(port.boxes().empty());
  EXPECT_EQ(editor->Editor().TabCur(), 5);
  editor->setProperty("Tag", QStringLiteral("Ok"));  // activated (offscreen gives no activation)
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(550, 340));
  EXPECT_EQ(editor->Editor().RowCur(), 2);
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(325, 230));
  EXPECT_EQ(editor->Editor().RowCur(), 1);
  editor->close();
  QApplication::processEvents();
  EXPECT_EQ(window->Context().currentAction, QString());
}

// A value the general editor refuses is said in a box of the editor's own, through the program's
// own port: the box stands over the editor, which stays above the other windows (a box of the
// main window opened behind it and held the keyboard there), and once the box is read the keys
// go back to the cell. So for the refusal told by Enter, by "&Valider" pressed with Alt+V, by
// "&Quitter", by the window's closing (Alt+F4) and by the keyboard leaving for the main window.
TEST_F(FrmMainEditingTest, TheGeneralEditorsRefusalIsItsOwnBoxAndTheNextKeysReachItsCell) {
  ASSERT_NE(OpenShown(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->FirstActivated(); }));
  const QString network = folder + QStringLiteral("/Tilleuls.mtf");
  ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/montana-storm/Tilleuls.mtf"), network));
  QFile(network).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  window->Document().pOpenMdFile(true, network);
  // Activated, the editor puts itself above the other windows, which shows it again.
  QPointer<elements::AllElementsWindow> editor = OpenGeneralEditor(1);
  ASSERT_FALSE(editor.isNull());
  // Taken once and checked: through the QPointer the optimised build sees a null window.
  elements::AllElementsWindow* const shown = editor.data();
  ASSERT_NE(shown, nullptr);
  grid::GridWidget* cells = shown->GridOf(1);
  constexpr int kImperviousness = 5;  // two decimals, 0 to 1.01
  ASSERT_EQ(shown->Editor().Grid(1).Text(kImperviousness, 0), QStringLiteral("Coeff. imperméabilisation (-)"));

  struct Case {
    const char* what;
    std::function<void()> command;  // given while the cell holds the refused value
  };
  const Case cases[] = {
      {"Enter", [&] { grid::gestures::Keys(*cells, QStringLiteral("\r")); }},
      {"Alt+V", [&] { grid::gestures::PressAlt(*cells, 'v'); }},
      {"Quitter", [&] { grid::gestures::ClickMenu(*editor->menuBar(), "mnQuit"); }},
      // The window system's request to close the window, as Alt+F4 sends it.
      {"Alt+F4", [&] {
         QCloseEvent request;
         QCoreApplication::sendEvent(editor->windowHandle(), &request);
       }},
      // The keyboard gone to the main window ends the typing: the refusal is told once back in
      // the event loop, and is the editor's all the same.
      {"the main window activated", [&] { window->activateWindow(); }},
  };
  int typed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(editor.isNull());
    grid::gestures::ClickCell(*cells, kImperviousness, 1);
    grid::gestures::Keys(*cells, QStringLiteral("5"));
    QWidget* owner = nullptr;
    QWindow* transient = nullptr;
    QString said;
    WhenShown<QMessageBox>([&](QMessageBox& box) {
      owner = box.parentWidget() != nullptr ? box.parentWidget()->window() : nullptr;
      transient = box.windowHandle() != nullptr ? box.windowHandle()->transientParent() : nullptr;
      said = box.windowTitle();
      if (QAbstractButton* ok = box.button(QMessageBox::Ok)) grid::gestures::ClickButton(*ok);
    });
    c.command();
    // The act runs inside the box's own loop: once it has been seen, that loop has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }));
    QApplication::processEvents();
    EXPECT_EQ(said, QStringLiteral("Erreur de saisie"));
    EXPECT_EQ(owner, editor.data());
    EXPECT_EQ(transient, editor->windowHandle());
    ASSERT_FALSE(editor.isNull());  // the refused value holds the command
    EXPECT_TRUE(editor->isActiveWindow());
    // The next keys go where the keyboard is: the main window when the editor has lost it.
    ++typed;
    grid::gestures::Keys(*window, QStringLiteral("0,%1\r").arg(typed));
    EXPECT_EQ(editor->Editor().Grid(1).Text(kImperviousness, 1), QStringLiteral("0.%1").arg(typed * 10));
  }
  editor->close();
  QApplication::processEvents();
  window->Context().setUi(port);
  window->Context().quitAsked = true;
}

// Two circular collectors of the sample given each other's identifier in the general editor over
// the main window, typed with the keys, then "&Valider": each refusal, the second as the first,
// is a box of the editor's own, standing over it (its parent and the window it is transient for),
// never one of the main window hidden behind the editor.
TEST_F(FrmMainEditingTest, EveryRefusalOfTheGeneralEditorStandsOverIt) {
  ASSERT_NE(OpenPrairie(), nullptr);
  QPointer<elements::AllElementsWindow> editor = OpenGeneralEditor(5);
  ASSERT_FALSE(editor.isNull());
  // Taken once: the editor closes once its rows are saved, names given back.
  elements::AllElementsWindow* const shown = editor.data();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->Editor().TabCur(), 5);
  const grid::GridModel& cells = shown->Editor().Grid(5);
  const auto rowOf = [&](const QString& id) {
    for (int r = 1; r <= cells.MaxRows(); ++r) {
      if (cells.Text(1, r) == id) return r;
    }
    return 0;
  };
  const int amont = rowOf(QStringLiteral("C_AMONT"));
  const int arrivee = rowOf(QStringLiteral("C_ARRIVEE"));
  ASSERT_GT(amont, 0);
  ASSERT_GT(arrivee, 0);
  auto* view = shown->findChild<grid::GridWidget*>(QStringLiteral("Frozen5"));
  ASSERT_NE(view, nullptr);
  for (const auto& [row, typed] : {std::pair{amont, QStringLiteral("C_ARRIVEE")},
                                   std::pair{arrivee, QStringLiteral("C_AMONT")}}) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CellRect(1, row).center());
    grid::gestures::Keys(*view, typed + QStringLiteral("\t"));
  }
  struct Seen {
    QString text;
    QWidget* owner = nullptr;
    QWindow* transient = nullptr;
  };
  std::vector<Seen> seen;
  const auto look = [&seen](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr) << modal->metaObject()->className();
    seen.push_back({box->text(), box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr,
                    box->windowHandle() != nullptr ? box->windowHandle()->transientParent() : nullptr});
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) grid::gestures::ClickButton(*ok);
  };
  WhenShown<QMessageBox>([&](QMessageBox& first) {
    WhenShown([&](QWidget* second) { look(second); });
    look(&first);
  });
  const QWindow* const editorWindow = shown->windowHandle();
  ASSERT_NE(editorWindow, nullptr);
  grid::gestures::ClickMenu(*shown->menuBar(), "mnSave");
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }));
  QApplication::processEvents();
  const QString firstRefused = amont < arrivee ? QStringLiteral("C_ARRIVEE") : QStringLiteral("C_AMONT");
  const QString secondRefused = amont < arrivee ? QStringLiteral("C_AMONT") : QStringLiteral("C_ARRIVEE");
  EXPECT_EQ(seen[0].text, firstRefused + QStringLiteral(" existe déjà."));
  EXPECT_EQ(seen[1].text, secondRefused + QStringLiteral(" existe déjà."));
  for (const Seen& box : seen) {
    SCOPED_TRACE(box.text.toStdString());
    EXPECT_EQ(box.owner, shown) << (box.owner != nullptr ? box.owner->objectName().toStdString() : "none");
    EXPECT_EQ(box.transient, editorWindow);
  }
  EXPECT_EQ(TagOf(ById("C_AMONT"), "libell"), "C_AMONT");
  EXPECT_EQ(TagOf(ById("C_ARRIVEE"), "libell"), "C_ARRIVEE");
  if (!editor.isNull()) editor->close();
  QApplication::processEvents();
  window->Context().setUi(port);
  window->Context().quitAsked = true;
}

// The choice of a scenario leaves the program on its marker, a data record that carries the
// scenario's identifier as the scenario record does. "Editeur élémentaire" chosen next asks
// nothing about that record, and a click on a catchment opens its dialog alone, once.
TEST_F(FrmMainEditingTest, TheElementEditorAfterAScenarioChoiceOpensOnlyTheElementClicked) {
  QWidget* canvas = OpenPrairie();
  ASSERT_NE(canvas, nullptr);
  const canvas::Handle catchment = ById("BV_PRAIRIE");
  ASSERT_NE(catchment, canvas::kNoObject);
  QStringList opened;
  struct Case {
    const char* before;
    const char* menu;  // the menu command given before the tool, none: the sample as opened
  };
  const Case cases[] = {{"the sample opened", nullptr},
                        {"the scenario chosen", "mnuScn_Select"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    QTest::keyClick(canvas, Qt::Key_Escape);
    if (c.menu != nullptr) {
      QString chosen;
      WhenShown<grid::GridDialog>([&chosen](grid::GridDialog& choice) {
        chosen = choice.objectName();
        QAbstractItemModel& cells = *choice.GridView().model();
        cells.setData(cells.index(0, 0),
                      QStringLiteral("Projet : Dimensionnement du bassin de la Prairie"));
        QTest::mouseClick(&choice.OkButton(), Qt::LeftButton);
      });
      window->Document().DropDown("mnuScn");
      window->MenuAction(c.menu)->trigger();
      ASSERT_TRUE(QTest::qWaitFor([&] { return !chosen.isEmpty(); }));
      ASSERT_EQ(chosen, QStringLiteral("frmScnSim_Param_Select"));
    }
    // Every window the tool or the click would open is counted and closed.
    const gestures::ModalWatch closer([&opened](QWidget* modal) { opened << modal->windowTitle(); });
    port.clear();
    opened.clear();
    ToolAction("DisplayManagerBand", "MDEDIT1")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(port.boxes().empty()) << port.boxes().front().text.toStdString();
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u',').toStdString();
    opened.clear();
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, PixelOf(catchment));
    QTest::qWait(100);
    EXPECT_TRUE(port.boxes().empty()) << port.boxes().front().text.toStdString();
    EXPECT_EQ(opened.size(), 1) << opened.join(u',').toStdString();
  }
  window->Context().quitAsked = true;
}

TEST_F(FrmMainEditingTest, TheCurrentElementGoesWithItsObjectAndWithItsNetwork) {
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  // A property dialog that the element editor would open is closed and counted.
  int opened = 0;
  const gestures::ModalWatch closer([&opened](QWidget*) { ++opened; });
  // "Editeur élémentaire" with no element chosen since: no box, no dialog.
  const auto editorTool = [&](const char* after) {
    SCOPED_TRACE(after);
    port.clear();
    ToolAction("DisplayManagerBand", "MDEDIT1")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(port.boxes().empty()) << port.boxes().front().text.toStdString();
    EXPECT_EQ(opened, 0);
    opened = 0;
    QTest::keyClick(canvas, Qt::Key_Escape);
  };
  const auto pick = [&](QPoint p) {
    QTest::keyClick(canvas, Qt::Key_Escape);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, p);
  };
  Draw(canvas, "X_NOD", {QPoint(200, 200), QPoint(450, 260)});
  ToolAction("DisplayManagerBand", "MDDELETE")->trigger();
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(450, 260));
  QTest::keyClick(canvas, Qt::Key_Delete);
  ASSERT_EQ(Count("99"), 1u);
  editorTool("a deletion");

  pick(QPoint(200, 200));
  port.messageAnswers = {ui::MessageAnswer::No};
  window->Click("mnuFile_Close");
  ASSERT_EQ(Count("99"), 0u);
  editorTool("a close");

  ToolAction("RESO_CREATE", "X_NOD")->trigger();
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
  const QString path = folder + QStringLiteral("/Autre.mtf");
  port.textAnswers = {path};
  window->Click("mnuFile_SaveAs");
  ASSERT_TRUE(QFile::exists(path));
  pick(QPoint(300, 300));
  port.messageAnswers = {ui::MessageAnswer::No};
  port.textAnswers = {path};
  window->Click("mnuFile_Open");
  ASSERT_EQ(window->Context().networkFile, path);
  editorTool("an open");
  window->Context().quitAsked = true;
}

TEST_F(FrmMainEditingTest, AfterAClosedNetworkTheMenusFollowTheNodesDrawnAndDeleted) {
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  ToolAction("RESO_CREATE", "X_NOD")->trigger();
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
  port.messageAnswers = {ui::MessageAnswer::No};
  window->Click("mnuFile_Close");
  const char* const menus[] = {"mnuPluie", "mnuOption", "mnuExploitation"};
  for (const char* m : menus) EXPECT_FALSE(window->MenuAction(m)->isEnabled()) << m;
  ToolAction("RESO_CREATE", "X_NOD")->trigger();
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
  ASSERT_EQ(Count("99"), 1u);
  for (const char* m : menus) EXPECT_TRUE(window->MenuAction(m)->isEnabled()) << m;
  ToolAction("DisplayManagerBand", "MDDELETE")->trigger();
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
  QTest::keyClick(canvas, Qt::Key_Delete);
  ASSERT_EQ(Count("99"), 0u);
  for (const char* m : menus) EXPECT_FALSE(window->MenuAction(m)->isEnabled()) << m;
  window->Context().quitAsked = true;
}

// "Fermer" leaves the scenario menu as it was; with no network open its commands say so and do
// nothing else: no window opens and nothing is added to the empty drawing. Once a node is drawn
// they work again.
TEST_F(FrmMainEditingTest, AfterAClosedNetworkTheScenarioCommandsSayThatNoNetworkIsOpen) {
  QWidget* canvas = OpenPrairie();
  ASSERT_NE(canvas, nullptr);
  port.messageAnswers = {ui::MessageAnswer::No};
  window->Click("mnuFile_Close");
  ASSERT_TRUE(window->Context().networkFile.isEmpty());
  EXPECT_TRUE(window->MenuAction("mnuScn")->isEnabled());
  const std::size_t objects = window->MDraw1().ObjectCount();
  int opened = 0;
  const gestures::ModalWatch closer([&opened](QWidget*) { ++opened; });
  for (const char* command : {"mnuScn_Edit", "mnuScn_Select", "mnuScn_ModeleGen", "mnuScn_ModeleRun"}) {
    SCOPED_TRACE(command);
    port.clear();
    window->MenuAction(command)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(port.boxes().size(), 1u);
    EXPECT_EQ(port.boxes()[0].text, kNoNetworkOpen);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(window->MDraw1().ObjectCount(), objects);
  }
  Draw(canvas, "X_NOD", {QPoint(300, 300)});
  port.clear();
  window->MenuAction("mnuScn_Edit")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(port.boxes().empty());
  EXPECT_EQ(opened, 1);
  window->Context().quitAsked = true;
}

// The design storm's action circle drawn twice with its tool, Shift keeping a circle, and each
// confirmed in its window: the network keeps the circle just drawn, the one the window showed
// and the model generation reads, and one Ctrl+Z takes that gesture back whole, the earlier
// circle with it.
TEST_F(FrmMainEditingTest, ANewActionCircleReplacesTheEarlierOneAndOneCtrlZBringsItBack) {
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->FirstActivated(); }));
  canvas::Canvas& model = window->MDraw1();
  const auto draw = [&](QPoint from, QPoint to) {
    int shown = 0;
    WhenShown([&shown](QWidget* dialog) {
      if (dialog->objectName() != QStringLiteral("frmPluRayon")) return;
      ++shown;
      grid::gestures::ClickButton(*dialog->findChild<QPushButton*>(QStringLiteral("cmdOk")));
    });
    ToolAction("RESO_CREATE", "X_RAYON")->trigger();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::ShiftModifier, from);
    for (int i = 1; i <= 4; ++i) {
      const QPointF at = QPointF(from) + QPointF(to - from) * (i / 4.0);
      QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton,
                       Qt::LeftButton, Qt::ShiftModifier);
      QApplication::sendEvent(canvas, &move);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::ShiftModifier, to);
    return shown;
  };
  const auto centres = [&] {
    std::vector<std::string> found;
    for (const canvas::Handle h : model.FindAllByTag("iName", "17"))
      found.push_back(TagOf(h, "Xlog") + "," + TagOf(h, "Ylog"));
    return found;
  };
  ASSERT_EQ(draw(QPoint(200, 200), QPoint(300, 260)), 1);
  const std::vector<std::string> first = centres();
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(draw(QPoint(500, 300), QPoint(600, 360)), 1);
  const std::vector<std::string> second = centres();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second, first);
  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(centres(), first);
  EXPECT_TRUE(port.boxes().empty()) << port.boxes().front().text;
  window->Context().quitAsked = true;
}

TEST_F(FrmMainEditingTest, TheSettingsCanvasColourHoldsWhenANetworkOpens) {
  constexpr std::uint32_t kGreen = 0x00C000;  // 0x00BBGGRR
  core::IniWrite(QStringLiteral("Autres"), QStringLiteral("CoBack Ecran"), QString::number(kGreen), ini);
  ASSERT_NE(OpenShown(), nullptr);
  ASSERT_EQ(window->MDraw1().Page().backColour, kGreen);
  const QString path = folder + QStringLiteral("/Tilleuls.mtf");
  ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/montana-storm/Tilleuls.mtf"), path));
  port.textAnswers = {path};
  window->Click("mnuFile_Open");
  ASSERT_EQ(window->Context().networkFile, path);
  EXPECT_EQ(window->MDraw1().Page().backColour, kGreen);
  const QImage shown = window->Canvas().viewport()->grab().toImage();
  EXPECT_EQ(shown.pixelColor(3, 3), QColor(0, 0xC0, 0));
  window->Context().quitAsked = true;
}

// A collector inside the design storm's action circle of the sample network: the click falls on
// the collector's line, within the circle's box but away from its outline, and picks the
// collector, for the selection and for the split; on the outline it picks the circle.
TEST_F(FrmMainEditingTest, AClickPicksWhatIsDrawnUnderThePointerNotTheBoxAroundIt) {
  const QString network = folder + "/Tilleuls.mtf";
  ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/montana-storm/Tilleuls.mtf"),
                          network));
  ASSERT_NE(OpenShown(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->FirstActivated(); }));
  window->Document().pOpenMdFile(true, network);
  canvas::Canvas& model = window->MDraw1();
  const auto byId = [&](const char* id) { return model.FindAllByTag("Id", id).front(); };
  const canvas::Handle collector = byId("C_ECOLE");
  const canvas::Handle circle = byId("Rayon");
  QWidget* canvas = window->Canvas().viewport();
  const auto pixel = [&](double x, double y) {
    const canvasview::PointF p = window->Canvas().View().DrawingToPixel({x, y});
    return QPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
  };
  // C_ECOLE runs from (3700, 4100) to (5600, 5300); the circle is centred on (4000, 4500),
  // radius 400.
  const struct {
    const char* where;
    QPoint at;
    canvas::Handle picked;
  } cases[] = {
      {"on the collector, inside the circle", pixel(4000, 4100 + 300 * 1200 / 1900.0), collector},
      {"on the circle's outline", pixel(4000, 4900), circle},
      {"inside the circle, on nothing else", pixel(4000, 4700), circle},
  };
  for (const auto& c : cases) {
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, c.at);
    EXPECT_EQ(model.SelectedCount(), 1u) << c.where;
    EXPECT_TRUE(model.IsSelected(c.picked)) << c.where;
  }
  const std::size_t collectors = Count("5");
  port.clear();
  ToolAction("DisplayManagerBand", "MDBREAK")->trigger();
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, cases[0].at);
  EXPECT_TRUE(port.boxes().empty()) << port.boxes().front().text.toStdString();
  EXPECT_EQ(Count("5"), collectors + 1);
  window->Context().quitAsked = true;
}

// The collector a flow-split overflow sends its branch into is deleted with the user's gesture;
// the overflow's window, opened with the element editor, still names it, counts it, shows its
// column of diverted discharges, and its Ok keeps the table in the overflow's tags.
TEST_F(FrmMainEditingTest, AnOverflowKeepsTheBranchWhoseCollectorWasDeleted) {
  QWidget* canvas = OpenPrairie();
  ASSERT_NE(canvas, nullptr);
  canvas::Canvas& model = window->MDraw1();
  const canvas::Handle overflow = ById("DEVERSOIR");
  const canvas::Handle branch = ById("C_VERS_BASSIN");
  ASSERT_NE(overflow, canvas::kNoObject);
  ASSERT_NE(branch, canvas::kNoObject);
  // Qamont and the discharges into the branch, as numbers (Ok writes "3" for "3.0").
  const auto table = [&] {
    std::vector<double> values;
    for (const char* column : {"X", "Y"})
      for (int i = 1; i <= 6; ++i)
        values.push_back(network::TextToNumber(TagOf(overflow, (column + std::to_string(i)).c_str())));
    return values;
  };
  const std::vector<double> before = table();
  ASSERT_EQ(before.back(), 4.6);

  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, PixelOf(branch));
  ASSERT_TRUE(model.IsSelected(branch));
  QTest::keyClick(canvas, Qt::Key_Delete);
  ASSERT_FALSE(model.Exists(branch));
  QTest::keyClick(canvas, Qt::Key_Escape);

  bool shown = false;
  WhenShown([&](QWidget* widget) {
    auto* dialog = qobject_cast<elements::PointTableDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    shown = true;
    const grid::GridModel& grid = dialog->GridView().Model();
    EXPECT_EQ(grid.MaxRows(), 4);
    EXPECT_EQ(grid.Text(2, 2), QStringLiteral("C_CONTINU"));
    EXPECT_EQ(grid.Text(2, 3), QStringLiteral("1"));  // "Nombre de dérivation="
    EXPECT_EQ(grid.Text(2, 4), QStringLiteral("C_VERS_BASSIN"));
    const grid::GridModel& split = dialog->TableView().Model();
    EXPECT_EQ(split.MaxCols(), 2);
    EXPECT_EQ(split.Text(2, 0), QStringLiteral("Qd1  (m3/s)"));
    EXPECT_EQ(split.Text(2, 6), QStringLiteral("4.6"));
    dialog->Button("cmdOk").click();
    if (dialog->isVisible()) dialog->Button("cmdAnnul").click();
  });
  ToolAction("DisplayManagerBand", "MDEDIT1")->trigger();
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, PixelOf(overflow));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(port.boxes().empty()) << port.boxes().front().text.toStdString();
  EXPECT_EQ(TagOf(overflow, "IdDer_a"), "C_VERS_BASSIN");
  EXPECT_EQ(TagOf(overflow, "NbDer"), "1");
  EXPECT_EQ(TagOf(overflow, "NbPt"), "6");
  EXPECT_EQ(table(), before);
  window->Context().quitAsked = true;
}

// The sample's injection saved with a count of 8 over its 6 points: the opening names it with
// the points it holds, its window shows those 6 points, and "Génération du modèle" refuses it
// naming the element and the count, leaving the run folder as it found it.
TEST_F(FrmMainEditingTest, ACountAboveThePointsHeldIsNamedShownAsHeldAndRefused) {
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->FirstActivated(); }));
  QFile sample(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/diversion-basin/Prairie.mtf"));
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  QByteArray text = sample.readAll();
  const QByteArray held = "[\"SR\",\"0\"],[\"NbPt\",\"6\"]";
  ASSERT_TRUE(text.contains(held));
  text.replace(held, "[\"SR\",\"0\"],[\"NbPt\",\"8\"]");
  const QString path = folder + QStringLiteral("/Prairie.mtf");
  {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
  }
  // The run folder holds the model of an earlier generation.
  const QString run = folder + QStringLiteral("/Projet");
  ASSERT_TRUE(QDir().mkpath(run));
  for (const char* ext : {".LI1", ".LI2", ".APP"}) {
    const QString name = QStringLiteral("Projet_Prairie") + QString::fromLatin1(ext);
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/diversion-basin/") + name,
                            run + u'/' + name));
  }
  const auto listing = [&] {
    std::map<QString, QByteArray> entries;
    for (const QFileInfo& entry : QDir(run).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                          QDir::NoDotAndDotDot)) {
      if (entry.suffix() == QStringLiteral("msg")) continue;  // the run log says what became of it
      QFile file(entry.filePath());
      entries[entry.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
    }
    return entries;
  };
  const auto before = listing();

  const QString named = QStringLiteral("HY_AMONT, NbPt = 8 hors limites (l'objet tient 6 points)");
  port.textAnswers = {path};
  window->Click("mnuFile_Open");
  ASSERT_EQ(window->Context().networkFile, path);
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_TRUE(port.boxes()[0].text.contains(QStringLiteral("Id = ") + named))
      << port.boxes()[0].text.toStdString();

  bool shown = false;
  WhenShown([&](QWidget* widget) {
    auto* dialog = qobject_cast<elements::PointTableDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    shown = true;
    const grid::GridModel& points = dialog->TableView().Model();
    EXPECT_EQ(points.MaxRows(), 6);
    EXPECT_EQ(points.Text(1, 6), QStringLiteral("240"));
    dialog->Button("cmdAnnul").click();
  });
  ToolAction("DisplayManagerBand", "MDEDIT1")->trigger();
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, PixelOf(ById("HY_AMONT")));
  EXPECT_TRUE(shown);
  QTest::keyClick(canvas, Qt::Key_Escape);

  port.clear();
  window->Document().DropDown("mnuScn");
  window->MenuAction("mnuScn_ModeleGen")->trigger();
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes()[0].text,
            QStringLiteral("Le modèle ne peut pas être généré :\n\n") +
                named.section(QStringLiteral(", "), 0, 0) + QStringLiteral(" : ") +
                named.section(QStringLiteral(", "), 1));
  EXPECT_EQ(listing(), before);
  window->Context().quitAsked = true;
}

// A node deleted with the delete key takes its links with it; the status line says how many.
TEST_F(FrmMainEditingTest, ADeletedNodeSaysHowManyLinksWentWithIt) {
  QWidget* canvas = OpenPrairie();
  ASSERT_NE(canvas, nullptr);
  canvas::Canvas& model = window->MDraw1();
  // A node of the sample with four collectors, and one the user draws apart from the network.
  const auto sampleNodes = model.FindAllByTag("iName", "99");
  ToolAction("RESO_CREATE", "X_NOD")->trigger();
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
  QTest::keyClick(canvas, Qt::Key_Escape);
  canvas::Handle drawn = canvas::kNoObject;
  for (const canvas::Handle h : model.FindAllByTag("iName", "99")) {
    if (std::find(sampleNodes.begin(), sampleNodes.end(), h) == sampleNodes.end()) drawn = h;
  }
  ASSERT_NE(drawn, canvas::kNoObject);
  const struct {
    canvas::Handle node;
    std::size_t links;
    QString status;
  } cases[] = {
      {ById("N_RETOUR"), 4, QStringLiteral("4 liaisons supprimées avec le noeud N_RETOUR")},
      {drawn, 0,
       QStringLiteral("Aucune liaison supprimée avec le noeud ") +
           QString::fromStdString(TagOf(drawn, "libell"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status.toStdString());
    ASSERT_NE(c.node, canvas::kNoObject);
    ASSERT_EQ(model.Find(c.node)->connectors.size(), c.links);
    const std::size_t links = Count("5") + Count("2");
    QTest::keyClick(canvas, Qt::Key_Escape);
    model.SelectNone();
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, PixelOf(c.node));
    ASSERT_EQ(model.SelectedCount(), 1u);
    ASSERT_TRUE(model.IsSelected(c.node));
    port.clear();
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_FALSE(model.Exists(c.node));
    EXPECT_EQ(Count("5") + Count("2"), links - c.links);
    ASSERT_FALSE(port.statusTexts.empty());
    EXPECT_EQ(port.statusTexts.back(), c.status);
  }
  window->Context().quitAsked = true;
}

// "Util" > "Inverser le sens d'écoulement" is one step of Ctrl+Z, after which the steps before
// it are still there: three moves of a node, the reversal of a collector, then Ctrl+Z takes the
// reversal back and three more take the moves back.
TEST_F(FrmMainEditingTest, TheFlowReversalIsOneUndoStepAndKeepsTheStepsBefore) {
  QWidget* canvas = OpenPrairie();
  ASSERT_NE(canvas, nullptr);
  canvas::Canvas& model = window->MDraw1();
  const canvas::Handle node = ById("N_RETOUR");
  const canvas::Handle link = ById("C_ARRIVEE");
  ASSERT_NE(node, canvas::kNoObject);
  ASSERT_NE(link, canvas::kNoObject);
  const auto ends = [&](canvas::Handle h) {
    const canvas::CanvasObject& o = *model.Find(h);
    return std::pair{o.ends[0], o.ends[1]};
  };
  const auto linkEnds = ends(link);
  const std::string upstream = TagOf(link, "sNodAm");
  std::vector<canvas::Rect> places{model.Find(node)->bounds};
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, PixelOf(node));
  ASSERT_TRUE(model.IsSelected(node));
  for (int move = 0; move < 3; ++move) {
    QTest::keyClick(canvas, Qt::Key_Right);
    places.push_back(model.Find(node)->bounds);
    ASSERT_NE(places.back(), places[places.size() - 2]) << "move " << move;
  }
  QTest::keyClick(canvas, Qt::Key_Escape);
  model.SelectNone();
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, PixelOf(link));
  ASSERT_EQ(model.SelectedCount(), 1u);
  ASSERT_TRUE(model.IsSelected(link));
  window->Document().DropDown("mnuUtil");
  window->MenuAction("mnuUtil_XChange")->trigger();
  const canvas::Handle reversed = ById("C_ARRIVEE");
  ASSERT_NE(reversed, link);
  ASSERT_EQ(ends(reversed), (std::pair{linkEnds.second, linkEnds.first}));
  EXPECT_EQ(TagOf(reversed, "sNodAv"), upstream);

  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(model.Exists(link)) << "the reversal taken back";
  EXPECT_FALSE(model.Exists(reversed));
  EXPECT_EQ(ends(link), linkEnds);
  EXPECT_EQ(TagOf(link, "sNodAm"), upstream);
  EXPECT_EQ(model.Find(node)->bounds, places[3]) << "the moves stay";
  for (int step = 2; step >= 0; --step) {
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model.Find(node)->bounds, places[static_cast<std::size_t>(step)]) << "undo to " << step;
  }
  window->Context().quitAsked = true;
}

// Settings the program cannot work with: one box at start-up naming each, the window up with
// the values taken in their place, and the extent beyond the canvas's coordinates drawn at the
// largest they hold without harm.
TEST_F(FrmMainEditingTest, StartUpHoldsSettingsThatCannotWorkAndSaysItOnce) {
  const QString p = QStringLiteral("Paramètres");
  core::IniWrite(p, QStringLiteral("Résolution Maxi"), QStringLiteral("1e308"), ini);
  core::IniWrite(p, QStringLiteral("Taille des symboles"), QStringLiteral("-5"), ini);
  core::IniWrite(p, QStringLiteral("Epaisseur de trait"), QStringLiteral("épais"), ini);
  // Below the smallest double: 0, black, a colour the program works with.
  core::IniWrite(QStringLiteral("Autres"), QStringLiteral("CoBack Ecran"), QStringLiteral("1e-999"),
                 ini);
  ASSERT_NE(OpenShown(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->FirstActivated(); }));
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes().front().text,
            QStringLiteral("Valeurs inutilisables dans le fichier ombreval.ini :\r\n"
                           "Résolution Maxi=1e308 : 2147483647 retenu\r\n"
                           "Epaisseur de trait=épais : 50 retenu\r\n"
                           "Taille des symboles=-5 : 120 retenu"));
  EXPECT_EQ(port.boxes().front().icon, ui::MessageIcon::Exclamation);
  EXPECT_TRUE(window->isVisible());
  const core::ProgramContext& ctx = window->Context();
  EXPECT_EQ(ctx.view.drawExtentX, 2147483647);
  EXPECT_EQ(ctx.view.drawExtentY, 2147483647);
  EXPECT_EQ(ctx.view.curSymbolSize, 120.0);
  EXPECT_EQ(ctx.view.curLinkThick, 50.0);
  EXPECT_EQ(ctx.view.backgroundColour, 0u);
  const canvas::Rect area = window->MDraw1().Page().area;
  EXPECT_GT(area.right, area.left);
  EXPECT_GT(area.bottom, area.top);
  // The file keeps what the user wrote.
  EXPECT_EQ(core::IniRead(p, QStringLiteral("Résolution Maxi"), 80, ini), QStringLiteral("1e308"));
  window->Context().quitAsked = true;
}

// Values the preference window's ranges do not hold but the program works with start without a
// box: "Résolution Maxi=500", which the program always took (raised to 1000), thick lines, small
// symbols.
TEST_F(FrmMainEditingTest, StartUpTakesTheValuesThatWorkWithoutABox) {
  const QString p = QStringLiteral("Paramètres");
  core::IniWrite(p, QStringLiteral("Résolution Maxi"), QStringLiteral("500"), ini);
  core::IniWrite(p, QStringLiteral("Taille des symboles"), QStringLiteral("10"), ini);
  core::IniWrite(p, QStringLiteral("Epaisseur de trait"), QStringLiteral("300"), ini);
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->FirstActivated(); }));
  EXPECT_TRUE(port.boxes().empty()) << port.boxes().front().text.toStdString();
  const core::ProgramContext& ctx = window->Context();
  EXPECT_EQ(ctx.view.drawExtentX, 1000);
  EXPECT_EQ(ctx.view.curSymbolSize, 10.0);
  EXPECT_EQ(ctx.view.curLinkThick, 300.0);
  window->Context().quitAsked = true;
}

// Ctrl+Z takes back the user's edits only: the symbols fitted to the zoom (F5) are the view's,
// and the move it takes back puts the nodes where they were at the size they have now.
TEST_F(FrmMainEditingTest, UndoTakesBackTheUsersEditsNotTheSymbolsOfTheZoom) {
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  Draw(canvas, "X_NOD", {QPoint(200, 200), QPoint(450, 260)});
  ASSERT_EQ(Count("99"), 2u);
  QTest::keyClick(canvas, Qt::Key_Escape);
  canvas::Canvas& model = window->MDraw1();
  const canvas::Handle node = model.FindAllByTag("iName", "99").front();
  const auto bounds = [&] {
    model.SetCurrentObject(node);
    return model.Bounds();
  };
  const canvas::Rect drawn = bounds();
  QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(canvas, Qt::Key_Right);  // the user's move, 100 units
  ASSERT_EQ(bounds().left, drawn.left + 100);
  QTest::keyClick(canvas, Qt::Key_F5);  // the symbols to the zoom
  const canvas::Rect fitted = bounds();
  ASSERT_NE(fitted.right - fitted.left, drawn.right - drawn.left);
  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
  const canvas::Rect undone = bounds();
  EXPECT_EQ(undone.right - undone.left, fitted.right - fitted.left);
  EXPECT_NEAR(undone.left + undone.right, drawn.left + drawn.right, 1);
  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Count("99"), 1u);  // then the second node drawn
  window->Context().quitAsked = true;
}

// The collector under the pointer of the break tool is shown yellow, not coloured: the network
// saved meanwhile (the window closed, the save accepted) holds its own colour, and the highlight
// is nothing for Ctrl+Z.
TEST_F(FrmMainEditingTest, AHighlightedCollectorIsSavedInItsOwnColour) {
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  Draw(canvas, "X_NOD", {QPoint(200, 200), QPoint(450, 260)});
  Draw(canvas, "X_CAC", {QPoint(200, 200), QPoint(450, 260)});
  ASSERT_EQ(Count("5"), 1u);
  QTest::keyClick(canvas, Qt::Key_Escape);
  canvas::Canvas& model = window->MDraw1();
  const canvas::Handle link = model.FindAllByTag("iName", "5").front();
  model.SetCurrentObject(link);
  const canvas::Colour own = model.GetAttributes().lineColour;
  ASSERT_NE(own, 65535u);
  const std::size_t undo = model.UndoCount();

  ToolAction("DisplayManagerBand", "MDBREAK")->trigger();
  const QPointF over(325, 230);
  QMouseEvent move(QEvent::MouseMove, over, canvas->mapToGlobal(over), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(canvas, &move);
  model.SetCurrentObject(link);
  ASSERT_EQ(model.GetAttributes().lineColour, 65535u);
  EXPECT_EQ(model.UndoCount(), undo);

  const QString path = folder + QStringLiteral("/Surligne.mtf");
  port.messageAnswers.push_back(ui::MessageAnswer::Yes);  // "Voulez-vous sauvegarder ..."
  port.textAnswers.push_back(path);
  window->close();
  canvas::Canvas saved;
  canvas::ReadDrawingFile(saved, path.toStdString(), canvas::LoadMode::Replace);
  saved.SetCurrentObject(saved.FindAllByTag("iName", "5").front());
  EXPECT_EQ(saved.GetAttributes().lineColour, own);
}

// The flow arrows are the view's too: showing or hiding them is nothing for Ctrl+Z, which takes
// back the user's last edit with the links keeping the arrows as they are now. The network file
// keeps the arrows, so the switch is a change that "&Fermer" asks to save.
TEST_F(FrmMainEditingTest, TheFlowArrowsAreNoUndoStepAndAreSaved) {
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  Draw(canvas, "X_NOD", {QPoint(200, 200), QPoint(450, 260)});
  Draw(canvas, "X_CAC", {QPoint(200, 200), QPoint(450, 260)});
  ASSERT_EQ(Count("5"), 1u);
  QTest::keyClick(canvas, Qt::Key_Escape);
  canvas::Canvas& model = window->MDraw1();
  const canvas::Handle link = model.FindAllByTag("iName", "5").front();
  const auto arrow = [&](canvas::Canvas& c, canvas::Handle h) {
    c.SetCurrentObject(h);
    return c.GetLineEnd(4).style == 5;
  };
  const auto width = [&] { return model.Find(link)->attributes.lineWidth; };
  const bool drawn = arrow(model, link);
  const double before = width();
  QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
  window->MenuAction("MnAtlWei(4)")->trigger();  // the user's last edit: the lines widened
  ASSERT_NE(width(), before);
  const std::size_t undo = model.UndoCount();

  QAction* arrows = ToolAction("DisplayManagerBand", "MDSHOWLNKARROW");
  arrows->trigger();
  ASSERT_NE(arrow(model, link), drawn);
  EXPECT_EQ(model.UndoCount(), undo);
  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(width(), before);  // the widths taken back
  EXPECT_EQ(model.UndoCount(), undo - 1);
  EXPECT_NE(arrow(model, link), drawn);  // the arrows as switched

  const QString path = folder + QStringLiteral("/Fleches.mtf");
  port.textAnswers = {path};
  window->MenuAction("mnuFile_SaveAs")->trigger();
  ASSERT_TRUE(QFile::exists(path));
  arrows->trigger();
  ASSERT_EQ(arrow(model, link), drawn);
  port.clear();
  port.messageAnswers = {ui::MessageAnswer::Yes};  // "Voulez-vous sauvegarder le réseau ..."
  window->MenuAction("mnuFile_Close")->trigger();
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_TRUE(port.boxes()[0].text.startsWith(
      QStringLiteral("Voulez-vous sauvegarder le réseau en cours ?")))
      << port.boxes()[0].text.toStdString();
  canvas::Canvas saved;
  canvas::ReadDrawingFile(saved, path.toStdString(), canvas::LoadMode::Replace);
  EXPECT_EQ(arrow(saved, saved.FindAllByTag("iName", "5").front()), drawn);
  window->Context().quitAsked = true;
}

// Either way, showing the flow arrows or hiding them: Ctrl+Z then takes back the lines widened
// before, and the links, those the undo list gives back included, keep the arrows as switched.
TEST_F(FrmMainEditingTest, CtrlZAfterShowingOrHidingTheFlowArrowsKeepsThemAsSwitched) {
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  Draw(canvas, "X_NOD", {QPoint(200, 200), QPoint(450, 260)});
  Draw(canvas, "X_CAC", {QPoint(200, 200), QPoint(450, 260)});
  ASSERT_EQ(Count("5"), 1u);
  QTest::keyClick(canvas, Qt::Key_Escape);
  canvas::Canvas& model = window->MDraw1();
  const canvas::Handle link = model.FindAllByTag("iName", "5").front();
  const auto shown = [&] {
    model.SetCurrentObject(link);
    return model.GetLineEnd(4).style == 5;
  };
  const auto width = [&] { return model.Find(link)->attributes.lineWidth; };
  QAction* arrows = ToolAction("DisplayManagerBand", "MDSHOWLNKARROW");
  for (const bool show : {false, true}) {
    SCOPED_TRACE(show ? "shown" : "hidden");
    if (shown() == show) arrows->trigger();
    ASSERT_NE(shown(), show);
    const double before = width();
    QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
    window->MenuAction("MnAtlWei(4)")->trigger();
    ASSERT_NE(width(), before);
    arrows->trigger();
    ASSERT_EQ(shown(), show);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(width(), before);
    EXPECT_EQ(shown(), show);
  }
  window->Context().quitAsked = true;
}

// The keys the toolbar and the menus show run their command wherever the focus stands in the
// window: on the canvas after a click, or on the window itself.
TEST_F(FrmMainEditingTest, TheShownFunctionKeysRunTheirToolWhereverTheFocusIs) {
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  constexpr std::uint32_t kGreen = 0x00C000;
  canvas::Canvas& model = window->MDraw1();
  const canvasview::CanvasView& view = window->Canvas().View();
  const struct {
    const char* where;
    std::function<QWidget*()> focus;
  } places[] = {
      {"the canvas",
       [&]() -> QWidget* {
         QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(500, 400));
         return QApplication::focusWidget();
       }},
      {"the window",
       [&]() -> QWidget* {
         window->setFocus();
         return window.get();
       }},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.where);
    QWidget* focused = place.focus();
    ASSERT_NE(focused, nullptr);
    const int bars = view.Settings().scrollBars;
    QTest::keyClick(focused, Qt::Key_F6);  // "Barres d'ascenseur (F6)"
    EXPECT_NE(view.Settings().scrollBars, bars);
    const bool grid = model.Page().grid;
    QTest::keyClick(focused, Qt::Key_F7);  // "Grilles (F7)"
    EXPECT_NE(model.Page().grid, grid);
    const bool arrows = window->Context().view.showArrowsFlag;
    QTest::keyClick(focused, Qt::Key_F);  // "Sens amont/aval des liaisons (touche F)"
    EXPECT_NE(window->Context().view.showArrowsFlag, arrows);
    port.clear();
    port.colourAnswers = {kGreen};
    QTest::keyClick(focused, Qt::Key_F8);  // "Couleur d'écran (F8)"
    EXPECT_EQ(port.count(ui::RecordedKind::ChooseColour), 1);
    EXPECT_EQ(model.Page().backColour, kGreen);
    model.SetCurrentObject(canvas::kPage);
    canvas::PageSettings page = model.Page();
    page.backColour = 0xFFFFFF;
    model.SetPage(page);
  }
  window->Context().quitAsked = true;
}

// Ctrl+U is the drawing's arrangement key while the canvas holds a selection, and the menu's
// "S&auvegarder sous..." otherwise; the file saved so stands first among the recent files.
TEST_F(FrmMainEditingTest, CtrlUArrangesTheSelectionOrSavesUnderANewName) {
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Draw(canvas, "X_NOD", {QPoint(200, 200), QPoint(450, 260)});
  QTest::keyClick(canvas, Qt::Key_Escape);
  ASSERT_EQ(Count("99"), 2u);
  canvas::Canvas& model = window->MDraw1();
  QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
  ASSERT_GT(model.SelectedCount(), 0u);
  port.clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(port.count(ui::RecordedKind::SaveFile), 0);
  for (const canvas::Handle h : model.FindAllByTag("iName", "99"))
    EXPECT_EQ(model.Find(h)->attributes.finish, 1) << h;

  QTest::keyClick(canvas, Qt::Key_Escape);
  ASSERT_EQ(model.SelectedCount(), 0u);
  const QString path = folder + QStringLiteral("/Nouveau.mtf");
  port.textAnswers = {path};
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(port.count(ui::RecordedKind::SaveFile), 1);
  EXPECT_TRUE(QFile::exists(path));
  window->Context().quitAsked = true;
}

// "S&auvegarder sous..." puts the file it wrote first in "&Derniers fichiers utilisés", as an
// opening does; a cancelled dialog leaves the list as it was.
TEST_F(FrmMainEditingTest, SaveAsPutsTheWrittenFileFirstAmongTheRecentFiles) {
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  Draw(canvas, "X_NOD", {QPoint(200, 200), QPoint(450, 260)});
  QTest::keyClick(canvas, Qt::Key_Escape);
  // The first recent file as the menu shows it.
  const auto first = [&]() -> QString {
    for (const QAction* item : window->Menu("mnuRufList")->actions()) {
      if (item->objectName() == QStringLiteral("mnuRUF(1)") && item->isVisible())
        return item->data().toString();
    }
    return QString();
  };
  const QString before = first();
  port.textAnswers = {std::nullopt};
  window->MenuAction("mnuFile_SaveAs")->trigger();
  EXPECT_EQ(first().toStdString(), before.toStdString());
  for (const char* name : {"/Premier.mtf", "/Second.mtf", "/Premier.mtf"}) {
    const QString path = folder + QString::fromUtf8(name);
    port.textAnswers = {path};
    window->MenuAction("mnuFile_SaveAs")->trigger();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(first().toStdString(), path.toStdString());
    EXPECT_EQ(window->Document().Recent().Items().front().toStdString(), path.toStdString());
  }
  window->Context().quitAsked = true;
}

// "Plan.mtf" then "Sauvegarder sous" "plAN.mtf": two networks, both kept in "&Derniers fichiers
// utilisés"; the menu opens each.
TEST_F(FrmMainEditingTest, RecentFilesKeepNamesThatDifferInCaseOnly) {
  QWidget* canvas = OpenShown();
  ASSERT_NE(canvas, nullptr);
  Draw(canvas, "X_NOD", {QPoint(200, 200), QPoint(450, 260)});
  QTest::keyClick(canvas, Qt::Key_Escape);
  const QString plan = folder + QStringLiteral("/Plan.mtf");
  const QString other = folder + QStringLiteral("/plAN.mtf");
  for (const QString& path : {plan, other}) {
    port.textAnswers = {path};
    window->MenuAction("mnuFile_SaveAs")->trigger();
    ASSERT_TRUE(QFile::exists(path));
  }
  const QStringList items = window->Document().Recent().Items();
  ASSERT_GE(items.size(), 2);
  EXPECT_EQ(items[0].toStdString(), other.toStdString());
  EXPECT_EQ(items[1].toStdString(), plan.toStdString());
  QStringList shown;
  for (const QAction* item : window->Menu("mnuRufList")->actions()) {
    if (item->objectName().startsWith(QStringLiteral("mnuRUF(")) && item->isVisible())
      shown << item->data().toString();
  }
  EXPECT_TRUE(shown.contains(plan)) << shown.join(u'|').toStdString();
  EXPECT_TRUE(shown.contains(other)) << shown.join(u'|').toStdString();
  window->Context().quitAsked = true;
}

// A simple catchment placed from "Apport de débit au noeud" says in the status line that no engine
// computes it; "Génération du modèle" refuses it by its name, before any engine runs.
TEST_F(FrmMainEditingTest, ASimpleCatchmentIsSaidNotComputedAndRefusedByTheGeneration) {
  QWidget* canvas = OpenPrairie();
  ASSERT_NE(canvas, nullptr);
  canvas::Canvas& model = window->MDraw1();
  const canvas::Handle node = ById("N_RETOUR");
  ASSERT_NE(node, canvas::kNoObject);
  ToolAction("RESO_CREATE", "X_BVSIM")->trigger();
  QAction* tool = ToolAction("RESO_CREATE_BV_S", "X_BVS");
  ASSERT_NE(tool, nullptr);
  tool->trigger();
  port.clear();
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, PixelOf(node));
  const auto made = model.FindAllByTag("iName", "21");
  ASSERT_EQ(made.size(), 1u);
  const QString said = QStringLiteral("Bassin versant simple posé au noeud N_RETOUR : aucun moteur "
                                      "ne le calcule, la génération du modèle le refusera.");
  EXPECT_NE(std::find(port.statusTexts.begin(), port.statusTexts.end(), said), port.statusTexts.end());
  QTest::keyClick(canvas, Qt::Key_Escape);

  port.clear();
  window->Document().DropDown("mnuScn");
  window->MenuAction("mnuScn_ModeleGen")->trigger();
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes()[0].text,
            QStringLiteral("Le modèle ne peut pas être généré :\n\n") +
                QString::fromStdString(TagOf(made[0], "Id")) +
                QStringLiteral(" : bassin versant simple (posé au noeud N_RETOUR) qu'aucun moteur "
                               "ne calcule ; remplacez-le par un bassin versant, son routage et "
                               "son exutoire"));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Projet/ruxenta.err")));

  // Taken back by Ctrl+Z, the catchment is no longer said placed: the status line says so.
  port.clear();
  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(model.FindAllByTag("iName", "21").empty());
  ASSERT_FALSE(port.statusTexts.empty());
  EXPECT_EQ(port.statusTexts.back(), QStringLiteral("Annulé : Création"));
  window->Context().quitAsked = true;
}

// The pages of a PDF file: its page objects ("/Type /Page", not the "/Pages" tree).
int PdfPages(const QByteArray& pdf) {
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
  int pages = 0;
  for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next()) ++pages;
  return pages;
}

// With no printer installed, "&Imprimer" of the all-elements editor, of a listing window and of
// the drawing asks for a PDF file in the save dialog, offering the document's name, and prints
// into it what the printer would have printed (a listing longer than a page takes pages, the
// drawing one sheet). Cancelled, nothing is written and nothing said; a file that cannot be
// written is said in a box and leaves nothing behind, not even the temporary file.
TEST_F(FrmMainEditingTest, WithoutAPrinterImprimerPrintsIntoThePdfFileChosenInTheSaveDialog) {
  ASSERT_NE(OpenPrairie(), nullptr);
  ASSERT_FALSE(port.printerInstalled);
  elements::LastEditTab() = 0;
  ToolAction("DisplayManagerBand", "MDEDITALL")->trigger();
  QApplication::processEvents();
  auto* editor = window->findChild<elements::AllElementsWindow*>(QStringLiteral("frmEdit"));
  ASSERT_NE(editor, nullptr);
  QAction* editorPrint = nullptr;
  for (QAction* a : editor->menuBar()->actions())
    if (a->objectName() == QStringLiteral("mnPrint")) editorPrint = a;
  ASSERT_NE(editorPrint, nullptr);
  ui::MessageWindow& log = port.messageWindow(ui::MessageWindowKind::Log);
  ui::MessageWindowDialog logWindow(log);
  log.Debut(QStringLiteral("Journal du modèle"));
  for (int i = 1; i <= 150; ++i) log.AfficheMessage(QStringLiteral("Ligne %1\tcalculée").arg(i));
  log.fIn(false);

  struct Case {
    const char* what;
    std::function<void()> print;
    QString offered;  // the file the save dialog offers
    int minPages, maxPages;
  };
  const Case cases[] = {
      {"editor", [&] { editorPrint->trigger(); },
       elements::TabCaption(editor->Editor().TabCur()) + QStringLiteral(".pdf"), 1, 5},
      {"listing", [&] { QTest::mouseClick(logWindow.Button("cmdImprimer"), Qt::LeftButton); },
       QStringLiteral("Journal du modèle.pdf"), 2, 10},
      {"drawing", [&] { window->MenuAction("mnuFile_Print")->trigger(); },
       QDir(folder).filePath(QStringLiteral("Prairie.pdf")), 1, 1},
  };
  QTemporaryDir out;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString pdf = out.filePath(QString::fromLatin1(c.what) + QStringLiteral(".pdf"));
    // A folder where the file should be: the written file cannot take its place.
    const QString occupied = out.filePath(QString::fromLatin1(c.what) + QStringLiteral("-dossier.pdf"));
    ASSERT_TRUE(QDir().mkpath(occupied));
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional(occupied),
                                                 std::optional(pdf)}) {
      SCOPED_TRACE(answer.value_or(QStringLiteral("(annulé)")).toStdString());
      port.clear();
      port.textAnswers = {answer};
      c.print();
      ASSERT_EQ(port.count(ui::RecordedKind::SaveFile), 1);
      const ui::FileDialogRequest& asked = port.recorded.front().fileRequest;
      EXPECT_EQ(asked.title, QStringLiteral("Imprimer dans un fichier PDF"));
      EXPECT_EQ(asked.filter, QStringLiteral("Fichiers PDF|*.pdf"));
      EXPECT_EQ(asked.defaultExtension, QStringLiteral("pdf"));
      EXPECT_EQ(asked.initialName, c.offered);
      if (answer == occupied) {
        ASSERT_EQ(port.boxes().size(), 1u);
        EXPECT_TRUE(port.boxes()[0].text.startsWith(QStringLiteral("Impossible d'écrire le fichier PDF ")))
            << port.boxes()[0].text.toStdString();
      } else {
        EXPECT_TRUE(port.boxes().empty());
      }
      // Nothing but the folders in the way and the files printed so far.
      const QStringList left = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
      for (const QString& name : left) {
        EXPECT_TRUE(name == QStringLiteral("editor.pdf") || name == QStringLiteral("listing.pdf") ||
                    name == QStringLiteral("drawing.pdf")) << name.toStdString();
      }
      EXPECT_EQ(QFileInfo(pdf).isFile(), answer == pdf);
    }
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    EXPECT_GE(PdfPages(bytes), c.minPages);
    EXPECT_LE(PdfPages(bytes), c.maxPages);
  }
  // The printer setup has no printer to set: it says where printing goes, with no error.
  port.clear();
  window->MenuAction("mnuFile_PrtCfg")->trigger();
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes()[0].text,
            QStringLiteral("Aucune imprimante n'est installée : l'impression se fera dans un fichier PDF."));
  EXPECT_EQ(port.boxes()[0].icon, ui::MessageIcon::Information);
  editor->close();
  window->Context().quitAsked = true;
}


// A network closed, then a new one drawn and not saved yet: the data recap of the Exploitation
// menu neither names the new drawing after the closed network nor writes it into the closed
// network's run folder.
TEST_F(FrmMainEditingTest, ANewDrawingAfterAClosedNetworkIsNotRecappedUnderItsName) {
  QWidget* canvas = OpenPrairie();
  ASSERT_NE(canvas, nullptr);
  core::ProgramContext& ctx = window->Context();
  window->Document().DropDown("mnuExploitation");  // the run folder of the sample's scenario
  const QString runFolder = ctx.workingFolder;
  ASSERT_TRUE(runFolder.endsWith(QStringLiteral("/Projet"))) << runFolder.toStdString();
  const QStringList before = QDir(runFolder).entryList(QDir::Files);
  window->Click("mnuFile_Close");
  ASSERT_TRUE(ctx.networkFile.isEmpty());
  Draw(canvas, "X_NOD", {QPoint(200, 200), QPoint(450, 260)});
  ASSERT_TRUE(window->MenuAction("mnuExploitation")->isEnabled());
  port.clear();
  window->Document().DropDown("mnuExploitation");
  window->Click("mnuExploit_RecapData");
  EXPECT_EQ(QDir(runFolder).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString(),
            before.join(QLatin1Char(' ')).toStdString());
  for (const auto& r : port.recorded)
    EXPECT_FALSE(r.text.contains(QStringLiteral("Prairie"))) << r.title.toStdString();
}

// The questions "Voulez-vous sauvegarder..." asked so far.
int SaveQuestions(const ui::ScriptedUserInterface& port) {
  int n = 0;
  for (const auto& r : port.boxes())
    if (r.text.contains(QStringLiteral("Voulez-vous sauvegarder"))) ++n;
  return n;
}

// What the program writes on its own (the engines' numbering of a generation, the parameter
// objects of a save) leaves the user's undo list as it was, and leaves the network unchanged:
// "Fermer" after a run and "Quitter" after a save ask nothing. Ctrl+Shift+Z, the usual redo key
// where there is no redo, does nothing.
TEST_F(FrmMainEditingTest, WhatTheProgramWritesOnItsOwnLeavesTheUndoListAndAsksNothing) {
  QWidget* canvas = OpenPrairie();
  ASSERT_NE(canvas, nullptr);
  ASSERT_TRUE(QFile::copy(QStringLiteral(RUXENTA_EXE), folder + "/ruxenta"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUAV_EXE), folder + "/quav"));
  const canvas::Handle node = window->MDraw1().FindAllByTag("iName", "99").at(0);
  const auto at = [&] { return window->MDraw1().Find(node)->bounds; };
  const canvas::Rect opened = at();
  const auto run = [&](const char* item) {
    window->Document().DropDown("mnuScn");
    window->MenuAction(item)->trigger();
  };

  // Opened and run, nothing edited: "Fermer" asks nothing.
  run("mnuScn_ModeleRun");
  ASSERT_FALSE(TagOf(ById("BV_PRAIRIE"), "sNodAm").empty()) << "the engines' numbering written";
  port.clear();
  window->Click("mnuFile_Close");
  EXPECT_EQ(SaveQuestions(port), 0);
  ASSERT_EQ(window->MDraw1().FindAllByTag("iName", "99").size(), 0u) << "closed";

  port.textAnswers = {folder + QStringLiteral("/Prairie.mtf")};
  window->Click("mnuFile_Open");
  const canvas::Handle reopened = window->MDraw1().FindAllByTag("iName", "99").at(0);
  const auto now = [&] { return window->MDraw1().Find(reopened)->bounds; };
  ASSERT_EQ(now(), opened);
  QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(canvas, Qt::Key_Right);
  const canvas::Rect moved = now();
  ASSERT_NE(moved, opened);
  // "Génération du modèle", then Ctrl+Z: the move is taken back.
  run("mnuScn_ModeleGen");
  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(now(), opened) << "undone after a generation";

  // Two moves; Ctrl+Shift+Z changes nothing, Ctrl+Z takes back the last one.
  QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(canvas, Qt::Key_Right);
  QTest::keyClick(canvas, Qt::Key_Right);
  const canvas::Rect twice = now();
  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(now(), twice) << "Ctrl+Shift+Z";
  // A save, then Ctrl+Z: the last move is taken back.
  window->Click("mnuFile_Save");
  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(now(), moved) << "undone after a save";

  // Saved as it is: opening a network, then "Quitter", ask nothing.
  window->Click("mnuFile_Save");
  port.clear();
  port.textAnswers = {folder + QStringLiteral("/Prairie.mtf")};
  window->Click("mnuFile_Open");
  EXPECT_EQ(SaveQuestions(port), 0) << "Ouvrir";
  ASSERT_FALSE(window->MDraw1().FindAllByTag("iName", "99").empty()) << "opened";
  port.clear();
  window->Click("mnuFile_Quit");
  EXPECT_EQ(SaveQuestions(port), 0);
  window->Context().quitAsked = true;
}

// The symbols fitted to the zoom (F5) are shown, not saved: the network saved after "Zoom -"
// twice and F5 reopens with its symbols at the size they had before F5.
TEST_F(FrmMainEditingTest, TheSymbolsFittedToTheZoomAreNotSaved) {
  QWidget* canvas = OpenPrairie();
  ASSERT_NE(canvas, nullptr);
  const auto sizes = [&] {
    std::map<std::string, std::pair<std::int32_t, std::int32_t>> all;
    for (const auto& [h, object] : window->MDraw1().Objects()) {
      const std::optional<std::string_view> id = object.FindTag("Id");
      const std::optional<std::string_view> kind = object.FindTag("iName");
      if (!id || !kind || object.IsConnector() || network::TextToNumber(*kind) >= 100) continue;
      all[std::string(*id)] = {object.bounds.right - object.bounds.left,
                               object.bounds.bottom - object.bounds.top};
    }
    return all;
  };
  const auto before = sizes();
  ASSERT_FALSE(before.empty());
  ToolAction("DisplayManagerBand", "ZoomM")->trigger();
  ToolAction("DisplayManagerBand", "ZoomM")->trigger();
  QTest::keyClick(canvas, Qt::Key_F5);
  ASSERT_NE(sizes(), before) << "F5 fits the symbols to the zoom";
  window->Click("mnuFile_Save");
  port.clear();
  window->Click("mnuFile_Close");
  port.textAnswers = {folder + QStringLiteral("/Prairie.mtf")};
  window->Click("mnuFile_Open");
  ASSERT_EQ(window->Context().networkFile, folder + QStringLiteral("/Prairie.mtf"));
  EXPECT_EQ(sizes(), before);
  window->Context().quitAsked = true;
}

// The settings file as an editor may leave it: read past a byte order mark, and said when it
// holds nothing or no section. "Quitter" with no network opened leaves the file as it was, its
// recent files and its sections.
TEST_F(FrmMainEditingTest, TheSettingsFileIsReadPastItsMarkAndKeptByQuittingWithoutANetwork) {
  QFile shipped(QStringLiteral(OMBREVAL_DEFAULT_INI));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  QByteArray text = shipped.readAll();  // Windows-1252
  text.replace("Taille des symboles=120", "Taille des symboles=90");
  const QByteArray mark("\xEF\xBB\xBF");
  const QByteArray utf8 = QString::fromLatin1(text).toUtf8();
  struct Case {
    const char* name;
    QByteArray bytes;
    double symbolSize;
    QString said;  // the line of the start-up box, none when empty
  };
  const std::vector<Case> cases{
      {"as shipped", text, 90, {}},
      {"a mark before its Windows-1252 text", mark + text, 90, {}},
      {"a mark before its UTF-8 text", mark + utf8, 90, {}},
      {"a mark alone", mark + "\r\n", 120,
       QStringLiteral("le fichier est vide : valeurs par défaut retenues")},
      {"no section", "Taille des symboles=90\r\n", 120,
       QStringLiteral("le fichier ne contient aucune section : valeurs par défaut retenues")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      QFile file(ini);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(c.bytes);
    }
    port.clear();
    ASSERT_NE(OpenShown(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->FirstActivated(); }));
    EXPECT_EQ(window->Context().view.curSymbolSize, c.symbolSize);
    QStringList boxes;
    for (const auto& r : port.boxes()) boxes << r.text;
    EXPECT_EQ(boxes, c.said.isEmpty() ? QStringList{}
                                      : QStringList{QStringLiteral("Valeurs inutilisables dans le "
                                                                   "fichier ombreval.ini :\r\n") +
                                                    c.said});
    window->Click("mnuFile_Quit");
    ASSERT_FALSE(window->isVisible());
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    if (c.said.isEmpty()) {
      EXPECT_EQ(after, c.bytes);
    } else {
      // The toolbar's place is the one value quitting writes.
      EXPECT_EQ(after.count("[Param"), 1) << after.toStdString();
      EXPECT_FALSE(after.contains("Fichiers recents")) << after.toStdString();
    }
  }
}

// A damaged file whose saved view or georeference cannot work opens with the whole network in
// view (or the drawing's own coordinates), and a box names the value.
TEST_F(FrmMainEditingTest, ADamagedViewOrGeoreferenceOpensResetWithABoxNamingIt) {
  ASSERT_NE(OpenShown(), nullptr);
  QFile sample(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/diversion-basin/Prairie.mtf"));
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(sample.readAll());
  struct Case {
    const char* name;
    std::vector<std::pair<QString, QString>> replaced;
    QString named;  // in the box
  };
  const std::vector<Case> cases{
      {"zoom nan", {{"\"zZoom\",\"1.4453125\"", "\"zZoom\",\"nan\""}}, "zZoom = nan"},
      {"zoom 0", {{"\"zZoom\",\"1.4453125\"", "\"zZoom\",\"0\""}}, "zZoom = 0"},
      {"zoom -3", {{"\"zZoom\",\"1.4453125\"", "\"zZoom\",\"-3\""}}, "zZoom = -3"},
      {"zoom 1e300", {{"\"zZoom\",\"1.4453125\"", "\"zZoom\",\"1e300\""}}, "zZoom = 1e300"},
      // The terms the network carries, without the calibration points they come from.
      {"georeference 0",
       {{"[\"iGroup\",\"-1\"],[\"Id\",\"Pt1\"]", "[\"iGroup\",\"-1\"],[\"Id\",\"Px1\"]"},
        {"\"XORI\",\"-1700\"", "\"XORI\",\"0\""},
        {"\"YORI\",\"-5300\"", "\"YORI\",\"0\""},
        {"\"XMUCOS\",\"10\"", "\"XMUCOS\",\"0\""},
        {"\"XLAMU\",\"100\"", "\"XLAMU\",\"0\""},
        {"\"XLACOS\",\"10\"", "\"XLACOS\",\"0\""}},
       "XLAMU = 0"},
      // A drawing space beyond 32 bits: the settings' space is taken.
      {"drawing space 1e308", {{"\"Xecran\",\"20000\"", "\"Xecran\",\"1e308\""}}, "Xecran = 1e308"},
      // A node whose kind code is no kind, while its collectors name it.
      {"node kind abc",
       {{"[\"Id\",\"N_AMONT\"],[\"libell\",\"N_AMONT\"],[\"iName\",\"99\"]",
         "[\"Id\",\"N_AMONT\"],[\"libell\",\"N_AMONT\"],[\"iName\",\"abc\"]"}},
       "Id = N_AMONT, iName = abc"},
      {"node kind 1e9",
       {{"[\"Id\",\"N_AMONT\"],[\"libell\",\"N_AMONT\"],[\"iName\",\"99\"]",
         "[\"Id\",\"N_AMONT\"],[\"libell\",\"N_AMONT\"],[\"iName\",\"1e9\"]"}},
       "Id = N_AMONT, iName = 1e9"},
      // Counts the windows and the generation loop on, beyond what their objects hold.
      {"basin table of 12 points", {{"[\"NbPt\",\"5\"]", "[\"NbPt\",\"12\"]"}},
       "Id = BASSIN, NbPt = 12 hors limites (l'objet tient 5 points)"},
      {"injection of 999999999 points", {{"[\"SR\",\"0\"],[\"NbPt\",\"6\"]", "[\"SR\",\"0\"],[\"NbPt\",\"999999999\"]"}},
       "Id = HY_AMONT, NbPt = 999999999 hors limites (l'objet tient 6 points)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString damaged = text;
    for (const auto& [from, to] : c.replaced) {
      ASSERT_TRUE(damaged.contains(from)) << from.toStdString();
      damaged.replace(from, to);
    }
    const QString path = folder + QStringLiteral("/Abime.mtf");
    QFile::remove(path);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(damaged.toUtf8());
    out.close();
    port.clear();
    port.textAnswers = {path};  // a question to save the network before is answered No
    window->Click("mnuFile_Open");
    ASSERT_EQ(window->Context().networkFile, path);
    int named = 0;
    for (const auto& r : port.boxes())
      if (r.text.contains(c.named)) ++named;
    EXPECT_EQ(named, 1);
    EXPECT_EQ(window->Context().view.drawExtentX, 20000);
    const double zoom = window->Context().view.zoomFactor;
    EXPECT_TRUE(std::isfinite(zoom) && zoom > 0 && zoom < 1e6) << zoom;
    // The whole network is in view.
    const canvas::Rect seen = [&] {
      const auto& v = window->Canvas().View();
      const canvasview::PointF a = v.PixelToDrawing({0, 0});
      const canvasview::PointF b = v.PixelToDrawing(
          {static_cast<double>(window->Canvas().viewport()->width()),
           static_cast<double>(window->Canvas().viewport()->height())});
      return canvas::Rect{static_cast<std::int32_t>(a.x), static_cast<std::int32_t>(a.y),
                          static_cast<std::int32_t>(b.x), static_cast<std::int32_t>(b.y)};
    }();
    for (const canvas::Handle h : window->MDraw1().FindAllByTag("iName", "99")) {
      const canvas::Rect r = window->MDraw1().Find(h)->bounds;
      EXPECT_TRUE(r.left >= seen.left && r.right <= seen.right && r.top >= seen.top &&
                  r.bottom <= seen.bottom);
    }
    const core::CalibrationTerms& t = window->Context().calibration;
    EXPECT_NE(t.xlamu, 0.0);
    EXPECT_TRUE(std::isfinite(network::XlogToXus(t, 1000, 1000)));
  }
  window->Context().quitAsked = true;
}

// Element values that no calculation takes, in a drawing opened from the file: a ground level or
// an area that is no number and a collector naming a node the network lacks are listed by
// "Les données interdites"; two nodes of one Id by "Les doublons".
TEST_F(FrmMainEditingTest, ForbiddenValuesAndDuplicatesOfADamagedFileAreListed) {
  ASSERT_NE(OpenShown(), nullptr);
  const QString path = folder + QStringLiteral("/Abime.mtf");
  ASSERT_NO_FATAL_FAILURE(WritePrairieWith(
      {
          {"N_AMONT", R"(["libell","N_AMONT"])", R"(["libell","N_AMONT"],["Zus","nan"])"},
          {"BV_PRAIRIE", R"(["S","8.5"])", R"(["S","nan"])"},
          {"C_AMONT", R"(["sNodAm","N_RESEAU_AMONT"])", R"(["sNodAm","N_NULLE_PART"])"},
          {"N_RIVIERE", R"(["Id","N_RIVIERE"])", R"(["Id","N_RETOUR"])"},
      },
      path));
  port.textAnswers = {path};
  window->Click("mnuFile_Open");
  ASSERT_EQ(window->Context().networkFile, path);

  window->Document().DropDown("mnuExploitation");
  window->Click("mnuExploit_Coherence_D0");
  const QStringList forbidden = port.messageWindow(ui::MessageWindowKind::Tag).Lines();
  for (const char* expected : {"Id : N_AMONT : cote du sol non numérique (nan)",
                               "Id : BV_PRAIRIE : surface non numérique (nan)",
                               "Id : C_AMONT : noeud inconnu (N_NULLE_PART)"})
    EXPECT_TRUE(forbidden.contains(QString::fromUtf8(expected))) << expected;
  window->Click("mnuExploit_Coherence_Doublon");
  const QStringList duplicates = port.messageWindow(ui::MessageWindowKind::Tag).Lines();
  EXPECT_EQ(duplicates.count(QStringLiteral("Id : N_RETOUR : 2 doublons")), 2) << duplicates.join('\n').toStdString();
  // The sample's calibration points, each a symbol and its record, are no duplicates.
  EXPECT_TRUE(duplicates.contains(QStringLiteral("4 doublons trouvés : "))) << duplicates.join('\n').toStdString();
  window->Context().quitAsked = true;
}

// "Util" > "Réinitialiser les libellés aux identifiants" on a network whose collectors bear
// labels other than their identifiers (as an import gives them), the overflow and the basin
// naming them by those labels: each reference follows its link's new name, so that the data
// check finds nothing and the generation writes the model.
TEST_F(FrmMainEditingTest, ResettingTheLabelsCarriesTheLinksNewNamesIntoTheOverflowsAndBasins) {
  ASSERT_NE(OpenShown(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->FirstActivated(); }));
  const QString path = folder + QStringLiteral("/Importe.mtf");
  ASSERT_NO_FATAL_FAILURE(WritePrairieWith(
      {
          {"C_CONTINU", R"(["libell","C_CONTINU"])", R"(["libell","C1"])"},
          {"C_VERS_BASSIN", R"(["libell","C_VERS_BASSIN"])", R"(["libell","C2"])"},
          {"C_FUITE", R"(["libell","C_FUITE"])", R"(["libell","C3"])"},
          {"C_SURVERSE", R"(["libell","C_SURVERSE"])", R"(["libell","C4"])"},
          {"DEVERSOIR", R"(["IdAval","C_CONTINU"])", R"(["IdAval","C1"])"},
          {"DEVERSOIR", R"(["IdDer_a","C_VERS_BASSIN"])", R"(["IdDer_a","C2"])"},
          {"BASSIN", R"(["IdAval","C_FUITE"])", R"(["IdAval","C3"])"},
          {"BASSIN", R"(["IdSurv","C_SURVERSE"])", R"(["IdSurv","C4"])"},
      },
      path));
  window->Document().pOpenMdFile(true, path);
  ASSERT_EQ(window->Context().networkFile, path);

  port.messageAnswers = {ui::MessageAnswer::Yes};
  window->Document().DropDown("mnuUtil");
  window->Click("mnuUtil_MajObjByIname");
  canvas::Canvas& drawing = window->MDraw1();
  const auto tag = [&](const char* id, const char* key) {
    return drawing.TagOf(drawing.FindAllByTag("Id", id).front(), key);
  };
  EXPECT_EQ(tag("C_FUITE", "libell"), "C_FUITE");
  EXPECT_EQ(tag("DEVERSOIR", "IdAval"), "C_CONTINU");
  EXPECT_EQ(tag("DEVERSOIR", "IdDer_a"), "C_VERS_BASSIN");
  EXPECT_EQ(tag("BASSIN", "IdAval"), "C_FUITE");
  EXPECT_EQ(tag("BASSIN", "IdSurv"), "C_SURVERSE");

  port.clear();
  window->Document().DropDown("mnuExploitation");
  window->Click("mnuExploit_Coherence_D0");
  for (const QString& line : port.messageWindow(ui::MessageWindowKind::Tag).Lines())
    EXPECT_FALSE(line.startsWith(QStringLiteral("libell : "))) << line.toStdString();
  window->Document().DropDown("mnuScn");
  window->MenuAction("mnuScn_ModeleGen")->trigger();
  EXPECT_TRUE(port.boxes().empty()) << port.boxes()[0].text.toStdString();
  window->Context().quitAsked = true;
}

// "Les données interdites" names each value the generation refuses to write, in the words of
// its box, and no other: a georeferenced network's catchments hold their real coordinates to 15
// digits, as placing them computes them, which no element file holds; a hydrograph's discharge
// with more decimals than its file keeps stops the generation and is named by the check.
TEST_F(FrmMainEditingTest, TheDataCheckNamesWhatTheGenerationRefuses) {
  const struct {
    const char* what;
    std::vector<std::array<const char*, 3>> damages;  // object's Id, pair of the sample, pair given
    QString refusal;                                   // the generation's; "" when it generates
  } cases[] = {
      {"georeferenced catchments",
       {{"BV_PRAIRIE", R"(["Xus","1950"])", R"(["Xus","652345.123456789"])"},
        {"BV_PRAIRIE", R"(["Yus","5150"])", R"(["Yus","6861234.98765432"])"},
        {"BV_ZAC", R"(["Xus","2120"])", R"(["Xus","652515.987654321"])"}},
       QString()},
      {"hydrograph discharge", {{"HY_AMONT", R"(["Y2","0.10"])", R"(["Y2","0.12345"])"}},
       QStringLiteral("HY_AMONT : Y2 = 0.12345 : trop de décimales, le fichier en garde 3")},
      {"basin's leak named by a name no element holds",
       {{"BASSIN", R"(["IdAval","C_FUITE"])", R"(["IdAval","C3"])"}},
       QStringLiteral("BASSIN : IdAval = C3 ne désigne aucun élément du modèle")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile sample(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/diversion-basin/Prairie.mtf"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(sample.readAll()).split(QLatin1Char('\n'));
    for (const auto& [object, from, to] : c.damages) {
      const QString id = QStringLiteral("[\"Id\",\"") + QLatin1String(object) + QStringLiteral("\"]");
      int changed = 0;
      for (QString& line : lines) {
        if (!line.contains(id) || !line.contains(QLatin1String(from))) continue;
        line.replace(QLatin1String(from), QLatin1String(to));
        ++changed;
      }
      ASSERT_EQ(changed, 1) << object;
    }
    const QString path = folder + QStringLiteral("/Prairie.mtf");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(lines.join(QLatin1Char('\n')).toUtf8());
    out.close();
    ASSERT_NE(OpenShown(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->FirstActivated(); }));
    window->Document().pOpenMdFile(true, path);
    ASSERT_EQ(window->Context().networkFile, path);

    window->Document().DropDown("mnuExploitation");
    window->Click("mnuExploit_Coherence_D0");
    QStringList named;
    for (const QString& line : port.messageWindow(ui::MessageWindowKind::Tag).Lines())
      if (line.contains(QStringLiteral(" = "))) named << line;
    EXPECT_EQ(named, c.refusal.isEmpty() ? QStringList()
                                         : QStringList{QStringLiteral("libell : ") + c.refusal});
    // The line chosen locates the element it names (the window's hooks on the tests' port).
    if (!named.isEmpty()) {
      ui::MessageWindow& w = port.messageWindow(ui::MessageWindowKind::Tag);
      core::AttachTagMessageWindow(window->Context(), window->MDraw1());
      window->MDraw1().SelectNone();
      w.ChooseLine(static_cast<int>(w.Lines().indexOf(named.front())));
      EXPECT_EQ(window->MDraw1().SelectedCount(), 1u);
      EXPECT_EQ(window->MDraw1().Tag("libell"), c.refusal.section(QLatin1Char(' '), 0, 0).toStdString());
    }

    port.clear();
    window->Document().DropDown("mnuScn");
    window->MenuAction("mnuScn_ModeleGen")->trigger();
    if (c.refusal.isEmpty()) {
      EXPECT_TRUE(port.boxes().empty()) << port.boxes()[0].text.toStdString();
    } else {
      ASSERT_EQ(port.boxes().size(), 1u);
      EXPECT_EQ(port.boxes()[0].text, QStringLiteral("Le modèle ne peut pas être généré :\n\n") + c.refusal);
    }
    window->Context().quitAsked = true;
    window.reset();
  }
}

}  // namespace
}  // namespace ombreval::mainwindow
