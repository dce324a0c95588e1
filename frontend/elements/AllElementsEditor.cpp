/*
 * Edits every element kind of a drawn network in one window, one grid tab per kind and one row per
 * element. A static table of column specs per tab says how each cell is filled from an element tag
 * and written back. Open collects each kind's element handles and labels, SelectTab loads a tab's
 * grid the first time it is shown, and a grid listener records the rows the user changed. Clicks
 * and list choices highlight the row's element on the canvas, and on link tabs the link it names.
 * Save first checks the changed rows with CheckRows, then writes only changed rows of loaded tabs
 * inside one canvas transaction. ExportText dumps the tabs as tab-separated text and appends a row
 * count per tab to a log.
 */
#include "elements/AllElementsEditor.h"

#include "core/grid/GridRoutines.h"
#include "core/text/StringConversions.h"
#include "elements/CatchmentForm.h"
#include "elements/PointTableForms.h"
#include "elements/PropertyForm.h"

#include "core/editing/Reaches.h"
#include "core/editing/SelectionEditing.h"
#include "core/files/ErrorReport.h"
#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "network/CoordinateTransform.h"
#include "network/ElementLookups.h"
#include "network/ElementNames.h"
#include "network/TagQueries.h"
#include "network/TagText.h"
#include "network/Topology.h"
#include "network/number_text.h"
#include "platform/ini/TextEncoding.h"
#include "platform/ui/UserInterface.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace ombreval::elements {

