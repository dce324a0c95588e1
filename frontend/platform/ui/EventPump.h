// For a long task in the user-interface thread: lets the window process its pending events now
// and then, so that its progress bar moves and it stays painted, but seldom enough that what the
// events do (above all repainting a network that the task makes larger at every step) stays a
// small part of the task. Called at every step; the events are processed once a quarter of a
// second has passed since they last were, and never before nine times as long as that last round
// took: at most a tenth of the task's time goes to them.
#pragma once

#include <QElapsedTimer>

namespace ombreval::ui {

class UserInterface;

class EventPump {
 public:
  explicit EventPump(UserInterface& ui) : ui_(ui) { clock_.start(); }

  void Step();

 private:
  static constexpr qint64 kIntervalNs = 250'000'000;

  UserInterface& ui_;
  QElapsedTimer clock_;
  qint64 due_ = kIntervalNs;
};

}  // namespace ombreval::ui
