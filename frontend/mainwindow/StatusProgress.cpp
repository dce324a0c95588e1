#include "mainwindow/StatusProgress.h"

namespace ombreval::mainwindow {

void StatusProgress::SetStatus(const QString& text) {
  text_ = text;
  if (showText) showText(text);
}

void StatusProgress::SetProgress(std::int32_t value) {
  created_ = true;
  if (value < 0 || value > 100) return;
  visible_ = value != 0;
  value_ = value;
  if (showGauge) showGauge(visible_, value_);
}

}  // namespace ombreval::mainwindow
