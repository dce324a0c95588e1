#pragma once
// The one port through which the front end talks to the user: message boxes, questions,
// input boxes and the file, folder, colour and font dialogs, the listing window and the beep.
// The application gives a Qt implementation (QtUserInterface); tests give the scripted fake
// (ScriptedUserInterface), so no modal dialog ever blocks a test and every message is checked.
// It also holds the clipboard (text, images and our own formats) and the message windows of long
// treatments (MessageWindow.h), one per kind, made on first use and released when closed.
// This header needs Qt Core and Qt Gui's images only: code that does not draw may ask the user
// through it.

#include "platform/ui/MessageWindow.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>
#include <memory>
#include <optional>

class QPainter;

namespace ombreval::ui {

// Title of every box shown without a title of its own.
inline const QString kProgramTitle = QStringLiteral("Ombreval");

// What printing says on a machine without a printer.
inline const QString kNoPrinter = QStringLiteral("Aucune imprimante n'est installée.");
// The save dialog through which printing goes into a PDF file when there is no printer.
inline const QString kPrintToPdfTitle = QStringLiteral("Imprimer dans un fichier PDF");
inline const QString kPrintToPdfFilter = QStringLiteral("Fichiers PDF|*.pdf");
// What the printer setup says when there is no printer to set up.
inline const QString kPrintsToPdf =
    QStringLiteral("Aucune imprimante n'est installée : l'impression se fera dans un fichier PDF.");

enum class MessageIcon { None, Information, Exclamation, Critical, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// Settings of an open or save dialog. The filter is the pairs "label|pattern|label|pattern"
// the callers have always written; the dialog starts on the first pair.
struct FileDialogRequest {
  QString title;
  QString filter;
  QString defaultExtension;  // added to a name typed without one (no dot)
  QString initialName;       // a name or a pattern such as "*.mtf"
  // The title shown while each pair of the filter is the one chosen, in the filter's order, so
  // that the title names the kind of file being written; a pair without one shows `title`.
  QStringList filterTitles;

  // The title shown while pair `index` (0 for the first) is chosen.
  QString TitleOfFilter(qsizetype index) const;
  // The first pair whose patterns take the file name, compared without regard to case; -1 for
  // none.
  qsizetype FilterOfName(const QString& name) const;
};

struct FontChoice {
  QString family;
  double pointSize = 10.0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

// One sheet to print on: the painter is open on the printer, its coordinates are the printer's
// dots from the sheet's top left corner; `resolution` is the printer's dots per inch and `paper`
// the whole sheet in those dots.
struct PrintSheet {
  QPainter* painter = nullptr;
  int resolution = 72;
  QRectF paper;
};

// What the front end does around the tag window (frmTagMessage): it shows the canvas's selection
// in red while the window exists, and finds the object named by a line the user chooses.
struct TagWindowHooks {
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void(const QString& line)> lineChosen;
};

class UserInterface {
 public:
  UserInterface() = default;
  UserInterface(const UserInterface&) = delete;
  UserInterface& operator=(const UserInterface&) = delete;
  virtual ~UserInterface() = default;

  // A modal box; the answer names the button pressed (Ok for a box with only OK).
  virtual MessageAnswer messageBox(const QString& text, const QString& title, MessageIcon icon,
                                   MessageButtons buttons) = 0;
  // An input box; nullopt when cancelled.
  virtual std::optional<QString> askText(const QString& prompt, const QString& title,
                                         const QString& defaultText) = 0;
  // Open dialog: the chosen path, nullopt when cancelled.
  virtual std::optional<QString> openFileDialog(const FileDialogRequest& request) = 0;
  // Save dialog: the chosen path (overwrite already confirmed), nullopt when cancelled.
  virtual std::optional<QString> saveFileDialog(const FileDialogRequest& request) = 0;
  // Folder browser starting on startFolder; nullopt when cancelled.
  virtual std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) = 0;
  // Colour dialog on a colour 0x00BBGGRR; nullopt when cancelled.
  virtual std::optional<std::uint32_t> chooseColour(std::uint32_t initial) = 0;
  virtual std::optional<FontChoice> chooseFont(const FontChoice& initial) = 0;
  // Shows a text (a listing, a log) read-only; returns at once.
  virtual void showListing(const QString& title, const QString& text) = 0;
  virtual void beep() = 0;
  // The main window's status text and progress gauge (1 to 100 shows the gauge at that value,
  // 0 hides it); headless code reports long treatments through these.
  virtual void showStatus(const QString& text) = 0;
  virtual void showProgress(int value) = 0;

