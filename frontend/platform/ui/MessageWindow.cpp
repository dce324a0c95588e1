/*
 * Implements the headless message-window model. Debut resets it for a run, AfficheMessage,
 * AfficheJauge and EffaceJauge feed the list and gauge, and fIn writes the closing line and sets
 * the buttons. State changes end in Changed, which calls the single listener. Questions, printing
 * and the clipboard go through the UserInterface port, and Close reports to the port at most once.
 */
#include "platform/ui/MessageWindow.h"

#include "platform/ui/UserInterface.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <exception>

namespace ombreval::ui {

MessageWindow::MessageWindow(UserInterface& ui, MessageWindowKind kind) : ui_(ui), kind_(kind) {}

void MessageWindow::Changed() {
  if (listener_) listener_();
}

void MessageWindow::Debut(const QString& title) {
  caption_ = title;
  ++runs_;
  // Cleared here so a stop confirmed in an earlier run does not end the new one.
  stopRequest_.clear();
  // Only Message and Log windows reset buttons; a Tag window has none.
  if (kind_ == MessageWindowKind::Message) {
    okEnabled_ = false;
    cancelEnabled_ = true;
  } else if (kind_ == MessageWindowKind::Log) {
    printEnabled_ = false;
    closeEnabled_ = false;
  }
  shown_ = true;
  lines_.clear();
  selected_.clear();
  firstVisible_ = 0;
  ended_ = false;
  focusButton_.clear();
  Changed();
}

void MessageWindow::Append(const QString& text) {
  // When the list is full the user is asked whether to print it first; either answer empties the
  // list and its selection.
  if (lines_.size() >= lineCap_) {
    const MessageAnswer answer = ui_.messageBox(
        QStringLiteral("Liste pleine : voulez-vous imprimer ces messages avant de les effacer"),
        kProgramTitle, MessageIcon::None, MessageButtons::YesNo);
    if (answer == MessageAnswer::Yes) PrintList();
    lines_.clear();
    selected_.clear();
    firstVisible_ = 0;
  }
  lines_.append(text);
  const auto count = static_cast<int>(lines_.size());
  // From the 17th line on the list scrolls so that the newest lines stay in view.
  if (count >= 17) firstVisible_ = count - 15;
}

void MessageWindow::AfficheMessage(const QString& text) {
  Append(text);
  Changed();
  events_.Step();
}

void MessageWindow::AfficheJauge(double percent, const QString& label) {
  if (!gaugeVisible_) {
    // While the gauge shows, the height adds the label and gauge rows: 120 + 3900 + 255 + 255 +
    // 500 = 5030 twips, against 4520 without them.
    height_ = kListTop + kListHeight + kLabelHeight + kGaugeHeight + 500;
    gaugeValue_ = 0;
    gaugeVisible_ = true;
    gaugeLabel_.clear();
  }
  if (std::isfinite(percent)) {
    const double whole = std::nearbyint(percent);
    // nearbyint rounds halves to even in the default mode (42.5 gives 42, 43.5 gives 44); NaN,
    // infinities and values outside 0..100 leave the gauge as it was, but the listener is still
    // called.
    if (whole >= 0.0 && whole <= 100.0 && static_cast<int>(whole) != gaugeValue_) {
      gaugeValue_ = static_cast<int>(whole);
      // The label is taken only with a new value, so a new label at the same percent is not shown.
      gaugeLabel_ = label;
    }
  }
  Changed();
}

void MessageWindow::EffaceJauge() {
  if (!gaugeVisible_) return;
  height_ = kListTop + kListHeight + 500;
  gaugeVisible_ = false;
  Changed();
}

void MessageWindow::fIn(bool close) {
  Append(QString());
  // The cancelled line is written when the user confirmed a stop during the run.
  Append(StopRequested() ? kCancelledLine : kEndLine);
  if (kind_ == MessageWindowKind::Log) Append(QString());
  if (gaugeVisible_) {
    height_ = kListTop + kListHeight + 500;
    gaugeVisible_ = false;
  }
  ended_ = true;
  switch (kind_) {
    case MessageWindowKind::Message:
      if (close) {
        // Close calls the listener itself, so returning here avoids a second notice.
        Close();
        return;
      }
      okEnabled_ = true;
      cancelEnabled_ = false;
      focusButton_ = QStringLiteral("cmdOK");
      break;
    case MessageWindowKind::Log:
      if (close) {
        Close();
        return;
      }
      printEnabled_ = true;
      closeEnabled_ = true;
      focusButton_ = QStringLiteral("cmdOK");
      break;
    case MessageWindowKind::Tag:
      break;
  }
  Changed();
}

void MessageWindow::AskStop() {
  // Only an open Message window asks; answering No leaves the request as it was, and the listener
  // is called either way.
  if (kind_ != MessageWindowKind::Message || closed_) return;
  if (ui_.askYesNoDefaultNo(kStopQuestion, kProgramTitle, MessageIcon::Exclamation) ==
      MessageAnswer::Yes) {
    stopRequest_ = kStopRequest;
  }
  Changed();
}

void MessageWindow::Close() {
  // A second Close does nothing, so the port hears of each window's close once.
  if (closed_) return;
  closed_ = true;
  shown_ = false;
  Changed();
  // The listener sees the closed state before the port is told.
  ui_.messageWindowClosed(*this);
}

QString MessageWindow::PrintHeading() const {
  const QLocale french(QLocale::French, QLocale::France);
  const QDateTime now = QDateTime::currentDateTime();
  // The heading gives the day, the French month name and the four-digit year, then a 24-hour time.
  return caption_ + QStringLiteral(" - édité le ") +
         french.toString(now.date(), QStringLiteral("dd MMMM yyyy")) + u' ' +
         now.time().toString(QStringLiteral("HH:mm:ss"));
}

void MessageWindow::PrintList() {
  QStringList document;
  document << PrintHeading() << QString() << lines_;
  QString error;
  // If printing fails, the port's error text is shown in a critical box under the caption.
  if (!ui_.printLines(document, {}, caption_, error)) {
    ui_.messageBox(error, caption_, MessageIcon::Critical, MessageButtons::Ok);
  }
}

void MessageWindow::SelectAll() {
  selected_.clear();
  for (int i = 0; i < lines_.size(); ++i) selected_.insert(i);
  Changed();
}

void MessageWindow::SetSelectedLines(std::set<int> rows) {
  // Negative rows and rows past the end are dropped; unlike SelectAll, this does not call the
  // listener.
  std::erase_if(rows, [this](int r) { return r < 0 || r >= lines_.size(); });
  selected_ = std::move(rows);
}

void MessageWindow::CopySelection() {
  ui_.clearClipboard();
  QString text;
  // std::set runs in ascending order, so lines are copied in list order whatever order they were
  // selected in.
  for (const int r : selected_) text += lines_[r] + u'\n';
  ui_.setClipboardText(text);
}

void MessageWindow::RefusePaste() {
  ui_.messageBox(QStringLiteral("Coller avec Ctrl+V n'est pas permis"), kProgramTitle,
                 MessageIcon::None, MessageButtons::Ok);
}

void MessageWindow::ChooseLine(int row) {
  // Only Tag windows hand a line on, and only for a row inside the list.
  if (kind_ != MessageWindowKind::Tag || row < 0 || row >= lines_.size()) return;
  const auto& chosen = ui_.tagWindowHooks().lineChosen;
  if (!chosen) return;
  try {
    // Exceptions derived from std::exception stop here; others propagate to the caller.
    chosen(lines_[row]);
  } catch (const std::exception&) {
    // A line that names nothing findable is not an error for the user.
  }
}

}  // namespace ombreval::ui
