// The "Pluie" and "Scénario" menus of the main window, offscreen: the rain libraries, the storm
// editors and the scenario list, driven as the user does.
#include "mainwindow/frmMainFixture.h"

#include <QCryptographicHash>

namespace ombreval::mainwindow {
namespace {

using fixture::FrmMainTest;
using fixture::PaintCounter;
using gestures::WhenShown;

TEST_F(FrmMainTest, TheRainMenuOpensTheRainListTheMontanaSetsAndTheStormLists) {
  const std::pair<const char*, const char*> commands[] = {
      {"mnuPlu_Lst", "frmPluie_Liste"},    {"mnuPlu_Proj_Montana", "frmMontana"},
      {"mnuPlu_Proj_Caquot", "frmCaqBib"}, {"mnuPlu_Proj_1Tri", "frmPstBib"},
      {"mnuPlu_Proj_2Tri", "frmPdtBib"},   {"mnuPlu_Proj_Synth", "frmPitBib"},
      {"mnuPlu_Real_Radar", "frmPradarBib"},
      {"mnuPlu_Real_PlvExt", "frmPluImport"}, {"mnuPlu_Real_Hyeto", "frmPluImport"}};
  for (const auto& [command, dialogName] : commands) {
    QString opened;
    WhenShown([&opened](QWidget* dialog) {
      opened = dialog->objectName();
      dialog->close();
    });
    window.Document().Dispatch(command);
    EXPECT_EQ(opened, QString::fromLatin1(dialogName)) << command;
  }
  EXPECT_TRUE(port.boxes().empty());
}

// The two items of "Pluviométrie en mode &externe" open the outside rain library on their kind.
TEST_F(FrmMainTest, TheOutsideRainItemsOpenTheirLibraries) {
  const std::pair<const char*, const char*> commands[] = {
      {"mnuPlu_Real_PlvExt", "Bibliothèque des pluies réelles externes issues des pluviomètres"},
      {"mnuPlu_Real_Hyeto", "Bibliothèque des hyétogrammes externes"}};
  for (const auto& [command, title] : commands) {
    QString shown;
    WhenShown([&shown](QWidget* dialog) {
      shown = dialog->windowTitle();
      dialog->close();
    });
    window.Document().Dispatch(command);
    EXPECT_EQ(shown, QString::fromUtf8(title)) << command;
  }
  EXPECT_EQ(window.Context().handOver.id, QStringLiteral("128"));
  EXPECT_EQ(window.Context().handOver.kind, QStringLiteral("PPHY"));
}

// Tilleuls' event Orage_0607 saved with a count of lines its tags cannot fill (a hand-edited or
// damaged file): the opening names it in its box, then "Pluie réelle issue des pluviomètres..."
// and "&Editer..." of its row open no height grid (which would load that many lines) and say why.
TEST_F(FrmMainTest, AnEventCountOfNineHundredMillionLinesOpensNothingAndIsNamed) {
  QFile sample(QStringLiteral(OMBREVAL_EXAMPLES_DIR "/gauge-event/Tilleuls.mtf"));
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(sample.readAll());
  const QString from = QStringLiteral("[\"Id\",\"Orage_0607\"]");
  ASSERT_EQ(text.count(from), 1);
  const qsizetype count = text.indexOf(QStringLiteral("[\"NbPt\",\"15\"]"), text.indexOf(from));
  ASSERT_GT(count, 0);
  text.replace(count, 13, QStringLiteral("[\"NbPt\",\"999999999\"]"));
  const QString path = folder + QStringLiteral("/Tilleuls.mtf");
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(text.toUtf8());
  out.close();
  const QString named = QStringLiteral("Id = Orage_0607, NbPt = 999999999 hors limites (l'objet tient 15 lignes)");
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  port.clear();
  window.Document().pOpenMdFile(true, path);
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_TRUE(port.boxes()[0].text.contains(named)) << port.boxes()[0].text.toStdString();

  port.clear();
  bool listed = false;
  bool opened = false;
  WhenShown<rain::GaugeEventsDialog>([&](rain::GaugeEventsDialog& list) {
    int row = 0;
    for (int r = 1; r <= list.Form().Grid().MaxRows(); ++r)
      if (list.Form().Grid().Text(1, r).trimmed() == QStringLiteral("Orage_0607")) row = r;
    listed = row > 0;
    {
      // A height grid that opens all the same is seen and closed.
      const gestures::ModalWatch watch([&](QWidget* modal) {
        opened = opened || qobject_cast<rain::HeightGridDialog*>(modal) != nullptr;
      });
      if (listed) emit list.GridView().buttonClicked(4, row);  // "&Editer..."
    }
    list.reject();
  });
  window.Document().Dispatch("mnuPlu_Real_Pluvio");
  EXPECT_TRUE(listed);
  EXPECT_FALSE(opened);
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_TRUE(port.boxes()[0].text.endsWith(QStringLiteral("\n") + named)) << port.boxes()[0].text.toStdString();
  window.Context().quitAsked = true;
}

TEST_F(FrmMainTest, TheStormListsEditorsAreTheTriangleAndItEditors) {
  const std::pair<int, const char*> editors[] = {
      {105, "frmPst_Plus"}, {106, "frmPdt_Plus"}, {107, "frmPit_Plus"}};
  for (const auto& [kind, dialogName] : editors) {
    ASSERT_EQ(rain::StormEditors().count(kind), 1u) << kind;
    QString opened;
    WhenShown([&opened](QWidget* dialog) {
      opened = dialog->objectName();
      dialog->close();
    });
    window.Context().currentElement = 0;
    rain::StormEditors()[kind]();
    EXPECT_EQ(opened, QString::fromLatin1(dialogName)) << kind;
  }
}

// The scenario list of the "&Scénario" menu, driven as the user does: clicks on the grid's cells,
// keys, the list's menu.
class FrmMainScenarioList : public FrmMainTest {
 protected:
  using Gestures = std::function<void(rain::ScenarioListDialog&)>;

