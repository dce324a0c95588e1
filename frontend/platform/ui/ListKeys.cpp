/*
 * Turns Ctrl+A, Ctrl+C and Ctrl+V on one list widget into selectAll and the two given callbacks;
 * every other key passes on unchanged.
 */
#include "platform/ui/ListKeys.h"

#include <QKeyEvent>
#include <QListWidget>

#include <utility>

namespace ombreval::ui {

ListKeys::ListKeys(QListWidget* list, std::function<void()> copy,
                   std::function<void()> refusePaste)
    : QObject(list), list_(list), copy_(std::move(copy)), refusePaste_(std::move(refusePaste)) {}

void ListKeys::Install(QListWidget* list, std::function<void()> copy,
                       std::function<void()> refusePaste) {
  // The filter is made a child of the list, so it is deleted along with the list.
  list->installEventFilter(new ListKeys(list, std::move(copy), std::move(refusePaste)));
}

bool ListKeys::eventFilter(QObject* watched, QEvent* event) {
  if (watched != list_ || event->type() != QEvent::KeyPress) {
    return QObject::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  // Keys without Ctrl return false, so the list handles typing and arrows as usual.
  if (!(key->modifiers() & Qt::ControlModifier)) return false;
  switch (key->key()) {
    case Qt::Key_A:
      list_->selectAll();
      return true;
    case Qt::Key_C:
      copy_();
      return true;
    case Qt::Key_V:
      refusePaste_();
      return true;
    default:
      return false;
  }
}

}  // namespace ombreval::ui
