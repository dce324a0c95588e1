#include "platform/ui/QtUserInterface.h"

#include "platform/ui/PrintedLines.h"

#include "platform/ui/ListingWindow.h"
#include "platform/ui/MessageWindowDialog.h"
#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSpacerItem>
#include <QWindow>

namespace ombreval::ui {

namespace {

// A box is made as wide as its text needs, and the window system cuts a longer title: the box
// is widened so that its title reads whole beside the frame's buttons.
void WidenForTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) * 6 / 5 + 120;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

QtUserInterface::QtUserInterface(QWidget* parent) : parent_(parent) {
  // The window system has given the keyboard to a window: the window a box handed it back to is
  // no longer awaited.
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    focusWatch_ = QObject::connect(application, &QGuiApplication::focusWindowChanged, application,
                                   [this](QWindow* focus) {
                                     if (focus != nullptr) handedBack_.clear();
                                   });
  }
}

// While a box or dialog is up: the window it belongs to, as the constructor of the port says,
// and, when it closes, the keyboard back to that window and to the widget that held it there (or
// the one the box is about). A window system gives it to the window the box was transient for,
// and without one to no window at all.
class QtUserInterface::BoxScope {
 public:
  explicit BoxScope(QtUserInterface& port) : port_(port), window_(OwnerWindow(port)) {
    QWidget* window = window_.data();
    if (window == nullptr) return;
    QWidget* keys = qobject_cast<QWidget*>(port.boxOwner());
    if (keys == nullptr) keys = QApplication::focusWidget();
    if (keys == nullptr || keys->window() != window) keys = window->focusWidget();
    if (keys != nullptr && keys->window() == window) keys_ = keys;
  }
  ~BoxScope() {
    QWidget* window = window_.data();
    if (window == nullptr || !window->isVisible()) return;
    window->activateWindow();
    // The window system gives it the keyboard later: a box asked meanwhile (the next refusal of
    // the same command), while no window of the program is active, belongs to it all the same.
    port_.handedBack_ = window;
    QWidget* keys = keys_.data();
    if (keys != nullptr && keys->isVisible() && keys->isEnabled())
      keys->setFocus(Qt::ActiveWindowFocusReason);
  }
  BoxScope(const BoxScope&) = delete;
  BoxScope& operator=(const BoxScope&) = delete;

  // The parent of the box or dialog.
  QWidget* Window() const { return window_.data(); }

 private:
  static QWidget* OwnerWindow(const QtUserInterface& port) {
    if (const auto* about = qobject_cast<QWidget*>(port.boxOwner())) {
      if (QWidget* window = about->window(); window != nullptr && window->isVisible()) return window;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    // The window the last box gave the keyboard back to, while the window system has not yet
    // given it: the box's own window is gone, and another window may hold the keyboard a moment.
    if (QWidget* back = port.handedBack_.data(); back != nullptr && back->isVisible()) return back;
    // The window the window system gives the keyboard to; the program's active window follows it
    // only once the activation's events are processed.
    if (const QWindow* focus = QGuiApplication::focusWindow()) {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != nullptr && window->windowHandle() == focus && window->isVisible()) return window;
      }
    }
    if (QWidget* active = QApplication::activeWindow()) return active;
    return port.parent_;
  }

  QtUserInterface& port_;
  QPointer<QWidget> window_;
  QPointer<QWidget> keys_;
};

QtUserInterface::~QtUserInterface() {
  QObject::disconnect(focusWatch_);
  releaseMessageWindows();
}

namespace {
bool NoPrinterInstalled() {
  return QPrinterInfo::defaultPrinter().isNull() && QPrinterInfo::availablePrinters().isEmpty();
}
}  // namespace

QPrinter& QtUserInterface::Printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void QtUserInterface::printToPdf(const QString& file) {
  Printer().setOutputFormat(QPrinter::PdfFormat);
  Printer().setOutputFileName(file);
}

bool QtUserInterface::PrintsToPdf() const {
  return printer_ && printer_->outputFormat() == QPrinter::PdfFormat;
}

bool QtUserInterface::hasPrinter() const { return !NoPrinterInstalled() || PrintsToPdf(); }