  void Scenario(const std::string& id) {
    canvas::Canvas& canvas = window.MDraw1();
    canvas::Transaction edit(canvas, "test");
    core::NewLibraryObject(window.Context(), canvas);
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"Id", id}, {"UsId", id}, {"iName", "111"}, {"iGroup", "-1"}})
      canvas.SetTag(key, value);
    edit.Commit();
  }
  // Opens the list from the menu and hands it to the gestures; false when it did not open.
  bool OpenList(const Gestures& gestures) {
    bool opened = false;
    QAction* item = window.MenuAction("mnuScn_Edit");
    if (item == nullptr || !item->isEnabled()) return false;
    WhenShown<rain::ScenarioListDialog>([&](rain::ScenarioListDialog& list) {
      opened = true;
      gestures(list);
    });
    item->trigger();  // the menu item the user clicks
    return opened;
  }
  // The list as it opens: "<designation>|<title>" row by row.
  QStringList Reopened() {
    QStringList rows;
    EXPECT_TRUE(OpenList([&rows](rain::ScenarioListDialog& list) {
      const grid::GridModel& grid = list.Form().Grid();
      for (int row = 1; row <= grid.MaxRows(); ++row)
        rows << grid.Text(1, row) + QStringLiteral("|") + grid.Text(2, row);
      Item(list, "mnClose")->trigger();
    }));
    return rows;
  }
  static QAction* Item(rain::ScenarioListDialog& list, const char* name) {
    return list.Menu().findChild<QAction*>(QString::fromLatin1(name));
  }
  // The cell's editor when one is shown: a closed editor lingers hidden until deleted.
  static QLineEdit* Editor(grid::GridWidget& grid) {
    for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }
  // A click on a cell: it becomes the active one (a click opens no text cell; the first key typed
  // does).
  static void Click(grid::GridWidget& grid, int col, int row) {
    QApplication::processEvents();  // a grown list is laid out before the user sees its rows
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(col, row).center());
  }
  // Typing into the active cell: the first key opens its editor unless a click did; the end key
  // closes it.
  static void Type(grid::GridWidget& grid, const QString& text, Qt::Key end = Qt::Key_Return) {
    QLineEdit* editor = Editor(grid);
    if (editor == nullptr) {
      QTest::keyClick(&grid, text.at(0).toLatin1());
      editor = Editor(grid);
      ASSERT_NE(editor, nullptr);
      QTest::keyClicks(editor, text.mid(1));
    } else {
      QTest::keyClicks(editor, text);
    }
    QTest::keyClick(editor, end);
    QApplication::processEvents();  // Enter hands the text over once the editor is done
  }
  QStringList Titles() const {
    QStringList titles;
    for (const auto& box : port.boxes()) titles << box.title;
    return titles;
  }
};