namespace {

using canvas::Handle;
using grid::CellType;

using core::Q;
using core::Std;

// How a column is filled from its tag and written back.
enum class In { Text, Number, RainLoss, Runoff, Param, KCell, Section, Link, Button };
// Text and Model both store the cell text unchanged. Number stores the value TextToNumber reads
// from the cell, in DoubleToText's form. None writes nothing.
enum class Out { Text, Number, Model, None };

// One grid column of a tab. The grid column is its index in the tab's list plus one. Caption is
// the header in row 0, and tag is the element tag read and written. An empty tag, as on button
// columns, reads nothing. Decimals and bounds set up number cells unless the kind's property
// window gives its own number rule (see Load).
struct Column {
  QString caption;
  const char* tag = "";
  CellType type = CellType::Number;
  int decimals = 2;
  double minimum = 0.0;
  double maximum = 0.0;
  In in = In::Text;
  Out out = Out::Text;
};

// Upper bounds for number cells: ten or eight integer digits with two decimals, or eight with
// three.
constexpr double k10 = 9999999999.99;
constexpr double k8 = 99999999.99;
constexpr double k8x3 = 99999999.999;

const QString kId = QStringLiteral("Id. (16 car maxi)");
const QString kOpen = QStringLiteral("&ouvrir...");

// Column 1 of every tab holds the element's libell tag. SaveRow's tag loop starts after it;
// SaveIdentifier writes it only after RefuseIdentifier accepts it.
Column Identifier() { return {kId, "libell", CellType::Text, 0, 0, 0, In::Text, Out::Text}; }
Column Num(const char* caption, const char* tag, int decimals, double minimum, double maximum,
           In in, Out out) {
  return {QString::fromUtf8(caption), tag, CellType::Number, decimals, minimum, maximum, in, out};
}
Column ListCol(const char* caption, const char* tag, In in, Out out) {
  return {QString::fromUtf8(caption), tag, CellType::Combo, 0, 0, 0, in, out};
}
Column ButtonCol(const char* caption) {
  return {QString::fromUtf8(caption), "", CellType::Button, 0, 0, 0, In::Button, Out::None};
}

const QStringList kRainLoss = {QStringLiteral("1. CR constant"), QStringLiteral("2. selon Horner"),
                               QStringLiteral("3. selon Holtan"),
                               QStringLiteral("4. Socose (SCS)")};
// Only entry 5 differs between the full catchment tab and tab 13. ModelNumber caps this list at
// five entries.
QStringList RunoffList(int tab) {
  return {QStringLiteral("1. K Desbordes"), QStringLiteral("2. K Giandotti"),
          QStringLiteral("3. K Passini"), QStringLiteral("4. K imposé"),
          tab == 13 ? QStringLiteral("5. K SCS") : QStringLiteral("5. Tc imposé")};
}

// The layout is fixed, and other methods rely on it by number: the rain-loss list is column 6, its
// parameters columns 7–9, the runoff list column 10 and K column 11. The parameter captions are
// blank, so EditorColumnCaption and CellTip name them from the chosen model.
std::vector<Column> Catchment(int tab) {
  std::vector<Column> c = {
      Identifier(),
      Num("Surface (ha)", "S", 2, 0, k10, In::Text, Out::Text),
      Num("Longueur de cheminement (m)", "L", 2, 0, k10, In::Text, Out::Text),
      Num("Pente moyenne (-)", "m", 5, -99.99999, 99.99999, In::Text, Out::Text),
      Num("Coeff. imperméabilisation (-)", "ci", 2, 0, 1.01, In::Text, Out::Text),
      ListCol("Fonction de production Pluie nette", "Fpluie", In::RainLoss, Out::Model),
      Num(tab == 13 ? " " : "  ", "Fpluie1", 3, -999.999, 999.999, In::Text, Out::Text),
      Num(tab == 13 ? " " : "  ", "Fpluie2", 3, -999.999, 999.999, In::Param, Out::Text),
      Num(tab == 13 ? " " : "  ", "Fpluie3", 3, 0, k8x3, In::Param, Out::Text),
      ListCol("Fonction de production Ruissellement", "Fruissel", In::Runoff, Out::Model)};
  // Only tab 13 gets the dry-weather flow, as column 12.
  if (tab == 13) {
    c.push_back(Num("Temps de réponse du BV (mn)", "K", 2, 0, k8, In::KCell, Out::Text));
    c.push_back(Num("Débit temps sec (m3/s)", "Qsec", 3, 0, 99.999, In::Text, Out::Text));
  } else {
    c.push_back(Num(" ", "K", 2, 0, k8, In::KCell, Out::Text));
  }
  return c;
}

// Tab 7 swaps the last three columns for the minor-bed Strickler, the major-bed width and the
// major-bed Strickler. On both tabs the section list is column 4, which Load colours and
// ListOpened checks.
std::vector<Column> Collector(int tab) {
  const bool open = tab == 7;
  return {Identifier(),
          Num("Z radier amont (ngf)", "ZRam", 2, -999999.99, k8, In::Text, Out::Number),
          Num("Z radier aval (ngf)", "ZRav", 2, -999999.99, k8, In::Text, Out::Number),
          ListCol(" Id.  de la section", "IdSect", In::Section, Out::Text),
          Num("Longueur (m)", "L", 2, 0, k8, In::Text, Out::Number),
          open ? Num("Coef. de Strickler du lit mineur(-)", "Kmin", 2, 0, k8, In::Text,
                     Out::Number)
               : Num("Coef. de Strickler (-)", "K", 2, 0, k8, In::Text, Out::Number),
          open ? Num("Largeur du lit majeur (m)", "Largeur", 2, 0, k8, In::Text, Out::Number)
               : Num(" Hm sous chaussée (m)", "HD", 2, 0, k8, In::Text, Out::Number),
          open ? Num(" Coef. de Strickler du lit majeur(-)", "Kmaj", 2, 0, k10, In::Text,
                     Out::Number)
               : Num(" Surface du réservoir fictif (m2)", "SR", 2, 0, k10, In::Text,
                     Out::Number)};
}

// Link lists are columns 2–5 and the button is column 6. On tab 9 the links use Out::None; SaveRow
// returns for tab 9 before its tag loop in any case.
std::vector<Column> Overflow(int tab) {
  const bool geometric = tab == 9;
  const Out out = geometric ? Out::None : Out::Text;
  return {Identifier(),
          ListCol("Id. de l'élément aval", "IdAval", In::Link, out),
          ListCol(geometric ? "Id. de la 1ère dérivation" : "Id. de la    1ère dérivation",
                  "IdDer_a", In::Link, out),
          ListCol("Id. de la 2ème dérivation", "IdDer_b", In::Link, out),
          ListCol("Id. de la 3ème dérivation", "IdDer_c", In::Link, out),
          ButtonCol(geometric ? "Détail de la répartition de débits"
                              : "Courbes de répartition des débits")};
}

// Built once, on first call. The tab is 1-based and is not range-checked here, so callers pass
// 1..kEditorTabs.
const std::vector<Column>& Columns(int tab) {
  static const std::array<std::vector<Column>, kEditorTabs> all = [] {
    std::array<std::vector<Column>, kEditorTabs> a;
    a[0] = Catchment(1);
    a[1] = {Identifier(),
            Num("Section du collecteur (m2)", "S", 2, 0, k10, In::Text, Out::Text),
            Num("Longueur de routage (m)", "L", 2, 0, k10, In::Text, Out::Text),
            Num("Pente moyenne du collecteur (-)", "m", 5, -99.99999, 99.99999, In::Text,
                Out::Text)};
    a[2] = {Identifier(),
            Num("Débit de temps sec (m3/s)", "Qsec", 3, 0, k8x3, In::Text, Out::Text),
            Num("Surface eq. du réseau amont (m2)", "SR", 2, 0, k10, In::Text, Out::Text)};
    // In::Number shows these tags after a round trip through NumberText, not as stored.
    a[3] = {Identifier(),
            Num("Débit de temps sec (m3/s)", "Qsec", 3, 0, k8x3, In::Number, Out::Number),
            Num("Surface eq. du réseau aval (m2)", "SR", 2, 0, k10, In::Number, Out::Number),
            ButtonCol("Courbe Hy")};
    a[4] = {Identifier(),
            Num("Z radier amont (ngf)", "ZRam", 2, -k10, k10, In::Text, Out::Number),
            Num("Z radier aval (ngf)", "ZRav", 2, -k10, k10, In::Text, Out::Number),
            Num("Diamètre (m)", "Dn", 2, 0, k8, In::Text, Out::Number),
            Num("Longueur (m)", "L", 2, 0, k8, In::Text, Out::Number),
            Num("Coef. de Strickler (-)", "K", 2, 0, k8, In::Text, Out::Number),
            Num(" Hmoy sous chaussée (m)", "HD", 2, 0, k8, In::Text, Out::Number),
            Num(" Surface du réservoir fictif (m2)", "SR", 2, 0, k10, In::Text, Out::Number)};
    a[5] = Collector(6);
    a[6] = Collector(7);
    a[7] = Overflow(8);
    a[8] = Overflow(9);
    a[9] = {Identifier(),
            ListCol("Id. de la restitution aval", "IdAval", In::Link, Out::Text),
            ListCol("Id. du surverse", "IdSurv", In::Link, Out::Text),
            Num("Débit de fuite (m3/s)", "Qf", 3, 0, k8x3, In::Number, Out::Number),
            Num("Z initiale dans le bassin (ngf)", "Z0", 2, -k8, k8, In::Number, Out::Number),
            ButtonCol("Courbe de remplissage S=f(Z)")};
    a[10] = {Identifier(),
             ListCol("Id. de la restitution aval", "IdAval", In::Link, Out::Text),
             ListCol("Id. du surverse", "IdSurv", In::Link, Out::Text),
             Num("Z initiale dans le bassin (ngf)", "Z0", 2, -k8, k8, In::Number, Out::Number),
             ButtonCol("Courbes caractériques")};
    // Columns 2 and 3 are the ones TypedGaugePlace reads and CheckRows checks.
    a[11] = {Identifier(),
             Num("Coordonnée X (m)", "Xus", 2, -k8, k8, In::Number, Out::Text),
             Num("Coordonnée Y (m)", "Yus", 2, -k8, k8, In::Number, Out::Text)};
    a[12] = Catchment(13);
    return a;
  }();
  return all[static_cast<std::size_t>(tab - 1)];
}

bool IsCatchmentTab(int tab) { return tab == 1 || tab == 13; }
// The two overflow tabs and the two reservoir tabs, whose list cells offer the links downstream of
// the element.
bool IsLinkCellTab(int tab) { return tab >= 8 && tab <= 11; }

// For example, a tag that TextToNumber reads as 2.5 is shown as DoubleToText writes 2.5, whatever
// spacing or form the tag had.
QString NumberText(const std::string& tag) {
  return Q(network::DoubleToText(network::TextToNumber(tag)));
}

// The entry of a model list whose number is the tag's first character (0: none).
int ModelNumber(const QString& text, int entries) {
  // For example, "3. selon Holtan" gives 3 with four entries. A number above the entry count, or
  // no number, gives 0.
  const int model = frmBV::ModelOf(text.trimmed());
  return model >= 1 && model <= entries ? model : 0;
}

// The place a rain gauge's row gives (real coordinates, metres), and whether it moves the gauge:
// a value typed away from the place its drawing point shows.
struct GaugePlace {
  double x = 0.0;
  double y = 0.0;
  bool moved = false;
};
// Makes the gauge current and turns its Xlog/Ylog drawing point into real coordinates with the
// calibration. It then compares these with columns 2 and 3. A difference over 0.01 m on either
// axis counts as a move: a point at X = 1000.00 typed as 1000.005 stays unmoved.
GaugePlace TypedGaugePlace(const core::ProgramContext& ctx, canvas::Canvas& canvas,
                           const grid::GridModel& g, Handle gauge, int row) {
  canvas.SetCurrentObject(gauge);
  const auto u = network::TextToLong(canvas.Tag("Xlog"));
  const auto v = network::TextToLong(canvas.Tag("Ylog"));
  GaugePlace place{grid::TypedNumber(g.Text(2, row)), grid::TypedNumber(g.Text(3, row)), false};
  place.moved = std::abs(place.x - network::XlogToXus(ctx.calibration, u, v)) > 0.01 ||
                std::abs(place.y - network::YlogToYus(ctx.calibration, u, v)) > 0.01;
  return place;
}

}  // namespace

// Narrower widths give more tab rows. For example, 4000 twips gives 4, 3020 gives 6, and anything
// under 2000 gives 8.
int TabRowCount(int widthTwips) {
  if (widthTwips >= 10450) return 2;
  if (widthTwips >= 5660) return 3;
  if (widthTwips >= 3250) return 4;
  if (widthTwips >= 3045) return 5;
  if (widthTwips >= 3010) return 6;
  if (widthTwips >= 2000) return 7;
  return 8;
}

// Exists compares this kind with the element's iName tag, so tab 13 needs iName "21".
int TabKind(int tab) { return tab == 13 ? 21 : tab; }

