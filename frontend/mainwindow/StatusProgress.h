// The main window's status bar as a headless model, with `Status` and `Progress`: the panels
// "pnlStatus" (the status text), "pnlProgress" (the progress gauge), "sbrXY" (the real
// coordinates of the pointer) and "sbrSCN" (the active scenario). Every part of the front end
// reports through the user-interface port (showStatus, showProgress), whose handlers in the main
// window land here.
//
// Progress: 0 hides the gauge; 1 to 100 shows it at that value as a continuous blue bar; any
// other value is ignored (the gauge, the panel and the value read back stay as they were). The
// gauge is created on the first call and kept.
#pragma once

#include "platform/statusbar/ProgressBarEx.h"
#include "platform/statusbar/StatusBarModel.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace ombreval::mainwindow {

class StatusProgress {
 public:
  StatusProgress();

  statusbar::StatusBarModel& Bar() { return bar_; }
  const statusbar::StatusBarModel& Bar() const { return bar_; }

  void SetStatus(const QString& text);
  // The last text given, whatever the panel shows since.
  const QString& Status() const { return text_; }

  void SetProgress(std::int32_t value);
  std::int32_t Progress() const { return value_; }
  bool GaugeVisible() const;
  bool GaugeCreated() const { return gauge_ != nullptr; }
  const statusbar::CProgressBarEx* Gauge() const { return gauge_.get(); }

 private:
  statusbar::StatusBarModel bar_;
  statusbar::DrawingSurface picProgress_{160, 18};
  std::unique_ptr<statusbar::CProgressBarEx> gauge_;
  QString text_;
  std::int32_t value_ = 0;
};

}  // namespace ombreval::mainwindow