bool QtUserInterface::printSheetOnPrinter(const std::function<void(const PrintSheet&)>& paint,
                                          QString& error) {
  QPrinter& printer = Printer();
  // Coordinates from the sheet's edge, as the margins are measured.
  printer.setFullPage(true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QPainter painter;
  bool printed = painter.begin(&printer);
  if (printed) {
    paint(PrintSheet{&painter, printer.resolution(),
                     printer.pageLayout().fullRectPixels(printer.resolution())});
    printed = painter.end();
  }
  QApplication::restoreOverrideCursor();
  if (!printed) error = QStringLiteral("L'impression a échoué.");
  return printed;
}

bool QtUserInterface::setUpPrinterDialog(QString& error) {
  (void)error;
  const BoxScope scope(*this);
  QPrintDialog dialog(&Printer(), scope.Window());
  dialog.setWindowTitle(QStringLiteral("Configuration de l'impression"));
  dialog.exec();
  return true;
}

namespace {

// A message window with its window on screen; the window goes with it.
class QtMessageWindow final : public MessageWindow {
 public:
  QtMessageWindow(UserInterface& ui, MessageWindowKind kind, QWidget* parent)
      : MessageWindow(ui, kind), dialog_(new MessageWindowDialog(*this, parent)) {}
  ~QtMessageWindow() override { delete dialog_.data(); }

 private:
  QPointer<MessageWindowDialog> dialog_;
};

}  // namespace

std::unique_ptr<MessageWindow> QtUserInterface::createMessageWindow(MessageWindowKind kind) {
  return std::make_unique<QtMessageWindow>(*this, kind, parent_.data());
}

MessageAnswer QtUserInterface::askYesNoDefaultNo(const QString& text, const QString& title,
                                                 MessageIcon icon) {
  const BoxScope scope(*this);
  QMessageBox box(scope.Window());
  box.setWindowTitle(title);
  box.setText(text);
  box.setIcon(icon == MessageIcon::Exclamation ? QMessageBox::Warning
              : icon == MessageIcon::Critical  ? QMessageBox::Critical
              : icon == MessageIcon::Question  ? QMessageBox::Question
              : icon == MessageIcon::Information ? QMessageBox::Information
                                                 : QMessageBox::NoIcon);
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(QMessageBox::No);
  WidenForTitle(box);
  return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

void QtUserInterface::processEvents() { QCoreApplication::processEvents(); }

bool QtUserInterface::printLinesOnPrinter(const QStringList& lines,
                                          const std::vector<int>& columnTwips, QString& error) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QLabel notice(QStringLiteral("Impression en cours ..."), nullptr,
                Qt::Window | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
  notice.setObjectName(QStringLiteral("logPrint"));
  notice.setMargin(20);
  notice.adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    notice.move(screen->availableGeometry().center() -
                QPoint(notice.width() / 2, notice.height() / 2));
  }
  notice.show();
  QCoreApplication::processEvents();
  QPrinter& printer = Printer();
  // The margins are the document's own, measured from the paper's edges.
  printer.setFullPage(true);
  QPainter painter;
  bool printed = painter.begin(&printer);
  if (printed) {
    // Without columns the lines are a listing: a fixed-pitch font keeps its columns in line.
    if (columnTwips.empty()) painter.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    PaintPrintedLines(painter, printer.paperRect(QPrinter::DevicePixel), printer.resolution(),
                      lines, columnTwips, [&printer] { printer.newPage(); });
    printed = painter.end();
  }
  notice.close();
  QApplication::restoreOverrideCursor();
  if (!printed) error = QStringLiteral("L'impression a échoué.");
  return printed;
}

void QtUserInterface::clearClipboard() { QGuiApplication::clipboard()->clear(); }

void QtUserInterface::setClipboardText(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
}

QString QtUserInterface::clipboardText() const { return QGuiApplication::clipboard()->text(); }

void QtUserInterface::setClipboardImage(const QImage& image) {
  QGuiApplication::clipboard()->setImage(image);
}

QImage QtUserInterface::clipboardImage() const { return QGuiApplication::clipboard()->image(); }

void QtUserInterface::setParentWindow(QWidget* parent) { parent_ = parent; }

MessageAnswer QtUserInterface::messageBox(const QString& text, const QString& title,
                                          MessageIcon icon, MessageButtons buttons) {
  const BoxScope scope(*this);
  QMessageBox box(scope.Window());
  box.setWindowTitle(title);
  // Our texts break lines with CR, CR LF or LF: the box shows each as a line break.
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  box.setText(shown);
  switch (icon) {
    case MessageIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case MessageIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MessageIcon::Exclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case MessageIcon::Critical:
      box.setIcon(QMessageBox::Critical);
      break;
    case MessageIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
  }
  switch (buttons) {
    case MessageButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case MessageButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case MessageButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  WidenForTitle(box);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return MessageAnswer::Yes;
    case QMessageBox::No:
      return MessageAnswer::No;
    case QMessageBox::Cancel:
      return MessageAnswer::Cancel;
    default:
      return MessageAnswer::Ok;
  }
}

std::optional<QString> QtUserInterface::askText(const QString& prompt, const QString& title,
                                                const QString& defaultText) {
  const BoxScope scope(*this);
  bool ok = false;
  const QString answer =
      QInputDialog::getText(scope.Window(), title, prompt, QLineEdit::Normal, defaultText, &ok);
  if (!ok) return std::nullopt;
  return answer;
}

QString ToQtFilter(const QString& pipeFilter) {
  const QStringList parts = pipeFilter.split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString pattern = parts[i + 1];
    pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << QStringLiteral("%1 (%2)").arg(parts[i], pattern);
  }
  return out.join(QStringLiteral(";;"));
}

