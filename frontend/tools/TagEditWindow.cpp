/*
 * Shows a TagEditor model in a modeless dialog that stays above other windows, and keeps the
 * widgets in step with that model. User gestures travel one way, from widget signals to model
 * calls such as ChooseLine, SetSelectedLines, SetValueText and Save. Changes come back through the
 * model's listener, which calls Sync to copy the lines, selection, value text, gauge and
 * visibility onto the widgets. While Sync writes, syncing_ is set so the signals it triggers are
 * not sent back to the model. Comparing the model's Runs counter with runsShown_ tells Sync when
 * the list has been refilled.
 */
#include "tools/TagEditWindow.h"

#include "platform/ui/ListKeys.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace ombreval::tools {
namespace {

// The list shows this many lines: the tag set of a collector or a storage basin without
// scrolling.
constexpr int kVisibleLines = 24;
constexpr int kWidthPixels = 520;

}  // namespace

TagEditWindow::TagEditWindow(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      model_(std::make_unique<TagEditor>(ctx, canvas)),
      list_(new QListWidget(this)),
      label1_(new QLabel(this)),
      text1_(new QLineEdit(this)),
      save_(new QPushButton(QStringLiteral("&Enregistrer"), this)),
      gaugeLabel_(new QLabel(this)),
      gauge_(new QProgressBar(this)) {
  // ShowTagEditor looks for this object name among the owner's children to reuse an editor that is
  // already open.
  setObjectName(QStringLiteral("frmTagEdit1"));
  setModal(false);
  list_->setObjectName(QStringLiteral("lstEdit1"));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setTextElideMode(Qt::ElideNone);
  // The filter lets an Escape pressed in the list close through the model before the list handles
  // the key.
  list_->installEventFilter(this);
  ui::ListKeys::Install(list_, [this] { model_->CopySelection(); },
                        [this] { model_->RefusePaste(); });
  label1_->setObjectName(QStringLiteral("Label1"));
  text1_->setObjectName(QStringLiteral("Text1"));
  save_->setObjectName(QStringLiteral("cmdSave"));
  // Enter in the value box must not save the whole object behind the user's back.
  save_->setAutoDefault(false);
  save_->setDefault(false);
  gaugeLabel_->setObjectName(QStringLiteral("lblAvancement"));
  gaugeLabel_->setAlignment(Qt::AlignCenter);
  gauge_->setObjectName(QStringLiteral("prbAvancement"));
  gauge_->setRange(0, 100);
  gauge_->setTextVisible(false);
  gaugeLabel_->hide();
  gauge_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(list_, 1);
  auto* editRow = new QHBoxLayout;
  editRow->addWidget(label1_);
  editRow->addWidget(text1_, 1);
  layout->addLayout(editRow);
  layout->addWidget(gaugeLabel_);
  layout->addWidget(gauge_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save_);
  layout->addLayout(buttons);

  // A temporary one-letter item measures the height of a row in the list's font; it is removed
  // before any real line is added.
  list_->addItem(QStringLiteral("X"));
  const int rowHeight = list_->sizeHintForRow(0);
  list_->clear();
  // The dialog is first sized with room for kVisibleLines rows plus the frame. The minimum is then
  // lowered to 6 rows, so the user can still shrink the window below that starting height.
  list_->setMinimumHeight(kVisibleLines * rowHeight + 2 * list_->frameWidth());
  adjustSize();
  list_->setMinimumHeight(6 * rowHeight);
  resize(kWidthPixels, height());

  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // A negative row comes when the list is emptied; such rows, and changes made by Sync itself,
    // are not passed on.
    if (syncing_ || row < 0) return;
    model_->ChooseLine(row);
  });
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    if (syncing_) return;
    std::set<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
      rows.insert(index.row());
    model_->SetSelectedLines(std::move(rows));
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { model_->Save(); });
  connect(text1_, &QLineEdit::textEdited, this,
          [this](const QString& text) { model_->SetValueText(text); });
  connect(save_, &QPushButton::clicked, this, [this] { model_->Save(); });
  // From here on, every model change calls Sync, and this first call fills the widgets from the
  // model's initial state.
  model_->SetListener([this] { Sync(); });
  Sync();
}

// The listener captures this window, so it is cleared before the members are destroyed and the
// model can no longer call back.
TagEditWindow::~TagEditWindow() { model_->SetListener({}); }

