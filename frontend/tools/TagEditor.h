// The raw tag editor `frmTagEdit1`, headless: every tag of one drawing object as a line
// "<key> : <value>", a value editor (`Label1` shows the key and " = ", `Text1` the value) and the
// command "&Enregistrer" that writes the values back. It serves to inspect and repair data that
// no property dialog shows. The window (TagEditWindow.h) shows this model and hands it the
// user's gestures; tests drive it directly.
//
// A line is split at its first " : " only, so a value holding a colon (a path, "12:30") survives.
// Saving writes each line's value into the tag its key names: tags never move and a key the
// object no longer has is not created. Values are written as typed, trimmed, unchecked but for
// the object's name, which may hold no control character, and for a number typed with a decimal
// comma into a tag holding a number, written with the point. Saving is one edit of the canvas; a
// node, a catchment or a rain gauge then follows its real coordinates.
// It also offers the message-window procedures of the front end (`Debut`, `AfficheMessage`,
// `AfficheJauge`, `EffaceJauge`, `fIn`), `fIn` writing no closing line.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <set>

namespace ombreval::tools {

inline const QString kTagLineSeparator = QStringLiteral(" : ");

class TagEditor {
 public:
  TagEditor(core::ProgramContext& ctx, canvas::Canvas& canvas) : ctx_(ctx), canvas_(canvas) {}
  TagEditor(const TagEditor&) = delete;
  TagEditor& operator=(const TagEditor&) = delete;

  // The object whose tags the lines hold (0: none); saving writes to it.
  void SetElement(canvas::Handle element) { element_ = element; }
  canvas::Handle Element() const { return element_; }

  // Splits a line into key and value and shows them in the editor. 0 for a blank line (nothing
  // else changes); 2 for "<key> : <value>" (both trimmed, the value possibly empty); 1 for a line
  // without the separator (key: the trimmed line, value empty).
  std::int16_t DisplayKeysInCurLine(const QString& line, QString& key, QString& value);

  // --- Message-window procedures --------------------------------------------------------------
  void AfficheJauge(double percent, const QString& label);
  void EffaceJauge();
  // Ends a listing: the gauge hidden, the list light cyan. No closing line; the flag is unused.
  void fIn(bool flag);
  // Starts a listing: caption, "&Enregistrer" enabled, window shown and brought to the front,
  // list and editor emptied.
  void Debut(const QString& title);
  void AfficheMessage(const QString& text);

  // --- The user's gestures --------------------------------------------------------------------
  // The window became active for the first time since Debut: its first line is chosen.
  void Activate();
  // A line chosen (a click, or the selection moved by the keys): the value being edited is kept
  // in its line, then the chosen line is loaded into the editor.
  void ChooseLine(int row);
  // The text of `Text1` as the user typed it.
  void SetValueText(const QString& text);
  // "&Enregistrer" (a double click on a line too): writes the values back and closes; a name
  // (the tag the model files name the object by) holding a control character is refused, and
  // nothing is written.
  void Save();
  // Escape, or the window closed: closes without saving.
  void Close();
  void SelectAll();
  void SetSelectedLines(std::set<int> rows);  // 0-based
  // Ctrl+C: the clipboard emptied, then the selected lines, each followed by LF.
  void CopySelection();
  // Ctrl+V: refused with a plain box.
  void RefusePaste();

  // --- State for the window and the tests -----------------------------------------------------
  const QString& Caption() const { return caption_; }
  const QStringList& Lines() const { return lines_; }
  const std::set<int>& SelectedLines() const { return selected_; }
  int EditedLine() const { return editIndex_; }
  const QString& Label1() const { return label1_; }
  const QString& Text1() const { return text1_; }
  bool GaugeVisible() const { return gaugeVisible_; }
  int GaugeValue() const { return gaugeValue_; }
  const QString& GaugeLabel() const { return gaugeLabel_; }
  bool Ended() const { return ended_; }  // the list shows light cyan
  bool SaveEnabled() const { return saveEnabled_; }
  bool Shown() const { return shown_; }
  bool Closed() const { return closed_; }
  bool Saved() const { return saved_; }
  int Runs() const { return runs_; }  // Debut calls so far (each brings the window to the front)
  bool Activated() const { return activated_; }

  // The window listens; one listener.
  void SetListener(std::function<void()> listener) { listener_ = std::move(listener); }

 private:
  // Writes the value being edited back into its line.
  void StoreEditedLine();
  // A line gives the object's name a control character: refused with a box, that line chosen.
  bool NameRefused();
  void Changed() {
    if (listener_) listener_();
  }

  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  canvas::Handle element_ = canvas::kNoObject;
  QString caption_ = QStringLiteral("Messages");
  QStringList lines_;
  std::set<int> selected_;
  int editIndex_ = 0;
  bool lineLoaded_ = false;  // a line was loaded into the editor since Debut
  QString editKey_;
  QString label1_;
  QString text1_;
  bool gaugeVisible_ = false;
  int gaugeValue_ = 0;
  QString gaugeLabel_;
  bool ended_ = false;
  bool saveEnabled_ = false;
  bool shown_ = false;
  bool closed_ = false;
  bool saved_ = false;
  bool activated_ = false;
  int runs_ = 0;
  std::function<void()> listener_;
};

// Fills the editor with the element's tags: `Debut` titled "elm sélectionné : " and the element's
// `UsId`, one line "<key> : <value>" per tag in the element's order, then `fIn`. A handle below 1,
// or one that names no object, does nothing.
void ShowObjTags(TagEditor& editor, canvas::Canvas& canvas, canvas::Handle element);

// After a node was saved: its drawing and the symbols standing on it move to the drawing position
// of its `Xus`, `Yus` (written into `Xlog`, `Ylog`), and the lengths `L` of its links are
// recomputed. Only a node (`iName` 99) is treated; a node lying at the drawing's origin without
// real coordinates stays where it is. One edit of the canvas; the element is current on return.
void UpdateNodeFromXYus(core::ProgramContext& ctx, canvas::Canvas& canvas,
                        canvas::Handle element);

}  // namespace ombreval::tools
