/*
 * Builds the curve editor dialog around a CurveEditor that works on the two-column grid_ model.
 * The constructor opens the editor and adds five menu-bar actions that forward to it. It then
 * creates the GridWidget view over the same model, widens columns to fit their titles and sizes
 * the window to the rows. Commands that change the row count call FitRows again, so the window
 * follows the grid. Ctrl+V and Escape come from the view through keyPressed into OnGridKey; a
 * successful save accepts the dialog and Escape rejects it.
 */
#include "curves/trevanil/CurveEditorWindow.h"

#include "core/grid/GridRoutines.h"
#include "curves/trevanil/TrevanilWindow.h"
#include "platform/grid/GridWidget.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WindowPlacement.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QVBoxLayout>

#include <algorithm>

namespace ombreval::curves {

frmCrbx::frmCrbx(core::ProgramContext& ctx, canvas::Canvas* mainCanvas, QWidget* parent,
                 const QString& caption)
    : QDialog(parent), ctx_(ctx), grid_(2, 0), editor_(ctx, grid_, mainCanvas) {
  setWindowTitle(caption);
  editor_.SetCaption(caption);
  editor_.Open();
  auto* bar = new QMenuBar(this);
  // Each action gets an object name so that Command can find it with findChild; the slot runs with
  // the dialog as its context.
  const auto add = [&](const char* name, const QString& text, auto slot) {
    QAction* a = bar->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, slot);
  };
  add("mnVisu", QStringLiteral("&Visu"), [this] {
    editor_.Visu();
    view_->setFocus();
  });
  add("mnAdd", QStringLiteral("&Ajouter"), [this] {
    editor_.Add();
    FitRows();
  });
  add("mnInsert", QStringLiteral("&Insérer"), [this] {
    editor_.Insert();
    FitRows();
  });
  add("mnDelete", QStringLiteral("&Supprimer"), [this] {
    editor_.Delete();
    view_->setFocus();
  });
  add("mnSave", QStringLiteral("&Enregistrer"), [this] {
    if (editor_.Save()) accept();
  });
  // The editor asks for the drawing through this callback. The window's own showDrawingWindow wins
  // when it is set; otherwise a modal Trevanil32 runs until it is closed.
  editor_.showDrawingWindow = [this] {
    if (showDrawingWindow) {
      showDrawingWindow();
      return;
    }
    Trevanil32 window(ctx_, this);
    window.exec();
  };
  view_ = new grid::GridWidget(grid_, &ctx.ui(), this);
  view_->setObjectName(QStringLiteral("Spread1"));
  // The view's own paste is switched off, so Ctrl+V reaches OnGridKey and goes through
  // SS_RecopieBloc.
  view_->SetPasteOnCtrlV(false);
  connect(view_, &grid::GridWidget::keyPressed, this, &frmCrbx::OnGridKey);
  connect(view_, &grid::GridWidget::cellClicked, this,
          [this](int col, int row) { ctx_.ui().showStatus(grid_.Text(col, row)); });
  auto* layout = new QVBoxLayout(this);
  // 10 / 15 is 0 in integer arithmetic, so every margin is 1 pixel.
  layout->setContentsMargins(10 / 15 + 1, 1, 1, 1);
  layout->setMenuBar(bar);
  layout->addWidget(view_);
  // Columns of 1400 twips, wider where the title needs it ("Hauteur au radier (m)" is read whole).
  const QFontMetrics titles(view_->horizontalHeader()->font());
  for (int c = 1; c <= editor_.Columns(); ++c) {
    const int titlePx = titles.horizontalAdvance(grid_.Text(c, 0)) + 16;
    grid_.SetColWidth(c, std::max(1400, grid::GridWidget::PixelsToTwips(titlePx)));
  }
  FitRows();
  ui::SetFormTopmost(this, true);
  if (parent != nullptr) ui::PlaceFormAtCursor(this, parent);
}

frmCrbx::~frmCrbx() = default;

QAction* frmCrbx::Command(const QString& name) const { return findChild<QAction*>(name); }

void frmCrbx::FitRows() {
  // The window fits min(rows, 25) rows; the width the columns and 0.85 of the first, plus 150
  // twips.
  const int rows = std::clamp(editor_.Rows(), 3, 25);
  const int colPx = grid::GridWidget::TwipsToPixels(grid_.ColWidth(1));
  int gridWidth = static_cast<int>(0.85 * colPx);
  for (int c = 1; c <= editor_.Columns(); ++c) {
    gridWidth += grid::GridWidget::TwipsToPixels(grid_.ColWidth(c));
  }
  // The height is (rows + 2) rows of the header's default size plus 30 pixels, with rows clamped
  // to 3..25. For example, 10 rows at 20 pixels give 12 × 20 + 30 = 270.
  const int rowPx = view_->verticalHeader()->defaultSectionSize();
  const QMenuBar* bar = findChild<QMenuBar*>();
  const int menuWidth = bar != nullptr ? bar->sizeHint().width() + 20 : 0;
  // 150 / 15 + 10 adds 20 pixels to the columns. The menu bar's width plus 20 is the floor, so no
  // menu title is cut.
  resize(std::max(gridWidth + 150 / 15 + 10, menuWidth), (rows + 2) * rowPx + 30);
  // ActiveRow is 1-based and the model 0-based, so row 5 selects model row 4. A row of 0 is raised
  // to 1 and still selects the first row.
  view_->setCurrentIndex(view_->model()->index(std::max(grid_.ActiveRow(), 1) - 1, 0));
}

void frmCrbx::resizeEvent(QResizeEvent* event) { QDialog::resizeEvent(event); }

void frmCrbx::OnGridKey(int key, Qt::KeyboardModifiers modifiers) {
  if (key == Qt::Key_V && (modifiers & Qt::ControlModifier)) {
    core::SS_RecopieBloc(ctx_, grid_);
  } else if (key == Qt::Key_Escape) {
    reject();
  }
}

// Escape outside the grid rejects the dialog too, so nothing is written.
void frmCrbx::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace ombreval::curves

// The meta-object code of the header's classes, compiled with this file.
#include "moc_CurveEditorWindow.cpp"
