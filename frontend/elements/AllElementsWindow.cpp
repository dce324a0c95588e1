#include "elements/AllElementsWindow.h"

#include "elements/PointTableForms.h"
#include "core/text/StringConversions.h"
#include "core/grid/GridRoutines.h"
#include "core/text/TextLine.h"
#include "network/ElementNames.h"
#include "network/number_text.h"
#include "platform/grid/TypedNumber.h"

#include "curves/CurveWriting.h"
#include "curves/trevanil/CurveEditorWindow.h"
#include "elements/PropertyDialog.h"
#include "platform/grid/GridWidget.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WindowPlacement.h"

#include <QButtonGroup>

#include <algorithm>
#include <cmath>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QMenuBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ombreval::elements {

namespace {

// The point table of the canvas's current element edited in the curve editor: written into the
// hand-over curve file, read back when the editor saved at least 2 points.
void EditPointTable(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent,
                    const QStringList& titles, const QString& pageTitle, bool fourColumns) {
  const canvas::Handle element = canvas.CurrentObject();
  core::HandOver& handOver = ctx.handOver;
  handOver.resetCurveEditor();
  // A work file of the program's own, never beside the network.
  handOver.path = QDir(ctx.WorkFilesFolder()).filePath(QStringLiteral("tmp.crb"));
  ctx.NoteTemporaryFile(handOver.path);
  handOver.kind = QStringLiteral("CrbX");
  for (int i = 0; i < 4; ++i) handOver.text[static_cast<std::size_t>(i)] = titles.value(i);
  if (!pageTitle.isEmpty()) handOver.pageTitle = pageTitle;
  const bool written =
      fourColumns
          ? curves::XYZTTags2CrbxFile(ctx.ui(), canvas, element, handOver.path, handOver.kind)
          : curves::XYTags2CrbxFile(ctx.ui(), canvas, element, handOver.path, handOver.kind);
  if (!written) return;
  curves::frmCrbx editor(ctx, nullptr, parent, handOver.pageTitle);
  // The element's own window holds its table to so many points: the curve editor too.
  const canvas::CanvasObject* object = canvas.Find(element);
  if (object != nullptr) {
    const int kind = network::KindCodeOf(*object);
    editor.Editor().SetPointLimit(PointTableRowLimit(kind));
    // The split's sums, as the overflow's window judges them; the other tables (a hydrograph, a
    // basin's law) as their windows do, which take no cell left empty: the curve editor would
    // read it as 0, a value never given.
    const int columns = editor.Editor().Columns();
    if (kind == 8) {
      editor.Editor().SetTableRule([columns](const grid::GridModel& grid, int rows) {
        return SplitSumRefusal(grid, rows, columns);
      });
    } else {
      editor.Editor().SetTableRule([columns](const grid::GridModel& grid, int rows)
                                       -> std::optional<curves::CurveEditor::RowRefusal> {
        for (int r = 1; r <= rows; ++r) {
          for (int c = 1; c <= columns; ++c) {
            if (core::TrimBlanks(grid.Text(c, r)).isEmpty())
              return curves::CurveEditor::RowRefusal{r, core::EmptyCellText(grid, c, r)};
          }
        }
        return std::nullopt;
      });
    }
    // Saved, the points become the element's tags as the curve file writes them, then go into
    // the element file: each value is judged as that tag will show it.
    if (network::IsModelElementKind(kind)) {
      editor.Editor().SetValueCheck(ElementFileCheck([](const QString& kept) {
        QString field;
        curves::CurveValueText(grid::TypedNumber(kept), field);
        return field;
      }));
    }
    // Each column takes, shows and judges its values as the element's own window does (a
    // hydrograph's times in whole minutes, a basin's levels and areas at 2 decimals): a value
    // held with more decimals is shown, and saved back, at the column's.
    const std::vector<PointColumn> rules = PointTableColumns(kind);
    grid::GridModel& table = editor.Grid();
    for (int c = 1; c <= std::min(columns, static_cast<int>(rules.size())); ++c) {
      const PointColumn& rule = rules[static_cast<std::size_t>(c - 1)];
      editor.Editor().SetColumnRule(c, rule.decimals, rule.minimum, rule.maximum);
      for (int r = 1; r <= table.MaxRows(); ++r) {
        table.SetText(c, r, NumberCellText(rule.decimals, core::Std(table.Text(c, r))));
      }
    }
  }
  if (editor.exec() != QDialog::Accepted || handOver.count <= 1) return;
  canvas::Transaction edit(canvas, "Editeur général");
  if (fourColumns) {
    curves::CrbxFile2TagsXYZT(ctx.ui(), canvas, element, handOver.path, handOver.kind);
  } else {
    curves::CrbxFile2TagsXY(ctx.ui(), canvas, element, handOver.path, handOver.kind);
  }
  edit.Commit();
}

AllElementsHooks WithPointTables(AllElementsHooks hooks, core::ProgramContext& ctx,
                                 canvas::Canvas& canvas, QWidget* parent) {
  if (!hooks.pointTable) {
    hooks.pointTable = [&ctx, &canvas, parent](const QStringList& titles, const QString& page,
                                               bool four) {
      EditPointTable(ctx, canvas, parent, titles, page, four);
    };
  }
  if (!hooks.geometricOverflow) {
    // The geometric overflow's own window, once the element windows know the kind.
    hooks.geometricOverflow = [&ctx, &canvas, parent] {
      ctx.handOver.pageTitle = QStringLiteral("Loi paramétrique Q=f(Z)");
      const std::vector<int> kinds = PropertyFormKinds();
      if (std::find(kinds.begin(), kinds.end(), 9) == kinds.end()) {
        ctx.ui().information(QStringLiteral("Fonction non disponible : ") +
                             ctx.handOver.pageTitle);
        return;
      }
      canvas.SetCurrentObject(ctx.currentElement);
      ShowPropertyWindow(ctx, canvas, 9, parent);
    };
  }
  return hooks;
}

}  // namespace