// QStringList::value gives an empty string for a tab outside the list.
QString TabCaption(int tab) {
  static const QStringList captions = {
      QStringLiteral("Bassin Versant"),       QStringLiteral("Routage"),
      QStringLiteral("Exutoire BV"),          QStringLiteral("Hydrogramme"),
      QStringLiteral("Coll. circulaire"),     QStringLiteral("Coll. fermé"),
      QStringLiteral("Coll. ouvert"),         QStringLiteral("Déversoir DQ"),
      QStringLiteral("Déversoir DZ"),         QStringLiteral("Réservoir à Qf=const"),
      QStringLiteral("Réservoir à Qf=variable"), QStringLiteral("Pluviographe"),
      QStringLiteral("BV simple")};
  return captions.value(tab - 1);
}

QString TabCorner(int tab) {
  static const QStringList corners = {
      QStringLiteral("BV"),  QStringLiteral("Quav"), QStringLiteral("HyBv"),
      QStringLiteral("Hy"),  QStringLiteral("Cac"),  QStringLiteral("Caf"),
      QStringLiteral("Cao"), QStringLiteral("Dqq"),  QStringLiteral("Dqz"),
      QStringLiteral("RS"),  QStringLiteral("Rsp"),  QStringLiteral("Pluvio"),
      QStringLiteral("BVS")};
  return corners.value(tab - 1);
}

// Parameter is 0-based. Empty names stand where a model takes fewer parameters, matching the cells
// FpluieColDisplay locks. For example, model 3 with parameter 2 names the soil storage capacity.
QString RainLossParameterName(int model, int parameter) {
  static const QStringList names[4] = {
      {QStringLiteral("Coef. de ruissellement"), {}, {}},
      {QStringLiteral("Coef. de perte initial (alpha)"), QStringLiteral("Coef. de recharge (beta)"),
       {}},
      {QStringLiteral("Vitesse d'infiltration à saturation fc"),
       QStringLiteral("Vitesse d'infiltration à sec A"),
       QStringLiteral("Capacité de stockage du sol T")},
      {QStringLiteral("Capacité de rétention J(mm)"),
       QStringLiteral("Durée caractéristique du BV (mn)"), {}}};
  return model >= 1 && model <= 4 ? names[model - 1].value(parameter) : QString();
}

QString EditorColumnCaption(int kindCode, const std::string& key, int rainLossModel) {
  // Tab 13 shows the simple nodal catchments (kind 21); kind 13 has no tab.
  const int tab = kindCode == 21 ? 13 : kindCode;
  // Kind 13 would otherwise pass the range test and get tab 13's columns, which belong to kind 21.
  if (tab < 1 || tab > kEditorTabs || kindCode == 13) return {};
  for (const Column& column : Columns(tab)) {
    if (key != column.tag) continue;
    const QString caption = column.caption.trimmed();
    if (!caption.isEmpty()) return caption;
    // The rain-loss parameters' columns have no caption: their cells' tips name them.
    if (key == "Fpluie1" || key == "Fpluie2" || key == "Fpluie3")
      return RainLossParameterName(rainLossModel, key.back() - '1');
    return {};
  }
  return {};
}

// Function-local static, so the value outlives each editor. Close stores the tab there, and the
// next Open starts on it if that tab still has elements.
int& LastEditTab() {
  static int tab = 0;
  return tab;
}

AllElementsEditor::AllElementsEditor(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                     AllElementsHooks hooks)
    : ctx_(ctx), canvas_(canvas), hooks_(std::move(hooks)) {
  for (int t = 1; t <= kEditorTabs; ++t) {
    grid::GridModel& g = Grid(t);
    const auto& columns = Columns(t);
    g.SetMaxCols(static_cast<int>(columns.size()));
    // One row per element: a paste past the last one adds no row that no element would save.
    g.SetFixedRows(true);
    // The corner cell (0,0) shows the tab's short code; row 0 holds the column captions.
    g.SetText(0, 0, TabCorner(t));
    for (std::size_t c = 0; c < columns.size(); ++c) {
      g.SetText(static_cast<int>(c) + 1, 0, columns[c].caption);
    }
    // Records only cell changes below the header. Load, ReloadDqzGrid and a refused identifier's
    // revert set loading_, so their writes are not taken for user edits.
    g.AddListener([this, t](const grid::GridChange& change) {
      if (!loading_ && change.kind == grid::GridChange::Kind::Cell && change.row >= 1) {
        changed_[static_cast<std::size_t>(t - 1)].insert(change.row);
      }
    });
  }
}

Handle AllElementsEditor::RowHandle(int tab, int row) const {
  const auto& h = handles_[static_cast<std::size_t>(tab - 1)];
  // Slot 0 is unused. Rows outside the array give handle 0, which Exists rejects.
  return row >= 1 && row < static_cast<int>(h.size()) ? h[static_cast<std::size_t>(row)] : 0;
}

bool AllElementsEditor::Exists(int tab, int row) const {
  const Handle h = RowHandle(tab, row);
  // Handles of 10 or lower count as no element. The iName test also drops a row whose element now
  // has another kind.
  if (h <= 10 || !canvas_.Exists(h)) return false;
  const canvas::CanvasObject* object = canvas_.Find(h);
  const std::optional<std::string_view> kind =
      object == nullptr ? std::nullopt : object->FindTag("iName");
  return kind.has_value() && network::TrimBlanks(*kind) == std::to_string(TabKind(tab));
}

bool AllElementsEditor::Open() {
  for (int t = 1; t <= kEditorTabs; ++t) {
    network::HandleArray found{0};
    // Per tab, nbElmX lists the elements of the tab's kind. Their libell tags are kept in labels_
    // as the names SaveIdentifier renames from and refusal messages quote.
    const int n = network::nbElmX(ctx_, canvas_, TabKind(t), found);
    count_[static_cast<std::size_t>(t - 1)] = n;
    auto& handles = handles_[static_cast<std::size_t>(t - 1)];
    handles = found;
    // Gives each counted row a slot even if fewer handles came back. Slots filled with 0 fail
    // Exists.
    handles.resize(static_cast<std::size_t>(n) + 1, 0);
    QStringList& labels = labels_[static_cast<std::size_t>(t - 1)];
    labels = {QString()};
    for (int r = 1; r <= n; ++r) {
      canvas_.SetCurrentObject(handles[static_cast<std::size_t>(r)]);
      labels << Q(canvas_.Tag("libell"));
    }
  }
  int first = 0;
  for (int t = 1; t <= kEditorTabs && first == 0; ++t) {
    if (Count(t) > 0) first = t;
  }
  // With no element of any kind there is nothing to edit and the editor stays closed.
  if (first == 0) return false;
  open_ = true;
  const int last = LastEditTab();
  const int initial = last >= 1 && last <= kEditorTabs && Count(last) > 0 ? last : first;
  // Setting tabCur_ first makes SelectTab treat the tab as the current one, so it runs no leaving
  // steps for another tab.
  tabCur_ = initial;
  SelectTab(initial);
  return true;
}

bool AllElementsEditor::SelectTab(int tab) {
  // Tabs out of range, or with no shown caption, cannot be selected.
  if (tab < 1 || tab > kEditorTabs || ShownCaption(tab).isEmpty()) return false;
  if (tab == tabCur_ && Loaded(tab)) return true;
  if (rowCur_ == 0) rowCur_ = 1;
  // Leaving a loaded tab: the row's element is unhighlighted, and on link tabs the downstream
  // links get their colours back.
  if (Loaded(tabCur_)) {
    ObjHiLight(rowCur_, false);
    if (IsLinkCellTab(tabCur_) && Exists(tabCur_, rowCur_)) {
      const Handle element = RowHandle(tabCur_, rowCur_);
      TakeLinkAval(element);
      // Only slot 0 means the element has no downstream link.
      if (linkAval_.size() <= 1) {
        canvas_.SetCurrentObject(element);
        ctx_.ui().messageBox(QStringLiteral("attention ") +
                                 Q(network::TrimBlanks(canvas_.Tag("libell"))) +
                                 QStringLiteral(" : pas d'elm aval ?"),
                             ui::kProgramTitle, ui::MessageIcon::None, ui::MessageButtons::Ok);
      }
      RestoreLinks();
    }
  }
  tabCur_ = tab;
  if (!Loaded(tab)) Load(tab);
  grid::GridModel& g = Grid(tab);
  // The row highlighted is the grid's active row, or row 1 if none is active.
  rowCur_ = std::max(1, g.ActiveRow());
  ObjHiLight(rowCur_, true);
  g.SetActiveCell(2, 1);
  return true;
}