  // A Yes/No box whose default button is No.
  virtual MessageAnswer askYesNoDefaultNo(const QString& text, const QString& title,
                                          MessageIcon icon) {
    return messageBox(text, title, icon, MessageButtons::YesNo);
  }
  // Lets the window system process pending events (repaints, a click on a cancel button) in
  // the middle of a long treatment. Nothing to do without windows.
  virtual void processEvents() {}
  // Prints the lines as one document on the default printer, half an inch from the paper's
  // left and top edges; a tab in a line moves to the next of the columns whose widths (twips)
  // are given, else to the next stop of 8 characters (PrintedLines.h). Without a printer the
  // document goes, laid out the same, into a PDF file the user chooses in a save dialog, which
  // offers `documentName` (a name, or a file's path whose folder and base name it takes) with the
  // extension ".pdf". True when printed or when the user cancelled the dialog; false with the
  // failure's description (a printer that fails, a PDF file that cannot be written, a program
  // without windows, where there is neither printer nor PDF).
  bool printLines(const QStringList& lines, const std::vector<int>& columnTwips,
                  const QString& documentName, QString& error);
  bool printLines(const QStringList& lines, QString& error) {
    return printLines(lines, {}, QString(), error);
  }

  // Prints one sheet that `paint` draws, on the printer the setup dialog chose (else the default
  // one); without a printer, into a PDF file of one page chosen as printLines does. Same answer.
  bool printSheet(const std::function<void(const PrintSheet&)>& paint,
                  const QString& documentName, QString& error);
  // The printer-setup dialog: the printer, its paper and orientation, kept for the next prints.
  // Without a printer there is nothing to set up: a box says that printing goes into a PDF file
  // (false with kNoPrinter in a program without windows, where it cannot).
  bool setUpPrinter(QString& error);

  // --- Clipboard: in memory here; the Qt port uses the system's clipboard -------------------
  // Each writer replaces what the clipboard held, as a system clipboard does.
  virtual void clearClipboard() {
    clipboardText_.clear();
    clipboardImage_ = QImage();
    clipboardDataType_.clear();
    clipboardData_.clear();
  }
  virtual void setClipboardText(const QString& text) {
    clearClipboard();
    clipboardText_ = text;
  }
  virtual QString clipboardText() const { return clipboardText_; }
  virtual void setClipboardImage(const QImage& image) {
    clearClipboard();
    clipboardImage_ = image;
  }
  virtual QImage clipboardImage() const { return clipboardImage_; }
  // A format of our own, named by its media type, together with an image of it for other
  // programs.
  virtual void setClipboardData(const QString& mimeType, const QByteArray& data,
                                const QImage& image) {
    clearClipboard();
    clipboardDataType_ = mimeType;
    clipboardData_ = data;
    clipboardImage_ = image;
  }
  // The data of that media type; empty when the clipboard holds none.
  virtual QByteArray clipboardData(const QString& mimeType) const {
    return mimeType == clipboardDataType_ ? clipboardData_ : QByteArray();
  }
  // True when the clipboard holds nothing in any format.
  virtual bool clipboardEmpty() const {
    return clipboardText_.isEmpty() && clipboardImage_.isNull() && clipboardData_.isEmpty();
  }

  // --- Message windows ------------------------------------------------------------------------
  // The window of the kind; made on the first call, made anew after it was closed.
  MessageWindow& messageWindow(MessageWindowKind kind) {
    auto& slot = windows_[static_cast<std::size_t>(kind)];
    if (!slot || slot->Closed()) {
      slot.reset();
      slot = createMessageWindow(kind);
      if (kind == MessageWindowKind::Tag && tagHooks_.opened) tagHooks_.opened();
    }
    return *slot;
  }
  // The window of the kind when it exists and is open; nullptr otherwise.
  MessageWindow* openMessageWindow(MessageWindowKind kind) const {
    const auto& slot = windows_[static_cast<std::size_t>(kind)];
    return slot && !slot->Closed() ? slot.get() : nullptr;
  }
  void setTagWindowHooks(TagWindowHooks hooks) { tagHooks_ = std::move(hooks); }
  const TagWindowHooks& tagWindowHooks() const { return tagHooks_; }
  // Told by a window when it closes; the window itself is released on the next messageWindow.
  virtual void messageWindowClosed(const MessageWindow& window) {
    if (window.Kind() == MessageWindowKind::Tag && tagHooks_.closed) tagHooks_.closed();
  }

