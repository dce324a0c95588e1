#include "platform/grid/GridWidget.h"

#include "platform/grid/GridCornerTitle.h"

#include "platform/ui/UserInterface.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>
#include <optional>
#include <vector>

namespace ombreval::grid {
namespace {

QColor ToColor(Colour c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

// Column headers read A, B, ... AA, AB when the dialog gives none.
QString ColumnLetters(int col) {
  QString letters;
  for (int n = col; n > 0; n = (n - 1) / 26) {
    letters.prepend(QChar(u'A' + (n - 1) % 26));
  }
  return letters;
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Enter as the grid answers it; Ctrl+Enter and Alt+Enter belong to the dialogs.
bool IsPlainEnter(const QKeyEvent& event) {
  return IsEnter(event.key()) && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool IsTab(int key) { return key == Qt::Key_Tab || key == Qt::Key_Backtab; }

bool IsArrow(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

bool IsPaste(const QKeyEvent& event) { return event.matches(QKeySequence::Paste); }

// A key that types a character: its text printable, neither Ctrl nor Alt held.
bool TypesText(const QKeyEvent& event) {
  return !event.text().isEmpty() && event.text().at(0).isPrint() &&
         !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

}  // namespace

// The keys of a cell being picked in its list. Ctrl+V, in the list or in its drop-down: the list
// hears no paste (it would take the key for a search among its entries); the key is the grid's
// paste. The characters typed in the list name an entry: the first entry beginning with all of
// them (letter case aside) is picked, and a text no entry begins with is the text given to the
// cell, which refuses it with the grid's box when the picking ends, as it refuses a paste of it,
// where the list kept its entry without a word. An arrow or a pick starts the text anew.
class ListKeysWatch : public QObject {
 public:
  ListKeysWatch(GridWidget& grid, QComboBox& list) : QObject(&list), grid_(grid), list_(list) {
    QObject::connect(&list_, &QComboBox::activated, this, [this] { typed_.clear(); });
  }

  // The text typed that no entry begins with; empty when the keys typed picked an entry.
  QString Unmatched() const { return matched_ ? QString() : typed_; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(object, event);
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (IsPaste(key)) {
      list_.hidePopup();
      // The list is closed as any typing ends, then the key goes where the grid hears it.
      if (!grid_.CommitEditor(&list_)) {
        grid_.TellRefusal();
        return true;
      }
      QKeyEvent told(key.type(), key.key(), key.modifiers(), key.text());
      QCoreApplication::sendEvent(&grid_, &told);
      return true;
    }
    if (object != &list_) return QObject::eventFilter(object, event);
    if (IsArrow(key.key())) {
      typed_.clear();
      matched_ = true;
      return QObject::eventFilter(object, event);
    }
    if (key.key() == Qt::Key_Backspace && !typed_.isEmpty()) {
      typed_.chop(1);
    } else if (TypesText(key)) {
      typed_ += key.text();
    } else {
      return QObject::eventFilter(object, event);
    }
    matched_ = typed_.isEmpty();
    for (int i = 0; i < list_.count() && !matched_; ++i) {
      if (!list_.itemText(i).startsWith(typed_, Qt::CaseInsensitive)) continue;
      list_.setCurrentIndex(i);
      matched_ = true;
    }
    return true;
  }

 private:
  GridWidget& grid_;
  QComboBox& list_;
  QString typed_;
  bool matched_ = true;
};

// The model as Qt's views read it: Qt counts rows and columns from 0, the grid from 1.
class GridTableModel : public QAbstractTableModel {
 public:
  explicit GridTableModel(GridModel& grid, QObject* parent)
      : QAbstractTableModel(parent), grid_(grid) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : grid_.MaxRows();
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : grid_.MaxCols();
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const CellFormat f = grid_.Format(col, row);
    const QString text = grid_.Text(col, row);
    switch (role) {
      case Qt::DisplayRole:
        if (f.type == CellType::CheckBox)
          return f.buttonText.isEmpty() ? QVariant() : QVariant(f.buttonText);
        if (f.type == CellType::Button) return f.buttonText;
        if (f.type == CellType::Number) {
          // A number cell shows its value with the cell's decimals, whatever text the dialog
          // loaded into it (a tag keeps a length to the last digit), rounded as the engines'
          // files get it; the text itself is kept.
          if (const std::optional<double> value = grid::WholeTypedNumber(text))
            return grid::CellNumberText(*value, std::clamp(f.decimals, 0, 15));
        }
        return text;
      case Qt::EditRole:
        return text;
      case Qt::CheckStateRole:
        if (f.type != CellType::CheckBox) return QVariant();
        return text == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
      case Qt::BackgroundRole:
        return ToColor(f.backColour);
      case Qt::ForegroundRole:
        return ToColor(f.textColour);
      case Qt::TextAlignmentRole:
        if (f.type == CellType::Number) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (f.type == CellType::Button) return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
      case Qt::ToolTipRole: {
        if (grid_.Tips().mode == 0) return QVariant();
        const QString tip = grid_.CellTip(col, row);
        return tip.isEmpty() ? QVariant() : QVariant(tip);
      }
      default:
        return QVariant();
    }
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    QString text;
    if (role == Qt::CheckStateRole) {
      text = value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
    } else if (role == Qt::EditRole) {
      text = value.toString();
    } else {
      return false;
    }
    if (grid_.Text(col, row) == text) return true;
    if (!grid_.EnterText(col, row, text)) {
      if (widget_) widget_->NoteRefusal(grid_.EntryRefusal(col, row, text));
      return false;
    }
    if (widget_) emit widget_->cellChanged(col, row);
    return true;
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    const CellFormat f = grid_.Format(index.column() + 1, index.row() + 1);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (f.locked) return flags;
    if (f.type == CellType::CheckBox) return flags | Qt::ItemIsUserCheckable;
    if (f.type == CellType::Button) return flags;
    return flags | Qt::ItemIsEditable;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Horizontal) {
      const QString text = grid_.Text(section + 1, 0);
      return text.isEmpty() ? ColumnLetters(section + 1) : text;
    }
    const QString text = grid_.Text(0, section + 1);
    return text.isEmpty() ? QString::number(section + 1) : text;
  }

  void Reset() {
    beginResetModel();
    endResetModel();
  }
  // A title names its own section only: the header view walks every section of the range it is
  // told of, and a form writes the titles of its rows one by one. Formats never show in a
  // header, so a format of a whole row or column (-1) changes only its cells.
  void CellChanged(int col, int row) {
    if (row == 0 && col >= 1) emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
    if (col == 0 && row >= 1) emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
    if (col < 1 || row < 1) {
      if (col < 1 && row < 1) {
        emit dataChanged(index(0, 0), index(grid_.MaxRows() - 1, grid_.MaxCols() - 1));
      } else if (col < 1) {
        emit dataChanged(index(row - 1, 0), index(row - 1, grid_.MaxCols() - 1));
      } else {
        emit dataChanged(index(0, col - 1), index(grid_.MaxRows() - 1, col - 1));
      }
      return;
    }
    emit dataChanged(index(row - 1, col - 1), index(row - 1, col - 1));
  }

  GridWidget* widget_ = nullptr;

 private:
  GridModel& grid_;
};

// Editors and painting by cell type.
class GridDelegate : public QStyledItemDelegate {
 public:
  explicit GridDelegate(GridWidget* widget) : QStyledItemDelegate(widget), widget_(widget) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const CellFormat f = widget_->Model().Format(col, row);
    switch (f.type) {
      // Every key typed reaches the cell, and the text is the cell's to take or refuse whole
      // when the typing ends, as a pasted one is: a key dropped without a word, or a text cut at
      // the cell's length, would keep another value than the one typed ("1e999" kept as 1999).
      case CellType::Text: {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        return edit;
      }
      case CellType::Number: {
        auto* edit = new QLineEdit(parent);
        edit->setAlignment(Qt::AlignRight);
        edit->setFrame(false);
        return edit;
      }
      case CellType::Combo: {
        auto* combo = new QComboBox(parent);
        combo->addItems(f.items);
        auto* keys = new ListKeysWatch(*widget_, *combo);  // the list's child
        combo->installEventFilter(keys);
        combo->view()->installEventFilter(keys);
        emit widget_->comboDroppedDown(col, row);
        return combo;
      }
      default:
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      // A stored value outside the list (a section no longer in the library, a link that no
      // longer leaves the node) is shown as it is, in the cell's colour, until the user picks.
      QPalette palette = combo->palette();
      palette.setColor(QPalette::PlaceholderText, palette.color(QPalette::ButtonText));
      combo->setPalette(palette);
      combo->setPlaceholderText(text);
      combo->setCurrentIndex(combo->findText(text));
      return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      edit->setText(text);
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      for (const QObject* child : combo->children()) {
        const auto* keys = dynamic_cast<const ListKeysWatch*>(child);
        if (keys == nullptr || keys->Unmatched().isEmpty()) continue;
        model->setData(index, keys->Unmatched(), Qt::EditRole);  // refused with the grid's box
        return;
      }
      if (combo->currentIndex() < 0) return;  // nothing picked: the cell keeps its text
      model->setData(index, combo->currentText(), Qt::EditRole);
      return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      model->setData(index, edit->text(), Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const CellFormat f = widget_->Model().Format(index.column() + 1, index.row() + 1);
    if (f.type != CellType::Button) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionButton button;
    button.rect = option.rect.adjusted(1, 1, -1, -1);
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    QApplication::style()->drawControl(QStyle::CE_PushButtonBevel, &button, painter);
    // The caption over the whole cell: a push button's own margins would cut the foot of its
    // letters ("_", "p") in a grid row's height.
    painter->save();
    painter->setPen(option.palette.color(QPalette::ButtonText));
    painter->drawText(option.rect, Qt::AlignCenter | Qt::TextShowMnemonic, f.buttonText);
    painter->restore();
  }

  // Keys in a cell being typed. An arrow moves the text cursor and still tells where Enter goes
  // next, as the arrows of the grid do. Enter and Tab keep the text and move on; a number that
  // its cell refuses is told in a box, the cell keeps its value and stays the active one, so that
  // the keys typed next replace its text. In a grid whose window answers Enter
  // itself (it moves the cell, or picks the row), the window hears the key once the cell holds
  // the text: Qt would write the cell only after the key was handled, so that the window read the
  // old value, and then a second time from an editor the window's move had already closed.
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor != nullptr && event->type() == QEvent::FocusOut &&
        qobject_cast<QLineEdit*>(editor) != nullptr && editor->isVisible()) {
      // The keyboard gone elsewhere (a press on a button takes it before the press is the
      // button's): the text is taken here, so that a refusal is noted before the command the
      // press gives, which then waits for it (CommandWatch).
      for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
        if (w == editor) return QStyledItemDelegate::eventFilter(object, event);
      }
      widget_->CommitEditor(editor);
      return true;
    }
    if (editor == nullptr || event->type() != QEvent::KeyPress) {
      return QStyledItemDelegate::eventFilter(object, event);
    }
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (IsArrow(key.key())) widget_->NoteArrow(key.key());
    const bool enter = IsPlainEnter(key);
    if (!enter && !IsTab(key.key())) return QStyledItemDelegate::eventFilter(object, event);
    if (!widget_->CommitEditor(editor)) {
      widget_->TellRefusal();
      return true;
    }
    if (enter && widget_->GetEnterMove() == EnterMove::Stay) {
      QKeyEvent told(key.type(), key.key(), key.modifiers(), key.text());
      QCoreApplication::sendEvent(widget_, &told);
    } else if (enter) {
      widget_->MoveAfterEnter();
    } else {
      const bool next = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
      if (!widget_->MoveToValueCell(next)) widget_->LeaveByTab(next);
    }
    return true;
  }

  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const CellFormat f = widget_->Model().Format(col, row);
    if (f.type == CellType::Button && event->type() == QEvent::MouseButtonRelease) {
      if (!f.locked) emit widget_->buttonClicked(col, row);
      return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  }

 private:
  GridWidget* widget_;
};

GridWidget::GridWidget(GridModel& model, ui::UserInterface* ui, QWidget* parent)
    : QTableView(parent), model_(model), ui_(ui), table_(new GridTableModel(model, this)) {
  table_->widget_ = this;
  setModel(table_);
  setItemDelegate(new GridDelegate(this));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  setTabKeyNavigation(false);  // Tab goes from value cell to value cell: focusNextPrevChild
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setHighlightSections(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  listener_ = model_.AddListener([this](const GridChange& change) { OnModelChange(change); });
  modelAlive_ = model_.Watch();
  ApplySizes();
  ApplyTips();
  ShowActiveCell();
  corner_ = new CornerTitle(this);
  commandWatch_ = new CommandWatch(*this);
  QCoreApplication::instance()->installEventFilter(commandWatch_);
}

GridWidget::~GridWidget() {
  delete commandWatch_;  // before the grid it watches for goes
  if (!modelAlive_.expired()) model_.RemoveListener(listener_);
}

int GridWidget::TextWidthTwips(const QString& text) const {
  return PixelsToTwips(fontMetrics().horizontalAdvance(text));
}

QRect GridWidget::CellRect(int col, int row) const {
  return visualRect(table_->index(row - 1, col - 1));
}

void GridWidget::OnModelChange(const GridChange& change) {
  switch (change.kind) {
    case GridChange::Kind::Cell:
    case GridChange::Kind::Format:
      if (change.row > MaxRowsShown()) break;
      if (change.col == 0 && change.row == 0 && corner_ != nullptr) corner_->Refresh();
      table_->CellChanged(change.col, change.row);
      if (change.kind == GridChange::Kind::Format) ApplyTips();
      break;
    case GridChange::Kind::Size:
      ApplySizes();
      break;
    case GridChange::Kind::Active:
      ShowActiveCell();
      break;
    case GridChange::Kind::Selection:
      break;
    case GridChange::Kind::Rows:
    case GridChange::Kind::Columns:
    case GridChange::Kind::Redraw:
    case GridChange::Kind::All:
      if (!model_.Redraw()) break;
      syncing_ = true;
      table_->Reset();
      ApplySizes();
      syncing_ = false;
      ShowActiveCell();
      if (corner_ != nullptr) corner_->Refresh();
      break;
  }
}

int GridWidget::MaxRowsShown() const { return table_->rowCount(QModelIndex()); }

void GridWidget::ApplySizes() {
  horizontalHeader()->setFixedHeight(std::max(1, TwipsToPixels(model_.RowHeight(0))));
  verticalHeader()->setFixedWidth(std::max(1, TwipsToPixels(model_.ColWidth(0))));
  for (int c = 1; c <= model_.MaxCols(); ++c) {
    horizontalHeader()->resizeSection(c - 1, TwipsToPixels(model_.ColWidth(c)));
  }
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(std::max(1, TwipsToPixels(model_.RowHeight(1))));
  for (int r = 1; r <= model_.MaxRows(); ++r) {
    const int px = std::max(1, TwipsToPixels(model_.RowHeight(r)));
    if (verticalHeader()->sectionSize(r - 1) != px) verticalHeader()->resizeSection(r - 1, px);
  }
}

void GridWidget::ApplyTips() {
  const TipSettings& t = model_.Tips();
  if (t.mode == 0) return;
  setStyleSheet(QStringLiteral("QToolTip { font-family: \"%1\"; font-size: %2pt; font-weight: %3;"
                               " font-style: %4; background-color: %5; color: %6; }")
                    .arg(t.fontName)
                    .arg(t.fontSize)
                    .arg(t.bold ? QStringLiteral("bold") : QStringLiteral("normal"))
                    .arg(t.italic ? QStringLiteral("italic") : QStringLiteral("normal"))
                    .arg(ToColor(t.backColour).name(), ToColor(t.textColour).name()));
}

void GridWidget::ShowActiveCell() {
  const QModelIndex index = table_->index(model_.ActiveRow() - 1, model_.ActiveCol() - 1);
  if (!index.isValid() || index == currentIndex()) return;
  syncing_ = true;
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  syncing_ = false;
}

bool GridWidget::MoveAfterEnter() {
  const QModelIndex current = currentIndex();
  if (!current.isValid() || enterMove_ == EnterMove::Stay) return false;
  const bool right = enterMove_ == EnterMove::ByLastArrow && enterGoesRight_;
  const QModelIndex next =
      table_->index(current.row() + (right ? 0 : 1), current.column() + (right ? 1 : 0));
  if (!next.isValid()) return false;
  selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
  return currentIndex() == next;  // the dialog may keep the focus on a refused cell
}

void GridWidget::NoteArrow(int key) {
  if (key == Qt::Key_Left || key == Qt::Key_Right) enterGoesRight_ = true;
  if (key == Qt::Key_Up || key == Qt::Key_Down) enterGoesRight_ = false;
}

bool GridWidget::MoveToValueCell(bool next) {
  const int rows = table_->rowCount(QModelIndex());
  const int cols = table_->columnCount(QModelIndex());
  const QModelIndex current = currentIndex();
  // Cells counted row after row; the search starts beside the active cell.
  long long at = current.isValid() ? static_cast<long long>(current.row()) * cols + current.column()
                                   : (next ? -1 : static_cast<long long>(rows) * cols);
  for (at += next ? 1 : -1; at >= 0 && at < static_cast<long long>(rows) * cols;
       at += next ? 1 : -1) {
    const int row = static_cast<int>(at / cols);
    const int col = static_cast<int>(at % cols);
    if (isRowHidden(row) || isColumnHidden(col) || columnWidth(col) <= 0) continue;
    const QModelIndex index = table_->index(row, col);
    if (!(table_->flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) continue;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    return true;  // also when the dialog keeps the focus on a refused cell
  }
  return false;
}

void GridWidget::LeaveByTab(bool next) { QWidget::focusNextPrevChild(next); }

bool GridWidget::focusNextPrevChild(bool next) {
  if (state() != EditingState && MoveToValueCell(next)) return true;
  return QWidget::focusNextPrevChild(next);
}

bool GridWidget::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // A click on the active cell opens nothing but a list: the arrows that follow move from the
  // cell and the keys typed go into it. The click still ticks a check box or pushes a button.
  if (trigger == SelectedClicked && index.isValid() &&
      model_.Format(index.column() + 1, index.row() + 1).type != CellType::Combo) {
    trigger = NoEditTriggers;
  }
  return QTableView::edit(index, trigger, event);
}

void GridWidget::keyboardSearch(const QString& /*search*/) {}

void GridWidget::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (IsPlainEnter(*event) && enterMove_ != EnterMove::Stay) {
    // Enter on a cell not being typed moves on too; at the grid's edge it goes to the window
    // (its default button).
    if (state() != EditingState && MoveAfterEnter()) {
      event->accept();
      return;
    }
    QTableView::keyPressEvent(event);
    return;
  }
  emit keyPressed(key, event->modifiers());
  if (IsArrow(key)) NoteArrow(key);
  if (event->key() == Qt::Key_V && (event->modifiers() & Qt::ControlModifier)) {
    if (pasteOnCtrlV_ && ui_) PasteClipboard();
    event->accept();
    return;
  }
  const QModelIndex current = currentIndex();
  if (state() != EditingState && current.isValid() && TypesText(*event)) {
    // A character typed on a cell that takes no typing goes nowhere: the box says so.
    const int col = current.column() + 1;
    const int row = current.row() + 1;
    const CellFormat f = model_.Format(col, row);
    if (f.locked || f.type == CellType::Button) {
      event->accept();
      NoteRefusal(model_.TypingRefusal(col, row, event->text()));
      TellRefusal();
      return;
    }
  }
  QTableView::keyPressEvent(event);
  // A key that opened the cell went into it. Qt leaves such a key ignored, and it would go on to
  // the parent: a grid laid over another one (a column kept in view) would have the one below
  // open its own cell with the same key, typed twice.
  if (state() == EditingState) event->accept();
}

QWidget* GridWidget::TypedCell() const {
  // The editor is the viewport's child that holds the keyboard (found so rather than by the
  // view's state, which a change told by the model may have reset while the cell stays open).
  for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
    // A closed editor is hidden until it is deleted, and may still hold the keyboard meanwhile.
    if (w->parentWidget() == viewport()) return w->isVisible() ? w : nullptr;
  }
  return nullptr;
}

bool GridWidget::CommitTyping() {
  QWidget* editor = TypedCell();
  if (editor == nullptr || CommitEditor(editor)) return true;
  TellRefusal();
  return false;
}

bool GridWidget::CommitEditor(QWidget* editor) {
  refusal_.clear();
  commitData(editor);
  // Closed before any box: the box takes the keyboard, and the editor losing it would be
  // committed a second time.
  closeEditor(editor, QAbstractItemDelegate::NoHint);
  return refusal_.isEmpty();
}

void GridWidget::NoteRefusal(const QString& why) {
  refusal_ = why;
  // A typing Qt ends itself (the keyboard gone to another window) is told once back in the
  // event loop; the grid's own ends tell it at once, and this finds nothing left to tell.
  QMetaObject::invokeMethod(this, [this] { TellRefusal(); }, Qt::QueuedConnection);
}

bool GridWidget::TellRefusal() {
  if (refusal_.isEmpty()) return false;
  const QString why = std::exchange(refusal_, QString());
  if (ui_ != nullptr) {
    // The box is about this grid's cell, wherever the keyboard went before it is told.
    const ui::UserInterface::BoxOwner about(*ui_, this);
    ui_->messageBox(why, QStringLiteral("Erreur de saisie"), ui::MessageIcon::Exclamation,
                    ui::MessageButtons::Ok);
  }
  return true;
}

CommandWatch::CommandWatch(GridWidget& grid) : QObject(&grid), grid_(grid) {}

bool CommandWatch::eventFilter(QObject* object, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
      type != QEvent::Shortcut && type != QEvent::Close) {
    return false;
  }
  // A refusal not told yet (the keyboard left the cell for the control pressed) holds the
  // command given with it, as a refusal told at once does.
  const bool refused = !grid_.refusal_.isEmpty();
  if (!refused && grid_.TypedCell() == nullptr) return false;
  QWidget* window = grid_.window();
  auto* widget = qobject_cast<QWidget*>(object);
  if (type == QEvent::Close) {
    if (widget != window) return false;
  } else if (type != QEvent::Shortcut) {
    // A press in the grid itself is the grid's own gesture (another cell, a scroll bar), and a
    // press in another window (the cell's own drop-down list) no command of this one.
    if (widget == nullptr || widget->window() != window || widget == &grid_ ||
        grid_.isAncestorOf(widget)) {
      return false;
    }
  }
  // A shortcut (a button's or a menu's Alt+letter, a command's key) fires only where the
  // keyboard is, that is from the cell being typed.
  if (!refused && grid_.CommitTyping()) return false;
  // A number its cell refuses has been told, and the command waits: the user gives it again
  // once he has read why.
  if (type == QEvent::Close) event->ignore();
  return true;
}

