#include "platform/ui/ScriptedUserInterface.h"

#include "platform/ui/PrintedLines.h"

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

namespace ombreval::ui {

MessageAnswer ScriptedUserInterface::messageBox(const QString& text, const QString& title,
                                                MessageIcon icon, MessageButtons buttons) {
  RecordedInteraction r;
  r.kind = RecordedKind::MessageBox;
  r.title = title;
  r.text = text;
  r.icon = icon;
  r.buttons = buttons;
  recorded.push_back(r);
  // A box with only OK needs no script and never counts as unscripted. A queued Ok at the front is
  // consumed so the script stays in step; any other front answer is left for the next box.
  if (buttons == MessageButtons::Ok) {
    if (!messageAnswers.empty() && messageAnswers.front() == MessageAnswer::Ok) {
      messageAnswers.pop_front();
    }
    return MessageAnswer::Ok;
  }
  // With nothing queued the box declines: OkCancel gives Cancel and every other button set gives
  // No.
  if (messageAnswers.empty()) {
    ++unscriptedAnswers;
    return buttons == MessageButtons::OkCancel ? MessageAnswer::Cancel : MessageAnswer::No;
  }
  const MessageAnswer a = messageAnswers.front();
  messageAnswers.pop_front();
  return a;
}

std::optional<QString> ScriptedUserInterface::nextText() {
  if (textAnswers.empty()) {
    ++unscriptedAnswers;
    return std::nullopt;
  }
  // A queued nullopt is a scripted cancel: it is consumed and returns nullopt without counting as
  // unscripted, unlike an empty queue.
  const bool given = textAnswers.front().has_value();
  const QString value = given ? *textAnswers.front() : QString();
  textAnswers.pop_front();
  if (!given) return std::nullopt;
  return value;
}

std::optional<QString> ScriptedUserInterface::askText(const QString& prompt, const QString& title,
                                                      const QString& defaultText) {
  RecordedInteraction r;
  r.kind = RecordedKind::AskText;
  r.title = title;
  r.text = prompt;
  r.defaultText = defaultText;
  recorded.push_back(r);
  return nextText();
}

std::optional<QString> ScriptedUserInterface::fileDialog(RecordedKind kind,
                                                         const FileDialogRequest& request) {
  // The answer is taken before the record is built because the recorded title depends on which
  // filter pair takes the answered name.
  const std::optional<QString> answer = nextText();
  RecordedInteraction r;
  r.kind = kind;
  // The user picks the type of the file before naming it: the title is that type's, or the
  // first pair's (where the dialog starts) for a name no pattern takes or a cancelled dialog.
  const qsizetype chosen = answer ? request.FilterOfName(*answer) : -1;
  // E.g. filter "Texte|*.txt|Image|*.png" answered "a.png" gives pair 1 and that pair's title. A
  // cancel gives -1, hence pair 0's title, or request.title when filterTitles has no non-empty
  // entry there.
  r.title = request.TitleOfFilter(chosen >= 0 ? chosen : 0);
  r.text = request.initialName;
  r.fileRequest = request;
  recorded.push_back(r);
  return answer;
}

std::optional<QString> ScriptedUserInterface::openFileDialog(const FileDialogRequest& request) {
  return fileDialog(RecordedKind::OpenFile, request);
}

std::optional<QString> ScriptedUserInterface::saveFileDialog(const FileDialogRequest& request) {
  return fileDialog(RecordedKind::SaveFile, request);
}

std::optional<QString> ScriptedUserInterface::chooseFolder(const QString& title,
                                                           const QString& startFolder) {
  RecordedInteraction r;
  r.kind = RecordedKind::ChooseFolder;
  r.title = title;
  r.text = startFolder;
  recorded.push_back(r);
  return nextText();
}

std::optional<std::uint32_t> ScriptedUserInterface::chooseColour(std::uint32_t initial) {
  RecordedInteraction r;
  r.kind = RecordedKind::ChooseColour;
  // The initial colour is kept as decimal text, e.g. 255 records "255".
  r.text = QString::number(initial);
  recorded.push_back(r);
  if (colourAnswers.empty()) {
    ++unscriptedAnswers;
    return std::nullopt;
  }
  auto a = colourAnswers.front();
  colourAnswers.pop_front();
  return a;
}

std::optional<FontChoice> ScriptedUserInterface::chooseFont(const FontChoice& initial) {
  RecordedInteraction r;
  r.kind = RecordedKind::ChooseFont;
  r.text = initial.family;
  recorded.push_back(r);
  if (fontAnswers.empty()) {
    ++unscriptedAnswers;
    return std::nullopt;
  }
  // As in nextText, a queued nullopt is a scripted cancel and is not counted.
  const bool given = fontAnswers.front().has_value();
  const FontChoice value = given ? *fontAnswers.front() : FontChoice{};
  fontAnswers.pop_front();
  if (!given) return std::nullopt;
  return value;
}

void ScriptedUserInterface::showListing(const QString& title, const QString& text) {
  RecordedInteraction r;
  r.kind = RecordedKind::Listing;
  r.title = title;
  r.text = text;
  recorded.push_back(r);
}

void ScriptedUserInterface::beep() {
  RecordedInteraction r;
  r.kind = RecordedKind::Beep;
  recorded.push_back(r);
}

std::vector<RecordedInteraction> ScriptedUserInterface::boxes() const {
  std::vector<RecordedInteraction> out;
  std::copy_if(recorded.begin(), recorded.end(), std::back_inserter(out),
               [](const RecordedInteraction& r) { return r.kind == RecordedKind::MessageBox; });
  return out;
}

int ScriptedUserInterface::count(RecordedKind kind) const {
  return static_cast<int>(
      std::count_if(recorded.begin(), recorded.end(),
                    [kind](const RecordedInteraction& r) { return r.kind == kind; }));
}

bool ScriptedUserInterface::printLinesOnPrinter(const QStringList& lines,
                                                const std::vector<int>& columnTwips,
                                                QString& error) {
  (void)error;
  // Lines are kept even in a console program, so a test can check the document without a graphical
  // application. error is never set and the result is always true.
  printedDocuments.push_back(lines);
  // Pages are drawn only where fonts can be: in a program with a graphical application.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return true;
  // A4 at 72 dots per inch is 595 x 842, the same rectangle given to PaintPrintedLines.
  printedPages.emplace_back(595, 842, QImage::Format_RGB32);
  printedPages.back().fill(Qt::white);
  QPainter painter(&printedPages.back());
  PaintPrintedLines(painter, QRectF(0, 0, 595, 842), 72, lines, columnTwips, [&] {
    // The painter ends before emplace_back because the vector may reallocate and move its images.
    // It then begins on the new last image.
    painter.end();
    printedPages.emplace_back(595, 842, QImage::Format_RGB32);
    printedPages.back().fill(Qt::white);
    painter.begin(&printedPages.back());
  });
  painter.end();
  return true;
}

bool ScriptedUserInterface::printSheetOnPrinter(
    const std::function<void(const PrintSheet&)>& paint, QString& error) {
  (void)error;
  // A sheet is a single page at resolution 72 covering the whole image; error is never set.
  QImage sheet(595, 842, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  paint(PrintSheet{&painter, 72, QRectF(0, 0, sheet.width(), sheet.height())});
  painter.end();
  printedSheets.push_back(sheet);
  return true;
}

}  // namespace ombreval::ui