void TagEditWindow::Sync() {
  syncing_ = true;
  setWindowTitle(model_->Caption());
  const QStringList& lines = model_->Lines();
  while (list_->count() > lines.size()) delete list_->takeItem(list_->count() - 1);
  bool added = false;
  for (int i = 0; i < lines.size(); ++i) {
    if (i < list_->count()) {
      if (list_->item(i)->text() != lines[i]) list_->item(i)->setText(lines[i]);
    } else {
      list_->addItem(lines[i]);
      added = true;
    }
  }
  if (added) list_->scrollToBottom();  // the newest lines in view, as in the message windows
  // Widths are recomputed only when lines were added or the list was refilled, not on every edit.
  if (added || model_->Runs() != runsShown_) {
    // The key label as wide as the object's longest key: the value box stays put from line to
    // line instead of jumping with the length of each key.
    const QFontMetrics metrics(label1_->font());
    int widest = 0;
    for (const QString& line : lines)
      widest = std::max(widest, metrics.horizontalAdvance(line.section(kTagLineSeparator, 0, 0) +
                                                          QStringLiteral(" = ")));
    // Capped at half the window width: at the starting width of 520 pixels, the label is at most
    // 260 wide.
    label1_->setMinimumWidth(std::min(widest, width() / 2));
  }
  // The line the model loaded becomes the list's current line; the list's own current line is
  // left alone otherwise (a click changes the selection before the current line).
  if (model_->Runs() != runsShown_) editedShown_ = -1;
  if (model_->Activated() && model_->EditedLine() != editedShown_ &&
      model_->EditedLine() < list_->count()) {
    // NoUpdate moves only the current row and leaves the selection alone; the loop below sets the
    // selection from the model.
    list_->setCurrentRow(model_->EditedLine(), QItemSelectionModel::NoUpdate);
    editedShown_ = model_->EditedLine();
  }
  for (int i = 0; i < list_->count(); ++i) {
    const bool selected = model_->SelectedLines().count(i) != 0;
    if (list_->item(i)->isSelected() != selected) list_->item(i)->setSelected(selected);
  }
  QPalette palette = list_->palette();
  // A light cyan base marks the model's ended state; otherwise the application's base colour is
  // restored.
  palette.setColor(QPalette::Base, model_->Ended()
                                       ? QColor(192, 255, 255)
                                       : QGuiApplication::palette().color(QPalette::Base));
  list_->setPalette(palette);
  label1_->setText(model_->Label1());
  // The text is compared first, so setText does not reset the cursor while the user is typing the
  // same value.
  if (text1_->text() != model_->Text1()) text1_->setText(model_->Text1());
  save_->setEnabled(model_->SaveEnabled());
  gaugeLabel_->setVisible(model_->GaugeVisible());
  gauge_->setVisible(model_->GaugeVisible());
  gaugeLabel_->setText(model_->GaugeLabel());
  gauge_->setValue(model_->GaugeValue());

  // syncing_ is cleared here because this path returns early. With closing_ set, the close is
  // already under way in closeEvent, so close is not called again.
  if (model_->Closed()) {
    syncing_ = false;
    if (isVisible() && !closing_) close();
    return;
  }
  if (model_->Shown() && !isVisible()) {
    // The window is centred only the first time it is shown; later showings keep wherever the user
    // moved it.
    if (!placed_) {
      if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
      }
      placed_ = true;
    }
    show();
    raise();
    activateWindow();
  } else if (model_->Runs() != runsShown_ && isVisible()) {
    raise();
    activateWindow();
    // Refilled while already active: no activation follows to load its first line.
    if (isActiveWindow()) {
      QMetaObject::invokeMethod(this, [this] { model_->Activate(); }, Qt::QueuedConnection);
    }
  }
  runsShown_ = model_->Runs();
  syncing_ = false;
}

bool TagEditWindow::event(QEvent* event) {
  // The base class handles the event first; Activate then runs on each activation and lets the
  // model load its line.
  const bool handled = QDialog::event(event);
  if (event->type() == QEvent::WindowActivate) model_->Activate();
  return handled;
}

bool TagEditWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      model_->Close();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TagEditWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    model_->Close();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TagEditWindow::closeEvent(QCloseEvent* event) {
  // Closing in any way but saving discards the edits.
  closing_ = true;
  model_->Close();
  event->accept();
}

TagEditWindow* ShowTagEditor(core::ProgramContext& ctx, canvas::Canvas& canvas,
                             canvas::Handle element, QWidget* owner) {
  // A handle below 1, or one not found on the canvas, returns nullptr and opens nothing.
  if (element < 1 || !canvas.Exists(element)) return nullptr;
  TagEditWindow* window = nullptr;
  if (owner) {
    // Only direct children with the editor's object name are searched, and any whose model is
    // closed is skipped. If several are open, the last one found is used.
    for (TagEditWindow* open : owner->findChildren<TagEditWindow*>(
             QStringLiteral("frmTagEdit1"), Qt::FindDirectChildrenOnly)) {
      if (!open->Model().Closed()) window = open;
    }
  }
  if (window == nullptr) {
    window = new TagEditWindow(ctx, canvas, owner);
    // Qt deletes the window when it closes, so no caller owns it.
    window->setAttribute(Qt::WA_DeleteOnClose);
  }
  // ShowObjTags fills the model with the element's tags; the listener's Sync then shows the
  // window, or raises it when it is already visible.
  ShowObjTags(window->Model(), canvas, element);
  return window;
}

}  // namespace ombreval::tools

// The meta-object code of the header's classes, compiled with this file.
#include "moc_TagEditWindow.cpp"
