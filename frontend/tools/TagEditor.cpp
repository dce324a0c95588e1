#include "tools/TagEditor.h"

#include "network/CoordinateTransform.h"
#include "network/ElementNames.h"
#include "network/TagQueries.h"
#include "network/TagText.h"
#include "network/Topology.h"
#include "network/kinds.h"
#include "network/number_text.h"
#include "platform/grid/GridModel.h"
#include "platform/ui/UserInterface.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <string>

namespace ombreval::tools {
namespace {

using canvas::Handle;

// Below this a real coordinate (m) is taken for "not given".
constexpr double kNoRealCoordinate = 0.000001;

std::int32_t RoundToLong(double value) {
  const double rounded = network::RoundHalfEven(value);
  return static_cast<std::int32_t>(std::clamp(rounded, -2147483648.0, 2147483647.0));
}

std::int32_t Clamp32(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// Moves the element's drawing to the drawing position of its real coordinates and writes that
// position into `Xlog`, `Ylog`. For a node the symbols standing on it go along and its links'
// lengths are recomputed. Returns false when the element has no position to follow.
bool FollowRealCoordinates(core::ProgramContext& ctx, canvas::Canvas& canvas, Handle element,
                           bool node) {
  canvas.SetCurrentObject(element);
  const canvas::Rect r = canvas.Bounds();
  const std::int32_t cx = RoundToLong((static_cast<double>(r.left) + r.right) / 2.0);
  const std::int32_t cy = RoundToLong((static_cast<double>(r.top) + r.bottom) / 2.0);
  network::HandleArray symbols{canvas::kNoObject};
  if (node) {
    network::GetTabSymbOnNod(canvas, element, symbols);
    canvas.SetCurrentObject(element);
  }
  const double xus = network::TextToNumber(canvas.Tag(network::tag::kXus));
  const double yus = network::TextToNumber(canvas.Tag(network::tag::kYus));
  if (cx <= 0 && cy <= 0 && xus <= kNoRealCoordinate && yus <= kNoRealCoordinate) return false;
  const std::int32_t x = network::XusToXlog(ctx.calibration, xus, yus);
  const std::int32_t y = network::YusToYlog(ctx.calibration, xus, yus);
  canvas.SetTag(network::tag::kXlog, network::IntegerToText(x));
  canvas.SetTag(network::tag::kYlog, network::IntegerToText(y));
  const std::int32_t dx = Clamp32(static_cast<std::int64_t>(x) - cx);
  const std::int32_t dy = Clamp32(static_cast<std::int64_t>(y) - cy);
  if (dx != 0 || dy != 0) {
    canvas.MoveBy(dx, dy);
    for (std::size_t i = 1; i < symbols.size(); ++i) {
      if (!canvas.Exists(symbols[i])) continue;
      canvas.SetCurrentObject(symbols[i]);
      canvas.MoveBy(dx, dy);
    }
  }
  if (node) network::MajLongLiens(canvas, element);
  canvas.SetCurrentObject(element);
  return true;
}

// A whole text that is a number as the tags store one: "." as its decimal point.
bool IsStoredNumber(const QString& text) {
  static const QRegularExpression number(
      QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?\s*$)"));
  return number.match(text).hasMatch();
}

// The tags that name objects (the element's own name, the identifiers of the objects it links):
// a text, whatever it looks like.
bool IsNameKey(const QString& key) {
  return key.startsWith(QLatin1String("Id")) || key.startsWith(QLatin1String("UsId")) ||
         key == QLatin1String("libell");
}

// The value typed for a tag as it is written. A number typed with the decimal comma of a French
// keyboard ("0,5") into a tag that holds a number is written with the point, as in the property
// grids: every reader of the tag stops at the comma, and the element would read 0. A name, a text
// tag and any other value keep what was typed.
QString TypedTagValue(const QString& key, const QString& stored, const QString& typed) {
  if (typed == stored || !typed.contains(QLatin1Char(',')) || IsNameKey(key) ||
      !IsStoredNumber(stored)) {
    return typed;
  }
  const QString number = grid::TypedNumberText(typed);
  return IsStoredNumber(number) ? number : typed;
}

}  // namespace

std::int16_t TagEditor::DisplayKeysInCurLine(const QString& line, QString& key, QString& value) {
  if (line.trimmed().isEmpty()) return 0;
  key.clear();
  value.clear();
  std::int16_t fields = 1;
  const qsizetype at = line.indexOf(kTagLineSeparator);
  const QString right = line.trimmed();
  if (at >= 0) {
    key = line.left(at).trimmed();
    value = line.mid(at + kTagLineSeparator.size()).trimmed();
    fields = 2;
  } else if (right.endsWith(QStringLiteral(" :"))) {
    // "<key> : " whose trailing blank was lost: the value is empty.
    key = right.left(right.size() - 2).trimmed();
    fields = 2;
  } else {
    key = right;
  }
  label1_ = key + QStringLiteral(" = ");
  text1_ = value;
  Changed();
  return fields;
}

void TagEditor::AfficheJauge(double percent, const QString& label) {
  if (!gaugeVisible_) {
    gaugeVisible_ = true;
    gaugeValue_ = 0;
    gaugeLabel_.clear();
  }
  const double rounded = network::RoundHalfEven(percent);
  if (rounded >= 0 && rounded <= 100 && static_cast<int>(rounded) != gaugeValue_) {
    gaugeValue_ = static_cast<int>(rounded);
    gaugeLabel_ = label;
  }
  Changed();
}

void TagEditor::EffaceJauge() {
  gaugeVisible_ = false;
  Changed();
}

void TagEditor::fIn(bool) {
  gaugeVisible_ = false;
  ended_ = true;
  Changed();
}

void TagEditor::Debut(const QString& title) {
  caption_ = title;
  saveEnabled_ = true;
  shown_ = true;
  closed_ = false;
  saved_ = false;
  lines_.clear();
  selected_.clear();
  ended_ = false;
  // A new object: nothing of the previous one's editing may reach its lines.
  editIndex_ = 0;
  lineLoaded_ = false;
  activated_ = false;
  editKey_.clear();
  label1_.clear();
  text1_.clear();
  ++runs_;
  Changed();
}

void TagEditor::AfficheMessage(const QString& text) {
  lines_.push_back(text);
  Changed();
}

void TagEditor::Activate() {
  if (activated_) return;
  activated_ = true;
  if (!lines_.isEmpty()) ChooseLine(0);
}

void TagEditor::StoreEditedLine() {
  if (!lineLoaded_ || editIndex_ < 0 || editIndex_ >= lines_.size()) return;
  lines_[editIndex_] = editKey_ + kTagLineSeparator + text1_.trimmed();
}

void TagEditor::ChooseLine(int row) {
  if (lines_.size() < editIndex_ || row < 0 || row >= lines_.size()) return;
  // The value typed is kept whichever line is chosen, the same one included.
  StoreEditedLine();
  selected_ = {row};
  editIndex_ = row;
  QString value;
  DisplayKeysInCurLine(lines_[row], editKey_, value);
  lineLoaded_ = true;
  Changed();
}

void TagEditor::SetValueText(const QString& text) {
  text1_ = text;
  Changed();
}

void TagEditor::Save() {
  if (closed_) return;
  StoreEditedLine();
  const bool exists = element_ >= canvas::kFirstRealHandle && canvas_.Exists(element_);
  if (exists && NameRefused()) return;
  if (exists) {
    network::CurrentObjectKeeper keeper(canvas_);
    canvas::Transaction edit(canvas_, "Edition des tags");
    canvas_.SetCurrentObject(element_);
    const int kind = static_cast<int>(
        network::RoundHalfEven(network::TextToNumber(canvas_.Tag(network::tag::kKind))));
    const std::string labelBefore = canvas_.Tag(network::tag::kLabel);
    // Each line names its tag by its key: the lines may be in any order and a key the object
    // no longer carries is not created.
    for (const QString& line : std::as_const(lines_)) {
      QString key;
      QString value;
      const QString savedLabel = label1_;
      const QString savedText = text1_;
      const std::int16_t fields = DisplayKeysInCurLine(line, key, value);
      label1_ = savedLabel;
      text1_ = savedText;
      if (fields < 1 || key.isEmpty()) continue;
      const std::string tagKey = key.toStdString();
      canvas_.SetCurrentObject(element_);
      if (!canvas_.HasTag(tagKey)) continue;
      const QString stored = QString::fromStdString(canvas_.Tag(tagKey));
      canvas_.SetTag(tagKey, TypedTagValue(key, stored, value.trimmed()).toStdString());
    }
    // A link's new name goes into the overflows and basins that named it by its former one.
    if (network::IsLinkKind(kind)) {
      network::CarryLinkNames(
          canvas_, {{element_, labelBefore, canvas_.TagOf(element_, network::tag::kLabel)}});
    }
    if (kind == network::kind::kNOD) {
      UpdateNodeFromXYus(ctx_, canvas_, element_);
    } else if (kind == network::kind::kBV || kind == network::kind::kPLU) {
      // Catchments and rain gauges stand at their real coordinates, as when a merged drawing
      // puts them back.
      FollowRealCoordinates(ctx_, canvas_, element_, false);
    }
    edit.Commit();
  }
  saved_ = true;
  Close();
}

bool TagEditor::NameRefused() {
  const canvas::CanvasObject& object = *canvas_.Find(element_);
  const std::optional<std::string_view> code = object.FindTag(network::tag::kKind);
  const std::string_view nameKey = network::ModelNameTag(
      code ? static_cast<int>(network::RoundHalfEven(network::TextToNumber(*code))) : 0);
  if (nameKey.empty()) return false;
  for (int row = 0; row < lines_.size(); ++row) {
    QString key;
    QString value;
    const QString savedLabel = label1_;
    const QString savedText = text1_;
    DisplayKeysInCurLine(lines_[row], key, value);
    label1_ = savedLabel;
    text1_ = savedText;
    if (key.toStdString() != nameKey || !network::HasControlCharacter(value.toStdString()))
      continue;
    // The model generation would refuse the network: the name is refused here, where it is typed,
    // as the property dialogs refuse it; the line stays chosen for the user to mend.
    ctx_.ui().messageBox(QString::fromUtf8(network::kIdentifierControlCharacterText),
                         QStringLiteral("Erreur de saisie"), ui::MessageIcon::Exclamation,
                         ui::MessageButtons::Ok);
    ChooseLine(row);
    return true;
  }
  return false;
}

void TagEditor::Close() {
  if (closed_) return;
  closed_ = true;
  shown_ = false;
  Changed();
}

void TagEditor::SelectAll() {
  selected_.clear();
  for (int i = 0; i < lines_.size(); ++i) selected_.insert(i);
  Changed();
}

void TagEditor::SetSelectedLines(std::set<int> rows) {
  selected_.clear();
  for (int row : rows) {
    if (row >= 0 && row < lines_.size()) selected_.insert(row);
  }
  Changed();
}

void TagEditor::CopySelection() {
  ctx_.ui().clearClipboard();
  QString text;
  for (int row : selected_) text += lines_[row] + QLatin1Char('\n');
  ctx_.ui().setClipboardText(text);
}

void TagEditor::RefusePaste() {
  ctx_.ui().plain(QStringLiteral("Coller avec Ctrl+V n'est pas permis"));
}

void ShowObjTags(TagEditor& editor, canvas::Canvas& canvas, canvas::Handle element) {
  if (element < 1 || !canvas.Exists(element)) return;
  const canvas::CanvasObject& object = *canvas.Find(element);
  const std::optional<std::string_view> userId = object.FindTag(network::tag::kUserId);
  editor.SetElement(element);
  editor.Debut(QStringLiteral("elm sélectionné : ") +
               (userId ? QString::fromUtf8(*userId) : QString()));
  for (const auto& [key, value] : object.tags)
    editor.AfficheMessage(QString::fromUtf8(key) + kTagLineSeparator + QString::fromUtf8(value));
  editor.fIn(false);
}

void UpdateNodeFromXYus(core::ProgramContext& ctx, canvas::Canvas& canvas,
                        canvas::Handle element) {
  if (element < canvas::kFirstRealHandle || !canvas.Exists(element)) return;
  if (!network::ObjIsAnod(ctx, canvas, element)) return;
  canvas::Transaction edit(canvas, "Position du noeud");
  FollowRealCoordinates(ctx, canvas, element, true);
  edit.Commit();
  canvas.SetCurrentObject(element);
}

}  // namespace ombreval::tools
