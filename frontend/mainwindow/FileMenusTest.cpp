// The picture export and the hidden exchange-format items of "&Exporter", and the plan behind the
// drawing ("&Fond de plan..." with its dialog), through the scripted port; the dialog's window
// offscreen.
#include "mainwindow/BackgroundPicture.h"
#include "mainwindow/FileExportMenu.h"
#include "mainwindow/NetworkDocument.h"
#include "mainwindow/TextExportMenu.h"
#include "mainwindow/frmImpfileDlg.h"
#include "mainwindow/frmMain.h"

#include "canvas/drawing_file.h"
#include "canvasview/MetafileDevice.h"
#include "canvasview/MetafileRecords.h"
#include "core/settings/GeneralProcedures.h"
#include "platform/grid/DialogGestures.h"
#include "platform/grid/GridGestures.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <pwd.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace ombreval::mainwindow {
namespace {

using gestures::WhenShown;

using ui::RecordedKind;

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "file_menus_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
};
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// The colour of the picture at a drawing point, the frame fitted in the picture less a margin of
// 20 pixels and centred, as the picture export lays it out.
QColor At(const QImage& image, const canvasview::RectF& frame, double x, double y) {
  const double w = frame.right - frame.left;
  const double h = frame.bottom - frame.top;
  const double s = std::min((image.width() - 40) / w, (image.height() - 40) / h);
  const double ox = (image.width() - w * s) / 2;
  const double oy = (image.height() - h * s) / 2;
  return image.pixelColor(static_cast<int>(ox + (x - frame.left) * s),
                          static_cast<int>(oy + (y - frame.top) * s));
}

constexpr canvas::Colour kRed = 0x0000FF;
constexpr canvas::Colour kGreen = 0x00FF00;
constexpr canvas::Colour kBlue = 0xFF0000;

class FileMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path();
    ini = folder + QStringLiteral("/ombreval.ini");
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), ini));
    QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
    ASSERT_TRUE(document.Load(folder, QStringLiteral("ombreval"), {}));
    ASSERT_TRUE(document.FirstActivation(folder));
    RegisterFileExportCommands(document);
    RegisterBackgroundCommand(document, [this](ImpfileForm& form) {
      ++dialogs;
      if (script) script(form);
    });
    port.clear();
  }

  // A filled disc of the colour, tagged as a network element of the kind.
  canvas::Handle Disc(canvas::Rect r, canvas::Colour colour, const char* kind = "99") {
    canvas::Canvas& c = document.Canvas();
    c.SetCurrentObject(canvas::kTemplate);
    c.SetFillStyle(0);
    c.SetFillColour(colour);
    c.SetLineColour(colour);
    const canvas::Handle h = c.AddPrimitive(canvas::ObjectType::Ellipse, r);
    c.SetTag("iName", kind);
    return h;
  }
  // Two nodes 4000 units apart joined by a green collector, and a third node far below them.
  void Network() {
    a = Disc({1000, 1000, 1200, 1200}, kRed);
    b = Disc({5000, 1000, 5200, 1200}, kBlue);
    canvas::Canvas& c = document.Canvas();
    c.SetCurrentObject(canvas::kTemplate);
    c.SetLineColour(kGreen);
    c.SetLineWidth(-60);
    link = c.AddConnector(a, b);
    c.SetTag("iName", "5");
    far = Disc({3000, 9000, 3200, 9200}, kRed);
  }
  QString Export(const QString& name) {
    const QString path = folder + QStringLiteral("/") + name;
    port.textAnswers.push_back(path);
    document.Dispatch("MnuFi_Export_Emf");
    return path;
  }
  // A picture file of the size, filled with one colour.
  QString Plan(const QString& name, const char* format, QSize size = {40, 30}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 220, 240));
    const QString path = folder + QStringLiteral("/") + name;
    EXPECT_TRUE(image.save(path, format)) << name.toStdString();
    return path;
  }
  // A metafile of 6 by 4.5 cm (600 by 450 tenths of a millimetre) filled with one colour.
  static QByteArray Metafile(canvasview::MetafileKind kind) {
    canvasview::MetafileDevice device(kind, QSize(600, 450));
    QPainter painter(&device);
    painter.fillRect(QRectF(0, 0, 600, 450), QColor(200, 220, 240));
    painter.end();
    return device.Bytes();
  }
  // Answers the dialog with the path, the factor and the placement typed in.
  void Choose(const QString& path, const QString& factor = QString(),
              const QString& placement = QString()) {
    script = [=](ImpfileForm& form) {
      form.SetPathBox(path);
      if (!factor.isNull()) form.SetFactorBox(factor);
      if (!placement.isNull()) form.SetPlacement(placement);
      ASSERT_TRUE(form.Open());
    };
  }
  QString Factor() const {
    return core::IniRead(QStringLiteral("Paramètres"), QStringLiteral("Facteur d'affichage"), 10,
                         ini);
  }
  const canvasview::ViewSettings& View() const { return view.Settings(); }

  QTemporaryDir dir;
  QString folder;
  QString ini;
  ui::ScriptedUserInterface port;
  core::ProgramContext ctx{port};
  canvas::Canvas model;
  canvasview::CanvasView view{model};
  resources::CResDll resources;
  NetworkDocument document{ctx, view, resources};
  std::function<void(ImpfileForm&)> script;
  int dialogs = 0;
  canvas::Handle a = 0, b = 0, link = 0, far = 0;
};

// --- The picture of the drawing ----------------------------------------------------------------

TEST_F(FileMenusTest, PictureDialogOffersTheMetafileFirstAndAnEmptyDrawingAsksNothing) {
  document.Dispatch("MnuFi_Export_Emf");
  EXPECT_EQ(port.count(RecordedKind::SaveFile), 0);

  Network();
  port.textAnswers.push_back(std::nullopt);
  document.Dispatch("MnuFi_Export_Emf");
  ASSERT_EQ(port.recorded.size(), 1u);
  const ui::FileDialogRequest& r = port.recorded[0].fileRequest;
  EXPECT_EQ(r.title, QStringLiteral("Exporter le dessin en fichier metafile de Windows"));
  EXPECT_TRUE(r.filter.startsWith(QStringLiteral("Fichier Emf|*.emf|Fichier Wmf|*.wmf|")))
      << r.filter.toStdString();
  for (const char* pattern : {"*.bmp", "*.png", "*.svg", "*.pdf"}) {
    EXPECT_TRUE(r.filter.contains(QLatin1String(pattern))) << pattern;
  }
  EXPECT_EQ(r.defaultExtension, QStringLiteral("emf"));
  EXPECT_EQ(r.initialName, QStringLiteral("*.emf"));
  EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.emf")}, QDir::Files).isEmpty());
}

