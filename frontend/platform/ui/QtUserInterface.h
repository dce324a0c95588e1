#pragma once
// The user-interface port on Qt Widgets: QMessageBox, QInputDialog, QFileDialog, QColorDialog,
// QFontDialog, our read-only listing window in place of an outside text editor, and the
// system's clipboard.

#include "platform/ui/UserInterface.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

class QPrinter;

namespace ombreval::ui {

class QtUserInterface final : public UserInterface {
 public:
  // parent: the program's main window, which owns the listings and message windows, and the
  // boxes and dialogs asked while no window of the program is active; may be null. A box or
  // dialog belongs to the window it is about (UserInterface::BoxOwner), else to the window the
  // user is working in (the modal dialog up, else the window the last box gave the keyboard back
  // to while the window system has not yet given it, else the active window): it stands over
  // that window, whatever that window's layer, and gives the keyboard back to it when it closes.
  explicit QtUserInterface(QWidget* parent = nullptr);
  ~QtUserInterface() override;

  void setParentWindow(QWidget* parent);

  MessageAnswer messageBox(const QString& text, const QString& title, MessageIcon icon,
                           MessageButtons buttons) override;
  std::optional<QString> askText(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
  std::optional<QString> openFileDialog(const FileDialogRequest& request) override;
  std::optional<QString> saveFileDialog(const FileDialogRequest& request) override;
  std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) override;
  std::optional<std::uint32_t> chooseColour(std::uint32_t initial) override;
  std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
  void showListing(const QString& title, const QString& text) override;
  void beep() override;
  void showStatus(const QString& text) override;
  void showProgress(int value) override;
  MessageAnswer askYesNoDefaultNo(const QString& text, const QString& title,
                                  MessageIcon icon) override;
  void processEvents() override;
  // The system's clipboard.
  void clearClipboard() override;
  void setClipboardText(const QString& text) override;
  QString clipboardText() const override;
  void setClipboardImage(const QImage& image) override;
  QImage clipboardImage() const override;
  void setClipboardData(const QString& mimeType, const QByteArray& data,
                        const QImage& image) override;
  QByteArray clipboardData(const QString& mimeType) const override;
  bool clipboardEmpty() const override;

  // The printer becomes a PDF file: what is printed goes to it, as to a PDF printer.
  void printToPdf(const QString& file);

  // The main window shows status texts and progress values in its status bar.
  void setStatusHandlers(std::function<void(const QString&)> status,
                         std::function<void(int)> progress);

 protected:
  // Each message window gets its window on screen (MessageWindowDialog).
  std::unique_ptr<MessageWindow> createMessageWindow(MessageWindowKind kind) override;
  // An installed printer, or the PDF file printToPdf named.
  bool hasPrinter() const override;
  // Prints on the default printer, with the small window "Impression en cours ..." and the
  // hourglass meanwhile.
  bool printLinesOnPrinter(const QStringList& lines, const std::vector<int>& columnTwips,
                           QString& error) override;
  // One sheet on the printer the setup dialog chose (else the default one), with the hourglass
  // meanwhile.
  bool printSheetOnPrinter(const std::function<void(const PrintSheet&)>& paint,
                           QString& error) override;
  // Qt's print dialog as the printer setup: the printer, its paper and orientation are kept.
  bool setUpPrinterDialog(QString& error) override;

 private:
  // Held while a box or dialog is up: the window it belongs to, as the constructor says, which
  // gets the keyboard back when the box closes. Every box and dialog of the port goes through it.
  class BoxScope;
  QPrinter& Printer();
  bool PrintsToPdf() const;

  QPointer<QWidget> parent_;
  // The window the last box closed gave the keyboard back to, until the window system gives the
  // keyboard to a window.
  QPointer<QWidget> handedBack_;
  QMetaObject::Connection focusWatch_;
  std::unique_ptr<QPrinter> printer_;
  std::function<void(const QString&)> status_;
  std::function<void(int)> progress_;
};

// "label|pattern|label|pattern" as the callers write filters, turned into Qt's
// "label (pattern);;label (pattern)"; a pattern list "*.a;*.b" becomes "*.a *.b".
QString ToQtFilter(const QString& pipeFilter);

}  // namespace ombreval::ui
