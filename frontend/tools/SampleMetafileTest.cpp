// The sample network, labelled with the tag viewer, exported as the Windows metafiles that other
// programs read: the records read back with libuemf hold the whole drawing, framed on the
// network, with the labels' texts in their fonts and angles.
#include "canvas/drawing_file.h"
#include "canvasview/CanvasView.h"
#include "canvasview/MetafileRecords.h"
#include "core/drawing/DrawingExport.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tools/TagsViewer.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace ombreval::tools {
namespace {

namespace fs = std::filesystem;
namespace records = canvasview::testing;

const fs::path kSample = fs::path(OMBREVAL_EXAMPLES_DIR) / "montana-storm" / "Tilleuls.mtf";

void EnsureApp() {
  static int argc = 1;
  static char name[] = "sample_metafile_test";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

TEST(SampleMetafile, LabelledSampleReadsBackFromEmfAndWmf) {
  EnsureApp();
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
  canvas::Canvas network;
  canvas::ReadDrawingFile(network, kSample, canvas::LoadMode::Replace);
  canvasview::CanvasView view(network);
  // Labels on the nodes and on the circular collectors, as the tag viewer places them.
  for (const auto& [text, groups] : {std::pair{"99 : les noeuds", true},
                                     std::pair{" 5 : CAC  (Collecteur circulaire)", false}}) {
    ctx.currentAction = QStringLiteral("ETIQ");
    TagsViewerForm form(ctx, view);
    form.Load();
    if (groups) form.ChooseGroups();
    form.text = QString::fromUtf8(text);
    ASSERT_TRUE(form.Go());
  }

  // The network's extent (symbols from 400 to 7500 across, 1300 to 7400 down): the long side
  // of 2000 pixels across, a tenth of a millimetre each.
  QTemporaryDir dir;
  struct Case {
    const char* name;
    drawing::SaveFormat kind;
  };
  for (const Case& c : {Case{"Tilleuls.emf", drawing::SaveFormat::EnhancedMetafile},
                        Case{"Tilleuls.wmf", drawing::SaveFormat::Metafile}}) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    QString error;
    ASSERT_TRUE(drawing::ExportEmfReso(ctx, network, path, c.kind, error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const bool emf = c.kind == drawing::SaveFormat::EnhancedMetafile;
    const records::MetafileRecords r = emf ? records::ReadEmf(bytes) : records::ReadWmf(bytes);
    ASSERT_TRUE(r.valid);
    // Every symbol, collector and label is a record of its own.
    EXPECT_GT(r.types.size(), 150U);
    if (emf) {
      EXPECT_EQ(r.types.size(), static_cast<std::size_t>(r.declaredCount));
      EXPECT_EQ(r.frame.left(), 0);
      EXPECT_EQ(r.frame.right(), 19999);
      EXPECT_NEAR(r.frame.bottom() + 1, 20000.0 * 6100 / 7100, 10.0);
    } else {
      EXPECT_EQ(r.unitsPerInch, 254);
      EXPECT_EQ(r.frame.right(), 2000);
      EXPECT_NEAR(r.frame.bottom(), 2000.0 * 6100 / 7100, 1.0);
    }
    // The labels, accents kept, the collectors' turned along them.
    for (const char* label : {"N_HAUT", "N_ÉCOLE", "N_AVAL", "C_HAUT", "C_ECOLE", "C_AVAL"}) {
      EXPECT_TRUE(r.texts.contains(QString::fromUtf8(label))) << label;
    }
    EXPECT_EQ(r.texts.size(), 7);
    bool turned = false;
    for (const records::MetafileFont& f : r.fonts) turned = turned || f.escapement != 0;
    EXPECT_TRUE(turned);
  }
}

}  // namespace
}  // namespace ombreval::tools