TEST_F(FileMenusTest, WholeNetworkIsFramedOnItsExtentInEachFormat) {
  Network();
  // The far node makes the network's extent 4200 by 8200 units.
  const QString png = Export(QStringLiteral("Reseau.png"));
  QImage image(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.height(), 2000);
  EXPECT_NEAR(image.width(), 2000.0 * 4200 / 8200, 2);
  // The red node at the upper-left corner, the blue one at the upper-right, the green collector
  // between them, the far node at the bottom centre (20 pixels of margin).
  auto pixel = [&](double x, double y) { return At(image, {1000, 1000, 5200, 9200}, x, y); };
  EXPECT_EQ(pixel(1100, 1100), QColor(Qt::red));
  EXPECT_EQ(pixel(5100, 1100), QColor(Qt::blue));
  EXPECT_EQ(pixel(3100, 1100), QColor(Qt::green));
  EXPECT_EQ(pixel(3100, 9100), QColor(Qt::red));

  for (const char* name : {"Reseau.svg", "Reseau.pdf", "Reseau.bmp"}) {
    const QString path = Export(QString::fromLatin1(name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QByteArray head = file.read(400);
    if (path.endsWith(QLatin1String("svg"))) {
      EXPECT_TRUE(head.contains("<svg")) << name;
      // Framed on the extent: the picture's proportions are the network's.
      EXPECT_TRUE(head.contains("viewBox=\"0 0 1024 2000\"")) << head.toStdString();
    } else if (path.endsWith(QLatin1String("pdf"))) {
      EXPECT_TRUE(head.startsWith("%PDF")) << name;
    } else {
      EXPECT_TRUE(head.startsWith("BM")) << name;
    }
  }
  // The metafiles, each of the kind its name says, framed on the extent (the long side is
  // 2000 tenths of a millimetre).
  struct Metafile {
    const char* name;
    bool emf;
  };
  for (const Metafile& m : {Metafile{"Reseau.emf", true}, Metafile{"Reseau.wmf", false}}) {
    QFile file(Export(QString::fromLatin1(m.name)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << m.name;
    const QByteArray bytes = file.readAll();
    const canvasview::testing::MetafileRecords r =
        m.emf ? canvasview::testing::ReadEmf(bytes) : canvasview::testing::ReadWmf(bytes);
    ASSERT_TRUE(r.valid) << m.name;
    EXPECT_EQ(r.frame.height() - (m.emf ? 0 : 1), m.emf ? 20000 : 2000) << m.name;
    EXPECT_NEAR(r.frame.width(), (m.emf ? 20000.0 : 2000.0) * 4200 / 8200, m.emf ? 10 : 1)
        << m.name;
  }
  EXPECT_EQ(port.count(RecordedKind::MessageBox), 0);
  // A name of a picture format that is not written: the box, and no file.
  const QString gif = Export(QStringLiteral("Reseau.gif"));
  EXPECT_FALSE(QFile::exists(gif));
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_TRUE(port.boxes()[0].text.startsWith(
      QStringLiteral("Format d'image non pris en charge : .gif")));
}

TEST_F(FileMenusTest, SelectedObjectsAloneAreFramedOnTheirBounds) {
  Network();
  canvas::Canvas& c = document.Canvas();
  c.SelectNone();
  c.SetCurrentObject(a);
  c.SetSelected(true);
  c.SetCurrentObject(b);
  c.SetSelected(true);
  ASSERT_EQ(c.SelectedCount(), 2u);
  const QString png = Export(QStringLiteral("Deux.png"));
  QImage image(png);
  ASSERT_FALSE(image.isNull());
  // Framed on the two nodes: 4200 by 200 units.
  EXPECT_EQ(image.width(), 2000);
  EXPECT_NEAR(image.height(), 2000.0 * 200 / 4200, 2);
  auto pixel = [&](double x, double y) { return At(image, {1000, 1000, 5200, 1200}, x, y); };
  EXPECT_EQ(pixel(1100, 1100), QColor(Qt::red));
  EXPECT_EQ(pixel(5100, 1100), QColor(Qt::blue));
  // The collector between them was not selected: not drawn; nor is the selection frame.
  EXPECT_EQ(pixel(3100, 1100), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(2, image.height() / 2), QColor(Qt::white));

  const QString svg = Export(QStringLiteral("Deux.svg"));
  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray head = file.read(400);
  EXPECT_TRUE(head.contains("viewBox=\"0 0 2000 95\"")) << head.toStdString();
  // The selection is left as it was.
  EXPECT_EQ(c.SelectedCount(), 2u);

  // A selected collector alone is drawn between its ends, which are not; the picture is framed
  // on the ends it reaches.
  c.SelectNone();
  c.SetCurrentObject(link);
  c.SetSelected(true);
  QImage line(Export(QStringLiteral("Collecteur.png")));
  ASSERT_FALSE(line.isNull());
  EXPECT_EQ(line.size(), image.size());
  auto onLine = [&](double x, double y) { return At(line, {1000, 1000, 5200, 1200}, x, y); };
  EXPECT_EQ(onLine(3100, 1100), QColor(Qt::green));
  EXPECT_EQ(onLine(1100, 1100), QColor(Qt::white));
  EXPECT_EQ(onLine(5100, 1100), QColor(Qt::white));
}

TEST_F(FileMenusTest, PictureThatCannotBeWrittenSaysWhyAndWritesNothing) {
  Network();
  port.textAnswers.push_back(folder + QStringLiteral("/absent/Reseau.svg"));
  document.Dispatch("MnuFi_Export_Emf");
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_TRUE(port.boxes()[0].text.contains(QStringLiteral("absent/Reseau.svg")))
      << port.boxes()[0].text.toStdString();
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/absent/Reseau.svg")));
}

// Every item of "&Exporter" reaches its own command, none says "Fonction non disponible".
TEST_F(FileMenusTest, EveryExportItemReachesItsCommand) {
  Network();
  TextExportMenu texts(document, [] {});
  struct Case {
    const char* item;
    RecordedKind first;
    QString title;
  };
  const Case cases[] = {
      {"MnuFi_Export_Emf", RecordedKind::SaveFile,
       QStringLiteral("Exporter le dessin en fichier metafile de Windows")},
      {"MnuFi_Export_Txt_Nod", RecordedKind::ChooseFolder,
       QStringLiteral("Sélection du répertoire de destination")},
      {"MnuFi_Export_Txt_Can", RecordedKind::ChooseFolder, QString()},
      {"MnuFi_Export_Txt_App", RecordedKind::ChooseFolder, QString()},
      {"MnuFi_Export_Dxf", RecordedKind::SaveFile,
       QStringLiteral("Exporter le dessin en fichier Autocad")},
      {"MnuFi_Export_Mif_Nod", RecordedKind::MessageBox, QString()},
      {"MnuFi_Export_Mif_Cana", RecordedKind::MessageBox, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    port.clear();
    document.Dispatch(c.item);
    for (const auto& box : port.boxes()) {
      EXPECT_FALSE(box.text.startsWith(QStringLiteral("Fonction non disponible")));
    }
    if (c.first == RecordedKind::ChooseFolder && c.title.isNull()) {
      // The tick list closed without a choice: nothing asked further, nothing written.
      EXPECT_EQ(port.recorded.size(), 0u);
      continue;
    }
    ASSERT_FALSE(port.recorded.empty());
    EXPECT_EQ(port.recorded[0].kind, c.first);
    if (!c.title.isNull()) {
      EXPECT_EQ(port.recorded[0].title, c.title);
    }
  }
}

TEST_F(FileMenusTest, HiddenExchangeItemsSayInProgressAndWriteNothing) {
  for (const char* item : {"MnuFi_Export_Mif_Nod", "MnuFi_Export_Mif_Cana"}) {
    port.clear();
    document.Dispatch(item);
    ASSERT_EQ(port.boxes().size(), 1u) << item;
    EXPECT_EQ(port.boxes()[0].text, QStringLiteral("en cours..."));
    EXPECT_EQ(port.boxes()[0].icon, ui::MessageIcon::None);
  }
  // The DXF item asks nothing of an empty drawing.
  port.clear();
  document.Dispatch("MnuFi_Export_Dxf");
  EXPECT_TRUE(port.recorded.empty());

  Network();
  const QString dxf = folder + QStringLiteral("/Reseau.dxf");
  port.textAnswers.push_back(dxf);
  document.Dispatch("MnuFi_Export_Dxf");
  ASSERT_EQ(port.recorded.size(), 2u);
  const ui::FileDialogRequest& r = port.recorded[0].fileRequest;
  EXPECT_EQ(r.filter, QStringLiteral("Fichier dxf|*.dxf"));
  EXPECT_EQ(r.initialName, QStringLiteral("*.dxf"));
  EXPECT_EQ(r.defaultExtension, QStringLiteral("dxf"));
  EXPECT_EQ(port.recorded[1].text, QStringLiteral("en cours..."));
  EXPECT_FALSE(QFile::exists(dxf));
}

// --- The plan behind the drawing ---------------------------------------------------------------

TEST_F(FileMenusTest, FirstUseStartsInTheWorkingFolderCentredWithTheSettingsFactor) {
  EXPECT_EQ(ctx.view.backgroundMode, 0);
  Plan(QStringLiteral("b.emf.png"), "PNG");
  QFile emf(folder + QStringLiteral("/a.emf"));
  ASSERT_TRUE(emf.open(QIODevice::WriteOnly));
  emf.write(Metafile(canvasview::MetafileKind::Emf));
  emf.close();
  ctx.workingFolder = folder;
  const double before = ctx.view.displayFactor;
  script = [&](ImpfileForm& form) {
    EXPECT_EQ(form.Folder(), folder);
    EXPECT_EQ(form.Placement(), QStringLiteral("2. Centrage au milieu"));
    EXPECT_EQ(form.Placements(),
              QStringList({QStringLiteral("1. Coin supérieur gauche"),
                           QStringLiteral("2. Centrage au milieu")}));
    EXPECT_EQ(form.FactorBox(), QStringLiteral("0.8"));
    EXPECT_EQ(form.Filter(), QStringLiteral("*.emf"));
    EXPECT_EQ(form.Filters(), QStringList({"*.bmp", "*.jpg", "*.tif", "*.gif", "*.wmf", "*.emf",
                                           "*.png", "*.svg", "*.*"}));
    EXPECT_EQ(form.Files(), QStringList({QStringLiteral("a.emf")}));
    EXPECT_EQ(form.PathBox(), folder + QStringLiteral("/a.emf"));
    form.SetFilter(QStringLiteral("*.*"));
    EXPECT_EQ(form.Files().size(), 3);  // a.emf, b.emf.png, ombreval.ini
    form.Cancel();
  };
  document.Dispatch("MnuFi_Import_Fond");
  EXPECT_EQ(dialogs, 1);
  // Cancelled: no plan, no status, the factor of the view as it was.
  EXPECT_EQ(View().background, nullptr);
  EXPECT_TRUE(port.statusTexts.empty());
  EXPECT_EQ(ctx.view.displayFactor, before);
  EXPECT_EQ(ctx.view.backgroundMode, 0);
}

TEST_F(FileMenusTest, PlanIsPlacedScaledAndReportedAndAZeroFactorIsStoredAsOne) {
  const QString jpg = Plan(QStringLiteral("Plan.JPG"), "JPG", {400, 300});
  ctx.view.drawExtentX = 20000;
  ctx.view.drawExtentY = 15000;
  Choose(jpg, QStringLiteral("0"));
  document.Dispatch("MnuFi_Import_Fond");
  ASSERT_EQ(port.statusTexts.size(), 1u);
  EXPECT_EQ(port.statusTexts[0], QStringLiteral("Image de fond d'ecran : ") + jpg);
  EXPECT_EQ(Factor(), QStringLiteral("1"));
  EXPECT_EQ(ctx.view.displayFactor, 1.0);
  EXPECT_EQ(ctx.view.backgroundMode, 2);
  ASSERT_NE(View().background, nullptr);
  EXPECT_EQ(View().background->format, "jpg");
  // Centred on the drawing area, 15 units to the pixel, and the view centred on it.
  const canvas::Rect r = View().backgroundRect;
  EXPECT_EQ(r, (canvas::Rect{7000, 5250, 13000, 9750}));
  const canvasview::PointF centre = view.PixelToDrawing({view.WidthPx() / 2.0, view.HeightPx() / 2.0});
  EXPECT_NEAR(centre.x, 10000, 1);
  EXPECT_NEAR(centre.y, 7500, 1);
  EXPECT_NEAR(view.ScaleX(), 1.0, 1e-9);
  EXPECT_EQ(port.count(RecordedKind::MessageBox), 0);

  // Upper-left corner with a factor of 2: the picture keeps its place and size in the drawing
  // (the window laid out otherwise changes nothing), the view shows it twice as large from its
  // corner.
  port.clear();
  view.SetControlGeometry(3960, 285, 900, 700);
  view.Update([](canvasview::ViewSettings& s) { s.clientOrigin = {3960, 285}; });
  Choose(jpg, QStringLiteral("2"), QStringLiteral("1. Coin supérieur gauche"));
  document.Dispatch("MnuFi_Import_Fond");
  EXPECT_EQ(Factor(), QStringLiteral("2"));
  EXPECT_EQ(ctx.view.backgroundMode, 1);
  EXPECT_EQ(View().backgroundRect, (canvas::Rect{0, 0, 6000, 4500}));
  EXPECT_NEAR(view.ScaleX(), 2.0, 1e-9);
  const canvasview::PointF corner = view.PixelToDrawing({0.0, 0.0});
  EXPECT_NEAR(corner.x, 0, 1e-6);
  EXPECT_NEAR(corner.y, 0, 1e-6);
}

struct ExtensionCase {
  const char* name;
  bool accepted;
};

TEST_F(FileMenusTest, DialogAcceptsPictureExtensionsAndRefusesOthersInAnyCase) {
  const ExtensionCase cases[] = {
      {"plan.bmp", true},  {"Plan.JPG", true},  {"plan.tif", true},  {"plan.gif", true},
      {"plan.png", true},  {"plan.SVG", true},  {"Ville.2020.jpg", true},
      {"plan.wmf", true},  {"Plan.EMF", true},
      {"plan.xyz", false}, {"plan.mtf", false},
      {"plan", false},     {"plan.jpg.txt", false},
  };
  for (const ExtensionCase& c : cases) {
    SCOPED_TRACE(c.name);
    port.clear();
    ctx.handOver.path.clear();
    ImpfileForm form(ctx);
    form.Load();
    form.SetPathBox(folder + QStringLiteral("/") + QString::fromLatin1(c.name));
    EXPECT_EQ(form.Open(), c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(port.boxes().empty());
      EXPECT_EQ(ctx.handOver.path, form.PathBox());
    } else {
      ASSERT_EQ(port.boxes().size(), 1u);
      EXPECT_EQ(port.boxes()[0].text, QStringLiteral("Format non supporté comme fond de plan !"));
      EXPECT_EQ(port.boxes()[0].title,
                QStringLiteral("fichier image : ") + QString::fromLatin1(c.name));
      EXPECT_EQ(port.boxes()[0].icon, ui::MessageIcon::Information);
      EXPECT_TRUE(ctx.handOver.path.isEmpty());
    }
  }
}

TEST_F(FileMenusTest, EachAcceptedFormatIsDrawnBehindTheNetwork) {
  // The smallest GIF: one white pixel (Qt reads GIF but does not write it).
  static const unsigned char kGif[] = {
      'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0xff, 0xff, 0, 0, 0, '!', 0xf9,
      4, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 'D', 1, 0, ';'};
  QFile gif(folder + QStringLiteral("/plan.gif"));
  ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
  gif.write(reinterpret_cast<const char*>(kGif), sizeof kGif);
  gif.close();
  QFile svg(folder + QStringLiteral("/plan.svg"));
  ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
  svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='80' height='60'>"
            "<rect width='80' height='60' fill='#ccddee'/></svg>");
  svg.close();
  for (const char* name : {"plan.emf", "plan.wmf"}) {
    QFile metafile(folder + QStringLiteral("/") + QString::fromLatin1(name));
    ASSERT_TRUE(metafile.open(QIODevice::WriteOnly));
    metafile.write(Metafile(QByteArray(name).endsWith("emf") ? canvasview::MetafileKind::Emf
                                                             : canvasview::MetafileKind::Wmf));
  }
  const QString paths[] = {Plan(QStringLiteral("plan.bmp"), "BMP"),
                           Plan(QStringLiteral("plan.png"), "PNG"),
                           Plan(QStringLiteral("plan.jpg"), "JPG"),
                           Plan(QStringLiteral("plan.tif"), "TIF"), gif.fileName(),
                           folder + QStringLiteral("/plan.emf"),
                           folder + QStringLiteral("/plan.wmf"),
                           svg.fileName()};
  for (const QString& path : paths) {
    SCOPED_TRACE(path.toStdString());
    port.clear();
    Choose(path, QStringLiteral("1"));
    document.Dispatch("MnuFi_Import_Fond");
    EXPECT_EQ(port.statusTexts, std::vector<QString>{QStringLiteral("Image de fond d'ecran : ") + path});
    ASSERT_NE(View().background, nullptr);
    EXPECT_EQ(View().background->format, QFileInfo(path).suffix().toStdString());
    // The plan's size at 15 drawing units to the pixel: a metafile of 6 by 4.5 cm shows at
    // 96 pixels to the inch, as the screens the plans are drawn for show it.
    if (path.endsWith(QLatin1String("mf"))) {
      const canvas::Rect r = View().backgroundRect;
      EXPECT_NEAR(r.right - r.left, 60.0 / 25.4 * 96 * 15, 20);
      EXPECT_NEAR(r.bottom - r.top, 45.0 / 25.4 * 96 * 15, 20);
    }
  }
  EXPECT_EQ(View().backgroundRect.right - View().backgroundRect.left, 80 * 15);
}

TEST_F(FileMenusTest, PictureThatCannotBeLoadedKeepsThePlanAndTheStatus) {
  const QString good = Plan(QStringLiteral("plan.png"), "PNG");
  Choose(good, QStringLiteral("1.5"));
  document.Dispatch("MnuFi_Import_Fond");
  const canvas::PicturePtr shown = View().background;
  ASSERT_NE(shown, nullptr);
  const canvas::Rect rect = View().backgroundRect;

  QStringList unreadable;
  for (const char* name : {"casse.png", "casse.emf", "casse.wmf"}) {
    QFile broken(folder + QStringLiteral("/") + QString::fromLatin1(name));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("ceci n'est pas une image");
    unreadable << broken.fileName();
  }
  // A metafile cut short.
  QFile cut(folder + QStringLiteral("/coupe.emf"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(Metafile(canvasview::MetafileKind::Emf).left(120));
  cut.close();
  unreadable << cut.fileName() << folder + QStringLiteral("/absent.png");
  for (const QString& path : unreadable) {
    SCOPED_TRACE(path.toStdString());
    port.clear();
    Choose(path, QStringLiteral("3"));
    document.Dispatch("MnuFi_Import_Fond");
    ASSERT_EQ(port.boxes().size(), 1u);
    EXPECT_EQ(port.boxes()[0].text, QStringLiteral("Impossible de charger l'image ") + path);
    EXPECT_TRUE(port.statusTexts.empty());
    EXPECT_EQ(View().background, shown);
    EXPECT_EQ(View().backgroundRect, rect);
    EXPECT_EQ(ctx.view.displayFactor, 1.5);
    EXPECT_EQ(Factor(), QStringLiteral("1.5"));
  }
}

TEST_F(FileMenusTest, ReopeningStartsOnTheLastPictureItsFilterAndPlacement) {
  QDir(folder).mkdir(QStringLiteral("Plans"));
  const QString plans = folder + QStringLiteral("/Plans");
  Plan(QStringLiteral("Plans/a.jpg"), "JPG");
  const QString chosen = Plan(QStringLiteral("Plans/b.JPG"), "JPG");
  Plan(QStringLiteral("Plans/c.png"), "PNG");
  ctx.workingFolder = folder;
  script = [&](ImpfileForm& form) {
    form.SetFolder(plans);
    form.SetFilter(QStringLiteral("*.jpg"));
    EXPECT_EQ(form.Files(), QStringList({QStringLiteral("a.jpg"), QStringLiteral("b.JPG")}));
    form.ClickFile(1);
    form.SetPlacement(QStringLiteral("1. Coin supérieur gauche"));
    form.SetFactorBox(QStringLiteral("0.5"));
    ASSERT_TRUE(form.Open());
  };
  document.Dispatch("MnuFi_Import_Fond");
  ASSERT_EQ(port.statusTexts.size(), 1u);
  EXPECT_EQ(port.statusTexts[0], QStringLiteral("Image de fond d'ecran : ") + chosen);

  script = [&](ImpfileForm& form) {
    EXPECT_EQ(form.Folder(), plans);
    EXPECT_EQ(form.Filter(), QStringLiteral("*.jpg"));
    EXPECT_EQ(form.FileIndex(), 1);
    EXPECT_EQ(form.PathBox(), chosen);
    EXPECT_EQ(form.Placement(), QStringLiteral("1. Coin supérieur gauche"));
    EXPECT_EQ(form.FactorBox(), QStringLiteral("0.5"));
    EXPECT_EQ(form.p_getFile1LstIdx(QStringLiteral("B.jpg")), 1);
    EXPECT_EQ(form.p_getFile1LstIdx(QStringLiteral("  ")), 0);
    EXPECT_EQ(form.p_getFile1LstIdx(QStringLiteral("z.jpg")), 0);
    // A folder that cannot be read leaves the list where it was.
    form.SetFolder(folder + QStringLiteral("/nulle-part"));
    EXPECT_EQ(form.Folder(), plans);
    form.Cancel();
  };
  document.Dispatch("MnuFi_Import_Fond");
  EXPECT_EQ(dialogs, 2);

  // Another window's result left in the shared hand-over value is not taken for a filter.
  ctx.handOver.status = folder + QStringLiteral("/ExportApp_Sel.tmp");
  ImpfileForm form(ctx);
  form.Load();
  EXPECT_EQ(form.Filter(), QStringLiteral("*.emf"));
}

TEST_F(FileMenusTest, AnotherNetworkDoesNotKeepThePlan) {
  Choose(Plan(QStringLiteral("plan.png"), "PNG"), QStringLiteral("1"));
  document.Dispatch("MnuFi_Import_Fond");
  ASSERT_NE(View().background, nullptr);
  Network();
  const QString other = folder + QStringLiteral("/Autre.mtf");
  canvas::WriteDrawingFile(document.Canvas(), std::filesystem::path(other.toStdString()));
  port.messageAnswers.push_back(ui::MessageAnswer::No);
  document.pOpenMdFile(true, other);
  EXPECT_EQ(View().background, nullptr);
  EXPECT_LT(ctx.view.displayFactor, 0);
}

// --- The dialog's window -----------------------------------------------------------------------

TEST_F(FileMenusTest, DialogWindowShowsTheFormAndHandsTheChoiceBack) {
  QDir(folder).mkdir(QStringLiteral("Plans"));
  const QString plan = Plan(QStringLiteral("Plans/plan.png"), "PNG");
  Plan(QStringLiteral("autre.png"), "PNG");
  ctx.workingFolder = folder;
  ImpfileForm form(ctx);
  form.Load();
  frmImpfileDlg dialog(form);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import d'un fichier fond  de plan"));
  EXPECT_EQ(dialog.cmdOpen()->text(), QStringLiteral("&Ouvrir"));
  EXPECT_EQ(dialog.cmdCancel()->text(), QStringLiteral("&Annuler"));
  EXPECT_EQ(dialog.cboFileFilter()->currentText(), QStringLiteral("*.emf"));
  EXPECT_EQ(dialog.cboBackPictureAlignment()->currentText(),
            QStringLiteral("2. Centrage au milieu"));
  EXPECT_EQ(dialog.txtZoom()->text(), form.FactorBox());
  EXPECT_EQ(dialog.File1()->count(), 0);
  EXPECT_TRUE(dialog.txtFileSpec()->text().isEmpty());

  dialog.cboFileFilter()->setCurrentText(QStringLiteral("*.png"));
  ASSERT_EQ(dialog.File1()->count(), 1);
  EXPECT_EQ(dialog.File1()->item(0)->text(), QStringLiteral("autre.png"));
  // Into the subfolder through the folder list.
  QListWidgetItem* sub = nullptr;
  for (int i = 0; i < dialog.Dir1()->count(); ++i) {
    if (dialog.Dir1()->item(i)->text().trimmed() == QStringLiteral("Plans")) {
      sub = dialog.Dir1()->item(i);
    }
  }
  ASSERT_NE(sub, nullptr);
  emit dialog.Dir1()->itemActivated(sub);
  EXPECT_EQ(form.Folder(), folder + QStringLiteral("/Plans"));
  ASSERT_EQ(dialog.File1()->count(), 1);
  EXPECT_EQ(dialog.txtFileSpec()->text(), plan);

  // An unsupported name keeps the window open; the picture is handed back on "&Ouvrir".
  dialog.txtFileSpec()->setText(folder + QStringLiteral("/plan.xyz"));
  QTest::mouseClick(dialog.cmdOpen(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes()[0].title, QStringLiteral("fichier image : plan.xyz"));
  dialog.txtFileSpec()->setText(plan);
  dialog.txtZoom()->setText(QStringLiteral("0.25"));
  dialog.cboBackPictureAlignment()->setCurrentIndex(0);
  QTest::mouseClick(dialog.cmdOpen(), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ctx.handOver.path, plan);
  EXPECT_EQ(ctx.handOver.status, QStringLiteral("*.png"));
  EXPECT_EQ(ctx.view.displayFactor, 0.25);
  EXPECT_EQ(ctx.view.backgroundMode, 1);

  // "&Annuler" hands nothing back.
  ImpfileForm again(ctx);
  again.Load();
  frmImpfileDlg second(again);
  second.show();
  QTest::mouseClick(second.cmdCancel(), Qt::LeftButton);
  EXPECT_TRUE(ctx.handOver.path.isEmpty());
}

// The factor typed in the dialog's box the French way ("1,5") is the plan's factor, whether
// "&Ouvrir" is clicked or pressed with Alt+O.
TEST_F(FileMenusTest, AFactorTypedWithADecimalCommaIsThePlansFactor) {
  const QString plan = Plan(QStringLiteral("plan.png"), "PNG");
  for (const bool altKey : {false, true}) {
    SCOPED_TRACE(altKey ? "Alt+O" : "Ouvrir clicked");
    ctx.view.displayFactor = 1.0;
    ImpfileForm form(ctx);
    form.Load();
    frmImpfileDlg dialog(form);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.txtFileSpec()->setText(plan);
    QTest::mouseClick(dialog.txtZoom(), Qt::LeftButton);
    QTest::keyClick(dialog.txtZoom(), Qt::Key_A, Qt::ControlModifier);
    grid::gestures::Keys(dialog, QStringLiteral("1,5"));
    if (altKey) {
      grid::gestures::PressAlt(dialog, 'o');
    } else {
      grid::gestures::ClickButton(*dialog.cmdOpen());
    }
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ctx.handOver.path, plan);
    EXPECT_EQ(ctx.view.displayFactor, 1.5);
  }
}

// The main window's item opens the dialog; the plan chosen there lies behind its canvas.
TEST_F(FileMenusTest, MainWindowItemOpensTheDialogAndShowsThePlan) {
  const QString plan = Plan(QStringLiteral("Plan.png"), "PNG");
  frmMain window;
  window.Context().setUi(port);
  ASSERT_TRUE(window.Load(folder, QStringLiteral("ombreval"), {}));
  window.show();
  QString opened;
  WhenShown<frmImpfileDlg>([&](frmImpfileDlg& chooser) {
    frmImpfileDlg* dialog = &chooser;
    opened = dialog->windowTitle();
    dialog->txtFileSpec()->setText(plan);
    dialog->cmdOpen()->click();
  });
  window.Click("MnuFi_Import_Fond");
  EXPECT_EQ(opened, QStringLiteral("Import d'un fichier fond  de plan"));
  ASSERT_FALSE(port.statusTexts.empty());
  EXPECT_EQ(port.statusTexts.back(), QStringLiteral("Image de fond d'ecran : ") + plan);
  ASSERT_NE(window.Canvas().View().Settings().background, nullptr);
  EXPECT_EQ(window.Canvas().View().Settings().background->format, "png");
  window.Context().quitAsked = true;
}


// --- Saving the network ---------------------------------------------------------------------------

// The main window on a small network "Reseau.mtf" opened from its File menu; the user's answers
// come from the scripted port.
class SaveMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path();
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), folder + "/ombreval.ini"));
    QFile(folder + "/ombreval.ini").setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
    window.Context().setUi(port);
    ASSERT_TRUE(window.Load(folder, QStringLiteral("ombreval"), {}));
    network = Path("Reseau.mtf");
    WriteNetwork(network, "Nod_1");
    port.textAnswers.push_back(network);
    Choose("mnuFile_Open");
    ASSERT_EQ(window.Context().networkFile, network);
    port.clear();
  }
  void TearDown() override { window.Context().quitAsked = true; }

  QString Path(const char* name) const { return folder + QStringLiteral("/") + name; }
  static std::filesystem::path Fs(const QString& path) { return path.toStdString(); }
  // A network of two nodes and a collector, the first node named `first`.
  static void WriteNetwork(const QString& path, const char* first) {
    canvas::Canvas c;
    const canvas::Handle a = c.AddPrimitive(canvas::ObjectType::Ellipse, {1000, 1000, 1200, 1200});
    c.SetTag("Id", first);
    c.SetTag("iName", "99");
    const canvas::Handle b = c.AddPrimitive(canvas::ObjectType::Ellipse, {5000, 1000, 5200, 1200});
    c.SetTag("Id", "Nod_2");
    c.SetTag("iName", "99");
    c.AddConnector(a, b);
    c.SetTag("iName", "5");
    canvas::WriteDrawingFile(c, Fs(path));
  }
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The user opens the File menu and picks the item.
  void Choose(const char* item) {
    QMenu* file = window.Menu("mnuFile");
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    QAction* action = window.MenuAction(item);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << item;
    action->trigger();
  }
  QString LastBoxText() const {
    const auto boxes = port.boxes();
    return boxes.empty() ? QString() : boxes.back().text;
  }
  // A second window, answered by its own port, opens the network; both windows show.
  void OpenInAnotherWindow(frmMain& other, ui::ScriptedUserInterface& otherPort) {
    other.Context().setUi(otherPort);
    ASSERT_TRUE(other.Load(folder, QStringLiteral("ombreval"), {}));
    QMenu* file = other.Menu("mnuFile");
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    otherPort.textAnswers.push_back(network);
    other.MenuAction("mnuFile_Open")->trigger();
    ASSERT_EQ(other.Context().networkFile, network);
    window.show();
    other.show();
  }
  // The time of a file's last write set to `when`.
  static void SetWritten(const QString& path, const QDateTime& when) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
  }

  QTemporaryDir dir;
  QString folder;
  QString network;
  ui::ScriptedUserInterface port;
  frmMain window;
};

