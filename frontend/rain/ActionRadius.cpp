#include "rain/ActionRadius.h"

#include "core/editing/SelectionEditing.h"
#include "network/CoordinateTransform.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <cmath>
#include <cstdint>

namespace ombreval::rain {

namespace {

QString Shown(double value) {
  return QString::fromStdString(
      network::DoubleToText(network::RoundHalfEven(value * 100.0) / 100.0));
}

double Read(const std::string& text) { return network::TextToNumber(text); }

}  // namespace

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
    grid_.SetNumberCell(2, row, 2, row == 1 ? 0 : -9999999999.99, 9999999999.99);
  }
}

void frmPluRayon::Load() {
  circle_ = canvas_.CurrentObject();
  canvas::Transaction edit(canvas_, "Rayon d'action");
  for (const canvas::Handle h : canvas_.FindAllByTag("iName", "17")) {
    if (h != circle_ && h > 10) canvas_.DeleteObject(h);
  }
  canvas_.SetCurrentObject(circle_);
  getXYcercle(canvas_, circle_);
  edit.Commit();
  canvas_.SetCurrentObject(circle_);
  const auto x = static_cast<std::int32_t>(Read(canvas_.Tag("Xlog")));
  const auto y = static_cast<std::int32_t>(Read(canvas_.Tag("Ylog")));
  grid_.SetText(2, 1, Shown(Read(canvas_.Tag("Rayon"))));
  grid_.SetText(2, 2, Shown(network::XlogToXus(ctx_.calibration, x, y)));
  grid_.SetText(2, 3, Shown(network::YlogToYus(ctx_.calibration, x, y)));
  grid_.SetActiveCell(2, 1);
}

bool frmPluRayon::Ok() {
  const double r = Read(grid_.Text(2, 1).toStdString());
  const double x = Read(grid_.Text(2, 2).toStdString());
  const double y = Read(grid_.Text(2, 3).toStdString());
  if (circle_ <= 10 || !canvas_.Exists(circle_)) return true;
  canvas_.SetCurrentObject(circle_);
  if (std::abs(r - Read(canvas_.Tag("Rayon"))) <= 0.01 &&
      std::abs(x - Read(canvas_.Tag("Xus"))) <= 0.01 &&
      std::abs(y - Read(canvas_.Tag("Yus"))) <= 0.01) {
    return true;
  }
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
  if (!(r > 0) || !(present > 0)) {
    ctx_.ui().messageBox(QStringLiteral("Le rayon d'action doit être non nul!"),
                         QStringLiteral("Erreur de saisie"), ui::MessageIcon::Information,
                         ui::MessageButtons::Ok);
    grid_.SetActiveCell(2, 1);
    return false;
  }
  const std::int32_t xl = network::XusToXlog(ctx_.calibration, x, y);
  const std::int32_t yl = network::YusToYlog(ctx_.calibration, x, y);
  canvas::Transaction edit(canvas_, "Rayon d'action");
  editing::MDmoveLogic(ctx_, canvas_, circle_, xl, yl);
  editing::ScaleObject(canvas_, circle_, r / present, r / present);
  canvas_.SetCurrentObject(circle_);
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
  canvas_.DeleteObject(circle_);
  edit.Commit();
  circle_ = 0;
}

}  // namespace ombreval::rain
