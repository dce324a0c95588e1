/*
 * Draws a curve page file on a canvas whose units are the window's pixels. The user can then zoom,
 * place legend texts, lines and rectangles, restyle the selection, change the scales and export
 * the drawing. One constructor works on the shared context's handOver.pageFile. The other builds a
 * context of its own and copies the page into a private work folder, where the copy serves as the
 * scale dialog's default page. DrawPage runs on the first show and after each scale change: it
 * fits the page area to the viewport, clears the model, lets PageDrawing read the page, and
 * collects the work files it wrote, which the destructor removes. The zoom and refresh menu items
 * go through OnKey like the keys do.
 */
#include "curves/trevanil/TrevanilWindow.h"

#include "canvasview/CanvasWidget.h"
#include "core/drawing/DrawingFiles.h"
#include "core/editing/SelectionEditing.h"
#include "core/files/PathUtilities.h"
#include "core/text/TextLine.h"
#include "core/view/CanvasViewProcedures.h"
#include "curves/PageDrawing.h"
#include "curves/trevanil/ScaleDialog.h"
#include "network/number_text.h"
#include "platform/grid/TypedNumber.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WindowPlacement.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenuBar>
#include <QVBoxLayout>

namespace ombreval::curves {

namespace {

// One canvas unit is one pixel of the window; a point is 20 twips, a pixel 15.
constexpr double kUnitsPerPoint = 20.0 / 15.0;

// The selection's text commands size texts by the context's zoom: here one unit is a pixel.
template <typename F>
void WithPixelZoom(core::ProgramContext& ctx, F&& f) {
  // The caller's zoom is saved and put back after f, so outside this call the context's zoom stays
  // as it was.
  const double zoom = ctx.view.zoomFactor;
  ctx.view.zoomFactor = 15.0;
  f();
  ctx.view.zoomFactor = zoom;
}

// The answer as a number ("0,5" typed the French way); nullopt, and nothing changes, for a
// cancelled box or an answer that is not a number.
std::optional<double> NumberAnswer(const std::optional<QString>& answer) {
  // An answer that is present but not a number gives nullopt too, so the callers return without
  // changing anything.
  return answer ? grid::WholeTypedNumber(*answer) : std::nullopt;
}

}  // namespace

// The current object is saved around the model's FirstSelected and restored afterwards, or set to
// none if that object no longer exists. Callers thus get the selection's first object without the
// current object moving.
canvas::Handle Trevanil32::FirstSelected() {
  const canvas::Handle current = model_.CurrentObject();
  const canvas::Handle first = model_.FirstSelected();
  model_.SetCurrentObject(model_.Exists(current) ? current : canvas::kNoObject);
  return first;
}

// Makes the template the current object while change runs, so style calls inside change set the
// style of the next object placed. The previous current object is restored afterwards, or none if
// it was removed.
void Trevanil32::OnTemplate(const std::function<void()>& change) {
  const canvas::Handle current = model_.CurrentObject();
  model_.SetCurrentObject(canvas::kTemplate);
  change();
  model_.SetCurrentObject(model_.Exists(current) ? current : canvas::kNoObject);
}

// A blank or all-space title falls back to the file name; a page with no title, as written to
// Sans.Mst in the tests, gives "Sans.Mst".
QString TrevanilCaption(const QString& pageFile) {
  const QString title = PageTitleOfFile(pageFile).trimmed();
  return title.isEmpty() ? core::GetFileNamePart(pageFile) : title;
}

// Works on the program's shared context. A page path with no folder part draws in the context's
// working folder.
Trevanil32::Trevanil32(core::ProgramContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(&ctx), pageFile_(ctx.handOver.pageFile),
      // The page's folder, where its curves are read and its page files written: the program's
      // own work folder, where the windows put the pages they draw.
      workingFolder_(core::GetDirPart(ctx.handOver.pageFile).isEmpty()
                         ? ctx.workingFolder
                         : core::GetDirPart(ctx.handOver.pageFile)) {
  Build();
  // setFrmTitre ignores its argument and returns handOver.pageTitle.
  setWindowTitle(setFrmTitre(QString()));
}

// Stand-alone use: a context of its own is built over the given interface, and the page, folder
// and title are put into it below.
Trevanil32::Trevanil32(const QString& pageFile, const QString& workingFolder,
                       ui::UserInterface& ui, QWidget* parent)
    : QDialog(parent), ownContext_(std::make_unique<core::ProgramContext>(ui)),
      ctx_(ownContext_.get()), pageFile_(pageFile), workingFolder_(workingFolder) {
  ctx_->workingFolder = workingFolder;
  ctx_->handOver.pageFile = pageFile;
  ctx_->handOver.pageTitle = TrevanilCaption(pageFile);
  // The program's own work folder, "trevanil-XXXXXX", locked while it runs (see WorkFolder.h).
  privateCopy_ = std::make_unique<platform::WorkFolder>(
      QFile::encodeName(QDir::tempPath()).toStdString(), "trevanil");
  // An empty path means no work folder was made. lastPageFile then stays empty, and the scale
  // dialog's Par défaut reports the initial file missing.
  if (!privateCopy_->Path().empty()) {
    const QString copy = QFile::decodeName(QByteArray::fromStdString(privateCopy_->Path())) +
                         QStringLiteral("/initial.mst");
    // The copy is taken before any scale change rewrites the page, so it keeps the scales as first
    // written.
    if (QFile::copy(pageFile, copy)) ctx_->handOver.lastPageFile = copy;
  }
  Build();
  setWindowTitle(ctx_->handOver.pageTitle);
}

// Removes only the files PageDrawing reported writing; other files in the folder stay.
Trevanil32::~Trevanil32() {
  for (const QString& path : workFiles_) QFile::remove(path);
}

void Trevanil32::Build() {
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  // Its openers (the property windows, the curve editor) stay on top: the page goes in the same
  // layer, else it would open behind the window that asked for it.
  ui::SetFormTopmost(this, true);
  menu_ = new QMenuBar(this);
  const auto item = [this](QMenu* menu, const char* name, const QString& caption, auto slot) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  QMenu* file = menu_->addMenu(QStringLiteral("&Fichier"));
  item(file, "mnuFi_SaveAs", QStringLiteral("&Sauvegarder sous..."), [this] { SaveAs(); });
  // Printing is shown but disabled, and its slot does nothing.
  item(file, "mnuPrint", QStringLiteral("&Imprimer..."), [] {})->setEnabled(false);
  item(file, "mnuFi_Quit", QStringLiteral("&Quitter     (Alt+F4)"), [this] { close(); });
  QMenu* show = menu_->addMenu(QStringLiteral("&Afficher"));
  item(show, "mnuAff_Zfen", QStringLiteral("Zoom &fenêtre"), [this] { OnKey(Qt::Key_F3, 0); });
  // Clears the current action, such as ZOOMF left by a zoom frame, before the whole page is shown
  // again.
  item(show, "mnuAff_Ztout", QStringLiteral("Zoom &tout"), [this] {
    ctx_->currentAction.clear();
    OnKey(Qt::Key_F4, 0);
  });
  item(show, "mnuAff_Refreshr", QStringLiteral("&Rafraîchir"), [this] { OnKey(Qt::Key_F5, 0); });
  QMenu* option = menu_->addMenu(QStringLiteral("&Option"));
  item(option, "mnuOpt_Echelle", QStringLiteral("&Changer les valeurs des échelles x,y"),
       [this] { ChangeScales(); });
  item(option, "mnuOpt_PlacerTxt", QStringLiteral("Placer un &texte de legende"),
       [this] { SetTool(canvasview::kToolText); });
  item(option, "mnuOpt_PlacerLigne", QStringLiteral("Placer une &ligne"),
       [this] { SetTool(canvasview::kToolLine); });
  item(option, "mnuOpt_PlacerRect", QStringLiteral("Placer un rectangle"),
       [this] { SetTool(canvasview::kToolRectangle); });
  QMenu* attrib = option->addMenu(QStringLiteral("Changer &attributs dessins"));
  attrib->menuAction()->setObjectName(QStringLiteral("mnuOpt_Attrib"));
  item(attrib, "mnuOpt_Attrib_Dess_CoLine", QStringLiteral("Couleur de &ligne..."), [this] { LineColour(); });
  item(attrib, "mnuOpt_Attrib_Dess_WtLine", QStringLiteral("&Epaisseur de ligne (en pixel)..."),
       [this] { LineWidth(); });
  item(attrib, "mnuOpt_Attrib_Text_Font", QStringLiteral("&Police de caractère..."), [this] { Font(); });
  item(attrib, "mnuOpt_Attrib_Text_Co", QStringLiteral("&Couleur de texte..."), [this] { TextColour(); });
  item(attrib, "mnuOpt_Attrib_Text_Size", QStringLiteral("&Taille de texte (en point)..."),
       [this] { TextSize(); });
  item(attrib, "mnuOpt_Attrib_Text_Ori", QStringLiteral("&Orientation de texte (en degré)..."),
       [this] { TextAngle(); });

  canvas_ = new canvasview::CanvasWidget(model_, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(menu_);
  layout->addWidget(canvas_);
  model_.SetTool(canvasview::kToolNone);
  connect(canvas_, &canvasview::CanvasWidget::keyDown, this, &Trevanil32::OnKey);
  connect(canvas_, &canvasview::CanvasWidget::zoomFrameDone, this, &Trevanil32::OnZoomFrame);
  connect(canvas_, &canvasview::CanvasWidget::shapeDrawn, this, &Trevanil32::OnShape);
  connect(canvas_, &canvasview::CanvasWidget::mouseDown, this, &Trevanil32::OnMouseDown);
  // Focus on the canvas lets its keyDown reach OnKey at once.
  canvas_->setFocus();
  resize(1000, 700);
}

QAction* Trevanil32::Command(const QString& name) const { return findChild<QAction*>(name); }

QString Trevanil32::setFrmTitre(const QString& /*text*/) const { return ctx_->handOver.pageTitle; }

// Records the window's position in the context as the place for property windows.
void Trevanil32::GetTrevanilSize() {
  ctx_->propertyWindowTop = y();
  ctx_->propertyWindowLeft = x();
}

void Trevanil32::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Opened from a dialog that may itself stay on top: the page comes in front of it and takes
  // the keys (F3, F4, Escape) at once.
  raise();
  activateWindow();
  // drawn_ keeps a later show from redrawing and wiping placed objects. scaleResult_ is set first
  // so DrawPage's cancel check lets the first drawing through.
  if (!drawn_) {
    scaleResult_ = kScaleDefault;
    DrawPage();
  }
}

// Makes the page area the viewport's pixel size, with origin 0 and fit-whole. For example, a
// 980×650 viewport gives the area {0, 0, 980, 650}. F4 calls this to show the whole page.
void Trevanil32::ReInitMdraw16() {
  const QSize area = canvas_->viewport()->size();
  canvas::PageSettings page = model_.Page();
  page.area = {0, 0, area.width(), area.height()};
  model_.SetPage(page);
  canvas_->View().Update([&](canvasview::ViewSettings& s) {
    s.clientOrigin = {0.0, 0.0};
    s.clientSize = {static_cast<double>(area.width()), static_cast<double>(area.height())};
    s.fitMode = canvasview::kFitWhole;
  });
  canvas_->View().Refresh();
}

void Trevanil32::DrawPage() {
  if (scaleResult_ == kScaleCancelled) return;
  drawn_ = true;
  if (ctx_->currentAction == QLatin1String("SEC")) {
    // A section is drawn with the same scale on both axes: the window is made square.
    const QSize inner = canvas_->viewport()->size();
    // The side is the larger inner dimension; for example, 980×650 inside grows the window by 330
    // pixels in height. activate applies the new size before ReInitMdraw16 reads the viewport.
    const int side = std::max(inner.width(), inner.height());
    resize(width() + side - inner.width(), height() + side - inner.height());
    if (layout() != nullptr) layout()->activate();
  }
  ReInitMdraw16();
  const QSize area = canvas_->viewport()->size();
  // Clearing drops objects the user placed too, since the page is read again from its file. Undo
  // is cleared before and after, so the drawing itself cannot be undone.
  model_.Clear();
  model_.ClearUndo();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  PageDrawing drawing(model_, ctx_->ui(), workingFolder_);
  drawing.SetCanvasArea(0, area.width(), 0, area.height());
  drawing.SetSymbolsFolder(ctx_->symbolsFolder);
  drawing.MstDraw(false, pageFile_);
  // A redraw reports the same paths again; they are kept once in workFiles_.
  for (const QString& path : drawing.WorkFiles()) {
    if (!workFiles_.contains(path)) workFiles_ << path;
  }
  QGuiApplication::restoreOverrideCursor();
  model_.ClearUndo();
  canvas_->View().Refresh();
}

void Trevanil32::StartZoomFrame() {
  ctx_->currentAction = QStringLiteral("ZOOMF");
  canvas_->View().Update([](canvasview::ViewSettings& s) { s.fitMode = canvasview::kFitNone; });
  model_.SetTool(canvasview::kToolZoomFrame);
}

void Trevanil32::OnZoomFrame(int x1, int y1, int x2, int y2) {
  // The corners are ordered because a frame can be dragged in any direction.
  view::ZoomToRect(*ctx_, canvas_->View(), std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                   std::max(y1, y2));
  model_.SetTool(canvasview::kToolNone);
  canvas_->View().Refresh();
}

void Trevanil32::SetTool(int tool) {
  model_.SetTool(tool);
  canvas_->setFocus();
}

void Trevanil32::OnMouseDown(int /*button*/, int /*shift*/, double x, double y) {
  // The object under the pointer becomes current.
  model_.SetCurrentObject(canvas::kNoObject);
  // The drawing coordinates are converted back to pixels for the canvas's hit test.
  const canvasview::PointF pixel = canvas_->View().DrawingToPixel({x, y});
  const canvas::Handle hit = canvas_->ObjectAt(QPointF(pixel.x, pixel.y));
  if (hit != canvas::kNoObject) model_.SetCurrentObject(hit);
}

void Trevanil32::OnShape(int tool, int x1, int y1, int x2, int y2) {
  // Rectangles use the ordered box; a line keeps its two ends as drawn, so its direction stays.
  const canvas::Rect box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  if (tool == canvasview::kToolText) {
    const std::optional<QString> text = ctx_->ui().askText(
        QStringLiteral("Texte de légende :"), QStringLiteral("Placer un texte de legende"), QString());
    // A cancelled or blank text adds nothing, and the text tool stays active.
    if (!text || text->trimmed().isEmpty()) return;
    const core::DrawingAttributes& a = ctx_->attributes;
    QFont font(a.fontName);
    // Points become units: a 12 point font gives a height of 16 pixels, which sets the pixel size
    // of the font used to measure the text's box.
    const double height = a.fontSize * kUnitsPerPoint;
    font.setPixelSize(std::max(1, static_cast<int>(height)));
    const QFontMetrics metrics(font);
    canvas::Transaction edit(model_, "Texte");
    model_.AddText({x1, y1, x1 + metrics.horizontalAdvance(*text), y1 + metrics.height()},
                   text->toStdString());
    canvas::TextStyle style = model_.GetAttributes().text;
    style.font = a.fontName.toStdString();
    style.height = -height;
    style.colour = a.textColour;
    model_.SetTextStyle(style);
    model_.SetFillStyle(1);
    edit.Commit();
  } else {
    canvas::Transaction edit(model_, tool == canvasview::kToolLine ? "Ligne" : "Rectangle");
    model_.AddPrimitive(tool == canvasview::kToolLine ? canvas::ObjectType::Line
                                                      : canvas::ObjectType::Rectangle,
                        tool == canvasview::kToolLine ? canvas::Rect{x1, y1, x2, y2} : box);
    model_.SetLineColour(ctx_->attributes.lineColour);
    model_.SetLineWidth(ctx_->attributes.lineWidth);
    edit.Commit();
  }
  // After each placed shape the select tool takes over.
  model_.SetTool(canvasview::kToolSelect);
  canvas_->View().Refresh();
}

void Trevanil32::OnKey(int key, int shift) {
  const bool ctrl = (shift & canvasview::kControlKey) != 0;
  if (ctrl) {
    switch (key) {
      // Copying changes nothing on the canvas, so it returns without a refresh. Ctrl keys other
      // than C, V, A and Z are ignored.
      case Qt::Key_C: drawing::CopyElements(*ctx_, model_); return;
      case Qt::Key_V: drawing::PasteElements(*ctx_, model_); break;
      case Qt::Key_A: model_.SelectAll(); break;
      case Qt::Key_Z:
        // Undo runs only when no transaction is open.
        if (model_.EditDepth() == 0) model_.Undo();
        break;
      default: return;
    }
    canvas_->View().Refresh();
    return;
  }
  switch (key) {
    case Qt::Key_F3: StartZoomFrame(); break;
    case Qt::Key_F4:
      model_.SetTool(canvasview::kToolNone);
      ReInitMdraw16();
      break;
    case Qt::Key_F5:
      model_.SetTool(canvasview::kToolNone);
      canvas_->View().Refresh();
      break;
    case Qt::Key_F12: ChangeScales(); break;
    case Qt::Key_Escape:
      // Every selected object, not only the first: a Delete after Escape deletes nothing.
      model_.SelectNone();
      model_.SetTool(canvasview::kToolSelect);
      ctx_->currentAction.clear();
      canvas_->View().Refresh();
      break;
    case Qt::Key_Delete:
      // Delete with no selection does nothing. kSelection makes DeleteObject act on the selected
      // objects inside one transaction, so a single undo step restores them.
      if (model_.SelectedCount() > 0) {
        canvas::Transaction edit(model_, "Suppression");
        model_.SetCurrentObject(canvas::kSelection);
        model_.DeleteObject();
        edit.Commit();
        canvas_->View().Refresh();
      }
      break;
    default: break;
  }
}

void Trevanil32::ChangeScales() {
  // A set hook replaces the dialog and sets scaleResult_ itself. DrawPage follows either way and
  // returns at once on kScaleCancelled.
  if (scaleDialogHook) {
    scaleDialogHook(scaleResult_);
  } else {
    frmEchDef dialog(*ctx_, scaleResult_, this);
    dialog.exec();
  }
  DrawPage();
}

void Trevanil32::LineColour() {
  // The colour becomes the context's default, the template's colour and the colour of the selected
  // objects.
  const std::optional<std::uint32_t> c = ctx_->ui().chooseColour(ctx_->attributes.lineColour);
  if (!c) return;
  ctx_->attributes.lineColour = *c;
  OnTemplate([&] { model_.SetLineColour(*c); });
  editing::SetSelLineColour(model_, *c);
  canvas_->View().Refresh();
}

void Trevanil32::LineWidth() {
  const auto v = NumberAnswer(ctx_->ui().askText(
      QStringLiteral("Entrez la taille désirée (en nombre réel positif (ex 0,1,2,4,...)."),
      QStringLiteral("Epaisseur du trait de ligne"),
      core::FormatFixed(ctx_->attributes.lineWidth, 5, 2)));
  // A negative width is refused and zero is accepted; a typed "0,5" gives 0.5.
  if (!v || *v < 0) return;
  ctx_->attributes.lineWidth = *v;
  OnTemplate([&] { model_.SetLineWidth(*v); });
  editing::SetSelLineWidth(model_, *v);
  canvas_->View().Refresh();
}

void Trevanil32::Font() {
  ui::FontChoice initial{ctx_->attributes.fontName, ctx_->attributes.fontSize};
  // With a text first in the selection, the box opens on its font, converting its height back to
  // points: a height of -16 gives 12.
  if (model_.SelectedCount() > 0) {
    const canvas::CanvasObject* first = model_.Find(FirstSelected());
    if (first != nullptr && first->type == canvas::ObjectType::Text) {
      initial.family = QString::fromStdString(first->attributes.text.font);
      initial.pointSize = std::fabs(first->attributes.text.height) / kUnitsPerPoint;
    }
  }
  const std::optional<ui::FontChoice> f = ctx_->ui().chooseFont(initial);
  if (!f || f->family.trimmed().isEmpty()) return;
  ctx_->attributes.fontName = f->family;
  // The stored size is rounded half to even, so 10.5 becomes 10.
  ctx_->attributes.fontSize = network::RoundHalfEven(f->pointSize);
  WithPixelZoom(*ctx_, [&] {
    // The next text placed takes the font too, styles included.
    OnTemplate([&] { editing::ApplyFontToTemplate(*ctx_, model_, *f); });
    editing::ApplyFontToSelTexts(*ctx_, model_, *f);
  });
  canvas_->View().Refresh();
}

void Trevanil32::TextColour() {
  const std::optional<std::uint32_t> c = ctx_->ui().chooseColour(ctx_->attributes.textColour);
  if (!c) return;
  ctx_->attributes.textColour = *c;
  editing::SetSelTextColour(model_, *c);
  canvas_->View().Refresh();
}

void Trevanil32::TextSize() {
  const auto v = NumberAnswer(ctx_->ui().askText(
      QStringLiteral("Entrez la taille désirée (en nombre réel positif (ex 4,6,8,...)."),
      QStringLiteral("Taille du texte"),
      QString::fromStdString(network::DoubleToText(ctx_->attributes.fontSize))));
  // Zero and negative sizes are refused. The size is stored unrounded here, and the template is
  // not changed.
  if (!v || *v <= 0) return;
  ctx_->attributes.fontSize = *v;
  WithPixelZoom(*ctx_, [&] { editing::SetSelTextSize(*ctx_, model_, *v); });
  canvas_->View().Refresh();
}

void Trevanil32::TextAngle() {
  // Does nothing without a selection; the box opens on the first selected text's angle, or empty
  // if that object is not text.
  if (model_.SelectedCount() == 0) return;
  QString initial;
  const canvas::CanvasObject* first = model_.Find(FirstSelected());
  if (first != nullptr && first->type == canvas::ObjectType::Text) {
    initial = QString::fromStdString(network::DoubleToText(first->attributes.text.angle));
  }
  const auto v = NumberAnswer(ctx_->ui().askText(
      QStringLiteral("Entrez l'angle à appliquer en degré"),
      QStringLiteral("Définition de l'angle d'orientation des textes"), initial));
  // Any number is applied, negative angles included.
  if (!v) return;
  editing::SetSelTextAngle(model_, *v);
  canvas_->View().Refresh();
}

void Trevanil32::SaveAs() {
  try {
    // A failed export is reported in a box, and the window stays open.
    drawing::ExportDrawing(*ctx_, model_);
  } catch (const core::OmbrevalError& e) {
    ctx_->ui().information(e.description());
  }
}

}  // namespace ombreval::curves

// The meta-object code of the header's classes, compiled with this file.
#include "moc_TrevanilWindow.cpp"