// "twin.mtf" and "Twin.mtf" are two networks: saving, saving under a name and exporting a picture
// write the file named and leave the other one byte for byte.
TEST_F(SaveMenusTest, SavesLeaveTheFilesOfTheSameNameInAnotherCase) {
  const QString twin = Path("twin.mtf");
  WriteNetwork(twin, "Nod_Autre");
  const QByteArray other = Bytes(twin);
  port.textAnswers.push_back(Path("Twin.mtf"));
  Choose("mnuFile_SaveAs");
  EXPECT_EQ(window.Context().networkFile, Path("Twin.mtf"));
  EXPECT_TRUE(port.boxes().empty()) << LastBoxText().toStdString();
  EXPECT_EQ(Bytes(twin), other);
  Choose("mnuFile_Save");
  EXPECT_EQ(Bytes(twin), other);
  canvas::Canvas saved;
  canvas::ReadDrawingFile(saved, Fs(Path("Twin.mtf")), canvas::LoadMode::Replace);
  EXPECT_NE(saved.FindFirstByTag("Id", "Nod_1"), canvas::kNoObject);

  QFile picture(Path("plan.png"));
  ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
  picture.write("another picture");
  picture.close();
  port.textAnswers.push_back(Path("Plan.png"));
  window.Click("MnuFi_Export_Emf");
  EXPECT_FALSE(QImage(Path("Plan.png")).isNull());
  EXPECT_EQ(Bytes(Path("plan.png")), QByteArray("another picture"));
}

