// trevanil_screenshot <page> <picture.png> [width height]: opens the drawing window on a page,
// lets it draw and saves its picture, for looking at the page as a user sees it (under Xvfb).
// The page and record files go to the current folder; messages are printed.
#include "curves/trevanil/TrevanilWindow.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

namespace trevanil_screenshot {

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() < 3) {
    std::fprintf(stderr, "trevanil_screenshot <page> <picture.png> [width height]\n");
    return 2;
  }
  ombreval::ui::ScriptedUserInterface ui;
  ombreval::curves::TrevanilWindow window(QDir::current().absoluteFilePath(args[1]),
                                          QDir::currentPath(), ui);
  if (args.size() >= 5) window.resize(args[3].toInt(), args[4].toInt());
  window.show();
  int status = 0;
  QTimer::singleShot(500, [&] {
    if (!window.grab().save(args[2])) status = 1;
    for (const auto& box : ui.boxes()) {
      std::fprintf(stderr, "%s: %s\n", qUtf8Printable(box.title), qUtf8Printable(box.text));
    }
    QApplication::quit();
  });
  QApplication::exec();
  return status;
}

}  // namespace trevanil_screenshot
