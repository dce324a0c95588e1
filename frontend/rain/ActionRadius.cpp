/*
 * Edits the action-radius circle of the design storms through a two-column, three-row grid. Load
 * takes the canvas's current object as the circle, deletes the other kind-17 objects with handles
 * above 10, rewrites the circle's `Xlog` and `Ylog` tags from its bounding rectangle, and shows
 * the radius and the real centre rounded to the storm file's decimals, keeping both the values and
 * the texts shown. Ok compares each cell with the text Load showed: an untouched cell gives back
 * the loaded value, so rounding alone never moves the circle. If any cell was typed, the circle is
 * moved and scaled, and its tags are rewritten, all in one transaction. Ok and Enlever rely on
 * `circle_`, `loaded_` and `shown_`, which are set only by Load.
 */
#include "rain/ActionRadius.h"

#include "core/editing/SelectionEditing.h"
#include "network/CoordinateTransform.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <cmath>
#include <cstdint>

namespace ombreval::rain {

namespace {

// The decimals of each row as the storm file keeps them: the radius (row 1) to the decimetre,
// the centre (rows 2 and 3) to the metre.
int RowDecimals(int row) { return row == 1 ? 1 : 0; }

// Rounds by scaling, rounding to an integer with halves to even, and scaling back: 141.421 with 1
// decimal gives 1414.21, then 1414, then 141.4.
QString Shown(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return QString::fromStdString(network::DoubleToText(network::RoundHalfEven(value * scale) / scale));
}

double Read(const std::string& text) { return network::TextToNumber(text); }

}  // namespace

// The midpoint is summed in double, so two large coordinates cannot overflow an int. Left 100 and
// right 301 give 200.5, which rounds to even, giving 200. The handle is ignored: the rectangle is
// the current object's.
void getXYcercle(canvas::Canvas& canvas, canvas::Handle) {
  const canvas::Rect r = canvas.Bounds();
  const auto x = static_cast<std::int64_t>(
      network::RoundHalfEven((static_cast<double>(r.left) + r.right) / 2.0));
  const auto y = static_cast<std::int64_t>(
      network::RoundHalfEven((static_cast<double>(r.top) + r.bottom) / 2.0));
  canvas.SetTag("Xlog", std::to_string(x));
  canvas.SetTag("Ylog", std::to_string(y));
}

frmPluRayon::frmPluRayon(core::ProgramContext& ctx, canvas::Canvas& canvas)
    : ctx_(ctx), canvas_(canvas), grid_(2, 3) {
  grid_.SetText(1, 1, QStringLiteral("Rayon d'action (m)="));
  grid_.SetText(1, 2, QStringLiteral("Coord Xc (m)="));
  grid_.SetText(1, 3, QStringLiteral("Coord Yc (m)="));
  grid_.SetLocked(1, -1, true);
  grid_.SetBackColour(1, -1, 0xEBEBEB);
  grid_.SetColWidth(1, 2100);
  grid_.SetColWidth(2, 1800);
  for (int row = 1; row <= 3; ++row) {
    // The radius row has 0 as its lower bound and the centre rows have -9999999999. Decimals are 1
    // for the radius and 0 for the centre, so the grid refuses more decimals than the storm file
    // keeps.
    grid_.SetNumberCell(2, row, RowDecimals(row), row == 1 ? 0 : -9999999999.0, 9999999999.0);
  }
}

void frmPluRayon::Load() {
  circle_ = canvas_.CurrentObject();
  canvas::Transaction edit(canvas_, "Rayon d'action");
  // Only older kind-17 objects are deleted. Handles 10 and below, and the circle itself, are left
  // alone.
  for (const canvas::Handle h : canvas_.FindAllByTag("iName", "17")) {
    if (h != circle_ && h > 10) canvas_.DeleteObject(h);
  }
  // getXYcercle works on the current object, so the circle must be current again after the
  // deletions.
  canvas_.SetCurrentObject(circle_);
  getXYcercle(canvas_, circle_);
  edit.Commit();
  // Selected again after the commit, so the tag reads below come from the circle.
  canvas_.SetCurrentObject(circle_);
  // The logical centre is turned into real metres through the calibration. With the test
  // calibration, logical (200, 200) gives 1200 and 4800.
  const auto x = static_cast<std::int32_t>(Read(canvas_.Tag("Xlog")));
  const auto y = static_cast<std::int32_t>(Read(canvas_.Tag("Ylog")));
  loaded_[0] = Read(canvas_.Tag("Rayon"));
  loaded_[1] = network::XlogToXus(ctx_.calibration, x, y);
  loaded_[2] = network::YlogToYus(ctx_.calibration, x, y);
  for (int row = 1; row <= 3; ++row) {
    shown_[row - 1] = Shown(loaded_[row - 1], RowDecimals(row));
    grid_.SetText(2, row, shown_[row - 1]);
  }
  grid_.SetActiveCell(2, 1);
}

bool frmPluRayon::Ok() {
  // A value shown rounded and left as it was is the circle's own; a value typed is applied,
  // however close to the former one (a radius typed 67.89 over 67.882 is the user's).
  double typed[3];
  bool moved = false;
  for (int row = 1; row <= 3; ++row) {
    const QString text = grid_.Text(2, row);
    const bool kept = text == shown_[row - 1];
    typed[row - 1] = kept ? loaded_[row - 1] : Read(text.toStdString());
    moved = moved || !kept;
  }
  const double r = typed[0];
  const double x = typed[1];
  const double y = typed[2];
  // A circle that is gone, or a handle of 10 or below, closes the window with nothing changed.
  if (circle_ <= 10 || !canvas_.Exists(circle_)) return true;
  canvas_.SetCurrentObject(circle_);
  // Every cell still shows Load's text, so the circle keeps its exact radius and centre.
  if (!moved) return true;
  // The circle's present radius: from its centre to a corner of its rectangle, in metres.
  const canvas::Rect b = canvas_.Bounds();
  const double cx = (static_cast<double>(b.left) + b.right) / 2.0;
  const double cy = (static_cast<double>(b.top) + b.bottom) / 2.0;
  const auto real = [&](double px, double py, bool wantX) {
    const auto ix = static_cast<std::int32_t>(std::lround(px));
    const auto iy = static_cast<std::int32_t>(std::lround(py));
    return wantX ? network::XlogToXus(ctx_.calibration, ix, iy)
                 : network::YlogToYus(ctx_.calibration, ix, iy);
  };
  const double ex = real(b.right, b.bottom, true) - real(cx, cy, true);
  const double ey = real(b.right, b.bottom, false) - real(cx, cy, false);
  const double present = std::hypot(ex, ey);
  // Written as `!(r > 0)` so that zero, negative and NaN radii are all refused. A zero present
  // radius is refused too, because it would make the scale below divide by zero.
  if (!(r > 0) || !(present > 0)) {
    ctx_.ui().messageBox(QStringLiteral("Le rayon d'action doit être non nul!"),
                         QStringLiteral("Erreur de saisie"), ui::MessageIcon::Information,
                         ui::MessageButtons::Ok);
    grid_.SetActiveCell(2, 1);
    return false;
  }
  // The typed real centre is turned back into logical coordinates. The circle is moved there
  // first, then scaled by typed/present, for example 120/141.42 ≈ 0.849.
  const std::int32_t xl = network::XusToXlog(ctx_.calibration, x, y);
  const std::int32_t yl = network::YusToYlog(ctx_.calibration, x, y);
  canvas::Transaction edit(canvas_, "Rayon d'action");
  editing::MDmoveLogic(ctx_, canvas_, circle_, xl, yl);
  editing::ScaleObject(canvas_, circle_, r / present, r / present);
  canvas_.SetCurrentObject(circle_);
  // The tags take the typed values as they are, with no new rounding.
  canvas_.SetTag("Xlog", std::to_string(xl));
  canvas_.SetTag("Ylog", std::to_string(yl));
  canvas_.SetTag("Xus", network::DoubleToText(x));
  canvas_.SetTag("Yus", network::DoubleToText(y));
  canvas_.SetTag("Rayon", network::DoubleToText(r));
  edit.Commit();
  return true;
}

void frmPluRayon::Enlever() {
  if (circle_ <= 10 || !canvas_.Exists(circle_)) return;
  canvas::Transaction edit(canvas_, "Rayon d'action enlevé");
  // The deletion is one undoable step.
  canvas_.DeleteObject(circle_);
  edit.Commit();
  // Resetting `circle_` makes any later Ok or Enlever return early.
  circle_ = 0;
}

}  // namespace ombreval::rain