// The picture export's dialog names in its title the kind of file the user chose in it: a
// metafile is exported as a metafile, a PNG as an image; a dialog left opens on the metafile.
TEST_F(SaveMenusTest, ThePictureDialogsTitleNamesTheKindOfFileChosen) {
  const QString metafile = QStringLiteral("Exporter le dessin en fichier metafile de Windows");
  const struct {
    const char* name;
    QString title;
  } cases[] = {
      {"plan.emf", metafile},
      {"plan.wmf", metafile},
      {"plan.bmp", QStringLiteral("Exporter le dessin en image BMP")},
      {"plan.png", QStringLiteral("Exporter le dessin en image PNG")},
      {"plan.svg", QStringLiteral("Exporter le dessin en image SVG")},
      {"plan.pdf", QStringLiteral("Exporter le dessin en fichier PDF")},
      {"Plan.PNG", QStringLiteral("Exporter le dessin en image PNG")},
      {nullptr, metafile},  // left without a name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "cancelled");
    port.clear();
    port.textAnswers.push_back(c.name ? std::optional<QString>(Path(c.name)) : std::nullopt);
    Choose("MnuFi_Export_Emf");
    ASSERT_EQ(port.count(RecordedKind::SaveFile), 1);
    EXPECT_EQ(port.recorded[0].title, c.title);
    EXPECT_TRUE(port.boxes().empty()) << LastBoxText().toStdString();
  }
}