// --- Loading -----------------------------------------------------------------------------------

void AllElementsEditor::Load(int tab) {
  // While loading_ is set, the listener does not mark filled cells as changed.
  loading_ = true;
  grid::GridModel& g = Grid(tab);
  const auto& columns = Columns(tab);
  const int n = Count(tab);
  // The views redraw the tab once it is loaded, not once for each of its cells.
  g.SetRedraw(false);
  // One row per element of the kind, as counted by Open.
  g.SetMaxRows(n);
  // A value takes here what the element's own window takes: its row there is the rule.
  const std::unique_ptr<PropertyForm> window = MakePropertyForm(ctx_, canvas_, TabKind(tab));
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const int col = static_cast<int>(c) + 1;
    const Column& spec = columns[c];
    const PropertyRow* rule = window != nullptr ? window->RowOf(spec.tag) : nullptr;
    // Only a number row of the property window overrides the table's decimals and bounds.
    if (rule != nullptr && rule->type != CellType::Number) rule = nullptr;
    switch (spec.type) {
      case CellType::Text: g.SetTextCell(col, -1, 16); break;
      case CellType::Combo: g.SetComboCell(col, -1, QString()); break;
      case CellType::Button: g.SetButtonCell(col, -1, kOpen); break;
      default:
        if (rule != nullptr) {
          g.SetNumberCell(col, -1, rule->decimals, rule->minimum, rule->maximum);
        } else {
          g.SetNumberCell(col, -1, spec.decimals, spec.minimum, spec.maximum);
        }
        if (network::IsModelElementKind(TabKind(tab))) g.SetNumberCheck(col, -1, ElementFileCheck());
        break;
    }
  }
  g.SetBackColour(1, -1, kIdentifierCyan);
  if (IsCatchmentTab(tab)) {
    g.SetBackColour(6, -1, kListYellow);
    g.SetBackColour(10, -1, kListGreen);
  } else if (tab == 6 || tab == 7) {
    g.SetBackColour(4, -1, kListYellow);
  } else if (IsLinkCellTab(tab)) {
    // Tabs 8 and 9 have four link columns (2–5) and tabs 10 and 11 two (2–3). The first is yellow
    // and the others green.
    const int links = tab <= 9 ? 5 : 3;
    g.SetBackColour(2, -1, kListYellow);
    for (int c = 3; c <= links; ++c) g.SetBackColour(c, -1, kListGreen);
  }
  for (int r = 1; r <= n; ++r) {
    g.SetText(0, r, QString::number(r));
    // Rows whose element no longer exists keep only their number.
    if (Exists(tab, r)) LoadRow(tab, r);
  }
  if (tab == 9) {
    // On tab 9 the identifier and link columns are read-only. Its data is edited through the
    // button, and neither CheckRows nor SaveRow touches tab 9.
    for (int c = 1; c <= 5; ++c) g.SetLocked(c, -1, true);
  }
  g.SetRedraw(true);
  if (tab == 1 || tab == 5 || tab == 6 || tab == 7) g.SetActiveCell(1, 1);
  g.SetTips(grid::TipSettings{4, 500, QStringLiteral("Arial"), 11.0, true, false, 0x00FFFF,
                              0x800000});
  // Save, CheckRows and ExportText skip tabs never loaded, since their grids hold nothing typed.
  loaded_[static_cast<std::size_t>(tab - 1)] = true;
  loading_ = false;
}

void AllElementsEditor::LoadRow(int tab, int row) {
  grid::GridModel& g = Grid(tab);
  const Handle element = RowHandle(tab, row);
  QString links;
  int linkCount = 0;
  // The downstream link labels, joined by tabs, become the item list of every link cell in the
  // row.
  if (IsLinkCellTab(tab)) {
    links = GetLibLinkAval(element);
    // The number of downstream links, slot 0 not counted.
    linkCount = static_cast<int>(linkAval_.size()) - 1;
  }
  QString sections;
  if (tab == 6 || tab == 7) {
    network::HandleArray records{0};
    // nbSect_ is kept for ListOpened, which warns when no section record exists.
    nbSect_ = network::CollectHandlesByTag(canvas_, "iName", "101", records);
    QStringList ids;
    for (int i = 1; i <= nbSect_; ++i) {
      canvas_.SetCurrentObject(records[static_cast<std::size_t>(i)]);
      ids << Q(canvas_.Tag("Id"));
    }
    sections = ids.join(u'\t');
  }
  // The list-building calls above change the current object, so the element is made current again
  // before its tags are read.
  canvas_.SetCurrentObject(element);
  const auto& columns = Columns(tab);
  int runoff = 0;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const int col = static_cast<int>(c) + 1;
    const Column& spec = columns[c];
    const QString tag = spec.tag[0] != '\0' ? Q(canvas_.Tag(spec.tag)) : QString();
    switch (spec.in) {
      case In::Text:
        g.SetText(col, row, spec.type == CellType::Number ? NumberCellText(spec.decimals, Std(tag)) : tag);
        break;
      case In::Number:
        g.SetText(col, row, NumberCellText(spec.decimals, Std(NumberText(Std(tag)))));
        break;
      case In::RainLoss: {
        // A list cell's items are its entries joined by tab characters.
        g.SetComboCell(col, row, kRainLoss.join(u'\t'));
        const int model = ModelNumber(tag, 4);
        g.SetText(col, row, model > 0 ? kRainLoss[model - 1] : QString());
        break;
      }
      case In::Runoff: {
        const QStringList list = RunoffList(tab);
        g.SetComboCell(col, row, list.join(u'\t'));
        const int model = ModelNumber(tag, 5);
        g.SetText(col, row, model > 0 ? list[model - 1] : QString());
        // Column 10 is filled before column 11, so KCellDisplay locks the K cell from this row's
        // runoff model.
        runoff = model;
        break;
      }
      case In::Param:
        g.SetText(col, row, tag);
        // A blank second or third parameter is locked, matching a model that takes fewer
        // parameters.
        Lock(tab, col, row, tag.trimmed().isEmpty());
        break;
      case In::KCell:
        g.SetText(col, row, tag);
        KCellDisplay(tab, row, runoff);
        break;
      case In::Section: {
        // The element's own section is added to the list, so its current value is among the items
        // even when no section record carries it.
        const QString list = sections.isEmpty() ? tag : sections + u'\t' + tag;
        g.SetComboCell(col, row, list);
        g.SetText(col, row, tag);
        break;
      }
      case In::Link: {
        g.SetComboCell(col, row, links);
        // Columns 2 and 3 are always usable. Column 4 needs three downstream links and column 5
        // four: with two links, both are unusable.
        const bool usable = (col != 4 || linkCount >= 3) && (col != 5 || linkCount >= 4);
        // A branch still named after its link has gone is shown and kept, not locked away
        // blank: saving the row would otherwise write it empty.
        if (tab <= 9 && !usable && tag.trimmed().isEmpty()) {
          Lock(tab, col, row, true);
        } else {
          g.SetText(col, row, tag);
        }
        break;
      }
      case In::Button: break;
    }
  }
  // The remembered label follows the identifier now shown.
  labels_[static_cast<std::size_t>(tab - 1)][row] = g.Text(1, row);
  if (IsCatchmentTab(tab)) ShowTips(tab, row);
}