// A paste fills the cells as the user's typing would: each cell whose text it changed is told
// to the window as a typed one is, so that the window marks its row and saves it, and the values
// number cells refused, with those past the grid, are told in one box, as a value typed is.
void GridWidget::PasteClipboard() {
  std::vector<std::pair<int, int>> changed;
  QStringList refused;
  QStringList leftOut;
  model_.Paste(ui_->clipboardText(), &changed, &refused, &leftOut);
  for (const auto& [col, row] : changed) emit cellChanged(col, row);
  if (refused.isEmpty() && leftOut.isEmpty()) return;
  refusal_ = GridModel::EntryRefusals(refused, leftOut);
  TellRefusal();
}

void GridWidget::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid()) emit cellClicked(index.column() + 1, index.row() + 1);
  QTableView::mousePressEvent(event);
}

void GridWidget::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (!syncing_ && previous.isValid() && current.isValid() && current != previous) {
    bool cancel = false;
    emit leaveCell(previous.column() + 1, previous.row() + 1, current.column() + 1,
                   current.row() + 1, &cancel);
    if (cancel) {
      syncing_ = true;
      selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
      syncing_ = false;
      return;
    }
  }
  QTableView::currentChanged(current, previous);
  if (!syncing_ && current.isValid()) {
    syncing_ = true;
    model_.SetActiveCell(current.column() + 1, current.row() + 1);
    syncing_ = false;
  }
}

void GridWidget::selectionChanged(const QItemSelection& selected,
                                  const QItemSelection& deselected) {
  QTableView::selectionChanged(selected, deselected);
  std::vector<Block> blocks;
  const int rows = model_.MaxRows();
  const int cols = model_.MaxCols();
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    Block b{range.left() + 1, range.top() + 1, range.right() + 1, range.bottom() + 1};
    if (range.top() == 0 && range.bottom() == rows - 1 && rows > 1) b.row1 = b.row2 = -1;
    if (range.left() == 0 && range.right() == cols - 1 && cols > 1) b.col1 = b.col2 = -1;
    blocks.push_back(b);
  }
  // The cell with the focus alone is no block.
  if (blocks.size() == 1 && blocks[0].col1 == blocks[0].col2 && blocks[0].row1 == blocks[0].row2 &&
      blocks[0].col1 == currentIndex().column() + 1 && blocks[0].row1 == currentIndex().row() + 1) {
    blocks.clear();
  }
  model_.SetSelection(std::move(blocks));
}

}  // namespace ombreval::grid

// The meta-object code of the header's classes, compiled with this file.
#include "moc_GridWidget.cpp"