// A write-protected file is replaced only when the user says so; a link stays a link and the file
// it leads to is saved; the hidden file of a save that was killed goes with the next save.
TEST_F(SaveMenusTest, AProtectedFileAsksAndALinkIsKept) {
  const QByteArray old = Bytes(network);
  QFile::setPermissions(network, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  port.messageAnswers.push_back(ui::MessageAnswer::No);
  Choose("mnuFile_Save");
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Confirmation"));
  EXPECT_EQ(port.boxes()[0].buttons, ui::MessageButtons::YesNo);
  EXPECT_EQ(port.boxes()[0].text, QStringLiteral("Le fichier ") + network +
                                      QStringLiteral(" est protégé en écriture.\rVoulez-vous le remplacer ?"));
  EXPECT_EQ(Bytes(network), old);

  port.clear();
  port.messageAnswers.push_back(ui::MessageAnswer::Yes);
  Choose("mnuFile_Save");
  EXPECT_EQ(port.boxes().size(), 1u);
  EXPECT_NE(Bytes(network), old);  // the parameter objects are in it now
  EXPECT_FALSE(QFileInfo(network).permissions().testFlag(QFile::WriteOwner));

  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("etudes")));
  const QString real = Path("etudes/Reel.mtf");
  WriteNetwork(real, "Nod_1");
  const QString link = Path("Lien.mtf");
  ASSERT_TRUE(QFile::link(QStringLiteral("etudes/Reel.mtf"), link));
  const QString killed = Path("etudes/.Reel.mtf.~ombreval-Ab12Cd.partiel");
  QFile partial(killed);
  ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
  partial.write("{\"format\"");
  partial.close();
  SetWritten(killed, QFileInfo(real).lastModified().addSecs(-3600));  // killed before its save
  port.clear();
  port.textAnswers.push_back(link);
  Choose("mnuFile_SaveAs");
  EXPECT_TRUE(port.boxes().empty()) << LastBoxText().toStdString();
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(Bytes(real), QByteArray::fromStdString(canvas::SerializeDrawing(window.MDraw1())));
  EXPECT_FALSE(QFile::exists(killed));
}