AllElementsWindow::AllElementsWindow(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                     AllElementsHooks hooks, std::function<void()> refresh,
                                     QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      ctx_(ctx),
      editor_(std::make_unique<AllElementsEditor>(
          ctx, canvas, WithPointTables(std::move(hooks), ctx, canvas, this))),
      refresh_(std::move(refresh)) {
  setObjectName(QStringLiteral("frmEdit"));
  setWindowTitle(QStringLiteral("Editeur général des éléments du réseau"));
  setAttribute(Qt::WA_DeleteOnClose);
  ui::OpenOverWindow(this, parent);

  QMenuBar* bar = menuBar();
  bar->addAction(QStringLiteral("&Valider"), this, [this] {
    if (editor_->Save()) {
      Refresh();
      close();
    } else {
      // The row at fault may be on another tab than the one shown.
      ShowTab(editor_->TabCur());
    }
  })->setObjectName(QStringLiteral("mnSave"));
  bar->addAction(QStringLiteral("&Imprimer"), this, [this] { Print(); })
      ->setObjectName(QStringLiteral("mnPrint"));
  bar->addAction(QStringLiteral("&Sauvegarder_tout_en_fichier"), this, [this] {
    editor_->ExportText();
    ShowTab(editor_->TabCur());
  })->setObjectName(QStringLiteral("mnuSave2Txt"));
  bar->addAction(QStringLiteral("&Quitter"), this, [this] { close(); })
      ->setObjectName(QStringLiteral("mnQuit"));

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("TabStrip1"));
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  strip_ = new QWidget(central);
  stripLayout_ = new QGridLayout(strip_);
  stripLayout_->setContentsMargins(2, 2, 2, 0);
  stripLayout_->setSpacing(1);
  layout->addWidget(strip_);
  stack_ = new QStackedWidget(central);
  layout->addWidget(stack_, 1);
  setCentralWidget(central);

  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  for (int t = 1; t <= kEditorTabs; ++t) {
    auto* tab = new QToolButton(strip_);
    tab->setObjectName(QStringLiteral("Tab%1").arg(t));
    tab->setCheckable(true);
    tab->setAutoRaise(false);
    tab->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    group->addButton(tab, t);
    tabs_.push_back(tab);
    connect(tab, &QToolButton::clicked, this, [this, t] {
      editor_->SelectTab(t);
      ShowTab(editor_->TabCur());
      Refresh();
    });

    auto* grid = new grid::GridWidget(editor_->Grid(t), &ctx.ui(), stack_);
    grid->setObjectName(QStringLiteral("Spread%1").arg(t));
    grid->SetEnterMove(grid::EnterMove::ByLastArrow);
    grids_.push_back(grid);
    grid->setMinimumSize(60, 60);
    stack_->addWidget(grid);
    // The identifier column stays in view when the grid scrolls sideways: a second view of the
    // same grid showing only that column, laid over the first one's left edge.
    auto* frozen = new grid::GridWidget(editor_->Grid(t), &ctx.ui(), grid);
    frozen->setObjectName(QStringLiteral("Frozen%1").arg(t));
    frozen->SetEnterMove(grid::EnterMove::ByLastArrow);
    frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setFrameShape(QFrame::NoFrame);
    frozen->verticalHeader()->hide();
    frozens_.push_back(frozen);
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged,
            frozen->verticalScrollBar(), &QScrollBar::setValue);
    connect(frozen->verticalScrollBar(), &QScrollBar::valueChanged,
            grid->verticalScrollBar(), &QScrollBar::setValue);
    connect(frozen, &grid::GridWidget::cellClicked, this, [this](int col, int row) {
      editor_->CellClicked(col, row);
      Refresh();
    });
    grid->viewport()->installEventFilter(this);
    connect(grid, &grid::GridWidget::cellClicked, this, [this](int col, int row) {
      editor_->CellClicked(col, row);
      Refresh();
    });
    connect(grid, &grid::GridWidget::buttonClicked, this, [this](int col, int row) {
      editor_->ButtonClicked(col, row);
      Refresh();
    });
    connect(grid, &grid::GridWidget::comboDroppedDown, this,
            [this](int col, int row) { editor_->ListOpened(col, row); });
    connect(grid, &grid::GridWidget::cellChanged, this, [this, t](int col, int row) {
      if (editor_->Grid(t).Format(col, row).type != grid::CellType::Combo) return;
      editor_->ListClosed(col, row);
      Refresh();
    });
    connect(grid, &grid::GridWidget::keyPressed, this,
            [this](int key, Qt::KeyboardModifiers) { editor_->KeyPressed(key); });
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
      editor_->DoubleClicked(index.column() + 1, index.row() + 1);
    });
  }
}