void AllElementsEditor::ShowTips(int tab, int row) {
  const int saved = tabCur_;
  // CellTip reads tabCur_, so it points at the tab for the call and is put back after.
  tabCur_ = tab;
  for (int c = 7; c <= 9; ++c) Grid(tab).SetCellTip(c, row, CellTip(c, row));
  tabCur_ = saved;
}

void AllElementsEditor::Lock(int tab, int col, int row, bool locked) {
  grid::GridModel& g = Grid(tab);
  g.SetLocked(col, row, locked);
  // A locked cell takes the lock colour for both background and text, which hides its value.
  // Unlocking restores white on black.
  g.SetBackColour(col, row, locked ? kLockColour : grid::kWhite);
  g.SetTextColour(col, row, locked ? kLockColour : grid::kBlack);
}

// Rain-loss model 1 takes one parameter, 2 and 4 two, 3 three.
void AllElementsEditor::FpluieColDisplay(int tab, int row, int model) {
  // All three cells are unlocked first, so a switch to a model with more parameters reopens them.
  // Model 3, or no model, leaves all three open; model 2 locks column 9 only.
  for (int c = 7; c <= 9; ++c) Lock(tab, c, row, false);
  if (model == 1) {
    Lock(tab, 8, row, true);
    Lock(tab, 9, row, true);
  } else if (model == 2 || model == 4) {
    Lock(tab, 9, row, true);
  }
  Grid(tab).SetActiveCell(6, row);
}

// The K cell (tab 13: the response time) is typed for the imposed-K and imposed-Tc models.
void AllElementsEditor::KCellDisplay(int tab, int row, int model) {
  // Runoff models 4 and 5 leave the cell open. Any other model, including none (0), locks it.
  Lock(tab, 11, row, !(model == 4 || model == 5));
}

QString AllElementsEditor::GetLibLinkAval(Handle element) {
  // Every call resets the list to slot 0. Handles under 11 give no links and an empty label list.
  linkAval_.assign(1, 0);
  if (element < 11) return {};
  TakeLinkAval(element);
  QStringList labels;
  for (std::size_t i = 1; i < linkAval_.size(); ++i) {
    canvas_.SetCurrentObject(linkAval_[i]);
    labels << Q(canvas_.Tag("libell"));
  }
  canvas_.SetCurrentObject(element);
  // Labels keep linkAval_'s order, so a label's index in a cell's list, plus one, is its slot in
  // linkAval_. That is how CellClicked and CollAvalHiLight pick the link to highlight. A text not
  // in the list gives 0, which LinkAvalHiLight ignores.
  return labels.join(u'\t');
}

void AllElementsEditor::TakeLinkAval(Handle element) {
  linkAval_.assign(1, 0);
  const Handle node = network::GetHdleNodAm(ctx_, canvas_, element);
  // A node handle under 10 counts as none and leaves only slot 0.
  if (node < 10) return;
  network::HandleArray links{0};
  canvas_.SetCurrentObject(element);
  const int n = network::GetTabLinkAval(canvas_, node, links);
  // Copies at most n links and never reads past the array.
  for (int i = 1; i <= n && i < static_cast<int>(links.size()); ++i) {
    linkAval_.push_back(links[static_cast<std::size_t>(i)]);
  }
  canvas_.SetCurrentObject(element);
}

// --- Highlighting on the canvas ---------------------------------------------------------------

void AllElementsEditor::RestoreLinks() {
  const Handle current = canvas_.CurrentObject();
  // RestoreLinksColor may change the current object. It is put back if that object still exists.
  editing::RestoreLinksColor(canvas_, static_cast<std::int32_t>(linkAval_.size()) - 1,
                             linkAval_);
  if (canvas_.Exists(current)) canvas_.SetCurrentObject(current);
}

void AllElementsEditor::LinkAvalHiLight(int position) {
  // Every link is restored first, so at most one stays highlighted. Positions are 1-based slots of
  // linkAval_.
  RestoreLinks();
  if (position < 1 || position >= static_cast<int>(linkAval_.size())) return;
  const Handle h = linkAval_[static_cast<std::size_t>(position)];
  if (h < 11 || !canvas_.Exists(h)) return;
  // Shown, not edited: neither undone nor saved.
  const canvas::Adjustment highlight(canvas_, true);
  canvas_.SetCurrentObject(h);
  canvas_.SetLineColour(editing::kHighlight);
}

void AllElementsEditor::ObjHiLight(int row, bool on) {
  if (!Exists(tabCur_, row)) return;
  // hiLight_ keeps the last element highlighted or unhighlighted.
  hiLight_ = RowHandle(tabCur_, row);
  // Shown, not edited: neither undone nor saved.
  const canvas::Adjustment highlight(canvas_, on);
  canvas_.SetCurrentObject(hiLight_);
  // Links are shown by line colour and other elements by selection. Switching off restores a link
  // only while it still has the highlight colour; it gets its kind's colour, or black when the
  // kind has none.
  if (canvas_.Type() == canvas::ObjectType::Connector) {
    if (on) {
      canvas_.SetLineColour(editing::kHighlight);
    } else if (canvas_.GetAttributes().lineColour == editing::kHighlight) {
      canvas_.SetSelected(false);
      canvas_.SetLineColour(editing::LinkKindColour(TabKind(tabCur_)).value_or(editing::kBlack));
    }
  } else {
    canvas_.SetSelected(on);
  }
}

void AllElementsEditor::ResetHiLight() {
  // tabCur_ under 1 means no tab was ever selected.
  if (tabCur_ < 1) return;
  ObjHiLight(rowCur_, false);
  for (int r = 1; r <= Count(tabCur_); ++r) ObjHiLight(r, false);
}

void AllElementsEditor::CanvasFocus() {
  if (!open_) return;
  grid::GridModel& g = Grid(tabCur_);
  // When the canvas has a current element, its row is found (the last match; row 1 if none
  // matches) and handled as a click on the active column.
  if (ctx_.currentElement > 0) {
    int row = 1;
    const auto& h = handles_[static_cast<std::size_t>(tabCur_ - 1)];
    for (std::size_t i = 1; i < h.size(); ++i) {
      if (h[i] == ctx_.currentElement) row = static_cast<int>(i);
    }
    CellClicked(std::max(1, g.ActiveCol()), row);
  } else if (tabCur_ == 2 || (tabCur_ >= 5 && tabCur_ <= 7)) {
    ObjHiLight(rowCur_, false);
  }
}

// --- Grid events ------------------------------------------------------------------------------

