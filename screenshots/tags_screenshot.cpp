// Starts the main window on a network and labels it through "&Etiqueter les elm selon leur
// type..." (the nodes, then every link), then saves pictures of the labelled network and of the
// tag tools' windows (the tag viewer and its scan, the value changer, the kind picker), for
// looking at them under Xvfb; run by hand:
//   xvfb-run build/bin/tags_screenshot <picture folder> examples/montana-storm/Tilleuls.mtf
#include "mainwindow/frmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLocale>
#include <QRadioButton>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <functional>

namespace tags_screenshot {

namespace {

QWidget* TopLevel(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->objectName() == name) return w;
  }
  return nullptr;
}

// Picks the entry in the tag viewer that the command opens (modal or not) and presses "&Go".
void Pick(const QString& entry, bool groups, const std::function<void(QWidget*)>& before = {}) {
  QTimer::singleShot(200, [entry, groups, before] {
    QWidget* viewer = TopLevel(QStringLiteral("frmTagsViewer"));
    if (viewer == nullptr) return;
    if (groups) viewer->findChild<QRadioButton*>(QStringLiteral("Option1"))->click();
    viewer->findChild<QComboBox*>(QStringLiteral("cboTags"))->setEditText(entry);
    if (before) before(viewer);
    viewer->findChild<QAbstractButton*>(QStringLiteral("cmdGo"))->click();
  });
}

void Settle() {
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

}  // namespace

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_NUMERIC, "C");
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  if (arguments.size() < 2) {
    std::fprintf(stderr, "usage: tags_screenshot <picture folder> <network file>\n");
    return 2;
  }
  const QString out = arguments.takeFirst();
  ombreval::mainwindow::frmMain window;
  if (!window.Load(QCoreApplication::applicationDirPath(), QStringLiteral("ombreval"), arguments))
    return 1;
  window.show();
  QTimer::singleShot(1500, &window, [&] {
    // The labels: the nodes, then the links of every kind (group 2).
    Pick(QStringLiteral("99 : les noeuds"), true, [&](QWidget* viewer) {
      viewer->grab().save(out + QStringLiteral("/viewer_etiq.png"));
    });
    window.Click("mnuUtil_EtiqObjById");
    Pick(QStringLiteral(" 2 : elements binodaux"), true);
    window.Click("mnuUtil_EtiqObjById");
    Settle();
    window.grab().save(out + QStringLiteral("/labels.png"));
    // The middle of the canvas twice as large, to read the labels.
    const QImage canvas = window.Canvas().grab().toImage();
    const QRect middle(canvas.width() / 4, canvas.height() / 4, canvas.width() / 2,
                       canvas.height() / 2);
    canvas.copy(middle).scaled(middle.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .save(out + QStringLiteral("/labels_zoom.png"));

    // The scan of the catchments, modeless, and the tag window it fills.
    window.Click("mnuUtil_TagsViewer");
    Settle();
    if (QWidget* viewer = TopLevel(QStringLiteral("frmTagsViewer"))) {
      viewer->grab().save(out + QStringLiteral("/viewer_scan.png"));
      viewer->findChild<QComboBox*>(QStringLiteral("cboTags"))
          ->setEditText(QStringLiteral(" 1 : BV   (BV du complexe hydrologique)"));
      viewer->findChild<QAbstractButton*>(QStringLiteral("cmdGo"))->click();
    }
    Settle();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->windowTitle().startsWith(QStringLiteral("Données des ")))
        w->grab().save(out + QStringLiteral("/scan.png"));
    }

    window.Click("mnuMyUtil_TagsModif");
    Settle();
    if (QWidget* changer = TopLevel(QStringLiteral("frmTagsValChanger"))) {
      changer->grab().save(out + QStringLiteral("/valchanger.png"));
      changer->close();
    }

    QTimer::singleShot(300, [out] {
      if (QWidget* picker = TopLevel(QStringLiteral("frmGet_InameFromCbo"))) {
        picker->grab().save(out + QStringLiteral("/picker.png"));
        picker->findChild<QAbstractButton*>(QStringLiteral("cmdCancel"))->click();
      }
    });
    window.Click("mnuMyUtil_IdRegen");
    std::printf("%s\n", qPrintable(out));
    QCoreApplication::exit(0);
  });
  return app.exec();
}

}  // namespace tags_screenshot
