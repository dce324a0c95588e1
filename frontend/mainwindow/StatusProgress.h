// The main window's `Status` and `Progress`: the text of the status panel "pnlStatus" and the
// gauge of the panel "pnlProgress". Every part of the front end reports through the user-interface
// port (showStatus, showProgress), whose handlers in the main window land here.
//
// Progress: 0 hides the gauge; 1 to 100 shows it at that value; any other value is ignored (the
// gauge, the panel and the value read back stay as they were).
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace ombreval::mainwindow {

class StatusProgress {
 public:
  // What the window shows: the status text, and the gauge (visible, value).
  std::function<void(const QString&)> showText;
  std::function<void(bool visible, int value)> showGauge;

  void SetStatus(const QString& text);
  // The last text given, whatever the panel shows since.
  const QString& Status() const { return text_; }

  void SetProgress(std::int32_t value);
  std::int32_t Progress() const { return value_; }
  bool GaugeVisible() const { return visible_; }
  bool GaugeCreated() const { return created_; }

 private:
  QString text_;
  std::int32_t value_ = 0;
  bool visible_ = false;
  bool created_ = false;
};

}  // namespace ombreval::mainwindow