// "Sauvegarder" saves the network and leaves the user's own hidden files beside it as they were, however
// they are named; only the hidden file of a save that was killed goes.
TEST_F(SaveMenusTest, ASaveKeepsTheUsersHiddenFilesBesideTheNetwork) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const QString users[] = {Path(".Reseau.mtf.backup"), Path(".Reseau.mtf.avant2"),
                           Path(".Reseau.mtf.Ab12Cd")};
  for (const QString& path : users) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("copie de l'utilisateur");
  }
  const QString killed = Path(".Reseau.mtf.~ombreval-Xy34Zw.partiel");
  {
    QFile file(killed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"format\"");
  }
  SetWritten(killed, QFileInfo(network).lastModified().addSecs(-3600));  // killed before its save
  const QByteArray old = Bytes(network);
  Choose("mnuFile_Save");
  EXPECT_TRUE(port.boxes().empty()) << LastBoxText().toStdString();
  EXPECT_EQ(Bytes(network), QByteArray::fromStdString(canvas::SerializeDrawing(window.MDraw1())));
  EXPECT_NE(Bytes(network), old);  // the save went through
  for (const QString& path : users) {
    EXPECT_EQ(Bytes(path), QByteArray("copie de l'utilisateur")) << path.toStdString();
  }
  EXPECT_FALSE(QFile::exists(killed));
}

// A save the system stops (a full disk, the file-size limit) ends with a box naming the cause in
// French; the program goes on with the network in memory and the file on disk as it was.
TEST_F(SaveMenusTest, ASaveTheSystemStopsSaysWhyAndKeepsTheWork) {
  const QByteArray old = Bytes(network);
  const std::size_t nodes = window.MDraw1().FindAllByTag("iName", "99").size();
  ASSERT_EQ(nodes, 2u);
  if (QFile::exists(QStringLiteral("/dev/full"))) {
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), Path("Plein.mtf")));
    port.textAnswers.push_back(Path("Plein.mtf"));
    Choose("mnuFile_SaveAs");
    EXPECT_TRUE(LastBoxText().contains(QStringLiteral("disque plein")))
        << LastBoxText().toStdString();
    EXPECT_EQ(window.Context().networkFile, network);
  }

  port.clear();
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 100;  // bytes
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Choose("mnuFile_Save");
  ::setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_EQ(LastBoxText(), QStringLiteral("Erreur de sauvegarde de ") + network +
                               QStringLiteral(" : taille de fichier limite dépassée"));
  EXPECT_EQ(Bytes(network), old);
  EXPECT_EQ(QDir(folder).entryList({QStringLiteral(".Reseau*")}, QDir::Files | QDir::Hidden),
            QStringList());
  EXPECT_EQ(window.MDraw1().FindAllByTag("iName", "99").size(), nodes);
  EXPECT_EQ(window.Context().networkFile, network);
  // Once room is back, the same item saves.
  port.clear();
  Choose("mnuFile_Save");
  EXPECT_TRUE(port.boxes().empty()) << LastBoxText().toStdString();
  EXPECT_NE(Bytes(network), old);
}

// "&Fermer" right after "Sauvegarder sous" has nothing to ask: the file holds the network. After
// a change of the user's the question comes back.
TEST_F(SaveMenusTest, ClosingWhatWasJustSavedAsksNothing) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  port.textAnswers.push_back(Path("Copie.mtf"));
  Choose("mnuFile_SaveAs");
  Choose("mnuFile_Close");
  EXPECT_TRUE(port.boxes().empty()) << LastBoxText().toStdString();
  EXPECT_TRUE(window.Context().networkFile.isEmpty());

  port.textAnswers.push_back(Path("Copie.mtf"));
  Choose("mnuFile_Open");
  ASSERT_EQ(window.Context().networkFile, Path("Copie.mtf"));
  QWidget* canvas = window.Canvas().viewport();
  QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(canvas, Qt::Key_Right);  // a move of the user's
  port.clear();
  port.messageAnswers.push_back(ui::MessageAnswer::Cancel);
  Choose("mnuFile_Close");
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Sauvegarde"));
  EXPECT_EQ(window.Context().networkFile, Path("Copie.mtf"));
}

// "Sauvegarder sous" given a picture's name writes no network under it, where the name asks for
// a picture: the box says so and how a picture is made; the network keeps its file.
TEST_F(SaveMenusTest, SaveAsUnderAPictureNameSaysSoAndWritesNothing) {
  for (const char* name : {"Plan.bmp", "Plan.PNG", "Plan.emf", "Plan.ico"}) {
    SCOPED_TRACE(name);
    port.clear();
    const QString picture = Path(name);
    port.textAnswers.push_back(picture);
    Choose("mnuFile_SaveAs");
    ASSERT_EQ(port.boxes().size(), 1u) << "the network saved under a picture's name";
    EXPECT_TRUE(LastBoxText().startsWith(QStringLiteral("Erreur de sauvegarde : ") + picture))
        << LastBoxText().toStdString();
    EXPECT_TRUE(LastBoxText().contains(QStringLiteral(".mtf"))) << LastBoxText().toStdString();
    EXPECT_FALSE(QFile::exists(picture));
    EXPECT_EQ(window.Context().networkFile, network);
  }
  // Any other name is the network's, as it always was.
  port.clear();
  port.textAnswers.push_back(Path("Plan.mdp"));
  Choose("mnuFile_SaveAs");
  EXPECT_TRUE(port.boxes().empty()) << LastBoxText().toStdString();
  EXPECT_EQ(window.Context().networkFile, Path("Plan.mdp"));
}


// Ctrl+S in the window, active as the user's click on it makes it.
void PressSave(frmMain& w) {
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(w.Canvas().viewport(), Qt::Key_S, Qt::ControlModifier);
}