namespace {

void Prepare(QFileDialog& dialog, const FileDialogRequest& request) {
  // The title names the type of file chosen in the dialog; it starts on the first pair.
  dialog.setWindowTitle(request.TitleOfFilter(0));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, request](const QString& chosen) {
                     dialog.setWindowTitle(
                         request.TitleOfFilter(dialog.nameFilters().indexOf(chosen)));
                   });
  // Files are offered whatever the case of their extension ("*.Plu" shows "x.PLU"), as the
  // programs find them: Qt's own dialog matches patterns without regard to case, a desktop's
  // native one may not.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  const QString filter = ToQtFilter(request.filter);
  if (!filter.isEmpty()) dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(request.defaultExtension);
  // Names read from files or settings may use "\" as separator.
  const QString name = QString(request.initialName).replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QFileInfo initial(name);
  if (!name.isEmpty() && !name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?'))) {
    if (initial.isAbsolute()) dialog.setDirectory(initial.absolutePath());
    dialog.selectFile(initial.fileName());
  } else if (initial.isAbsolute()) {
    dialog.setDirectory(initial.absolutePath());
  }
}

}  // namespace

std::optional<QString> QtUserInterface::openFileDialog(const FileDialogRequest& request) {
  const BoxScope scope(*this);
  QFileDialog dialog(scope.Window());
  Prepare(dialog, request);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

std::optional<QString> QtUserInterface::saveFileDialog(const FileDialogRequest& request) {
  const BoxScope scope(*this);
  QFileDialog dialog(scope.Window());
  Prepare(dialog, request);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

std::optional<QString> QtUserInterface::chooseFolder(const QString& title,
                                                     const QString& startFolder) {
  const BoxScope scope(*this);
  const QString folder = QFileDialog::getExistingDirectory(scope.Window(), title, startFolder);
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

std::optional<std::uint32_t> QtUserInterface::chooseColour(std::uint32_t initial) {
  // Colours travel as 0x00BBGGRR.
  const QColor start(static_cast<int>(initial & 0xFFu), static_cast<int>((initial >> 8) & 0xFFu),
                     static_cast<int>((initial >> 16) & 0xFFu));
  const BoxScope scope(*this);
  const QColor c = QColorDialog::getColor(start, scope.Window());
  if (!c.isValid()) return std::nullopt;
  return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
         (static_cast<std::uint32_t>(c.blue()) << 16);
}

std::optional<FontChoice> QtUserInterface::chooseFont(const FontChoice& initial) {
  QFont start(initial.family);
  start.setPointSizeF(initial.pointSize > 0 ? initial.pointSize : 10.0);
  start.setBold(initial.bold);
  start.setItalic(initial.italic);
  start.setUnderline(initial.underline);
  start.setStrikeOut(initial.strikeOut);
  const BoxScope scope(*this);
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, start, scope.Window());
  if (!ok) return std::nullopt;
  FontChoice out;
  out.family = f.family();
  out.pointSize = f.pointSizeF();
  out.bold = f.bold();
  out.italic = f.italic();
  out.underline = f.underline();
  out.strikeOut = f.strikeOut();
  return out;
}

void QtUserInterface::showListing(const QString& title, const QString& text) {
  auto* window = new ListingWindow(title, text, parent_);
  window->setAttribute(Qt::WA_DeleteOnClose);
  OpenOverWindow(window, parent_);
  window->show();
  window->activateWindow();  // its keys (Escape) reach it at once
}

void QtUserInterface::beep() { QApplication::beep(); }

void QtUserInterface::showStatus(const QString& text) {
  if (status_) status_(text);
}

void QtUserInterface::showProgress(int value) {
  if (progress_) progress_(value);
}

void QtUserInterface::setStatusHandlers(std::function<void(const QString&)> status,
                                        std::function<void(int)> progress) {
  status_ = std::move(status);
  progress_ = std::move(progress);
}

void QtUserInterface::setClipboardData(const QString& mimeType, const QByteArray& data,
                                       const QImage& image) {
  auto* content = new QMimeData;
  content->setData(mimeType, data);
  if (!image.isNull()) content->setImageData(image);
  QGuiApplication::clipboard()->setMimeData(content);  // the clipboard owns it
}

QByteArray QtUserInterface::clipboardData(const QString& mimeType) const {
  const QMimeData* content = QGuiApplication::clipboard()->mimeData();
  return content ? content->data(mimeType) : QByteArray();
}

bool QtUserInterface::clipboardEmpty() const {
  const QMimeData* content = QGuiApplication::clipboard()->mimeData();
  return content == nullptr || content->formats().isEmpty();
}

}  // namespace ombreval::ui
