/*
 * Four windows over one program context. frmCoEchelle edits the colour scale kept in the settings
 * file. frmMapCapacite draws a fill-rate or capacity map from a source canvas, with a legend grid
 * and a hover box laid over its canvas. frmBiefLst marks reaches for deletion. frmProf ticks
 * reaches for a long profile. The scale dialog reports its outcome through ctx.currentAction ("1"
 * saved, "0" not), which the map window reads before rebuilding. Each window deletes its child
 * widgets in its destructor before its grid models, and the list windows store their position back
 * in the context for the next window.
 */
#include "curves/windows/ResultWindows.h"

#include "canvasview/CanvasWidget.h"
#include "canvasview/DrawingTools.h"
#include "core/drawing/DrawingExport.h"
#include "core/drawing/DrawingFiles.h"
#include "core/editing/SelectionEditing.h"
#include "core/grid/GridRoutines.h"
#include "core/view/CanvasViewProcedures.h"
#include "curves/ReachProfile.h"
#include "platform/grid/GridBlockGesture.h"
#include "platform/grid/GridWidget.h"
#include "platform/grid/TypedNumber.h"
#include "platform/ui/WindowPlacement.h"
#include "ui/UserInterface.h"

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ombreval::curves {

namespace {
// An index of the 1-based arrays.
inline std::size_t U(int i) { return static_cast<std::size_t>(i); }
}  // namespace

namespace {

// Colours keep red in the low byte and blue in the high one, as the RGB notes show: 0x80FFFF is
// red 0xFF, green 0xFF, blue 0x80.
constexpr grid::Colour kLightYellow = 0x80FFFF;  // RGB 255, 255, 128
constexpr grid::Colour kLightGrey = 0xE0E0E0;    // RGB 224, 224, 224

// Gives the button a control name as well as its caption, so it can be found by name like the menu
// actions.
QPushButton* Button(const QString& caption, const QString& name, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

// The widgets go before the models they show, which are members of the window.
void DeleteChildWidgets(QWidget* window) {
  // Only direct children are deleted; their own children go with them through Qt ownership.
  // Layouts are not widgets, so they are left to the QObject destructor.
  qDeleteAll(window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

}  // namespace

// ---------------------------------------------------------------------------- frmCoEchelle

frmCoEchelle::~frmCoEchelle() { DeleteChildWidgets(this); }

// Reads the scale from the settings file and shows it top-down: row 1 holds the highest class and
// the last row the lowest. Column 1 is the class colour, locked and changed only through a colour
// box. Column 2 is the bound.
frmCoEchelle::frmCoEchelle(core::ProgramContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("frmCoEchelle"));
  setWindowTitle(QStringLiteral("Echelle de couleur"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  ReadScale(ctx_.settingsFile, scale_);
  // When ReadScale leaves text in held, the user sees HeldScaleMessage's wording once, before the
  // grid is built.
  if (!scale_.held.isEmpty()) ctx_.ui().plain(HeldScaleMessage(ctx_.settingsFile, scale_.held));
  const std::vector<ScaleRow> rows = ScaleRows(scale_);
  // One grid row per entry ScaleRows gives, fixed at that count by the next call.
  grid_.SetMaxRows(static_cast<int>(rows.size()));
  // The scale has the classes it read: a paste taller than the grid is told past its last row,
  // where it added classes of no colour.
  grid_.SetFixedRows(true);
  grid_.SetText(1, 0, QStringLiteral("Couleur"));
  grid_.SetText(2, 0, QStringLiteral("Taux (%)"));
  // A bound is a whole percent of the settings file's 16-bit range, typed or pasted as the scale
  // reads it ("90", "90%", "12.5%" rounded to 12): the cell keeps and shows the bound the file
  // will hold; a text that is no such bound is refused at its cell with the grid's box, and the
  // cell keeps its bound.
  grid_.SetNumberCell(2, -1, 0, std::numeric_limits<std::int16_t>::min(),
                      std::numeric_limits<std::int16_t>::max());
  // ParseBoundText is dereferenced only after BoundRefusal returned empty. The reader therefore
  // relies on BoundRefusal refusing every text ParseBoundText cannot read. The accepted cell text
  // is the parsed number, not what was typed.
  grid_.SetCellReader(2, -1, [](const QString& given) {
    const QString why = BoundRefusal(given);
    if (!why.isEmpty()) return grid::CellReading{{}, why};
    return grid::CellReading{QString::number(*ParseBoundText(given)), {}};
  });
  for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
    grid_.SetBackColour(1, r, static_cast<grid::Colour>(rows[U(r - 1)].colour));
    grid_.SetLocked(1, r, true);
    // The bounds are read in reverse so the top row is the highest class: with count() at 3, row 1
    // shows bounds[3] and row 3 shows bounds[1].
    grid_.SetText(2, r, QString::number(scale_.bounds[U(scale_.count() + 1 - r)]));
  }
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  grid_.SetColWidth(0, 400);  // twips
  grid_.SetColWidth(1, 1000);
  grid_.SetColWidth(2, 1000);
  // The bound is the cell typed in; the colour cell keeps its colour in view.
  grid_.SetActiveCell(2, 1);
  auto* grid = new grid::GridWidget(grid_, &ctx_.ui(), this);
  grid->setObjectName(QStringLiteral("Spread1"));
  row->addWidget(grid);
  auto* label = new QLabel(QStringLiteral("Taux de remplissage      des collecteurs"), this);
  label->setObjectName(QStringLiteral("Label1"));
  label->setWordWrap(true);
  label->setMaximumWidth(110);
  row->addWidget(label);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout;
  QPushButton* ok = Button(QStringLiteral("&Ok"), QStringLiteral("cmdOk"), this);
  QPushButton* cancel = Button(QStringLiteral("&Annuler"), QStringLiteral("cmdAnnul"), this);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(grid, &grid::GridWidget::cellClicked, this, [this](int c, int r) { Spread1_Click(c, r); });
  // OK closes the dialog only when cmdOk_Click accepted the grid; after a refusal the dialog stays
  // open with its message shown.
  connect(ok, &QPushButton::clicked, this, [this] {
    if (cmdOk_Click()) accept();
  });
  // The "0" left in currentAction tells the map window that nothing was saved.
  connect(cancel, &QPushButton::clicked, this, [this] {
    cmdAnnul_Click();
    reject();
  });
  // The height grows 24 pixels a class: five classes give 220 pixels.
  resize(300, 100 + 24 * static_cast<int>(rows.size()));
}

// Only colour cells of existing rows react. The cell's colour is written into
// ctx_.attributes.colour so that ChooseColour opens on it, which leaves that shared attribute
// changed. A negative result is a cancelled box, and the cell keeps its colour.
void frmCoEchelle::Spread1_Click(int col, int row) {
  if (col != 1 || row < 1 || row > grid_.MaxRows()) return;
  ctx_.attributes.colour = grid_.Format(1, row).backColour;
  const std::int32_t chosen = drawing::ChooseColour(ctx_);
  if (chosen >= 0) grid_.SetBackColour(1, row, static_cast<grid::Colour>(chosen));
}

bool frmCoEchelle::cmdOk_Click() {
  core::GridForm form;
  form.caption = windowTitle();
  // SS_ControleVide checks column 2 first; when it fails, nothing below runs and the dialog stays
  // open.
  if (!core::SS_ControleVide(ctx_, form, grid_, 2)) return false;
  // The classes rise from the bottom row to the top one: a bound out of that order would leave a
  // class no rate ever takes, the map coloured otherwise than its legend reads.
  for (int r = 2; r <= grid_.MaxRows(); ++r) {
    if (grid::TypedNumber(grid_.Text(2, r)) < grid::TypedNumber(grid_.Text(2, r - 1))) continue;
    grid_.SetActiveCell(2, r);
    ctx_.ui().plain(QStringLiteral("Ligne %1 : le taux doit être inférieur à celui de la ligne %2.")
                        .arg(r)
                        .arg(r - 1));
    return false;
  }
  // The rows go to the writer top-down, each with its colour and bound text, in the order they
  // were shown.
  std::vector<ScaleRow> rows;
  for (int r = 1; r <= grid_.MaxRows(); ++r)
    rows.push_back({static_cast<std::int32_t>(grid_.Format(1, r).backColour), grid_.Text(2, r)});
  // SetCoEch2FicIni's answer: a positive value is the row whose bound is out of the 16-bit range,
  // a negative value is a failed write, and zero is success.
  const int refused = SetCoEch2FicIni(rows, ctx_.settingsFile, scale_);
  if (refused > 0) {
    ctx_.ui().plain(QStringLiteral("Ligne %1 : le taux doit être compris entre -32768 et 32767.")
                        .arg(refused));
    return false;
  }
  if (refused < 0) {
    ctx_.ui().plain(QStringLiteral("Ecriture impossible du fichier ") + ctx_.settingsFile);
    return false;
  }
  // "1" is what the map window checks before rebuilding the map with the new scale.
  ctx_.currentAction = QStringLiteral("1");
  return true;
}

void frmCoEchelle::cmdAnnul_Click() { ctx_.currentAction = QStringLiteral("0"); }

// -------------------------------------------------------------------------- frmMapCapacite

frmMapCapacite::frmMapCapacite(core::ProgramContext& ctx, canvas::Canvas& source, QWidget* parent)
    : QDialog(parent), ctx_(ctx), source_(source), networkView_(ctx.view) {
  // The model's prefix joins the active scenario and the network's base name with an underscore.
  // The constructor also stores ctx.view in networkView_, because this window's zooms write into
  // ctx_.view and the destructor puts the network's view back.
  setObjectName(QStringLiteral("frmMapCapacite"));
  model_.prefix = ctx_.activeScenarioId + QLatin1Char('_') + ctx_.networkBaseName;
  auto* bar = new QMenuBar(this);
  // Each menu item gets its control name here, which is how Action() finds it later.
  const auto item = [this](QMenu* menu, const char* name, const QString& caption, auto slot) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  QMenu* file = bar->addMenu(QStringLiteral("&Fichier"));
  file->setObjectName(QStringLiteral("mnuFile"));
  item(file, "mnuSaveAs", QStringLiteral("Enregistrer_sous"), [this] { mnuSaveAs_Click(); });
  item(file, "mnuFiQuit", QStringLiteral("&Quitter     (Alt+F4)"), [this] { close(); });
  QMenu* show = bar->addMenu(QStringLiteral("&Afficher"));
  show->setObjectName(QStringLiteral("mnuAfficher"));
  // The zoom and refresh items send F2 to F5 to pMapKeyDown, so menu and keyboard follow one path.
  item(show, "mnuAff_ZoomTout", QStringLiteral("Zoom &tout"), [this] { pMapKeyDown(Qt::Key_F2, 0); });
  item(show, "mnuAff_ZoomFen", QStringLiteral("Zoom &fenêtre"), [this] { pMapKeyDown(Qt::Key_F3, 0); });
  item(show, "mnuAff_ZoomCentre", QStringLiteral("Zoom &centré"), [this] { pMapKeyDown(Qt::Key_F4, 0); });
  item(show, "mnuAff_Refresh", QStringLiteral("&Rafraîchir"), [this] { pMapKeyDown(Qt::Key_F5, 0); });
  QMenu* option = bar->addMenu(QStringLiteral("&Option"));
  option->setObjectName(QStringLiteral("mnuOption"));
  // Checkable: its check is the hover box's on/off state, read by the mouse handler and
  // setInfoBulle.
  QAction* info = item(option, "mnuOpt_inFo", QStringLiteral("&InfoBulle"), [this] { setInfoBulle(); });
  info->setCheckable(true);
  // Kept so it can be disabled below in design mode.
  QAction* scale = item(option, "mnuOpt_CoEch", QStringLiteral("&Echelle de couleur"),
                        [this] { mnuOpt_CoEch_Click(); });
  item(option, "mnuOpt_PlaceTxt", QStringLiteral("Placer un &texte de légende"),
       [this] { mnuOpt_PlaceTxt_Click(); });
  QMenu* attrib = option->addMenu(QStringLiteral("&Attribut de texte"));
  attrib->setObjectName(QStringLiteral("mnuOpt_AttribTxt"));
  item(attrib, "mnuOpt_AttribTxt_Font", QStringLiteral("&Police de caractère..."),
       [this] { mnuOpt_AttribTxt_Font_Click(); });
  item(attrib, "mnuOpt_AttribTxt_Taille", QStringLiteral("&Orientation (en degré)"),
       [this] { mnuOpt_AttribTxt_Taille_Click(); });
  item(option, "mnuOpt_Group", QStringLiteral("&Grouper plusieurs elm en un"),
       [this] { mnuOpt_Group_Click(); });
  item(option, "mnuOpt_Ungroup", QStringLiteral("&Dégrouper un elm en plusieurs"),
       [this] { mnuOpt_Ungroup_Click(); });

  canvas_ = new canvasview::CanvasWidget(map_, this);
  canvas_->setObjectName(QStringLiteral("MDraw1"));
  grid1_ = new grid::GridWidget(spread1_, &ctx_.ui(), this);
  grid1_->setObjectName(QStringLiteral("Spread1"));
  grid2_ = new grid::GridWidget(spread2_, &ctx_.ui(), this);
  grid2_->setObjectName(QStringLiteral("Spread2"));
  // The hover box. Its size is set from its text by ReSizeInfoBulle, so it never scrolls.
  text1_ = new QPlainTextEdit(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setReadOnly(true);
  text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text1_->setStyleSheet(QStringLiteral("background: #FFFFE1; border: 1px solid black;"));
  // The pointer passes over the box to the collectors beneath it.
  text1_->setAttribute(Qt::WA_TransparentForMouseEvents);
  text1_->hide();
  // Only the canvas is in the layout. The legend grids and the hover box are children placed over
  // it by PlaceOverlays, in window coordinates.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(bar);
  layout->addWidget(canvas_);
  // Kept for its height, which is where the overlays start.
  bar_ = bar;

  spread1_.SetText(2, 0, QStringLiteral("Remplissage"));
  spread2_.SetText(1, 0, QStringLiteral("Couleur"));
  spread2_.SetText(2, 0, QStringLiteral("Capacité"));
  // The design legend has two fixed rows, insufficient capacity in red and sufficient in the
  // button colour.
  spread2_.SetText(2, 1, QStringLiteral("Insuffisante"));
  spread2_.SetText(2, 2, QStringLiteral("Suffisante"));
  spread2_.SetBackColour(1, 1, static_cast<grid::Colour>(kSizingRed));
  spread2_.SetBackColour(1, 2, static_cast<grid::Colour>(kButtonFace));
  // These column widths and row heights are the ones FillLegendGrid uses to size the grids
  // exactly.
  for (grid::GridModel* m : {&spread1_, &spread2_}) {
    m->SetColWidth(1, 900);   // twips
    m->SetColWidth(2, 1500);
    m->SetRowHeight(-1, 300);
  }
  spread1_.SetText(1, 0, QStringLiteral(" "));
  for (grid::GridWidget* g : {grid1_, grid2_}) {
    // Legends: nothing to select, so no cell is painted in the selection's colour.
    g->verticalHeader()->hide();
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->setFocusPolicy(Qt::NoFocus);
    g->clearSelection();
  }
  // The model's mode chooses the legend: fill-rate classes in diagnostic mode, capacity in design
  // mode. The colour scale item applies only to diagnostic mode.
  const bool design = model_.design();
  setWindowTitle(design ? QStringLiteral("Synthèse cartographique - Mode dimensionnement")
                        : QStringLiteral("Synthèse cartographique - Mode diagnostic"));
  scale->setEnabled(!design);
  grid1_->setVisible(!design);
  grid2_->setVisible(design);

  connect(canvas_, &canvasview::CanvasWidget::keyDown, this,
          [this](int key, int shift) { pMapKeyDown(key, shift); });
  // The pointer's drawing point is turned into window pixels for placing the box. The pixel hit
  // tolerance is divided by pixels per unit to give drawing units, so with 0.5 pixels per unit a
  // tolerance of t pixels becomes 2t units. The 1e-9 floor keeps that division finite.
  connect(canvas_, &canvasview::CanvasWidget::mouseMoved, this, [this](int, int, double x, double y) {
    if (!Action(QStringLiteral("mnuOpt_inFo"))->isChecked()) return;
    const canvasview::PointF px = canvas_->View().DrawingToPixel({x, y});
    pointer_ = canvas_->viewport()->mapTo(this, QPoint(static_cast<int>(std::lround(px.x)),
                                           static_cast<int>(std::lround(px.y))));
    const auto tolerance = static_cast<std::int32_t>(
        canvasview::CanvasWidget::kHitTolerancePx / std::max(1e-9, canvas_->View().PixelsPerUnitX()));
    const canvas::Handle h = map_.PickAt({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)},
                                         tolerance);
    if (h == hovered_) {
      // Along the same collector the box follows the pointer.
      if (text1_->isVisible()) PlaceInfoBulle();
      return;
    }
    // The old object's box is hidden (state 1) before the new one is shown. A pointer over nothing
    // (handle 0) leaves no box.
    if (hovered_ != 0) pShowObjInfoBulle(hovered_, 1);
    hovered_ = h;
    if (h != 0) pShowObjInfoBulle(h, 0);
  });

  // Order matters: the map is built before anything is framed, and the info item is checked before
  // setInfoBulle reads it. The frame made here, before the window is shown, is made again in
  // showEvent once sizes are real.
  resize(900, 650);
  ui::OpenOverWindow(this, parent);
  Rebuild();
  info->setChecked(true);
  setInfoBulle();
  ZoomAllBesideLegend();
  view::ResetDrawMode(ctx_, canvas_->View());
}

// Puts back the view settings the network window had before this window zoomed.
frmMapCapacite::~frmMapCapacite() {
  DeleteChildWidgets(this);
  ctx_.view = networkView_;
}

QAction* frmMapCapacite::Action(const QString& name) const { return findChild<QAction*>(name); }

// The model is rebuilt from the source canvas, and the legend is refilled from the model's scale.
void frmMapCapacite::Rebuild() {
  model_.DessMapSource(source_);
  FillLegendGrid();
}

void frmMapCapacite::FillLegendGrid() {
  // Diagnostic mode shows one row per legend box less one. With 5 boxes there are 4 rows: row 1
  // shows class 4 and row 4 shows class 1, so the highest class is on top as in frmCoEchelle.
  // Design mode has no rows here.
  const int n = model_.design() ? 0 : static_cast<int>(model_.legendBoxes.size()) - 1;
  spread1_.SetMaxRows(n);
  for (int r = 1; r <= n; ++r) {
    const int cls = n + 1 - r;
    spread1_.SetBackColour(1, r, static_cast<grid::Colour>(model_.scale.colours[U(cls)]));
    spread1_.SetText(2, r, QString::number(model_.scale.bounds[U(cls)]));
  }
  // The grid is sized to its content: the two columns' twips plus 4 pixels of border, and the
  // header plus rows of 300 twips each, matching the row height set in the constructor. Scroll
  // bars are off so none appears.
  const auto fit = [](grid::GridWidget* g, int rows) {
    const grid::GridModel& m = g->Model();
    const int header = g->horizontalHeader()->sizeHint().height();
    g->setFixedSize(grid::GridWidget::TwipsToPixels(m.ColWidth(1) + m.ColWidth(2)) + 4,
                    header + rows * grid::GridWidget::TwipsToPixels(300) + 4);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  };
  fit(grid1_, n);
  fit(grid2_, 2);
  grid1_->clearSelection();
  // An empty fill legend is hidden so that the zoom and the hover box do not keep room for it.
  grid1_->setVisible(!model_.design() && n > 0);
  // Run again because the legend's width may have changed.
  PlaceOverlays();
}

void frmMapCapacite::PlaceOverlays() {
  // Overlays start below the menu bar. The hover box's resting place is 4 pixels right of
  // whichever legend shows, or at the left edge when none does.
  const int top = bar_->height();
  grid1_->move(0, top);
  grid2_->move(0, top);
  const int left = model_.design() ? grid2_->width() : (grid1_->isVisible() ? grid1_->width() : 0);
  text1_->move(left + 4, top);
  // Raised in this order so the hover box stays above both legends, and all of them above the
  // canvas.
  grid1_->raise();
  grid2_->raise();
  text1_->raise();
}

bool frmMapCapacite::ZoomBesideLegend(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                      std::int32_t y2) {
  canvasview::CanvasView& view = canvas_->View();
  // The checks and the frame on the whole canvas first; then the legend's corner is taken out.
  if (!view::ZoomToRect(ctx_, view, x1, y1, x2, y2)) return false;
  const grid::GridWidget* legend = model_.design() ? grid2_ : grid1_;
  if (legend->isHidden()) return true;
  // The grid's far edges in pixels of the canvas, and a gap so that no symbol touches it.
  constexpr double kGapPx = 8.0;
  // The legend's bottom-right corner, moved into canvas viewport pixels, plus 1 and the gap give
  // the first free column and row.
  const QPoint corner = canvas_->viewport()->mapFrom(this, legend->geometry().bottomRight());
  const double legendRight = std::max(0, corner.x() + 1) + kGapPx;
  const double legendBottom = std::max(0, corner.y() + 1) + kGapPx;
  const double width = view.WidthPx(), height = view.HeightPx();
  const double dx = std::abs(static_cast<double>(x2) - x1), dy = std::abs(static_cast<double>(y2) - y1);
  // Window units per drawing unit that fit the rectangle in a free part of w by h pixels.
  const auto fit = [&](double w, double h) {
    return w <= 0 || h <= 0 ? 0.0 : std::min(w / dx, h / dy) * canvasview::kTwipsPerPixel;
  };
  // Two ways to fit beside the legend. On an 800×600 canvas with the corner at (200,150),
  // legendRight is 209 and legendBottom is 159. For a 1000×500 unit rectangle, beside gives
  // min(591/1000, 600/500) = 0.591 and under gives min(800/1000, 441/500) = 0.8, so the rectangle
  // goes under the legend, 159 pixels down. A tie goes beside.
  const double beside = fit(width - legendRight, height);
  const double under = fit(width, height - legendBottom);
  // A legend covering the whole width or height leaves no free area, so the whole-canvas frame
  // from ZoomToRect stays.
  if (std::max(beside, under) <= 0.0) return true;
  const double f = std::max(beside, under);
  const double left = beside >= under ? legendRight : 0.0;
  const double top = beside >= under ? 0.0 : legendBottom;
  // Stored in ctx_.view, which the destructor restores.
  ctx_.view.zoomFactor = f;
  const canvasview::PointF client = view.Settings().clientOrigin;
  // The origin puts the rectangle's lower corner, measured from the client origin and scaled, at
  // the free area's edge. That is why the free area's offset is taken off in window units.
  view::SetViewOriginScale(
      view, f, f, (std::min(x1, x2) - client.x) * f - left * canvasview::kTwipsPerPixel,
      (std::min(y1, y2) - client.y) * f - top * canvasview::kTwipsPerPixel);
  return true;
}

// Frames the network's bounds plus its margin. A network whose xMax or yMax is below 1 is not
// framed, but the canvas is refreshed either way.
void frmMapCapacite::ZoomAllBesideLegend() {
  // As ZoomAll, on a window without a status bar.
  const view::NetworkBounds b = view::ergetResoBound(ctx_, canvas_->View());
  const std::int32_t m = view::NetworkMargin(ctx_, b);
  if (b.xMax >= 1 && b.yMax >= 1) ZoomBesideLegend(b.xMin - m, b.yMin - m, b.xMax + m, b.yMax + m);
  canvas_->View().Refresh();
}

// Runs once, at the first showing; later showings keep the user's view.
void frmMapCapacite::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // The view frames the network once the canvas and the legend grid have their sizes on screen.
  ZoomAllBesideLegend();
  view::ResetDrawMode(ctx_, canvas_->View());
  PlaceOverlays();
}

// An object without a tip (nullopt) leaves the box as it is. An empty tip, or state 1, hides it.
void frmMapCapacite::pShowObjInfoBulle(canvas::Handle object, int state) {
  const std::optional<QString> text = model_.TipText(object);
  if (!text) return;
  if (text->isEmpty() || state == 1) {
    text1_->clear();
    text1_->hide();
    return;
  }
  QString shown = *text;
  // CRLF becomes LF and a trailing newline is dropped, so ReSizeInfoBulle counts no empty last
  // line.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (shown.endsWith(QLatin1Char('\n'))) shown.chop(1);
  text1_->setPlainText(shown);
  ReSizeInfoBulle();
  PlaceInfoBulle();
  text1_->raise();
  text1_->show();
}

// The box goes 16 pixels below and right of the pointer, flipped to the other side where it would
// pass the canvas edge. With the pointer at x 700, a box 150 wide and the right edge at 799, 716 +
// 150 overflows, so x becomes 700 - 16 - 150 = 534. It is then clamped to the left and top edges.
void frmMapCapacite::PlaceInfoBulle() {
  // As the main window's tag bubble: beside the pointer, on its side away from the canvas's
  // edges, so that the box never covers the collector it describes.
  const QRect area = canvas_->geometry();
  QPoint at = pointer_ + QPoint(16, 16);
  if (at.x() + text1_->width() > area.right()) at.setX(pointer_.x() - 16 - text1_->width());
  if (at.y() + text1_->height() > area.bottom()) at.setY(pointer_.y() - 16 - text1_->height());
  at.setX(std::max(at.x(), area.left()));
  at.setY(std::max(at.y(), area.top()));
  text1_->move(at);
}

// The width is the widest trimmed line plus two "n" widths and 12 pixels. The height counts one
// line more than the text with 10% extra, so 3 lines of 15 pixels give 4 × 15 × 1.1 = 66 pixels.
void frmMapCapacite::ReSizeInfoBulle() {
  const QStringList lines = text1_->toPlainText().split(QLatin1Char('\n'));
  const QFontMetrics metrics(text1_->font());
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line.trimmed()));
  const int height = static_cast<int>((static_cast<int>(lines.size()) + 1) * metrics.height() * 1.1);
  text1_->setFixedSize(widest + metrics.horizontalAdvance(QStringLiteral("nn")) + 12, height);
}

// Pick mode follows the menu check. Mouse tracking stays on either way, so moves arrive without a
// button held.
void frmMapCapacite::setInfoBulle() {
  const bool on = Action(QStringLiteral("mnuOpt_inFo"))->isChecked();
  view::SetPickMode(canvas_->View(), on);
  canvas_->setMouseTracking(true);
  if (!on) {
    map_.SetTool(11);
    text1_->hide();
  }
}

void frmMapCapacite::pMapKeyDown(int key, int shift) {
  switch (key) {
    case Qt::Key_Escape:
      map_.SetTool(11);
      Action(QStringLiteral("mnuOpt_inFo"))->setChecked(false);
      text1_->hide();
      break;
    // The selection is collected first and deleted afterwards, so no deletion happens during the
    // FirstSelected/NextSelected walk. Exists skips a handle an earlier deletion already removed.
    case Qt::Key_Delete: {
      map_.SetTool(11);
      std::vector<canvas::Handle> selected;
      for (canvas::Handle h = map_.FirstSelected(); h != 0; h = map_.NextSelected()) selected.push_back(h);
      for (canvas::Handle h : selected)
        if (map_.Exists(h)) map_.DeleteObject(h);
      break;
    }
    case Qt::Key_F2:
      ctx_.currentAction = QStringLiteral("ZOOMT");
      // Frames the whole drawing extent from the origin, beside the legend.
      ZoomBesideLegend(0, 0, ctx_.view.drawExtentX, ctx_.view.drawExtentY);
      break;
    case Qt::Key_F3:
      ctx_.currentAction = QStringLiteral("ZOOMF");
      map_.SetTool(canvasview::kToolZoomFrame);
      break;
    case Qt::Key_F4:
      ctx_.currentAction = QStringLiteral("ZOOM11");
      ZoomAllBesideLegend();
      view::ResetDrawMode(ctx_, canvas_->View());
      break;
    case Qt::Key_F5:
      ctx_.currentAction = QStringLiteral("MDREFRESH");
      view::RefreshCanvas(canvas_->View());
      break;
    case Qt::Key_A:
      if (shift & canvasview::kControlKey) view::SelectAll(canvas_->View());
      break;
    case Qt::Key_C:
      if (shift & canvasview::kControlKey) drawing::CopyElements(ctx_, map_);
      break;
    case Qt::Key_V:
      if (shift & canvasview::kControlKey) drawing::PasteElements(ctx_, map_);
      break;
    default:
      break;
  }
}

// "0" is set first, so closing the dialog any way other than OK leaves no rebuild. The scale and
// origin are kept across Rebuild so the redrawn map shows the same part as before. setInfoBulle
// then reapplies pick mode.
void frmMapCapacite::mnuOpt_CoEch_Click() {
  ctx_.currentAction = QStringLiteral("0");
  frmCoEchelle dialog(ctx_, this);
  dialog.exec();
  if (ctx_.currentAction != QStringLiteral("1")) return;
  const canvasview::CanvasView& v = canvas_->View();
  const double sx = v.ScaleX(), sy = v.ScaleY();
  const auto origin = v.EffectiveViewOrigin();
  Rebuild();
  view::SetViewOriginScale(canvas_->View(), sx, sy, origin.x, origin.y);
  setInfoBulle();
}

void frmMapCapacite::mnuSaveAs_Click() {
  // An empty map offers no save.
  if (map_.ObjectCount() == 0) return;
  // The formats of the main window's picture export, the file's extension naming the one written.
  const QString path = drawing::ShowPictureSaveDialog(ctx_);
  if (path.isEmpty()) return;
  QString error;
  if (!drawing::ExportSelectionOrNetwork(ctx_, map_, path, error)) ctx_.ui().plain(error);
}

void frmMapCapacite::mnuOpt_PlaceTxt_Click() {
  // A legend text is placed plain: no frame, box or wrapping left from another text.
  map_.SetCurrentObject(canvas::kTemplate);
  canvas::TextStyle style = map_.GetAttributes().text;
  style.frame = canvas::TextFrame::Standard;
  map_.SetTextStyle(style);
  map_.SetTool(canvasview::kDrawText);
}

// The font box opens on the last choice, with the family and size from the context. A blank family
// is stored as Arial in the context, while the template and selected texts get the choice as it
// was returned.
void frmMapCapacite::mnuOpt_AttribTxt_Font_Click() {
  ui::FontChoice initial = lastFont_;
  initial.family = ctx_.attributes.fontName;
  initial.pointSize = ctx_.attributes.fontSize;
  const std::optional<ui::FontChoice> chosen = ctx_.ui().chooseFont(initial);
  if (!chosen) return;
  lastFont_ = *chosen;
  ctx_.attributes.fontName =
      chosen->family.trimmed().isEmpty() ? QStringLiteral("Arial") : chosen->family;
  ctx_.attributes.fontSize = chosen->pointSize;
  editing::ApplyFontToTemplate(ctx_, map_, *chosen);
  editing::ApplyFontToSelTexts(ctx_, map_, *chosen);
}

void frmMapCapacite::mnuOpt_AttribTxt_Taille_Click() {
  const std::optional<QString> answer =
      ctx_.ui().askText(QStringLiteral("Entrez l'angle à appliquer en degré"),
                        QStringLiteral("Définition de l'angle d'orientation des textes"), QString());
  // The leading number, as the main window reads its angle; no number changes nothing.
  const std::optional<double> degrees = answer ? grid::LeadingTypedNumber(*answer) : std::nullopt;
  // A cancelled box or an answer with no leading number changes nothing.
  if (!degrees) return;
  editing::SetSelTextAngle(map_, *degrees);
}

void frmMapCapacite::mnuOpt_Group_Click() { editing::GroupSelected(ctx_, map_); }

void frmMapCapacite::mnuOpt_Ungroup_Click() { editing::UngroupSelected(ctx_, map_); }

void frmMapCapacite::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Overlays are in window coordinates and the menu bar may change height, so they are placed
  // again on each resize.
  PlaceOverlays();
}

