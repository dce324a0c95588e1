// The bands and tools of the main window's toolbar, with their texts as the user sees them.
#include "mainwindow/DrawingEditor.h"

#include "core/placing/Placing.h"

#include <QDir>
#include <QFileInfo>

namespace ombreval::mainwindow {
namespace {

// One toolbar tool's texts as literals; MakeTool turns them into a toolbar::Tool. A null caption
// is replaced by the tooltip, so a tool whose menu text matches its tip writes that text only
// once.
struct ToolText {
  // Also the key that MakeTool looks up among the placing presentations to choose the tool's icon.
  const char* name;
  const char* toolTip;
  const char* caption;  // null: the tooltip
};

// "Boîte à Outils": 18 tools.
constexpr ToolText kDisplayTools[] = {
    {"MDDELETE", "Supprimer", nullptr},
    {"MDMOVE", "Déplacer ", "Déplacer"},
    {"MDFUSION", "Fusionner les collecteurs en un", "Fusion de collecteurs"},
    {"MDBREAK", "Insérer un noeud au tronçon", "&Diviser un tronçon"},
    {"MDBREAKPLUS", "Répartir les noeuds sur un tronçon", nullptr},
    {"MDEDIT1", "Editeur élémentaire", nullptr},
    {"MDEDITALL", "Editeur général", nullptr},
    {"MDSAVE", "Sauvegarder le réseau en cours", nullptr},
    {"ZoomT", "Zoom tout (F2)", "ZOOM TOUT"},
    {"ZoomF", "Zoom Fenêtre (F3)", "Zoom fence"},
    {"Zoom11", "Zoom centré (F4)", "Recentrage"},
    // Does nothing when chosen, and has no key: F2 is "Zoom tout"'s, which a tip naming it here
    // sent the user to.
    {"ZoomM", "Zoom-", "Zoom -"},
    {"MdRefresh", "Rafraîchir écran (F5)", nullptr},
    {"MDSHOWLNKARROW", "Sens amont/aval des liaisons (touche F)", nullptr},
    {"MdAscens", "Barres d'ascenseur (F6)", nullptr},
    {"MdGrid", "Grilles (F7)", nullptr},
    {"MdCoBack", "Couleur d'écran (F8)", nullptr},
    {"MYMDBUBLE", "my InfoBulle", "Info Bulle"},
};

// "CREATE RESO": 21 tools, X_HY twice; the creation tools from position 3; the action radius
// last.
constexpr ToolText kCreateTools[] = {
    {"X_CALAGE", "Calage du réseau", "Cala&ge du réseau..."},
    {"X_PARAM", "&Paramétrage...", nullptr},
    {"X_NOD", "&Noeud", nullptr},
    {"X_CAC", "Placer collecteur CAC", "Collecteur &circulaire"},
    {"X_CAF", "Placer collecteur fermé", "Collecteur &fermé"},
    {"X_CAO", "Placer collecteur ouvert", "&Collecteur &ouvert"},
    {"X_TR", "Placer un raccord", "&Raccord d'ouvrage"},
    {"X_BVCOM", "&Complexe hydrologique", nullptr},
    {"X_BVSIM", "Apport d'hydrogramme posé au noeud", "Apport de débit au noeud"},
    {"X_HY", "Injection d'hydrogramme", nullptr},
    {"X_BV", "Placer un bassin versant", "&Bassin versant"},
    {"X_QUAV", "Placer un routage", "Ro&utage hydrologique"},
    {"X_HYBV", "Placer Exutoire BV", "&Exutoire de BV"},
    {"X_HY", "Placer une injection d'hydrogramme", "Injection d' &hydrogramme"},
    {"X_DQQ", "Placer Derivation type QQ", "&Déversoir type &QQ"},
    {"X_DQZ", "Placer Derivation type QZ", "&Déversoir type Q&Z"},
    {"X_RS", "Placer IRéservoir série type RS", "&Réservoir type R&S"},
    {"X_RSP", "Placer Réservoir série type RS", "Réservoir type RS&P"},
    {"X_CLAV", "Placer Exutoire de réseau", "CL&AV de réseau"},
    {"X_PLU", "Plu&viographe", nullptr},
    {"X_MARK", "&marquage de sortie", nullptr},
    {"X_RAYON", "Rayon d'action de la pluie projet", nullptr},
};

// The tools of the drop-down band RESO_CREATE_BV_C, which X_BVCOM in kCreateTools opens. X_BV,
// X_QUAV and X_HYBV are listed here a second time, with their own tooltips.
constexpr ToolText kComplexTools[] = {
    {"X_BV", "Bassin Versant anodal", "&Bassin versant"},
    {"X_QUAV", "Routage d'hydrogramme des BV", "&Routage hydrologique"},
    {"X_HYBV", "&Exutoire de BV", nullptr},
};

// The tools of the band RESO_CREATE_BV_S, which X_BVSIM opens. X_BVS is listed only here, so the
// toolbar reaches it only through that sub-band.
constexpr ToolText kSimpleTools[] = {
    {"X_BVS", "Bassin versant posé au noeud", "&Bassin versant simple"},
    {"X_HY", "Injection d'hydrogramme", "&Injection d'hydrogramme"},
};

// Names only. Each one becomes a tool whose name, caption and tooltip are that name, with no
// presentation lookup and so no icon.
constexpr const char* kPlainDrawingTools[] = {
    "mySELECTION", "myDELETE", "myMOVE",     "myROTATE", "myGROUP",   "myUNGROUP",
    "myFRONT",     "myBACK",   "myARC",      "myCHORD",  "myDIMLINE", "myELLIPSE",
    "myLINE",      "myPIE",    "myPOLYGON",  "myPOLYLINE", "myRECT",  "myTEXT"};

// The presentation of the tool's name decides its icon. A link colour gives a line icon in that
// colour and style. Failing that, a symbol file gives the SVG of the same complete base name in
// symbolsFolder: "noeud.wmf" becomes "<symbolsFolder>/noeud.svg", and "a.b.wmf" becomes "a.b.svg".
// With neither, or with no presentation, the tool has no icon.
toolbar::Tool MakeTool(const ToolText& t, const QString& symbolsFolder) {
  toolbar::Tool tool;
  tool.name = QString::fromUtf8(t.name);
  tool.toolTip = QString::fromUtf8(t.toolTip);
  tool.caption = QString::fromUtf8(t.caption ? t.caption : t.toolTip);
  if (const placing::KindPresentation* p = placing::FindPresentation(t.name)) {
    // The link colour is tested first, so a presentation with both a colour and a symbol file
    // shows the line.
    if (p->linkColour) {
      tool.lineIcon = true;
      tool.lineColour = *p->linkColour;
      tool.lineStyle = p->linkLineStyle;
    } else if (!p->symbolFile.empty()) {
      // Built from the data and its size, so the symbol file's text need not end with a null
      // character.
      const QString file = QFileInfo(QString::fromUtf8(p->symbolFile.data(),
                                                       static_cast<qsizetype>(p->symbolFile.size())))
                               .completeBaseName() +
                           QStringLiteral(".svg");
      tool.icon = QDir(symbolsFolder).filePath(file);
    }
  }
  return tool;
}

}  // namespace

// Each band is added before any tool goes into it. Only the display band is docked, in
// dockingArea; the creation bands and the plain band are drop-downs.
void BuildBarMain(toolbar::ToolbarModel& bar, const QString& symbolsFolder, int dockingArea) {
  using toolbar::BandKind;
  const QString display = QStringLiteral("DisplayManagerBand");
  bar.AddBand(display, QStringLiteral("Boîte à Outils"), BandKind::Docked, dockingArea);
  for (const ToolText& t : kDisplayTools) bar.AddTool(display, MakeTool(t, symbolsFolder));

  const QString create = QStringLiteral("RESO_CREATE");
  bar.AddBand(create, QStringLiteral("CREATE RESO"), BandKind::DropDown);
  bar.AddBand(QStringLiteral("RESO_CREATE_BV_C"), QStringLiteral("Complexe hydrologique"),
              BandKind::DropDown);
  bar.AddBand(QStringLiteral("RESO_CREATE_BV_S"), QStringLiteral("Apport au noeud"),
              BandKind::DropDown);
  // X_HY appears twice in this list, and both entries are added. X_BVCOM and X_BVSIM get no tools
  // of their own here: each one opens its sub-band.
  for (const ToolText& t : kCreateTools) {
    toolbar::Tool tool = MakeTool(t, symbolsFolder);
    if (tool.name == QStringLiteral("X_BVCOM")) tool.subBand = QStringLiteral("RESO_CREATE_BV_C");
    if (tool.name == QStringLiteral("X_BVSIM")) tool.subBand = QStringLiteral("RESO_CREATE_BV_S");
    bar.AddTool(create, std::move(tool));
  }
  for (const ToolText& t : kComplexTools)
    bar.AddTool(QStringLiteral("RESO_CREATE_BV_C"), MakeTool(t, symbolsFolder));
  for (const ToolText& t : kSimpleTools)
    bar.AddTool(QStringLiteral("RESO_CREATE_BV_S"), MakeTool(t, symbolsFolder));

  // The plain drawing tools: a click only ends the action in progress.
  const QString plain = QStringLiteral("myActionPopup");
  // AddBand returns the band, and the band is hidden at once: its tools are registered but not
  // shown.
  bar.AddBand(plain, QStringLiteral("myActionPopup"), BandKind::DropDown).visible = false;
  for (const char* name : kPlainDrawingTools) {
    toolbar::Tool tool;
    tool.name = tool.caption = tool.toolTip = QString::fromUtf8(name);
    bar.AddTool(plain, std::move(tool));
  }
}

}  // namespace ombreval::mainwindow
