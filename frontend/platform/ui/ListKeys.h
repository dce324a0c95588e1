// The Ctrl keys of the list windows (the message windows, the raw tag editor), written once for
// all of them: Ctrl+A selects every line of the list, Ctrl+C copies the selected lines, Ctrl+V is
// refused. The lines Ctrl+A selects reach the window's model through the list's own selection
// signal, as a click's do, so the list shows what the model holds.
#pragma once

#include <QObject>

#include <functional>

class QListWidget;

namespace ombreval::ui {

class ListKeys : public QObject {
 public:
  // Filters the keys of `list`, which owns the filter; `copy` and `refusePaste` are the model's.
  static void Install(QListWidget* list, std::function<void()> copy,
                      std::function<void()> refusePaste);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ListKeys(QListWidget* list, std::function<void()> copy, std::function<void()> refusePaste);

  QListWidget* list_;
  std::function<void()> copy_;
  std::function<void()> refusePaste_;
};

}  // namespace ombreval::ui