// Every element moved, as the user moves them: Ctrl+A, then an arrow key.
void MoveAll(frmMain& w, Qt::Key arrow) {
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(w.Canvas().viewport(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(w.Canvas().viewport(), arrow);
}

// The process acting as another user (its effective ids) until the end of the scope.
class ActingAs {
 public:
  explicit ActingAs(uid_t user) {
    acting_ = ::setegid(static_cast<gid_t>(user)) == 0 && ::seteuid(user) == 0;
  }
  ~ActingAs() {
    if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();
  }
  ActingAs(const ActingAs&) = delete;
  ActingAs& operator=(const ActingAs&) = delete;
  bool Acting() const { return acting_; }

 private:
  bool acting_ = false;
};

// Another user's network, which that user lets everyone write (mode 0666), in a shared folder:
// with the sticky bit (mode 1777), which forbids replacing another's file, or that the user may
// not write. Ctrl+S saves it whole where it stands, keeping its owner and mode, and leaves
// nothing beside it. Two users: run as root, the test acts as "nobody" while it saves.
TEST_F(SaveMenusTest, AnotherUsersFileTheUserMayWriteIsSavedWhereItStands) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "two users are needed: run as root to act as the user nobody";
  }
  constexpr uid_t kNobody = 65534;
  window.show();
  const struct {
    const char* name;
    QFile::Permissions folder;
  } cases[] = {
      {"sticky shared folder (1777)", QFile::Permissions()},  // set by chmod below
      {"folder not writable (0555)",
       QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
           QFile::ReadOther | QFile::ExeOther},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/partage-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    const QString file = shared.path() + QStringLiteral("/Reseau.mtf");
    WriteNetwork(file, "Nod_1");
    ASSERT_EQ(::chmod(file.toLocal8Bit().constData(), 0666), 0);
    ASSERT_EQ(::chown(file.toLocal8Bit().constData(), 1, 1), 0);  // the other user's
    port.clear();
    port.textAnswers.push_back(file);
    Choose("mnuFile_Open");
    ASSERT_EQ(window.Context().networkFile, file);
    if (c.folder == QFile::Permissions()) {
      ASSERT_EQ(::chmod(shared.path().toLocal8Bit().constData(), 01777), 0);
    } else {
      ASSERT_TRUE(QFile::setPermissions(shared.path(), c.folder));
    }
    const QByteArray old = Bytes(file);
    MoveAll(window, Qt::Key_Right);
    port.clear();
    {
      const ActingAs nobody(kNobody);
      ASSERT_TRUE(nobody.Acting());
      PressSave(window);
    }
    EXPECT_TRUE(port.boxes().empty()) << LastBoxText().toStdString();
    EXPECT_NE(Bytes(file), old);
    EXPECT_EQ(Bytes(file), QByteArray::fromStdString(canvas::SerializeDrawing(window.MDraw1())));
    struct stat saved {};
    ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &saved), 0);
    EXPECT_EQ(saved.st_uid, 1u);
    EXPECT_EQ(saved.st_mode & 07777, 0666u);
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Reseau.mtf")});
    EXPECT_EQ(QDir(QDir::tempPath())
                  .entryList({QStringLiteral(".Reseau.mtf.~ombreval-*")}, QDir::Files | QDir::Hidden),
              QStringList());
    QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

// Draws nodes "first", "Nod_2" ... up to `nodes`, and a collector.
void Nodes(canvas::Canvas& c, const char* first, int nodes) {
  std::vector<canvas::Handle> handles;
  for (int k = 1; k <= nodes; ++k) {
    const std::int32_t x = 1000 + 400 * k;
    handles.push_back(c.AddPrimitive(canvas::ObjectType::Ellipse, {x, 1000, x + 200, 1200}));
    c.SetTag("Id", k == 1 ? std::string(first) : "Nod_" + std::to_string(k));
    c.SetTag("iName", "99");
  }
  c.AddConnector(handles[0], handles[1]);
  c.SetTag("iName", "5");
}

// Runs `save` in a child process acting as `user`, and kills it (SIGKILL) as it enters its
// `step`-th system call that changes a file (an opening, a write, a reservation of room, a cut, a
// flush, a change of mode, a renaming, a removal), before that call does anything. True when the
// save was killed there, false when it ended before.
bool KilledAtStep(uid_t user, int step, const std::function<void()>& save) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setegid(static_cast<gid_t>(user)) != 0 || ::seteuid(user) != 0) ::_exit(2);
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ::raise(SIGSTOP);
    try {
      save();
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSTOPPED(status));
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  static const std::set<long> kChanging = {
      SYS_open,      SYS_openat,   SYS_creat,  SYS_write,     SYS_pwrite64, SYS_writev,
      SYS_pwritev,   SYS_fallocate, SYS_ftruncate, SYS_truncate, SYS_fsync, SYS_fdatasync,
      SYS_fchmod,    SYS_fchown,   SYS_rename, SYS_renameat,  SYS_renameat2, SYS_unlink,
      SYS_unlinkat, SYS_linkat};
  int met = 0;
  int signal = 0;
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, child, nullptr, signal);
    signal = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed";
      return false;
    }
    if (WIFSIGNALED(status)) {
      ADD_FAILURE() << "the save ended by signal " << WTERMSIG(status);
      return false;
    }
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status);  // the child's own signal, handed on
      continue;
    }
    __ptrace_syscall_info info {};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0) continue;
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY ||
        !kChanging.contains(static_cast<long>(info.entry.nr)) || ++met < step) {
      continue;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return true;
  }
}

// A save killed at each of its steps, in a shared folder with the sticky bit (mode 1777), the
// network another user's file that this user may write: the save, acting as "nobody", writes a
// whole copy beside it, then the file in place. Whatever the step, "Ouvrir" gives the drawing the
// file held or the one saved, or says the file is refused and names the copy, which holds the
// one saved and opens on "Oui"; its save puts it in the file's place and the copy goes. A copy
// newer than the file stays through a save; the next one leaves nothing beside the network,
// which keeps its owner and mode.
TEST_F(SaveMenusTest, ASaveKilledAtAnyStepLeavesTheDrawingToTheNextOpening) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "two users are needed: run as root to act as the user nobody";
  }
  constexpr uid_t kNobody = 65534;
  window.show();
  QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/partage-XXXXXX"));
  ASSERT_TRUE(shared.isValid());
  ASSERT_EQ(::chmod(shared.path().toLocal8Bit().constData(), 01777), 0);
  const QString file = shared.path() + QStringLiteral("/Tilleuls.mtf");
  // The drawing the file holds is the longer: a write in place that is not cut leaves its tail.
  canvas::Canvas held;
  Nodes(held, "Nod_Ancien", 30);
  canvas::Canvas saved;
  Nodes(saved, "Nod_Nouveau", 2);
  const QByteArray old = QByteArray::fromStdString(canvas::SerializeDrawing(held));
  const QByteArray written = QByteArray::fromStdString(canvas::SerializeDrawing(saved));
  const auto entries = [&] {
    return QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  };
  const auto holds = [&](const char* id) {
    return window.MDraw1().FindFirstByTag("Id", id) != canvas::kNoObject;
  };
  int refused = 0;
  bool ended = false;
  for (int step = 1; !ended && step < 100; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    for (const QString& name : entries()) QFile::remove(shared.path() + QLatin1Char('/') + name);
    canvas::WriteDrawingFile(held, Fs(file));
    ASSERT_EQ(::chmod(file.toLocal8Bit().constData(), 0666), 0);
    ASSERT_EQ(::chown(file.toLocal8Bit().constData(), 1, 1), 0);  // the other user's
    ended = !KilledAtStep(kNobody, step, [&] { canvas::WriteDrawingFile(saved, Fs(file)); });
    const QByteArray left = Bytes(file);
    const QStringList copies = entries().filter(QStringLiteral(".Tilleuls.mtf.~ombreval-"));
    const bool damaged = left != old && left != written;
    // Newer than the file: written after the file's last change (the room a write in place
    // reserves changes its time, not its bytes).
    const bool newer =
        copies.size() == 1 &&
        std::filesystem::last_write_time(Fs(shared.path() + QLatin1Char('/') + copies[0])) >=
            std::filesystem::last_write_time(Fs(file));

    port.clear();
    port.textAnswers.push_back(file);
    port.messageAnswers.push_back(ui::MessageAnswer::Yes);
    {
      const ActingAs nobody(kNobody);
      ASSERT_TRUE(nobody.Acting());
      Choose("mnuFile_Open");
    }
    ASSERT_EQ(window.Context().networkFile, file);
    if (damaged) {
      ++refused;
      ASSERT_EQ(copies.size(), 1);
      ASSERT_EQ(port.boxes().size(), 1u);
      EXPECT_TRUE(port.boxes()[0].text.startsWith(QStringLiteral("Dessin ") + file +
                                                  QStringLiteral(" refusé : ")))
          << port.boxes()[0].text.toStdString();
      EXPECT_TRUE(port.boxes()[0].text.contains(shared.path() + QLatin1Char('/') + copies[0]))
          << port.boxes()[0].text.toStdString();
      EXPECT_EQ(port.boxes()[0].buttons, ui::MessageButtons::YesNo);
    } else {
      EXPECT_TRUE(port.boxes().empty()) << LastBoxText().toStdString();
    }
    EXPECT_EQ(holds("Nod_Nouveau"), left != old);
    EXPECT_EQ(holds("Nod_Ancien"), left == old);

    // The file system's clock moves by steps of a few milliseconds: the saves come after it has
    // passed the time of the copy.
    QTest::qWait(30);
    port.clear();
    {
      const ActingAs nobody(kNobody);
      PressSave(window);
    }
    EXPECT_TRUE(port.boxes().empty()) << LastBoxText().toStdString();
    EXPECT_EQ(Bytes(file), QByteArray::fromStdString(canvas::SerializeDrawing(window.MDraw1())));
    // A copy newer than the file stays through that save; the one the drawing was taken from
    // goes once the file holds it.
    EXPECT_EQ(entries().size(), (left == old && newer) ? 2 : 1);
    QTest::qWait(30);
    {
      const ActingAs nobody(kNobody);
      PressSave(window);
    }
    EXPECT_TRUE(port.boxes().empty()) << LastBoxText().toStdString();
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Tilleuls.mtf")});
    struct stat kept {};
    ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &kept), 0);
    EXPECT_EQ(kept.st_uid, 1u);
    EXPECT_EQ(kept.st_mode & 07777, 0666u);
  }
  EXPECT_TRUE(ended);
  EXPECT_GT(refused, 0);
}

