/*
 * Step processes pending events only once they are due, then sets the next due time from how long
 * that took.
 */
#include "platform/ui/EventPump.h"

#include "platform/ui/UserInterface.h"

#include <algorithm>

namespace ombreval::ui {

void EventPump::Step() {
  const qint64 now = clock_.nsecsElapsed();
  if (now < due_) return;
  ui_.processEvents();
  const qint64 after = clock_.nsecsElapsed();
  due_ = after + std::max(kIntervalNs, 9 * (after - now));
}

}  // namespace ombreval::ui