void AllElementsEditor::CellClicked(int col, int row) {
  grid::GridModel& g = Grid(tabCur_);
  g.SetActiveCell(col, row);
  // The status line shows the clicked cell's text; Close clears it.
  ctx_.ui().showStatus(g.Text(col, row));
  if (IsLinkCellTab(tabCur_)) {
    // The previously current row's links are restored before the clicked cell's link is
    // highlighted. rowCur_ moves only at the end, because these steps use the old row.
    if (Exists(tabCur_, rowCur_)) {
      TakeLinkAval(RowHandle(tabCur_, rowCur_));
      RestoreLinks();
    }
    if (g.Format(col, row).type == CellType::Combo && Exists(tabCur_, row)) {
      TakeLinkAval(RowHandle(tabCur_, row));
      LinkAvalHiLight(static_cast<int>(g.Format(col, row).items.indexOf(g.Text(col, row))) + 1);
    }
  }
  ObjHiLight(rowCur_, false);
  ObjHiLight(row, true);
  rowCur_ = row;
}

void AllElementsEditor::ListOpened(int col, int row) {
  // The warning comes only when the last LoadRow on a collector tab found no section record.
  if ((tabCur_ == 6 || tabCur_ == 7) && nbSect_ == 0 &&
      Grid(tabCur_).Format(col, row).type == CellType::Combo) {
    ctx_.ui().messageBox(QStringLiteral("Voir 'Option/Sections de collecteur' pour définir la "
                                        "géométrie de la section des collecteurs paramétriques."),
                         QStringLiteral("Editeur général des éléments du réseau"),
                         ui::MessageIcon::Information, ui::MessageButtons::Ok);
  }
}

void AllElementsEditor::ListClosed(int col, int row) {
  grid::GridModel& g = Grid(tabCur_);
  if (IsCatchmentTab(tabCur_)) {
    const QString text = g.Text(col, row).trimmed();
    // An empty choice changes no lock.
    if (text.isEmpty()) return;
    if (col == 6) {
      // A new rain-loss model relocks the parameter cells and renames their tips.
      FpluieColDisplay(tabCur_, row, frmBV::ModelOf(text));
      ShowTips(tabCur_, row);
    }
    if (col == 10) KCellDisplay(tabCur_, row, frmBV::ModelOf(text));
  } else if (IsLinkCellTab(tabCur_)) {
    CollAvalHiLight(col, row);
  }
}

void AllElementsEditor::CollAvalHiLight(int col, int row) {
  grid::GridModel& g = Grid(tabCur_);
  if (g.Format(col, row).type != CellType::Combo) return;
  const QString text = g.Text(col, row);
  if (Exists(tabCur_, rowCur_)) {
    TakeLinkAval(RowHandle(tabCur_, rowCur_));
    RestoreLinks();
  }
  if (Exists(tabCur_, row)) {
    TakeLinkAval(RowHandle(tabCur_, row));
    LinkAvalHiLight(static_cast<int>(g.Format(col, row).items.indexOf(text)) + 1);
  }
  // After highlighting, the same link is cleared from the row's other link cells, ignoring case.
  // For example, choosing C12 in column 3 when column 2 holds c12 empties column 2. These clears
  // are user changes, so the row is saved.
  if (text.isEmpty()) return;
  // A link fills one link cell of a row at most.
  const int last = tabCur_ <= 9 ? 5 : 3;
  for (int c = 2; c <= last; ++c) {
    if (c != col && g.Text(c, row).toUpper() == text.toUpper()) g.SetText(c, row, QString());
  }
}

void AllElementsEditor::ButtonClicked(int col, int row) {
  if (Grid(tabCur_).Format(col, row).type != CellType::Button || !Exists(tabCur_, row)) return;
  hiLight_ = RowHandle(tabCur_, row);
  canvas_.SetCurrentObject(hiLight_);
  // Tab 9 hands the element to the hook through ctx_.currentElement. Its rows are then reloaded,
  // since the hook may have changed their tags.
  if (tabCur_ == 9) {
    ctx_.currentElement = hiLight_;
    if (hooks_.geometricOverflow) {
      hooks_.geometricOverflow();
    } else {
      ctx_.ui().information(QStringLiteral("Fonction non disponible : ") +
                            QStringLiteral("Loi paramétrique Q=f(Z)"));
    }
    ReloadDqzGrid();
    return;
  }
  QStringList titles;
  QString page;
  bool four = false;
  if (tabCur_ == 4) {
    titles = {QStringLiteral("Temps (mn)"), QStringLiteral("Débit (m3/s)"), {}, {}};
    page = QStringLiteral("Hydrogramme");
  } else if (tabCur_ == 8) {
    four = true;
    TakeLinkAval(hiLight_);
    const int n = static_cast<int>(linkAval_.size()) - 1;
    titles = {QStringLiteral("Débit amont (m3/s)"), {}, {}, {}};
    page = QStringLiteral("Dérivation en fonction de Qam");
    // With n downstream links the table gets n − 1 branch columns. For example, n = 3 gives "Débit
    // der1" and "Débit der2". An n outside 2..4 leaves only the upstream flow.
    for (int i = 1; n >= 2 && n <= 4 && i < n; ++i) {
      titles[i] = QStringLiteral("Débit der%1 (m3/s)").arg(i);
    }
    canvas_.SetCurrentObject(hiLight_);
  } else if (tabCur_ == 10) {
    titles = {QStringLiteral("Z retenue (ngf)"), QStringLiteral("Surface au miroir (m2)"), {}, {}};
    page = QStringLiteral("Bassin à Qf et Qs constants");
  } else if (tabCur_ == 11) {
    four = true;
    titles = {QStringLiteral("Z retenue (ngf)"), QStringLiteral("Surface au miroir (m2)"),
              QStringLiteral("Débit de fuite (m3/s)"), QStringLiteral("Débit de surverse (m3/s)")};
    page = QStringLiteral("Bassin à Qf et Qs paramétriques");
  } else {
    return;
  }
  if (hooks_.pointTable) {
    hooks_.pointTable(titles, page, four);
    // The row is then checked by CheckRows even if none of its cells was changed.
    tableSaved_[static_cast<std::size_t>(tabCur_ - 1)].insert(row);
  } else {
    ctx_.ui().information(QStringLiteral("Fonction non disponible : ") + TabCaption(tabCur_));
  }
}

void AllElementsEditor::ReloadDqzGrid() {
  if (!Loaded(9)) return;
  const int cur = tabCur_;
  tabCur_ = 9;
  // The reload is not recorded as user changes. tabCur_ points at tab 9 during it and is restored.
  loading_ = true;
  for (int r = 1; r <= Count(9); ++r) {
    if (Exists(9, r)) LoadRow(9, r);
  }
  loading_ = false;
  tabCur_ = cur;
}

void AllElementsEditor::DoubleClicked(int, int row) {
  // Tab 9's cells are locked, so a double click only points to the button that edits it.
  if (tabCur_ != 9) return;
  QString label;
  if (Exists(9, row)) {
    canvas_.SetCurrentObject(RowHandle(9, row));
    label = Q(canvas_.Tag("libell"));
  }
  ctx_.ui().messageBox(QStringLiteral("Ouvrir le détail de la répartition de débits\r\n"
                                      "pour éditer le déversoir ") + label,
                       QStringLiteral("Déversoir géométrique"), ui::MessageIcon::Information,
                       ui::MessageButtons::Ok);
}

bool AllElementsEditor::EnterText(int col, int row, const QString& text) {
  return Grid(tabCur_).EnterText(col, row, text);
}

void AllElementsEditor::KeyPressed(int key) {
  if (key == Qt::Key_Left || key == Qt::Key_Right) {
    enterGoesRight_ = true;
  } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
    enterGoesRight_ = false;
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    grid::GridModel& g = Grid(tabCur_);
    // After left or right arrows, Return moves one column right; after up or down, one row down. A
    // move past the last column or row is ignored.
    const int col = g.ActiveCol() + (enterGoesRight_ ? 1 : 0);
    const int row = g.ActiveRow() + (enterGoesRight_ ? 0 : 1);
    if (col <= g.MaxCols() && row <= g.MaxRows()) g.SetActiveCell(col, row);
  }
}