AllElementsWindow::~AllElementsWindow() = default;

bool AllElementsWindow::Start() {
  if (!editor_->Open()) {
    deleteLater();
    return false;
  }
  for (int t = 1; t <= kEditorTabs; ++t) {
    const QString caption = editor_->ShownCaption(t);
    tabs_[static_cast<std::size_t>(t - 1)]->setText(caption);
    tabs_[static_cast<std::size_t>(t - 1)]->setEnabled(!caption.isEmpty());
    tabs_[static_cast<std::size_t>(t - 1)]->setToolTip(caption);
    // A kind without elements gets no tab on screen: a blank tab among the others reads as a
    // fault, and it could not be selected anyway.
    tabs_[static_cast<std::size_t>(t - 1)]->setVisible(!caption.isEmpty());
  }
  ShowTab(editor_->TabCur());
  rows_ = 0;
  LayOut();
  Refresh();
  return true;
}

void AllElementsWindow::ShowTab(int tab) {
  if (tab < 1) return;
  tabs_[static_cast<std::size_t>(tab - 1)]->setChecked(true);
  grid::GridWidget* grid = GridOf(tab);
  stack_->setCurrentWidget(grid);
  grid->resizeColumnsToContents();
  grid->setFocus();
  PlaceFrozen(tab);
}

