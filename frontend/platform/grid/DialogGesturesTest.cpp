// The tests' hands on modal dialogs: the act reaches a dialog that comes up late, and a dialog that
// never comes fails the test and ends the modal loop then running instead of hanging it.
#include "platform/grid/DialogGestures.h"
#include "platform/ui/TestApplication.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QInputDialog>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace ombreval::gestures {
namespace {

using namespace std::chrono_literals;

using ui::testing::App;

// Runs `statement`; the failures it reports go to `failures`, not to the running test.
template <class Statement>
void KeepFailures(::testing::TestPartResultArray& failures, Statement statement) {
  ::testing::ScopedFakeTestPartResultReporter reporter(
      ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
  statement();
}

// The dialog sought opens from another dialog, after the first pass of the event loop: the act
// still reaches it, once, and the two modal loops end.
TEST(DialogGestures, TheActReachesADialogThatComesUpLate) {
  App();
  int acted = 0;
  WhenShown<QInputDialog>([&](QInputDialog& input) {
    ++acted;
    input.reject();
  });
  QDialog first;
  QTimer::singleShot(0, &first, [&] {
    QInputDialog input(&first);
    input.exec();
    first.accept();
  });
  EXPECT_EQ(first.exec(), QDialog::Accepted);
  EXPECT_EQ(acted, 1);
}

// The form of any modal window, armed from inside a dialog's act, reaches the next window, not
// the dialog already up.
TEST(DialogGestures, TheUntypedActReachesTheNextWindowNotTheOneUp) {
  App();
  QDialog first;
  QDialog second(&first);
  QWidget* reached = nullptr;
  WhenShown([&](QWidget* up) {
    WhenShown([&](QWidget* next) {
      reached = next;
      second.reject();
    });
    second.exec();
    up->close();
  });
  first.exec();
  EXPECT_EQ(reached, &second);
}

// A watch made while a dialog is up (in the act on that dialog) sees and closes the windows that
// come up after it, and leaves the dialog up alone until the act ends it.
TEST(DialogGestures, AWatchLeavesTheDialogUpAloneAndClosesTheNextWindow) {
  App();
  QDialog first;
  QDialog second(&first);
  std::vector<QWidget*> seen;
  bool firstStillUp = false;
  WhenShown([&](QWidget* up) {
    {
      const ModalWatch watch([&seen](QWidget* modal) { seen.push_back(modal); });
      second.exec();  // closed by the watch
      QEventLoop pause;  // the watch's next looks
      QTimer::singleShot(50, &pause, &QEventLoop::quit);
      pause.exec();
      firstStillUp = up->isVisible();
    }
    up->close();
  });
  first.exec();
  EXPECT_EQ(seen, std::vector<QWidget*>{&second});
  EXPECT_TRUE(firstStillUp);
}

// A dialog that never comes: the test fails with the dialog's name, and the modal window up in its
// place is closed, so that its exec() returns instead of holding the test until its time-out.
TEST(DialogGestures, ADialogThatNeverComesFailsTheTestAndClosesTheWindowUp) {
  App();
  bool acted = false;
  QDialog other;
  ::testing::TestPartResultArray failures;
  KeepFailures(failures, [&] {
    WhenShown<QInputDialog>([&](QInputDialog&) { acted = true; }, 200ms);
    other.exec();
  });
  EXPECT_FALSE(acted);
  EXPECT_FALSE(other.isVisible());
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
  EXPECT_THAT(failures.GetTestPartResult(0).message(),
              ::testing::HasSubstr("no QInputDialog shown within 200 ms"));
}

// An act cut short by a failed assertion leaves its dialog open: the helper closes it.
TEST(DialogGestures, ADialogLeftOpenByAFailedActIsClosed) {
  App();
  QDialog dialog;
  ::testing::TestPartResultArray failures;
  KeepFailures(failures, [&] {
    WhenShown<QDialog>([](QDialog&) { FAIL() << "the act stops here"; });
    dialog.exec();
  });
  EXPECT_FALSE(dialog.isVisible());
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures.GetTestPartResult(0).fatally_failed());
}

}  // namespace
}  // namespace ombreval::gestures
