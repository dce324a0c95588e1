#pragma once
// The scripted stand-in of the user-interface port for tests: it records every box, question and
// dialog (kind, title, text, icon, buttons) and answers from queues the test fills beforehand.
// The clipboard and the message windows are the port's own, in memory: a test reads what the
// windows show from messageWindow(kind) and answers their questions through messageAnswers.
// An empty queue gives the "cancel" answer (Ok for a box with only OK, No for Yes/No, nothing
// for dialogs) and counts it in unscriptedAnswers, so a test sees a question it did not expect.
// A file dialog's recorded title is the one it showed when answered: the title of the filter
// pair that takes the name given, as the user chooses the type of the file before naming it.

#include "platform/ui/UserInterface.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace ombreval::ui {

enum class RecordedKind {
  MessageBox,
  AskText,
  OpenFile,
  SaveFile,
  ChooseFolder,
  ChooseColour,
  ChooseFont,
  Listing,
  Beep
};

struct RecordedInteraction {
  RecordedKind kind = RecordedKind::MessageBox;
  QString title;
  QString text;         // message, prompt, initial file name, start folder or listing text
  QString defaultText;  // the default answer of an input box
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
  FileDialogRequest fileRequest;  // for the file dialogs
};

class ScriptedUserInterface final : public UserInterface {
 public:
  // Answers, consumed in order.
  std::deque<MessageAnswer> messageAnswers;
  std::deque<std::optional<QString>> textAnswers;  // askText, the file dialogs, chooseFolder
  std::deque<std::optional<std::uint32_t>> colourAnswers;
  std::deque<std::optional<FontChoice>> fontAnswers;

  std::vector<RecordedInteraction> recorded;
  int unscriptedAnswers = 0;
  // Status texts and progress values in the order shown (not part of `recorded`).
  std::vector<QString> statusTexts;
  std::vector<int> progressValues;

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
  void showStatus(const QString& text) override { statusTexts.push_back(text); }
  void showProgress(int value) override {
    progressValues.push_back(value);
    if (onProgress) onProgress(value);
  }
  // What the test does while the work goes on, at each value the gauge shows.
  std::function<void(int)> onProgress;
  // The window's own events: none are processed unless the test gives the way to (a window
  // shown, whose repaints the test watches).
  std::function<void()> eventProcessor;
  void processEvents() override {
    if (eventProcessor) eventProcessor();
  }

  // What each message window showed when it closed, in the order of closing (the open windows
  // are read from messageWindow(kind)).
  struct ClosedMessageWindow {
    MessageWindowKind kind = MessageWindowKind::Message;
    QString caption;
    QStringList lines;
    bool stopRequested = false;
  };
  std::vector<ClosedMessageWindow> closedMessageWindows;
  void messageWindowClosed(const MessageWindow& window) override {
    closedMessageWindows.push_back(
        {window.Kind(), window.Caption(), window.Lines(), window.StopRequested()});
    UserInterface::messageWindowClosed(window);
  }

  // Printing: with a printer, every document printed is kept here, and (in a program with a
  // graphical application) its pages drawn on A4 images at 72 dots per inch (595 x 842); without
  // one (the default) printing goes into a PDF file asked through the save dialog, as on a
  // machine without a printer.
  bool printerInstalled = false;
  std::vector<QStringList> printedDocuments;
  std::vector<QImage> printedPages;
  // Sheets printed, drawn on A4 images at 72 dots per inch (595 x 842); setup dialogs shown.
  std::vector<QImage> printedSheets;
  int printerSetups = 0;

  // The message boxes recorded so far, in order.
  std::vector<RecordedInteraction> boxes() const;
  int count(RecordedKind kind) const;
  void clear() {
    recorded.clear();
    unscriptedAnswers = 0;
    statusTexts.clear();
    progressValues.clear();
  }

 protected:
  bool hasPrinter() const override { return printerInstalled; }
  bool printLinesOnPrinter(const QStringList& lines, const std::vector<int>& columnTwips,
                           QString& error) override;
  bool printSheetOnPrinter(const std::function<void(const PrintSheet&)>& paint,
                           QString& error) override;
  bool setUpPrinterDialog(QString&) override {
    ++printerSetups;
    return true;
  }

 private:
  std::optional<QString> nextText();
  std::optional<QString> fileDialog(RecordedKind kind, const FileDialogRequest& request);
};

}  // namespace ombreval::ui
