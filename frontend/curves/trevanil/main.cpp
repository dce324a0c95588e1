// trevanil <page>: shows the first page of a page description in a window and ends when the
// window closes (status 0), or when a signal asks it to end (SIGTERM, SIGHUP, SIGINT: status 128 +
// the signal), its work files and its own work folder removed either way. A page that does not
// exist: "fichier non trouvé : " and the path, status 1. The page and record files are written
// in the current folder. The page's glyphs come from the symbols folder of the front end's
// settings file "ombreval.ini" beside the program.
#include "core/files/PathUtilities.h"
#include "core/settings/GeneralProcedures.h"
#include "core/system/EndSignals.h"
#include "curves/trevanil/TrevanilWindow.h"
#include "platform/ui/QtTranslation.h"
#include "platform/ui/QtUserInterface.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <memory>

namespace {

// Without a screen (offscreen or minimal platform) nobody can answer a box: messages go to the
// error stream and every box takes its default answer.
class ConsoleUserInterface final : public ombreval::ui::UserInterface {
 public:
  ombreval::ui::MessageAnswer messageBox(const QString& text, const QString& title,
                                         ombreval::ui::MessageIcon icon,
                                         ombreval::ui::MessageButtons buttons) override {
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title), qUtf8Printable(text));
    return fake_.messageBox(text, title, icon, buttons);
  }
  std::optional<QString> askText(const QString& p, const QString& t, const QString& d) override {
    return fake_.askText(p, t, d);
  }
  std::optional<QString> openFileDialog(const ombreval::ui::FileDialogRequest& r) override {
    return fake_.openFileDialog(r);
  }
  std::optional<QString> saveFileDialog(const ombreval::ui::FileDialogRequest& r) override {
    return fake_.saveFileDialog(r);
  }
  std::optional<QString> chooseFolder(const QString& t, const QString& s) override {
    return fake_.chooseFolder(t, s);
  }
  std::optional<std::uint32_t> chooseColour(std::uint32_t c) override { return fake_.chooseColour(c); }
  std::optional<ombreval::ui::FontChoice> chooseFont(const ombreval::ui::FontChoice& f) override {
    return fake_.chooseFont(f);
  }
  void showListing(const QString& title, const QString& text) override { fake_.showListing(title, text); }
  void beep() override {}
  void showStatus(const QString&) override {}
  void showProgress(int) override {}

 private:
  ombreval::ui::ScriptedUserInterface fake_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ombreval::ui::InstallQtFrench(app);
  // Taken before the window makes its work folder: a signal that comes while the page is drawn
  // ends the program once the window is up, its folder removed.
  ombreval::core::QuitOnEndSignals();
  const QStringList args = QApplication::arguments();
  const QString page = args.size() > 1 ? args[1] : QString();
  const QString platform = QGuiApplication::platformName();
  const bool headless = platform == u"offscreen" || platform == u"minimal";
  std::unique_ptr<ombreval::ui::UserInterface> ui;
  if (headless) {
    ui = std::make_unique<ConsoleUserInterface>();
  } else {
    ui = std::make_unique<ombreval::ui::QtUserInterface>();
  }
  if (page.isEmpty() || !ombreval::core::FileExists(page)) {
    const QString text = QStringLiteral("fichier non trouvé : ") + page;
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    if (!headless) ui->plain(text, QStringLiteral("trevanil"));
    return 1;
  }
  ombreval::curves::TrevanilWindow window(QDir::current().absoluteFilePath(page),
                                          QDir::currentPath(), *ui);
  const QString programFolder = QCoreApplication::applicationDirPath();
  window.Context().symbolsFolder = ombreval::core::SymbolsFolderSetting(
      programFolder + QStringLiteral("/ombreval.ini"), programFolder);
  if (auto* qt = dynamic_cast<ombreval::ui::QtUserInterface*>(ui.get())) qt->setParentWindow(&window);
  window.exec();
  const int signal = ombreval::core::EndSignalReceived();
  return signal == 0 ? 0 : 128 + signal;
}