QString AllElementsEditor::CellTip(int col, int row) const {
  // Column 7 names parameter 0 of the model chosen in the row's column 6.
  if (!IsCatchmentTab(tabCur_) || col < 7 || col > 9) return {};
  return RainLossParameterName(ModelNumber(Grid(tabCur_).Text(6, row), 4), col - 7);
}

// --- Saving -----------------------------------------------------------------------------------

bool AllElementsEditor::Save() {
  // Highlights are cleared first. They are shown through canvas::Adjustment and are not meant to
  // be edited. CheckRows refuses before anything is written.
  ResetHiLight();
  if (!CheckRows()) return false;
  int tab = 0;
  // All tag writes of the save form one canvas transaction.
  canvas::Transaction edit(canvas_, "Editeur général");
  try {
    for (tab = 1; tab <= kEditorTabs; ++tab) {
      // Progress is the tab's share of all tabs, rounded.
      ctx_.ui().showProgress(static_cast<int>(std::lround(tab * 100.0 / kEditorTabs)));
      if (ShownCaption(tab).isEmpty() || !Loaded(tab)) continue;
      SaveTab(tab);
    }
  } catch (const std::exception& e) {
    // The tabs written before the failure keep their new tags.
    edit.Commit();
    ctx_.ui().showProgress(0);
    // Exceptions that are not OmbrevalError are reported with code -1 and their what() text.
    const auto* failure = dynamic_cast<const core::OmbrevalError*>(&e);
    core::ReportFailure(ctx_, failure != nullptr ? *failure : core::OmbrevalError(-1, e.what()),
                        QStringLiteral("Enregistrement arrêté à l'onglet ") +
                            QString::number(tab) +
                            QStringLiteral(" : les onglets précédents sont enregistrés"));
    return false;
  }
  edit.Commit();
  ctx_.ui().showProgress(0);
  // The editor closes only after a save that went through.
  Close();
  return true;
}

bool AllElementsEditor::CheckRows() {
  for (int tab = 1; tab <= kEditorTabs; ++tab) {
    if (ShownCaption(tab).isEmpty() || !Loaded(tab) || tab == 9) continue;
    grid::GridModel& g = Grid(tab);
    // A copy, so adding the point-table rows leaves changed_ as it was.
    std::set<int> rows = changed_[static_cast<std::size_t>(tab - 1)];
    const std::set<int>& tables = tableSaved_[static_cast<std::size_t>(tab - 1)];
    rows.insert(tables.begin(), tables.end());
    for (const int row : rows) {
      if (row > Count(tab) || !Exists(tab, row)) continue;
      const Handle element = RowHandle(tab, row);
      int col = 1;
      QString refusal;
      if (g.Text(1, row).trimmed().isEmpty()) {
        // A row without its identifier would save nothing of what was typed on it.
        refusal = RefuseIdentifier(canvas_, element, TabKind(tab), QString(), QString())->text;
      } else if (tab == 10 || tab == 11) {
        const auto& columns = Columns(tab);
        const auto level = std::find_if(columns.begin(), columns.end(), [](const Column& c) {
          return std::string_view(c.tag) == "Z0";
        });
        // The Z0 column is column 5 on tab 10 and column 4 on tab 11. The cursor goes there on
        // refusal.
        col = static_cast<int>(level - columns.begin()) + 1;
        canvas_.SetCurrentObject(element);
        // NbPt is rounded half to even and kept within 0..32767. For example, 4.5 gives 4, so X1
        // and X4 bound the level. Fewer than two points means no check.
        const int points = static_cast<int>(
            std::clamp(network::RoundHalfEven(network::TextToNumber(canvas_.Tag("NbPt"))), 0.0,
                       32767.0));
        if (points >= 2) {
          refusal = BasinLevelRefusal(
              TabKind(tab), grid::TypedNumber(g.Text(col, row)),
              network::TextToNumber(canvas_.Tag("X1")),
              network::TextToNumber(canvas_.Tag("X" + std::to_string(points))), points);
        }
      } else if (tab == 12) {
        // On refusal the cursor goes to the X column.
        col = 2;
        const GaugePlace place = TypedGaugePlace(ctx_, canvas_, g, element, row);
        if (place.moved) {
          const QString why = network::OffDrawingArea(ctx_, place.x, place.y);
          if (!why.isEmpty()) {
            refusal = QStringLiteral("X = ") + g.Text(2, row) + QStringLiteral(", Y = ") +
                      g.Text(3, row) + QStringLiteral(" : le pluviographe serait placé ") + why;
          }
        }
      }
      if (refusal.isEmpty()) continue;
      // The first refusal shows its tab and names the caption, row and loaded label. It puts the
      // cursor on the offending cell and stops the save.
      SelectTab(tab);
      ctx_.ui().messageBox(refusal + QStringLiteral("\r\n") + TabCaption(tab) +
                               QStringLiteral(", ligne ") + QString::number(row) +
                               QStringLiteral(" (") +
                               labels_[static_cast<std::size_t>(tab - 1)][row] +
                               QLatin1Char(')'),
                           TabCaption(tab), ui::MessageIcon::Exclamation, ui::MessageButtons::Ok);
      g.SetActiveCell(col, row);
      return false;
    }
  }
  return true;
}

bool AllElementsEditor::SaveTab(int tab) {
  const int saved = tabCur_;
  tabCur_ = tab;
  // Only changed rows are written. Rows beyond the count, or whose element is gone, are skipped.
  for (const int row : changed_[static_cast<std::size_t>(tab - 1)]) {
    if (row <= Count(tab) && Exists(tab, row)) SaveRow(tab, row);
  }
  // Clearing the set keeps a later save from rewriting the same rows.
  changed_[static_cast<std::size_t>(tab - 1)].clear();
  tabCur_ = saved;
  return true;
}

void AllElementsEditor::SaveRow(int tab, int row) {
  grid::GridModel& g = Grid(tab);
  const Handle element = RowHandle(tab, row);
  canvas_.SetCurrentObject(element);
  // A row with a blank identifier writes nothing. Tab 9 is never written here.
  if (g.Text(1, row).trimmed().isEmpty() || tab == 9) return;
  // The gauge place is read before any tag is written, while Xlog/Ylog still hold the old drawing
  // point.
  const GaugePlace place =
      tab == 12 ? TypedGaugePlace(ctx_, canvas_, g, element, row) : GaugePlace{};
  // A refused identifier only reverts the cell. The other columns of the row are still written
  // below.
  SaveIdentifier(tab, row);
  canvas_.SetCurrentObject(element);
  const auto& columns = Columns(tab);
  // Starts at index 1: the identifier was handled by SaveIdentifier.
  for (std::size_t c = 1; c < columns.size(); ++c) {
    const Column& spec = columns[c];
    const QString text = g.Text(static_cast<int>(c) + 1, row);
    switch (spec.out) {
      case Out::Text: canvas_.SetTag(spec.tag, Std(text)); break;
      case Out::Number:
        canvas_.SetTag(spec.tag, network::DoubleToText(network::TextToNumber(Std(text))));
        break;
      case Out::Model: canvas_.SetTag(spec.tag, Std(text)); break;
      case Out::None: break;
    }
  }
  if (IsCatchmentTab(tab)) {
    const int model = ModelNumber(g.Text(6, row), 4);
    // Parameters the model does not take are blanked: model 1 clears Fpluie2 and Fpluie3, and
    // model 2 clears Fpluie3.
    if (model == 1) canvas_.SetTag("Fpluie2", "");
    if (model == 1 || model == 2) canvas_.SetTag("Fpluie3", "");
  }
  if (place.moved) {
    // The typed real coordinates become drawing units, and the element is moved there.
    const std::int32_t lx = network::XusToXlog(ctx_.calibration, place.x, place.y);
    const std::int32_t ly = network::YusToYlog(ctx_.calibration, place.x, place.y);
    editing::MDmoveLogic(ctx_, canvas_, element, lx, ly);
    // The property window and the model writer read the drawing point from these tags.
    canvas_.SetCurrentObject(element);
    canvas_.SetTag("Xlog", network::IntegerToText(lx));
    canvas_.SetTag("Ylog", network::IntegerToText(ly));
  }
}