// The active scenario renamed in the list ("Decennale" typed "Hiver2", Enter, "Enregistrer") stays
// the active one: the status panel, the marker record and the run follow its new name.
TEST_F(FrmMainScenarioList, TheActiveScenarioRenamedStaysTheActiveOne) {
  ASSERT_TRUE(CopyTheEngines());
  ASSERT_TRUE(OpenTilleuls(folder + QStringLiteral("/Tilleuls.mtf")));
  ASSERT_EQ(window.Context().activeScenarioId, QStringLiteral("Decennale"));
  port.clear();
  ASSERT_TRUE(OpenList([](rain::ScenarioListDialog& list) {
    const grid::GridModel& grid = list.Form().Grid();
    int row = 0;
    for (int r = 1; r <= grid.MaxRows(); ++r)
      if (grid.Text(1, r) == QStringLiteral("Decennale")) row = r;
    ASSERT_GT(row, 0);
    Click(list.GridView(), 1, row);
    Type(list.GridView(), QStringLiteral("Hiver2"));
    Item(list, "mnSave")->trigger();
    Item(list, "mnClose")->trigger();
  }));
  EXPECT_TRUE(port.boxes().empty()) << port.boxes().front().text.toStdString();
  EXPECT_EQ(window.Context().activeScenarioId, QStringLiteral("Hiver2"));
  EXPECT_EQ(window.Panel("sbrSCN")->text(), QStringLiteral("Hiver2 (diag)"));
  canvas::Canvas& canvas = window.MDraw1();
  const canvas::Handle marker = network::FindHandleByTag(canvas, "iName", "112");
  ASSERT_GT(marker, 10);
  EXPECT_EQ(canvas.TagOf(marker, "Id"), "Hiver2");

  port.clear();
  window.Document().DropDown("mnuScn");
  EXPECT_EQ(window.MenuAction("mnuScn_ModeleGen")->text(), QStringLiteral("Génération du &modèle Hiver2"));
  window.MenuAction("mnuScn_ModeleGen")->trigger();
  for (const auto& box : port.boxes()) {
    EXPECT_FALSE(box.text.contains(QStringLiteral("Un scénario de pluie doit être défini")))
        << box.text.toStdString();
  }
  // The runoff engine ran on the renamed scenario's model.
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Hiver2/Hiver2_Tilleuls.GEN")));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Hiver2/ruxenta.err")));
  window.Context().quitAsked = true;
}


