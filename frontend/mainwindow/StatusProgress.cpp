/*
 * Keeps the main window's status bar as a model of four panels, two of them hidden at the start,
 * and remembers the last status text and the last accepted progress value. SetProgress builds the
 * gauge on its first call and binds it to the drawing surface, the bar and the progress panel. It
 * checks the range only after that, so even an out-of-range first value leaves the gauge created.
 */
#include "mainwindow/StatusProgress.h"

namespace ombreval::mainwindow {

namespace {
// Blue (0x00BBGGRR).
constexpr statusbar::OleColour kGaugeColour = 16711680;
}  // namespace

StatusProgress::StatusProgress() {
  // The panel keys added here are the ones that SetStatus, GaugeVisible and SetProgress look up by
  // name.
  bar_.AddPanel(QStringLiteral("pnlStatus"), 300);
  bar_.AddPanel(QStringLiteral("pnlProgress"), 164).visible = false;
  bar_.AddPanel(QStringLiteral("sbrXY"), 200);
  bar_.AddPanel(QStringLiteral("sbrSCN"), 200).visible = false;
}

void StatusProgress::SetStatus(const QString& text) {
  text_ = text;
  bar_.SetText(QStringLiteral("pnlStatus"), text);
}

bool StatusProgress::GaugeVisible() const {
  const statusbar::StatusPanel* p = bar_.Panel(QStringLiteral("pnlProgress"));
  return p && p->visible;
}

void StatusProgress::SetProgress(std::int32_t value) {
  if (!gauge_) {
    gauge_ = std::make_unique<statusbar::CProgressBarEx>();
    gauge_->SetClient(&picProgress_);
    gauge_->SetHost(&bar_);
    gauge_->SetPanelKey(QStringLiteral("pnlProgress"));
    gauge_->ResizeEx();
  }
  if (value < 0 || value > 100) return;
  // Zero hides the panel and 1 to 100 shows it; the style and the colour are applied again on each
  // accepted call.
  bar_.SetVisible(QStringLiteral("pnlProgress"), value != 0);
  gauge_->SetInetStyle(true);
  gauge_->SetForeColor(kGaugeColour);
  value_ = value;
  gauge_->SetValue(value);
}

}  // namespace ombreval::mainwindow