// ------------------------------------------------------------------------------ frmBiefLst

frmBiefLst::frmBiefLst(core::ProgramContext& ctx, canvas::Canvas& network, QWidget* parent)
    : QDialog(parent), ctx_(ctx), network_(network) {
  // A fixed list of 100 rows. ids_ is indexed 1 to 100 by reach number, and rows that have a reach
  // start marked "1". The status line shows row 1's mark, and the network's tool is reset to 0.
  setObjectName(QStringLiteral("frmBiefLst"));
  setWindowTitle(QStringLiteral("Liste des biefs"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  grid_.SetText(1, 0, QStringLiteral("Numéro de Bief"));
  ids_ = ReachRows(network_, 100);
  for (int r = 1; r <= 100; ++r)
    if (!ids_[U(r)].empty()) grid_.SetText(1, r, QStringLiteral("1"));
  grid_.SetActiveCell(1, 1);
  ctx_.ui().showStatus(QStringLiteral("bief ") + grid_.Text(1, 1));
  network_.SetTool(0);

  auto* bar = new QMenuBar(this);
  QAction* del = bar->addAction(QStringLiteral("&Supprimer"));
  del->setObjectName(QStringLiteral("mnDel"));
  QAction* save = bar->addAction(QStringLiteral("&Enregistrer"));
  save->setObjectName(QStringLiteral("mnSave"));
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(bar);
  auto* grid = new grid::GridWidget(grid_, &ctx_.ui(), this);
  grid->setObjectName(QStringLiteral("Spread1"));
  grid_.SetColWidth(1, 1500);  // twips
  layout->addWidget(grid);
  auto* buttons = new QHBoxLayout;
  QPushButton* ok = Button(QStringLiteral("&Ok"), QStringLiteral("cmdOk"), this);
  QPushButton* cancel = Button(QStringLiteral("&Annuler"), QStringLiteral("cmdAnnul"), this);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(grid, &grid::GridWidget::cellClicked, this, [this](int c, int r) { Spread1_Click(c, r); });
  connect(grid, &grid::GridWidget::keyPressed, this, [this](int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Delete) mnDel_Click();
  });
  connect(del, &QAction::triggered, this, [this] { mnDel_Click(); });
  // "&Enregistrer" applies the marks as OK does.
  connect(save, &QAction::triggered, this, [this] {
    cmdOk_Click();
    accept();
  });
  connect(ok, &QPushButton::clicked, this, [this] {
    cmdOk_Click();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(220, 420);
  // Where the last property or list window was closed, over the main window.
  move(ctx_.propertyWindowLeft, ctx_.propertyWindowTop);
  ui::OpenOverWindow(this, parent);
}

// Unhighlights the shown reach, keeps this window's position for the next one, and clears the
// current action.
frmBiefLst::~frmBiefLst() {
  DeleteChildWidgets(this);
  if (highlighted_ > 0) HighlightReach(ctx_, network_, highlighted_, false);
  ctx_.propertyWindowTop = y();
  ctx_.propertyWindowLeft = x();
  ctx_.currentAction.clear();
}

// Any column counts. Clicking the highlighted row again only refreshes the status line.
void frmBiefLst::Spread1_Click(int col, int row) {
  if (row < 1 || row > 100) return;
  grid_.SetActiveCell(col, row);
  ctx_.ui().showStatus(QStringLiteral("bief ") + grid_.Text(col, row));
  if (row == highlighted_) return;
  HighlightReach(ctx_, network_, highlighted_, false);
  HighlightReach(ctx_, network_, row, true);
  highlighted_ = row;
}

// A row is only marked: grey with "0". Nothing is deleted until OK.
void frmBiefLst::mnDel_Click() {
  const int row = grid_.ActiveRow();
  if (row < 1) return;
  grid_.SetText(1, row, QStringLiteral("0"));
  grid_.SetBackColour(1, row, kLightGrey);
}

// The marks are read once before any deletion. Each marked row that has a reach is highlighted
// through Spread1_Click, then deleted. highlighted_ is set to 0 so the destructor does not
// unhighlight a deleted reach. Marked rows without a reach are ignored.
void frmBiefLst::cmdOk_Click() {
  std::vector<QString> ticks(101);
  for (int r = 1; r <= 100; ++r) ticks[U(r)] = grid_.Text(1, r);
  for (int r = 1; r <= 100; ++r)
    if (!ids_[U(r)].empty() && ticks[U(r)] == QStringLiteral("0")) {
      Spread1_Click(1, r);
      Supprimer1Bief(ctx_, network_, ids_[U(r)]);
      highlighted_ = 0;
    }
}

// --------------------------------------------------------------------------------- frmProf

frmProf::frmProf(core::ProgramContext& ctx, canvas::Canvas& network, QWidget* parent)
    : QDialog(parent), ctx_(ctx), network_(network) {
  // The hand-over path is cleared at opening. The grid gets one row per reach number up to the
  // highest; rows without a reach are locked with the button colour, and the others are yellow
  // tick boxes starting at "0".
  setObjectName(QStringLiteral("frmProf"));
  setWindowTitle(QStringLiteral("Profil en long"));
  ctx_.handOver.path.clear();
  const int rows = HighestReachNumber(network_);
  const std::vector<std::string> ids = ReachRows(network_, rows);
  grid_.SetMaxRows(rows);
  grid_.SetText(0, 0, QStringLiteral("Numéro Bief"));
  grid_.SetText(1, 0, QStringLiteral(" "));  // the tick column has no heading of its own
  for (int r = 1; r <= rows; ++r) {
    grid_.SetCheckBoxCell(1, r);
    grid_.SetText(1, r, QStringLiteral("0"));
    grid_.SetBackColour(1, r, kLightYellow);
    if (ids[U(r)].empty()) {
      grid_.SetLocked(1, r, true);
      grid_.SetBackColour(1, r, grid::kButtonFace);
    }
  }
  grid_.SetActiveCell(1, 1);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new grid::GridWidget(grid_, &ctx_.ui(), this);
  grid->setObjectName(QStringLiteral("Spread1"));
  grid_.SetColWidth(0, 1300);  // twips
  grid_.SetColWidth(1, 800);
  layout->addWidget(grid);
  auto* buttons = new QHBoxLayout;
  QPushButton* visu = Button(QStringLiteral("&Visu profil"), QStringLiteral("cmdVisu"), this);
  QPushButton* quit = Button(QStringLiteral("&Quitter"), QStringLiteral("cmdQuit"), this);
  buttons->addWidget(visu);
  buttons->addWidget(quit);
  layout->addLayout(buttons);
  connect(grid, &grid::GridWidget::cellClicked, this, [this](int c, int r) { Spread1_Click(c, r); });
  // Dragging over a block of rows toggles their ticks together.
  connect(new grid::BlockGesture(grid), &grid::BlockGesture::blockSelected, this,
          [this](int, int row1, int, int row2) { Spread1_BlockSelected(row1, row2); });
  connect(visu, &QPushButton::clicked, this, [this] {
    // The window closes only when WriteProfile succeeded.
    if (cmdVisu_Click()) accept();
  });
  connect(quit, &QPushButton::clicked, this, &QDialog::reject);
  resize(220, 300);
  move(ctx_.propertyWindowLeft, ctx_.propertyWindowTop);
  ui::OpenOverWindow(this, parent);
}

// Clears the status line, unhighlights the shown reach and keeps this window's position.
frmProf::~frmProf() {
  DeleteChildWidgets(this);
  // The status line showed a tick as it was when clicked: the window is gone, and so is the row.
  ctx_.ui().showStatus(QString());
  if (highlighted_ > 0) HighlightReach(ctx_, network_, highlighted_, false);
  ctx_.propertyWindowTop = y();
  ctx_.propertyWindowLeft = x();
}

// The status line shows the clicked row's tick ("1" or "0"), and its reach is highlighted instead
// of the previous one.
void frmProf::Spread1_Click(int col, int row) {
  if (col != 1 || row < 1 || row > grid_.MaxRows()) return;
  ctx_.ui().showStatus(grid_.Text(col, row));
  if (row == highlighted_) return;
  HighlightReach(ctx_, network_, highlighted_, false);
  HighlightReach(ctx_, network_, row, true);
  highlighted_ = row;
}

// Each unlocked row in the block flips between "1" and "0", whichever end was given first. Rows
// with "1", "0", "1" and a locked row become "0", "1", "0", and the locked row is untouched.
void frmProf::Spread1_BlockSelected(int row1, int row2) {
  for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r) {
    if (grid_.Format(1, r).locked) continue;
    grid_.SetText(1, r, grid_.Text(1, r) == QStringLiteral("1") ? QStringLiteral("0")
                                                                 : QStringLiteral("1"));
  }
}

// Sends the ticked rows that have a reach, as their numbers: ticks on rows 2 and 5 give "2" and
// "5".
bool frmProf::cmdVisu_Click() {
  const std::vector<std::string> ids = ReachRows(network_, grid_.MaxRows());
  QStringList chosen;
  for (int r = 1; r <= grid_.MaxRows(); ++r)
    if (grid_.Text(1, r) == QStringLiteral("1") && !ids[U(r)].empty())
      chosen << QString::number(r);
  return WriteProfile(ctx_, network_, chosen);
}

}  // namespace ombreval::curves

// The meta-object code of the header's classes, compiled with this file.
#include "moc_ResultWindows.cpp"
