#include "platform/ui/MessageWindowDialog.h"

#include "platform/ui/ListKeys.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace ombreval::ui {
namespace {

constexpr int kTwipsPerPixel = 15;

}  // namespace

namespace {

// A treatment's window stands above every window while it runs. A log stays up to be read
// beside the program's other windows: it stands above its own window only, and a box asked while
// it is up stands above it.
Qt::WindowFlags WindowFlagsOf(MessageWindowKind kind) {
  const Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  return kind == MessageWindowKind::Log ? flags : flags | Qt::WindowStaysOnTopHint;
}

}  // namespace

MessageWindowDialog::MessageWindowDialog(MessageWindow& model, QWidget* parent)
    : QDialog(parent, WindowFlagsOf(model.Kind())),
      model_(model),
      list_(new QListWidget(this)),
      label_(new QLabel(this)),
      gauge_(new QProgressBar(this)) {
  setModal(false);
  setObjectName(model.Kind() == MessageWindowKind::Message ? QStringLiteral("frmMESSAGE")
                : model.Kind() == MessageWindowKind::Log   ? QStringLiteral("logMESSAGE")
                                                           : QStringLiteral("frmTagMessage"));
  list_->setObjectName(QStringLiteral("lstMessage"));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Long lines (the paths of a run log, an engine's balance) are read whole with the horizontal
  // scroll bar: items sized like the first line would cut the longer ones short.
  list_->setTextElideMode(Qt::ElideNone);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ListKeys::Install(list_, [this] { model_.CopySelection(); }, [this] { model_.RefusePaste(); });
  label_->setObjectName(QStringLiteral("lblAvancement"));
  label_->setAlignment(Qt::AlignCenter);
  gauge_->setObjectName(QStringLiteral("prbAvancement"));
  gauge_->setRange(0, 100);
  gauge_->setTextVisible(false);
  gauge_->setFixedHeight(MessageWindow::kGaugeHeight / kTwipsPerPixel);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(MessageWindow::kListLeft / kTwipsPerPixel,
                             MessageWindow::kListTop / kTwipsPerPixel,
                             MessageWindow::kListLeft / kTwipsPerPixel, 8);
  layout->addWidget(list_, 1);
  layout->addWidget(label_);
  layout->addWidget(gauge_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  const auto addButton = [&](const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  switch (model.Kind()) {
    case MessageWindowKind::Message:
      ok_ = addButton(QStringLiteral("cmdOK"), QStringLiteral("&OK"));
      cancel_ = addButton(QStringLiteral("cmdAnnuler"), QStringLiteral("Annuler (Esc)"));
      ok_->setDefault(true);
      connect(ok_, &QPushButton::clicked, this, [this] { model_.Close(); });
      connect(cancel_, &QPushButton::clicked, this, [this] { model_.AskStop(); });
      connect(list_, &QListWidget::itemDoubleClicked, this, [this] { model_.Close(); });
      break;
    case MessageWindowKind::Log:
      print_ = addButton(QStringLiteral("cmdImprimer"), QStringLiteral("&Imprimer"));
      ok_ = addButton(QStringLiteral("cmdOK"), QStringLiteral("&Fermer"));
      ok_->setDefault(true);
      connect(print_, &QPushButton::clicked, this, [this] { model_.PrintList(); });
      connect(ok_, &QPushButton::clicked, this, [this] { model_.Close(); });
      break;
    case MessageWindowKind::Tag:
      break;
  }
  if (ok_) layout->addLayout(buttons);
  else delete buttons;

  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    if (syncing_) return;
    std::set<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows()) rows.insert(index.row());
    model_.SetSelectedLines(std::move(rows));
    // The selection moved by a click or by the keys finds the object of the line.
    if (model_.Kind() == MessageWindowKind::Tag && list_->currentRow() >= 0) {
      model_.ChooseLine(list_->currentRow());
    }
  });

  // The list holds 15 lines: from the 17th line on the newest stay in view.
  list_->addItem(QStringLiteral("X"));
  const int rowHeight = list_->sizeHintForRow(0);
  list_->clear();
  label_->hide();
  gauge_->hide();
  list_->setFixedHeight(15 * rowHeight + 2 * list_->frameWidth());
  adjustSize();
  list_->setMinimumHeight(0);
  list_->setMaximumHeight(QWIDGETSIZE_MAX);
  resize(MessageWindow::kWidth / kTwipsPerPixel, height());
  model_.SetListener([this] { Sync(); });
  Sync();
}