  // The window a box is about (the grid whose cell refused a value), for the boxes and dialogs
  // asked while the scope lives: the port shows them over that window and gives the keyboard
  // back to that widget when they close, also when the keyboard had left it for another window
  // meanwhile. Without a scope a box is about the window the user is working in.
  class BoxOwner {
   public:
    BoxOwner(UserInterface& ui, QObject* owner) : ui_(ui), previous_(ui.boxOwner_) {
      ui.boxOwner_ = owner;
    }
    ~BoxOwner() { ui_.boxOwner_ = previous_; }
    BoxOwner(const BoxOwner&) = delete;
    BoxOwner& operator=(const BoxOwner&) = delete;

   private:
    UserInterface& ui_;
    QPointer<QObject> previous_;
  };

  // Shorthands for the common boxes.
  void information(const QString& text, const QString& title = kProgramTitle) {
    messageBox(text, title, MessageIcon::Information, MessageButtons::Ok);
  }
  void exclamation(const QString& text, const QString& title = kProgramTitle) {
    messageBox(text, title, MessageIcon::Exclamation, MessageButtons::Ok);
  }
  void plain(const QString& text, const QString& title = kProgramTitle) {
    messageBox(text, title, MessageIcon::None, MessageButtons::Ok);
  }

 protected:
  // The port's printer: whether one is there, and printing on it (as printLines and printSheet
  // describe). Without windows there is none.
  virtual bool hasPrinter() const { return false; }
  virtual bool printLinesOnPrinter(const QStringList& lines, const std::vector<int>& columnTwips,
                                   QString& error) {
    (void)lines;
    (void)columnTwips;
    error = kNoPrinter;
    return false;
  }
  virtual bool printSheetOnPrinter(const std::function<void(const PrintSheet&)>& paint,
                                   QString& error) {
    (void)paint;
    error = kNoPrinter;
    return false;
  }
  virtual bool setUpPrinterDialog(QString& error) {
    error = kNoPrinter;
    return false;
  }

  // A window without a view; the Qt port gives each one its window on screen.
  virtual std::unique_ptr<MessageWindow> createMessageWindow(MessageWindowKind kind) {
    return std::make_unique<MessageWindow>(*this, kind);
  }
  // The widget of the BoxOwner scope in force; null without one.
  QObject* boxOwner() const { return boxOwner_.data(); }
  // Windows are released before the port's own members.
  void releaseMessageWindows() {
    for (auto& slot : windows_) slot.reset();
  }

 private:
  // Printing without a printer: the PDF file chosen in the save dialog; nullopt when cancelled.
  std::optional<QString> askPdfFile(const QString& documentName);

  QString clipboardText_;
  QImage clipboardImage_;
  QString clipboardDataType_;
  QByteArray clipboardData_;
  TagWindowHooks tagHooks_;
  QPointer<QObject> boxOwner_;
  std::array<std::unique_ptr<MessageWindow>, 3> windows_;
};

// The port of work no user watches (a console program, a generation made only to know its
// model): no box is shown, every question is answered as a cancel would be (Ok for a box with
// only OK, No for Yes/No), no dialog chooses anything, and listings, status and gauge go nowhere.
class UnattendedUserInterface : public UserInterface {
 public:
  MessageAnswer messageBox(const QString&, const QString&, MessageIcon,
                           MessageButtons buttons) override {
    switch (buttons) {
      case MessageButtons::Ok: return MessageAnswer::Ok;
      case MessageButtons::YesNo: return MessageAnswer::No;
      default: return MessageAnswer::Cancel;
    }
  }
  std::optional<QString> askText(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> openFileDialog(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> saveFileDialog(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
  std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return std::nullopt; }
  std::optional<FontChoice> chooseFont(const FontChoice&) override { return std::nullopt; }
  void showListing(const QString&, const QString&) override {}
  void beep() override {}
  void showStatus(const QString&) override {}
  void showProgress(int) override {}
};

}  // namespace ombreval::ui
