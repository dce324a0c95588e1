// The user's hands on a modal dialog, for the tests of the windows: a test arms `WhenShown`, then
// does what opens the dialog (a click, a menu item); the dialog's exec() blocks the test until the
// act closes it. Header only; the test links Qt Test and Qt Widgets.
//
// The act is tried every few milliseconds until the dialog is up, not once: a dialog shown after
// the first pass of the event loop (a slow machine, a dialog opened from another dialog) is still
// found. A dialog that never comes fails the test and the modal window then up, of another type, is
// closed, so that its exec() returns and the test ends instead of waiting for its time-out. An act
// that leaves its dialog open (a failed assertion inside it) has the dialog closed likewise.
#pragma once

#include "platform/grid/TestPrinting.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace ombreval::gestures {

// How long a dialog may take to come up before the test fails.
inline constexpr std::chrono::milliseconds kDialogWait{10000};

namespace detail {

// Tries `find` on the modal window up every 10 ms; runs `act` on the first window it accepts.
inline void OnModal(std::function<QWidget*(QWidget*)> find, std::function<void(QWidget*)> act,
                    std::string what, std::chrono::milliseconds within) {
  auto* timer = new QTimer;
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  // A test that ended before its dialog came (a failed assertion) leaves the rest to nobody: the
  // act never reaches a dialog of the next test.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const auto attempt = [timer, clock, find, act, what, within, test] {
    if (::testing::UnitTest::GetInstance()->current_test_info() != test) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (QWidget* dialog = modal != nullptr ? find(modal) : nullptr) {
      timer->stop();
      timer->deleteLater();
      QPointer<QWidget> shown(dialog);
      act(dialog);
      QWidget* left = shown.data();  // null when the act ended the dialog
      if (left != nullptr && left->isVisible()) left->close();  // an act cut short by a failure
      return;
    }
    if (clock->elapsed() < within.count()) return;
    timer->stop();
    timer->deleteLater();
    ADD_FAILURE() << "no " << what << " shown within " << within.count() << " ms";
    if (modal != nullptr) modal->close();
  };
  QObject::connect(timer, &QTimer::timeout, attempt);
  timer->start(10);
  QTimer::singleShot(0, timer, attempt);  // the first try at the next pass of the event loop
}

}  // namespace detail

// Runs `act` on the modal dialog of type Dialog once it is up.
template <class Dialog>
void WhenShown(std::function<void(Dialog&)> act, std::chrono::milliseconds within = kDialogWait) {
  detail::OnModal([](QWidget* modal) -> QWidget* { return qobject_cast<Dialog*>(modal); },
                  [act](QWidget* dialog) { act(*static_cast<Dialog*>(dialog)); },
                  Dialog::staticMetaObject.className(), within);
}

// Runs `act` on the next modal window that comes up: one other than the modal window up when the
// call is made (the dialog whose act arms the next one).
inline void WhenShown(std::function<void(QWidget*)> act,
                      std::chrono::milliseconds within = kDialogWait) {
  QPointer<QWidget> before(QApplication::activeModalWidget());
  detail::OnModal([before](QWidget* modal) { return modal != before.data() ? modal : nullptr; },
                  std::move(act), "modal window", within);
}

// Closes every modal window that comes up while it lives, once `seen` has looked at it: for a
// stretch of a test in which no window may open (`seen` fails the test) or whose windows are only
// counted. Without it such a window would wait for a click that never comes. The modal window up
// when the watch is made (the dialog whose act holds the watch) is left alone.
class ModalWatch {
 public:
  explicit ModalWatch(std::function<void(QWidget*)> seen)
      : seen_(std::move(seen)), before_(QApplication::activeModalWidget()) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal != nullptr && modal != before_.data()) {
        seen_(modal);
        modal->close();
      }
    });
    timer_.start(10);
  }
  ModalWatch(const ModalWatch&) = delete;
  ModalWatch& operator=(const ModalWatch&) = delete;

 private:
  std::function<void(QWidget*)> seen_;
  QPointer<QWidget> before_;
  QTimer timer_;
};

}  // namespace ombreval::gestures
