// The message windows of long treatments, as headless models: the protocol Debut,
// AfficheMessage, AfficheJauge, EffaceJauge, fIn and the stop request, the list with its
// selection, the gauge and label, the buttons' states and the layout in twips. Three kinds:
//   Message  frmMESSAGE: a treatment the user may stop; "&OK" and "Annuler (Esc)".
//   Log      logMESSAGE: a log to read and keep; "&Imprimer" and "&Fermer".
//   Tag      frmTagMessage: coherence checks and tag tools; no buttons; a chosen line is handed
//            to the port's tag hooks, which find the object it names on the canvas.
// The windows are reached through the user-interface port (UserInterface::messageWindow), one
// per kind, made on first use and released when closed. The Qt windows (MessageWindowDialog)
// show one of these models and turn the user's gestures into its operations; tests drive the
// model and the scripted port answers the questions it asks.
// Qt Core only.
#pragma once

#include "platform/ui/EventPump.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <set>

namespace ombreval::ui {

class UserInterface;

enum class MessageWindowKind { Message, Log, Tag };

inline const QString kStopQuestion = QStringLiteral("Confirmer l'arrêt du traitement");
inline const QString kStopRequest = QStringLiteral("ANNUL");
inline const QString kEndLine = QStringLiteral("<<< Traitement terminé >>>");
inline const QString kCancelledLine = QStringLiteral("<<< Traitement annulé >>>");

class MessageWindow {
 public:
  // Lines a list holds before it asks to be printed and emptied: enough for the log of any run,
  // few enough for the list to stay quick.
  static constexpr int kDefaultLineCap = 32767;
  // Layout in twips.
  static constexpr int kListLeft = 120;
  static constexpr int kListTop = 120;
  static constexpr int kListHeight = 3900;
  static constexpr int kLabelHeight = 255;
  static constexpr int kGaugeHeight = 255;
  static constexpr int kWidth = 7800;

  MessageWindow(UserInterface& ui, MessageWindowKind kind);
  virtual ~MessageWindow() = default;
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  // --- The protocol ---------------------------------------------------------------------------
  // Starts a run: caption, empty list, stop request cleared, window shown.
  void Debut(const QString& title);
  // Appends one line and keeps the newest lines in view; lets pending events run now and then
  // (EventPump): a check that reports thousands of elements, each selected as it is reported,
  // would otherwise repaint the whole network at every line.
  void AfficheMessage(const QString& text);
  // Shows the gauge (at 0 with an empty label the first time), then takes the percent rounded
  // (halves to even) with its label when it lies in 0..100 and differs from the gauge's value.
  void AfficheJauge(double percent, const QString& label);
  void EffaceJauge();
  // Ends the run with its closing line; `close` closes Message and Log windows.
  void fIn(bool close);
  // "ANNUL" once the user confirmed a stop, else "".
  const QString& StopRequest() const { return stopRequest_; }
  bool StopRequested() const { return stopRequest_ == kStopRequest; }

  // --- The user's gestures (the Qt window calls these) ----------------------------------------
  // Cancel button or Escape of a Message window: asks kStopQuestion (Yes/No, No by default).
  void AskStop();
  // OK of a Message window (a double-click on the list too), "&Fermer" of a Log window, Escape
  // of a Tag window.
  void Close();
  // "&Imprimer": prints the caption with the date, an empty line and every line.
  void PrintList();
  void SelectAll();
  void SetSelectedLines(std::set<int> rows);  // 0-based
  // Ctrl+C: the clipboard emptied, then the selected lines in order, each followed by LF.
  void CopySelection();
  // Ctrl+V: refused with a box.
  void RefusePaste();
  // A line chosen in a Tag window (a click, or the selection moved by the keys).
  void ChooseLine(int row);

  // --- State for the view and the tests -------------------------------------------------------
  MessageWindowKind Kind() const { return kind_; }
  const QString& Caption() const { return caption_; }
  const QStringList& Lines() const { return lines_; }
  const std::set<int>& SelectedLines() const { return selected_; }
  int FirstVisibleLine() const { return firstVisible_; }
  bool GaugeVisible() const { return gaugeVisible_; }
  int GaugeValue() const { return gaugeValue_; }
  const QString& GaugeLabel() const { return gaugeLabel_; }
  bool Ended() const { return ended_; }  // the list shows light cyan
  bool Shown() const { return shown_; }
  bool Closed() const { return closed_; }
  bool OkEnabled() const { return okEnabled_; }          // Message
  bool CancelEnabled() const { return cancelEnabled_; }  // Message
  bool PrintEnabled() const { return printEnabled_; }    // Log
  bool CloseEnabled() const { return closeEnabled_; }    // Log
  // The button that has the focus at the end of a run ("cmdOK"), or "".
  const QString& FocusButton() const { return focusButton_; }
  int Height() const { return height_; }  // twips
  int Runs() const { return runs_; }  // Debut calls so far (a new run brings it to the front)
  int LineCap() const { return lineCap_; }
  void SetLineCap(int cap) { lineCap_ = cap < 1 ? 1 : cap; }

  // The view listens; one listener.
  void SetListener(std::function<void()> listener) { listener_ = std::move(listener); }

 private:
  void Append(const QString& text);
  void Changed();
  // Heading of a printed list: caption, " - édité le " and the date in French.
  QString PrintHeading() const;

  UserInterface& ui_;
  EventPump events_{ui_};
  MessageWindowKind kind_;
  QString caption_ = QStringLiteral("Messages");
  QStringList lines_;
  std::set<int> selected_;
  int firstVisible_ = 0;
  bool gaugeVisible_ = false;
  int gaugeValue_ = 0;
  QString gaugeLabel_;
  QString stopRequest_;
  bool ended_ = false;
  bool shown_ = false;
  bool closed_ = false;
  bool okEnabled_ = false;
  bool cancelEnabled_ = true;
  bool printEnabled_ = false;
  bool closeEnabled_ = false;
  QString focusButton_;
  int height_ = kListTop + kListHeight + 500;
  int lineCap_ = kDefaultLineCap;
  int runs_ = 0;
  std::function<void()> listener_;
};

}  // namespace ombreval::ui