MessageWindowDialog::~MessageWindowDialog() { model_.SetListener({}); }

QPushButton* MessageWindowDialog::Button(const QString& name) const {
  for (QPushButton* b : {ok_, cancel_, print_}) {
    if (b && b->objectName() == name) return b;
  }
  return nullptr;
}

int MessageWindowDialog::FirstVisibleRow() const {
  const QModelIndex top = list_->indexAt(QPoint(2, 2));
  return top.isValid() ? top.row() : 0;
}

void MessageWindowDialog::Sync() {
  syncing_ = true;
  setWindowTitle(model_.Caption());
  const QStringList& lines = model_.Lines();
  const auto shown = static_cast<qsizetype>(list_->count());
  if (shown > lines.size() ||
      (shown > 0 && list_->item(static_cast<int>(shown - 1))->text() != lines[shown - 1])) {
    list_->clear();
  }
  for (qsizetype i = list_->count(); i < lines.size(); ++i) list_->addItem(lines[i]);
  // Scrolling lays out and measures every line of the list: done once the pending events run,
  // for all the lines added meanwhile, not once a line, which made a long report take time in
  // the square of its length.
  if (!scrollPending_) {
    scrollPending_ = true;
    QTimer::singleShot(0, this, [this] {
      scrollPending_ = false;
      const int first = model_.FirstVisibleLine();
      if (first > 0 && first < list_->count()) {
        list_->scrollToItem(list_->item(first), QAbstractItemView::PositionAtTop);
      }
    });
  }
  QPalette palette = list_->palette();
  palette.setColor(QPalette::Base, model_.Ended() ? QColor(192, 255, 255)
                                                  : QGuiApplication::palette().color(QPalette::Base));
  list_->setPalette(palette);

  if (gauge_->isHidden() == model_.GaugeVisible()) {
    // The window grows by the label and the gauge while they show, and shrinks back after.
    const int extra = label_->sizeHint().height() + gauge_->height() + 2 * layout()->spacing();
    label_->setVisible(model_.GaugeVisible());
    gauge_->setVisible(model_.GaugeVisible());
    resize(width(), height() + (model_.GaugeVisible() ? extra : -extra));
  }
  label_->setText(model_.GaugeLabel());
  gauge_->setValue(model_.GaugeValue());

  if (model_.Kind() == MessageWindowKind::Message) {
    ok_->setEnabled(model_.OkEnabled());
    cancel_->setEnabled(model_.CancelEnabled());
  } else if (model_.Kind() == MessageWindowKind::Log) {
    print_->setEnabled(model_.PrintEnabled());
    ok_->setEnabled(model_.CloseEnabled());
  }
  if (ok_ && model_.FocusButton() == QLatin1String("cmdOK")) ok_->setFocus();

  if (model_.Closed()) {
    hide();
  } else if (model_.Shown() && !isVisible()) {
    if (!placed_) {
      // Centred on the screen when it first shows.
      if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
      }
      placed_ = true;
    }
    show();
    raise();
  } else if (model_.Runs() != runsShown_ && isVisible()) {
    raise();
  }
  runsShown_ = model_.Runs();
  syncing_ = false;
}

void MessageWindowDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    switch (model_.Kind()) {
      case MessageWindowKind::Message:
        model_.AskStop();
        break;
      case MessageWindowKind::Log:
        if (model_.CloseEnabled()) model_.Close();
        break;
      case MessageWindowKind::Tag:
        model_.Close();
        break;
    }
    event->accept();
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && ok_) {
    if (ok_->isEnabled()) ok_->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void MessageWindowDialog::closeEvent(QCloseEvent* event) {
  // The close box releases the window like its own buttons do.
  model_.Close();
  event->accept();
}

}  // namespace ombreval::ui

// The meta-object code of the header's classes, compiled with this file.
#include "moc_MessageWindowDialog.cpp"