void AllElementsEditor::SaveIdentifier(int tab, int row) {
  grid::GridModel& g = Grid(tab);
  const Handle element = RowHandle(tab, row);
  const QString& old = labels_[static_cast<std::size_t>(tab - 1)][row];
  const QString identifier = g.Text(1, row).trimmed();
  const std::optional<IdentifierRefusal> refusal =
      RefuseIdentifier(canvas_, element, TabKind(tab), old, identifier);
  if (refusal) {
    // The message title depends on the fault and, for tabs 1 and 5, on the tab.
    if (refusal->fault == IdentifierFault::ControlCharacter) {
      ctx_.ui().messageBox(refusal->text, QStringLiteral("Erreur de saisie"),
                           ui::MessageIcon::Exclamation, ui::MessageButtons::Ok);
    } else if (tab == 1 || tab == 5) {
      ctx_.ui().messageBox(refusal->text,
                           tab == 1 ? QStringLiteral("Bassin versant")
                                    : QStringLiteral("Collecteur circulaire"),
                           ui::MessageIcon::Information, ui::MessageButtons::Ok);
    } else {
      ctx_.ui().messageBox(refusal->text, ui::kProgramTitle, ui::MessageIcon::None,
                           ui::MessageButtons::Ok);
    }
    // The revert is made under loading_ so the listener does not mark the row again.
    loading_ = true;
    g.SetText(1, row, old);
    loading_ = false;
    return;
  }
  canvas_.SetCurrentObject(element);
  canvas_.SetTag("libell", Std(identifier));
  if (network::IsLinkKind(TabKind(tab))) {
    // For link kinds, the old and new names are handed to CarryLinkNames.
    network::CarryLinkNames(canvas_, {{element, Std(old), Std(identifier)}});
    canvas_.SetCurrentObject(element);
  }
  // Later renames of the row start from the new name.
  labels_[static_cast<std::size_t>(tab - 1)][row] = identifier;
}

// --- Closing ----------------------------------------------------------------------------------

void AllElementsEditor::Close() {
  // open_ makes a second Close do nothing.
  if (!open_) return;
  open_ = false;
  LastEditTab() = tabCur_;
  ResetHiLight();
  if (IsLinkCellTab(tabCur_) && Exists(tabCur_, rowCur_)) {
    TakeLinkAval(RowHandle(tabCur_, rowCur_));
    RestoreLinks();
  }
  // The status line showed a cell of this window, as it was when clicked: the value kept may be
  // another, and the window is gone.
  ctx_.ui().showStatus(QString());
  ctx_.currentAction.clear();
}

// --- Text export ------------------------------------------------------------------------------

void AllElementsEditor::ExportText() {
  // A network never saved has no name to give the export (it would be named ".Txt"): ask for
  // one. A network whose file has gone since, with its folder, keeps the name it was saved under.
  QString baseName = core::GetBaseName(ctx_.networkFile);
  // When GetBaseName gives nothing, the name is taken from the path itself.
  if (baseName.isEmpty()) baseName = core::SplitPathName(ctx_.networkFile.trimmed()).baseName;
  if (ctx_.networkFile.trimmed().isEmpty() || baseName.isEmpty()) {
    ctx_.ui().messageBox(QStringLiteral("Votre réseau n'est pas encore sauvegardé\n\n"
                                        "Utilisez 'Fichier/Sauvegarder sous...'\n"
                                        "pour le sauvegarder sous un nom désiré."),
                         QStringLiteral("Contrôle de cohérence"), ui::MessageIcon::Exclamation,
                         ui::MessageButtons::Ok);
    return;
  }
  // Both files go to the working folder under the network's base name: a network named Reseau
  // gives Reseau.Txt and Reseau.Log.
  const QString base = QDir(ctx_.workingFolder).filePath(baseName);
  const QString textPath = base + QStringLiteral(".Txt");
  const QString logPath = base + QStringLiteral(".Log");
  const int remembered = tabCur_;
  QString text;
  QString log;
  for (int t = 1; t <= kEditorTabs; ++t) {
    // Selecting each tab loads it, so every tab with a caption is exported. A tab SelectTab
    // refuses stays unloaded and gives its header row only.
    SelectTab(t);
    ctx_.ui().showProgress(static_cast<int>(std::lround(t * 100.0 / kEditorTabs)));
    // A block: the header row, then each row led by its number; a button cell gives nothing.
    const grid::GridModel& g = Grid(t);
    const int rows = Loaded(t) ? g.MaxRows() : 0;
    for (int r = 0; r <= rows; ++r) {
      text += g.Text(0, r);
      for (int c = 1; c <= g.MaxCols(); ++c) {
        text += u'\t';
        if (r == 0 || g.Format(c, r).type != CellType::Button) text += g.Text(c, r);
      }
      // Each row ends with a lone carriage return.
      text += u'\r';
    }
    // The log line for each tab holds its caption and its count of exported rows.
    log += TabCaption(t) + u'\t' + QString::number(rows) + QStringLiteral("\r\n");
  }
  SelectTab(remembered);
  ctx_.ui().showProgress(0);
  // Each file whole or as it was: the export first, the log of the exports only after it.
  const auto write = [this](const QString& path, const QByteArray& head, const QString& body) {
    QByteArray bytes = head;
    // The text is stored as Windows-1252 bytes.
    bytes += QByteArray::fromStdString(platform::Utf8ToWindows1252(body.toUtf8().toStdString()));
    QString cause;
    if (core::WriteFileBytes(path, bytes, &cause)) return true;
    ctx_.ui().messageBox(QStringLiteral("Les données ne sont pas sauvegardées : écriture "
                                        "impossible du fichier ") +
                             path + QStringLiteral(" (") + cause + QStringLiteral(")"),
                         QStringLiteral("Editeur général/Sauvegade données"),
                         ui::MessageIcon::Exclamation, ui::MessageButtons::Ok);
    return false;
  };
  // A failed export leaves the log as it was.
  if (!write(textPath, {}, text)) return;
  QByteArray previousLog;
  // The old log, if it can be read, is kept in front of the new lines. The export file is
  // overwritten each time.
  if (QFile old(logPath); old.open(QIODevice::ReadOnly)) previousLog = old.readAll();
  if (!write(logPath, previousLog, log)) return;
  ctx_.ui().messageBox(QStringLiteral("Ok les données sont sauvegardées dans le fichier ") +
                           textPath,
                       QStringLiteral("Editeur général/Sauvegade données"),
                       ui::MessageIcon::Information, ui::MessageButtons::Ok);
}

}  // namespace ombreval::elements