void AllElementsWindow::PlaceFrozen(int tab) {
  grid::GridWidget* grid = GridOf(tab);
  grid::GridWidget* frozen = frozens_[static_cast<std::size_t>(tab - 1)];
  for (int c = 1; c < editor_->Grid(tab).MaxCols(); ++c) frozen->setColumnHidden(c, true);
  frozen->setColumnWidth(0, grid->columnWidth(0));
  frozen->horizontalHeader()->setFixedHeight(grid->horizontalHeader()->height());
  for (int r = 0; r < grid->model()->rowCount(); ++r) frozen->setRowHeight(r, grid->rowHeight(r));
  frozen->setGeometry(grid->frameWidth() + grid->verticalHeader()->width(), grid->frameWidth(),
                      grid->columnWidth(0) + 1,
                      grid->viewport()->height() + grid->horizontalHeader()->height());
  frozen->verticalScrollBar()->setValue(grid->verticalScrollBar()->value());
  frozen->show();
  frozen->raise();
}

bool AllElementsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    for (int t = 1; t <= kEditorTabs; ++t) {
      if (GridOf(t)->viewport() == watched) PlaceFrozen(t);
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void AllElementsWindow::LayOut() {
  const int rows = TabRowCount(grid::GridWidget::PixelsToTwips(width()));
  if (rows == rows_) return;
  rows_ = rows;
  std::vector<QAbstractButton*> shown;
  for (int t = 1; t <= kEditorTabs; ++t) {
    QAbstractButton* tab = tabs_[static_cast<std::size_t>(t - 1)];
    stripLayout_->removeWidget(tab);
    if (!editor_->ShownCaption(t).isEmpty()) shown.push_back(tab);
  }
  const int count = static_cast<int>(shown.size());
  const int perRow = std::max(1, (count + rows - 1) / rows);
  for (int i = 0; i < count; ++i) {
    stripLayout_->addWidget(shown[static_cast<std::size_t>(i)], i / perRow, i % perRow);
  }
}

void AllElementsWindow::CanvasFocus() {
  editor_->CanvasFocus();
  Refresh();
}

void AllElementsWindow::Print() {
  const grid::GridModel& g = editor_->Grid(editor_->TabCur());
  // Each cell in its column, as wide as on screen.
  std::vector<int> widths;
  for (int c = 0; c <= g.MaxCols(); ++c) widths.push_back(g.ColWidth(c));
  QStringList lines;
  for (int r = 0; r <= g.MaxRows(); ++r) {
    QStringList cells{g.Text(0, r)};
    for (int c = 1; c <= g.MaxCols(); ++c) {
      cells << (r > 0 && g.Format(c, r).type == grid::CellType::Button ? QString() : g.Text(c, r));
    }
    lines << cells.join(u'\t');
  }
  QString error;
  if (!ctx_.ui().printLines(lines, widths, TabCaption(editor_->TabCur()), error)) {
    ctx_.ui().exclamation(error);
  }
}

void AllElementsWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  LayOut();
}

void AllElementsWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    ui::SetFormTopmost(this, true);
    setProperty("Tag", QStringLiteral("Ok"));
  }
}

void AllElementsWindow::closeEvent(QCloseEvent* event) {
  ui::SetFormTopmost(this, false);
  setProperty("Tag", QString());
  editor_->Close();
  Refresh();
  QMainWindow::closeEvent(event);
}

}  // namespace ombreval::elements

// The meta-object code of the header's classes, compiled with this file.
#include "moc_AllElementsWindow.cpp"
