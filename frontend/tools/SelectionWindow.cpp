/*
 * Builds the modal dialog around a SelectionList. The constructor loads the list and creates a
 * menu bar whose four actions call Validate, SelectAll or reject. It then puts a GridWidget over
 * the list's grid model. Double clicks and finished blocks reported by a BlockGesture both go to
 * ToggleRows. The grid model is a member that the list shares, so the destructor deletes the view
 * before the model goes away.
 */
#include "tools/SelectionWindow.h"

#include "platform/grid/GridBlockGesture.h"
#include "platform/grid/GridWidget.h"
#include "platform/ui/WindowPlacement.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QVBoxLayout>

namespace ombreval::tools {

frmSelection::frmSelection(core::ProgramContext& ctx, QWidget* parent)
    : QDialog(parent), grid_(2, 0), list_(ctx, grid_) {
  // Load runs first because the rest of the constructor uses the caption, the validate caption and
  // the row count it sets.
  list_.Load();
  setWindowTitle(list_.Caption());
  auto* bar = new QMenuBar(this);
  const auto add = [&](const QString& name, const QString& caption, auto slot) {
    QAction* a = bar->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, slot);
  };
  // The dialog accepts only when Validate succeeds; with nothing ticked, or a failed write, it
  // stays open.
  add(QStringLiteral("mnDessiner"), list_.ValidateCaption(), [this] {
    if (list_.Validate()) accept();
  });
  add(QStringLiteral("mnSelection"), QStringLiteral("&Sélection_tout"), [this] { list_.SelectAll(true); });
  add(QStringLiteral("mnDeselect"), QStringLiteral("&Désélection_tout"), [this] { list_.SelectAll(false); });
  add(QStringLiteral("mnClose"), QStringLiteral("&fermer"), [this] { reject(); });
  view_ = new grid::GridWidget(grid_, &ctx.ui(), this);
  view_->horizontalHeader()->setStretchLastSection(true);
  grid_.SetColWidth(1, 2400);
  grid_.SetColWidth(2, 600);
  // Each item's full text becomes its tooltip, for names wider than column 1.
  for (int r = 1; r <= list_.RowCount(); ++r) grid_.SetCellTip(1, r, grid_.Text(1, r));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(bar);
  layout->addWidget(view_);
  connect(view_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { list_.ToggleRows(index.row() + 1, index.row() + 1); });
  connect(new grid::BlockGesture(view_), &grid::BlockGesture::blockSelected, this,
          [this](int, int row1, int, int row2) { list_.ToggleRows(row1, row2); });
  // The height fits the rows, within the screen.
  const int rows = std::min(std::max(list_.RowCount(), 3), 25);
  // Wide enough for the whole menu bar.
  resize(std::max(260, bar->sizeHint().width() + 20),
         60 + (rows + 1) * view_->verticalHeader()->defaultSectionSize());
  // The window is placed at the cursor only when an opener window is given.
  if (parent != nullptr) ui::PlaceFormAtCursor(this, parent);
}

// The view goes before the model it shows (a member, destroyed before the child widgets).
frmSelection::~frmSelection() { delete view_; }

QAction* frmSelection::Command(const QString& name) const { return findChild<QAction*>(name); }

void frmSelection::keyPressEvent(QKeyEvent* event) {
  // Escape closes through reject, so nothing is validated or written.
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

void frmSelection::Choose(core::ProgramContext& ctx, QWidget* parent) {
  // exec blocks until accept or reject, and the window is destroyed on return; the opener then
  // checks for the output file.
  frmSelection window(ctx, parent);
  window.exec();
}

}  // namespace ombreval::tools

// The meta-object code of the header's classes, compiled with this file.
#include "moc_SelectionWindow.cpp"