// "Sauvegarder sous..." given the very file the window opened, which another window has saved
// since, asks as "Sauvegarder" does, and keeps the other's save on "Non"; another name asks nothing.
TEST_F(SaveMenusTest, SaveAsOverTheFileAnotherWindowSavedSinceAsksFirst) {
  ui::ScriptedUserInterface otherPort;
  frmMain other;
  ASSERT_NO_FATAL_FAILURE(OpenInAnotherWindow(other, otherPort));
  MoveAll(other, Qt::Key_Down);
  PressSave(other);
  ASSERT_TRUE(otherPort.boxes().empty());
  const QByteArray theirs = Bytes(network);

  MoveAll(window, Qt::Key_Right);
  const struct {
    const char* name;
    ui::MessageAnswer answer;
    bool written;
  } cases[] = {{"kept on Non", ui::MessageAnswer::No, false},
               {"replaced on Oui", ui::MessageAnswer::Yes, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    port.clear();
    port.textAnswers.push_back(network);
    port.messageAnswers.push_back(c.answer);
    Choose("mnuFile_SaveAs");
    ASSERT_EQ(port.boxes().size(), 1u);
    EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Confirmation"));
    EXPECT_EQ(port.boxes()[0].buttons, ui::MessageButtons::YesNo);
    EXPECT_TRUE(port.boxes()[0].text.startsWith(QStringLiteral("Le fichier ") + network +
                                                QStringLiteral(" a été modifié sur le disque le ")))
        << port.boxes()[0].text.toStdString();
    EXPECT_EQ(Bytes(network) == theirs, !c.written);
  }
  EXPECT_EQ(Bytes(network), QByteArray::fromStdString(canvas::SerializeDrawing(window.MDraw1())));
  port.clear();
  port.textAnswers.push_back(Path("Copie.mtf"));
  Choose("mnuFile_SaveAs");
  EXPECT_TRUE(port.boxes().empty()) << LastBoxText().toStdString();
  other.Context().quitAsked = true;
}

// Two windows on one network file: a window's Ctrl+S over a file that the other has saved since
// this one opened or saved it asks first, naming the change, and keeps the other's save on No;
// on Yes it writes its own. A window's own saves one after another ask nothing.
TEST_F(SaveMenusTest, ASaveOverAnotherWindowsSaveAsksFirst) {
  ui::ScriptedUserInterface otherPort;
  frmMain other;
  ASSERT_NO_FATAL_FAILURE(OpenInAnotherWindow(other, otherPort));

  MoveAll(window, Qt::Key_Right);
  PressSave(window);
  MoveAll(window, Qt::Key_Right);
  PressSave(window);
  EXPECT_TRUE(port.boxes().empty()) << LastBoxText().toStdString();
  const QByteArray first = Bytes(network);
  ASSERT_EQ(first, QByteArray::fromStdString(canvas::SerializeDrawing(window.MDraw1())));

  MoveAll(other, Qt::Key_Down);
  otherPort.clear();
  otherPort.messageAnswers.push_back(ui::MessageAnswer::No);
  PressSave(other);
  ASSERT_EQ(otherPort.boxes().size(), 1u);
  const ui::RecordedInteraction asked = otherPort.boxes()[0];
  EXPECT_EQ(asked.title, QStringLiteral("Confirmation"));
  EXPECT_EQ(asked.buttons, ui::MessageButtons::YesNo);
  const QString when = QFileInfo(network).lastModified().toString(QStringLiteral("dd/MM/yyyy à HH:mm:ss"));
  EXPECT_TRUE(asked.text.startsWith(QStringLiteral("Le fichier ") + network +
                                    QStringLiteral(" a été modifié sur le disque le ") + when +
                                    QStringLiteral(" par ") +
                                    QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name) +
                                    QStringLiteral(" depuis")))
      << asked.text.toStdString();
  EXPECT_EQ(Bytes(network), first);  // the other window's save kept

  otherPort.clear();
  otherPort.messageAnswers.push_back(ui::MessageAnswer::Yes);
  PressSave(other);
  EXPECT_EQ(otherPort.boxes().size(), 1u);
  EXPECT_EQ(Bytes(network), QByteArray::fromStdString(canvas::SerializeDrawing(other.MDraw1())));
  EXPECT_NE(Bytes(network), first);

  // The first window is asked in its turn.
  port.clear();
  port.messageAnswers.push_back(ui::MessageAnswer::No);
  PressSave(window);
  EXPECT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(Bytes(network), QByteArray::fromStdString(canvas::SerializeDrawing(other.MDraw1())));
  other.Context().quitAsked = true;
}

// The shortcuts of "Fichier" act as their items would at that moment, the menu not opened again
// since it dropped down on the empty canvas to open the network: on the network Ctrl+S writes it
// under its name and Ctrl+U, nothing selected, under the name asked; once the network is closed
// (the menu dropped down on it) neither asks nor writes anything.
TEST_F(SaveMenusTest, TheFileShortcutsActAsTheirItemsWithoutTheMenuOpened) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QWidget* drawing = window.Canvas().viewport();
  const QString copy = Path("Copie.mtf");
  const struct {
    const char* name;
    Qt::Key key;
    QString answer;  // the name the save dialog is given, when it is to ask
    QString written;
  } cases[] = {
      {"Ctrl+S", Qt::Key_S, QString(), network},
      {"Ctrl+U", Qt::Key_U, copy, copy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTest::keyClick(drawing, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(drawing, Qt::Key_Right);  // a move of the user's
    QTest::keyClick(drawing, Qt::Key_Escape);
    port.clear();
    if (!c.answer.isEmpty()) port.textAnswers.push_back(c.answer);
    QTest::keyClick(drawing, c.key, Qt::ControlModifier);
    EXPECT_EQ(port.count(RecordedKind::SaveFile), c.answer.isEmpty() ? 0 : 1);
    EXPECT_EQ(Bytes(c.written), QByteArray::fromStdString(canvas::SerializeDrawing(window.MDraw1())));
    EXPECT_EQ(window.Context().networkFile, c.written);
  }
  Choose("mnuFile_Close");
  ASSERT_TRUE(window.Context().networkFile.isEmpty());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " closed");
    port.clear();
    port.textAnswers.push_back(Path("Vide.mtf"));
    QTest::keyClick(drawing, c.key, Qt::ControlModifier);
    EXPECT_EQ(port.count(RecordedKind::SaveFile), 0);
    EXPECT_FALSE(QFile::exists(Path("Vide.mtf")));
  }
}

}  // namespace
}  // namespace ombreval::mainwindow