// A designation typed in a row renames that row's scenario, however the user reached the row; a
// refused one puts back the row's own designation. Saved, reopened, the list shows the records.
TEST_F(FrmMainScenarioList, ATypedDesignationRenamesTheScenarioOfItsRow) {
  struct Case {
    const char* path;
    Gestures gestures;
    QStringList reopened;
    QStringList boxes;
  };
  const auto addAfterAutre = [this](rain::ScenarioListDialog& list) {
    Click(list.GridView(), 1, 2);
    port.messageAnswers = {ui::MessageAnswer::No};
    Item(list, "mnAdd")->trigger();  // "Autre" is current: its data are offered, and refused
    Click(list.GridView(), 1, 3);
  };
  const std::vector<Case> cases{
      {"a click on the row",
       [](rain::ScenarioListDialog& list) {
         Click(list.GridView(), 1, 2);
         Type(list.GridView(), QStringLiteral("Printemps"));
       },
       {"Base|Base", "Printemps|Autre"},
       {}},
      {"the arrows",
       [](rain::ScenarioListDialog& list) {
         Click(list.GridView(), 2, 1);
         QTest::keyClick(&list.GridView(), Qt::Key_Down);
         QTest::keyClick(&list.GridView(), Qt::Key_Left);
         Type(list.GridView(), QStringLiteral("Printemps"));
       },
       {"Base|Base", "Printemps|Autre"},
       {}},
      {"a row just added",
       [&](rain::ScenarioListDialog& list) {
         addAfterAutre(list);
         Type(list.GridView(), QStringLiteral("Printemps"));
       },
       {"Base|Base", "Autre|Autre", "Printemps|Scn-3"},
       {"Ajout de scenario"}},
      {"a row just added, the typing ended by Tab",
       [&](rain::ScenarioListDialog& list) {
         addAfterAutre(list);
         Type(list.GridView(), QStringLiteral("Printemps"), Qt::Key_Tab);
       },
       {"Base|Base", "Autre|Autre", "Printemps|Scn-3"},
       {"Ajout de scenario"}},
      {"Tab onto a row, then a second rename of that row",
       [](rain::ScenarioListDialog& list) {
         Click(list.GridView(), 2, 1);
         QTest::keyClick(&list.GridView(), Qt::Key_Tab);  // column 1 of "Autre"
         Type(list.GridView(), QStringLiteral("Printemps"));
         Type(list.GridView(), QStringLiteral("Automne"));
       },
       {"Base|Base", "Automne|Autre"},
       {}},
      {"a name pasted into a row just added",
       [&](rain::ScenarioListDialog& list) {
         addAfterAutre(list);
         port.setClipboardText(QStringLiteral("Printemps"));
         QTest::keyClick(&list.GridView(), Qt::Key_V, Qt::ControlModifier);
       },
       {"Base|Base", "Autre|Autre", "Printemps|Scn-3"},
       {"Ajout de scenario"}},
      {"a refused name in a row just added",
       [&](rain::ScenarioListDialog& list) {
         addAfterAutre(list);
         Type(list.GridView(), QStringLiteral("Base"));
         EXPECT_EQ(list.Form().Grid().Text(1, 3), QStringLiteral("Scn-3"));
       },
       {"Base|Base", "Autre|Autre", "Scn-3|Scn-3"},
       {"Ajout de scenario", "Contrôle de doublon"}},
      {"a refused name after a rename of another row",
       [](rain::ScenarioListDialog& list) {
         Click(list.GridView(), 1, 1);
         Type(list.GridView(), QStringLiteral("Hiver"));
         Click(list.GridView(), 1, 2);
         Type(list.GridView(), QStringLiteral("hiver"));
         EXPECT_EQ(list.Form().Grid().Text(1, 2), QStringLiteral("Autre"));
       },
       {"Hiver|Base", "Autre|Autre"},
       {"Contrôle de doublon"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    window.MDraw1().Clear();
    port.clear();
    Scenario("Base");
    Scenario("Autre");
    ASSERT_TRUE(OpenList([&](rain::ScenarioListDialog& list) {
      c.gestures(list);
      Item(list, "mnSave")->trigger();
    }));
    EXPECT_EQ(Titles(), c.boxes);
    EXPECT_EQ(Reopened(), c.reopened);
  }
}

// A network without a scenario: the row added, named by the user, keeps its name and the
// parameters given under it.
TEST_F(FrmMainScenarioList, AScenarioAddedThenNamedKeepsItsNameAndItsParameters) {
  {
    // The network: one node, an empty drawing being no network to give scenarios to.
    canvas::Canvas& canvas = window.MDraw1();
    canvas::Transaction edit(canvas, "test");
    core::NewLibraryObject(window.Context(), canvas);
    canvas.SetTag("Id", "Nod_1");
    canvas.SetTag("iName", "99");
    canvas.SetTag("iGroup", "99");
    edit.Commit();
  }
  bool parameters = false;
  ASSERT_TRUE(OpenList([&](rain::ScenarioListDialog& list) {
    Item(list, "mnAdd")->trigger();
    Click(list.GridView(), 1, 1);
    Type(list.GridView(), QStringLiteral("Hiver"));
    WhenShown<rain::ScenarioParameterDialog>([&](rain::ScenarioParameterDialog& shown) {
      rain::ScenarioParameterDialog* dialog = &shown;
      parameters = true;
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Paramétrage du scénario Hiver"));
      Click(dialog->ParameterView(), 1, 1);
      Type(dialog->ParameterView(), QStringLiteral("240"));
      dialog->Menu().findChild<QAction*>(QStringLiteral("mnSave"))->trigger();
    });
    grid::GridWidget& grid = list.GridView();  // "&Editer...", the window above armed first
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(3, 1).center());
    Item(list, "mnSave")->trigger();
  }));
  EXPECT_TRUE(parameters);
  EXPECT_EQ(Reopened(), QStringList{"Hiver|Scn-1"});
  canvas::Canvas& canvas = window.MDraw1();
  const canvas::Handle hiver = network::FindElementById(canvas, 111, "Hiver");
  ASSERT_GT(hiver, 10);
  canvas.SetCurrentObject(hiver);
  EXPECT_EQ(canvas.Tag("CalcDuree"), "240");
  EXPECT_EQ(network::FindElementById(canvas, 111, "Scn-1"), canvas::kNoObject);
  EXPECT_TRUE(Titles().isEmpty());
}

// Two scenarios of the sample run one after the other, each into its own run folder; the choice
// of the active scenario then undone with Ctrl+Z on the canvas: the status bar and every result
// view follow the scenario the network names again (the one its next save keeps and its next run
// computes), never the one whose choice was undone.
TEST_F(FrmMainTest, AnUndoneScenarioChoiceLeavesTheViewsOnTheScenarioTheNetworkNames) {
  ASSERT_TRUE(CopyTheEngines());
  const QString path = folder + QStringLiteral("/Tilleuls.mtf");
  ASSERT_TRUE(OpenTilleuls(path));
  canvas::Canvas& net = window.MDraw1();
  const auto choose = [&](const QString& item) {
    WhenShown<rain::ScenarioChoiceDialog>([&item](rain::ScenarioChoiceDialog& choice) {
      QAbstractItemModel& cells = *choice.GridView().model();
      cells.setData(cells.index(0, 0), item);  // the item picked in the cell's list
      QTest::mouseClick(&choice.OkButton(), Qt::LeftButton);
    });
    window.Document().DropDown("mnuScn");
    window.MenuAction("mnuScn_Select")->trigger();
  };
  const auto run = [&] {
    window.Document().DropDown("mnuScn");
    window.MenuAction("mnuScn_ModeleRun")->trigger();
  };
  // The structure table the Exploitation menu shows: the path in its title.
  const auto shownTable = [&]() -> QString {
    port.clear();
    window.Document().DropDown("mnuExploitation");
    if (!window.MenuAction("mnuExploit_ResReso")->isEnabled()) return QStringLiteral("(disabled)");
    window.Click("mnuExploit_ResReso");
    for (const auto& r : port.recorded)
      if (r.kind == ui::RecordedKind::Listing) return r.title;
    return QStringLiteral("(none)");
  };
  const QString decennale = QStringLiteral("Decennale : Pluie de projet décennale double triangle");
  const QString orage = QStringLiteral("Orage0607 : ");
  std::string orageTitle;
  for (const canvas::Handle h : net.FindAllByTag("iName", "111"))
    if (net.TagOf(h, "Id") == "Orage0607") orageTitle = net.TagOf(h, "UsId");
  ASSERT_FALSE(orageTitle.empty());

  run();
  const QString decennaleTable = QStringLiteral("Editer ") + folder + "/Decennale/Decennale_Tilleuls.sor";
  ASSERT_EQ(shownTable(), decennaleTable);
  choose(orage + QString::fromStdString(orageTitle));
  EXPECT_EQ(shownTable(), QStringLiteral("(disabled)")) << "no run of Orage0607 yet";
  run();
  const QString orageTable = QStringLiteral("Editer ") + folder + "/Orage0607/Orage0607_Tilleuls.sor";
  ASSERT_EQ(shownTable(), orageTable);
  choose(decennale);
  EXPECT_EQ(shownTable(), decennaleTable);

  // The choice undone: the network names Orage0607 again.
  QTest::keyClick(window.Canvas().viewport(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(net.TagOf(net.FindAllByTag("iName", "112").at(0), "Id"), "Orage0607");
  EXPECT_EQ(window.Panel("sbrSCN")->text(), QStringLiteral("Orage0607 (diag)"));
  EXPECT_EQ(shownTable(), orageTable);
  window.close();
}

// A full run of the sample, then its scenario given a time step of 0 (refused by its parameter
// window, held by a drawing written before) and run again: the generation stops before the
// engines and leaves the earlier model in the run folder as it was, without the results of its
// run, which are of the drawing as it was: the Exploitation menu offers none.
TEST_F(FrmMainScenarioList, AStoppedGenerationLeavesTheModelBeforeWithoutItsResults) {
  ASSERT_TRUE(CopyTheEngines());
  const QString path = folder + QStringLiteral("/Tilleuls.mtf");
  ASSERT_TRUE(OpenTilleuls(path));
  const auto run = [&] {
    window.Document().DropDown("mnuScn");
    window.MenuAction("mnuScn_ModeleRun")->trigger();
  };
  const auto offered = [&] {
    window.Document().DropDown("mnuExploitation");
    QStringList items;
    for (const char* item : {"mnuExploit_ResHys", "mnuExploit_ResBV", "mnuExploit_ResDeb",
                             "mnuExploit_ResReso", "mnuExploit_ResCarto"})
      if (window.MenuAction(item)->isEnabled()) items << QString::fromLatin1(item);
    return items;
  };
  run();
  ASSERT_EQ(offered(), (QStringList{"mnuExploit_ResHys", "mnuExploit_ResBV", "mnuExploit_ResDeb",
                                    "mnuExploit_ResReso", "mnuExploit_ResCarto"}));
  bool parameters = false;
  port.clear();
  ASSERT_TRUE(OpenList([&](rain::ScenarioListDialog& list) {
    WhenShown<rain::ScenarioParameterDialog>([&](rain::ScenarioParameterDialog& shown) {
      rain::ScenarioParameterDialog* dialog = &shown;
      parameters = true;
      Click(dialog->ParameterView(), 1, 2);  // "Pas de temps de calcul (mn)"
      Type(dialog->ParameterView(), QStringLiteral("0"));
      dialog->Menu().findChild<QAction*>(QStringLiteral("mnSave"))->trigger();
    });
    grid::GridWidget& grid = list.GridView();  // "&Editer..." of the row of Decennale
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(3, 1).center());
    Item(list, "mnSave")->trigger();
  }));
  ASSERT_TRUE(parameters);
  // The window refuses a step of 0 at its cell; a drawing written before may hold one.
  ASSERT_EQ(Titles(), QStringList{"Erreur de saisie"});
  canvas::Canvas& net = window.MDraw1();
  for (const canvas::Handle h : net.FindAllByTag("Id", "Decennale")) {
    if (net.TagOf(h, "iName") != "111") continue;
    net.SetCurrentObject(h);
    net.SetTag("CalcDt", "0");
  }
  port.clear();
  // Every entry of the run folder, hidden ones included, with its bytes; the run log aside,
  // which says why the generation stopped.
  const QString runFolder = window.Context().workingFolder;
  const auto listing = [&] {
    QStringList entries;
    for (const QFileInfo& entry :
         QDir(runFolder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
      if (entry.suffix().compare(QStringLiteral("msg"), Qt::CaseInsensitive) == 0) continue;
      QFile file(entry.filePath());
      entries << entry.fileName() + QLatin1Char(' ') +
                     (file.open(QIODevice::ReadOnly)
                          ? QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex())
                          : QString());
    }
    return entries;
  };
  const QStringList before = listing();
  ASSERT_GE(before.size(), 10) << runFolder.toStdString();
  // The run's files: the engines' results of the model, their error files and logs.
  static const QRegularExpression runFile(
      QStringLiteral("^(decennale_tilleuls\\.(lim|hys|bv|out|sor|deb|ext|res)|(ruxenta|quav)\\.(err|log)) "),
      QRegularExpression::CaseInsensitiveOption);
  QStringList model = before;
  model.removeIf([](const QString& entry) { return runFile.match(entry).hasMatch(); });
  ASSERT_LT(model.size(), before.size());
  run();
  ASSERT_EQ(Titles(), QStringList{"Contrôle de cohérence"});  // the time step refused
  EXPECT_EQ(listing(), model);
  EXPECT_EQ(offered(), QStringList{});
  window.close();
}

}  // namespace
}  // namespace ombreval::mainwindow
