#include "elements/TagCaptions.h"

#include "elements/AllElementsEditor.h"
#include "elements/CatchmentForm.h"
#include "elements/PropertyForm.h"

#include "network/number_text.h"

namespace ombreval::elements {

namespace {

// "Surface (ha)=" and "Coef de ruissellement =" read "Surface (ha)" and "Coef de ruissellement".
QString Bare(QString caption) {
  caption = caption.trimmed();
  while (caption.endsWith(QLatin1Char('=')) || caption.endsWith(QLatin1Char(':'))) {
    caption.chop(1);
    caption = caption.trimmed();
  }
  return caption;
}

}  // namespace

QString ElementTagCaption(core::ProgramContext& ctx, canvas::Canvas& canvas, canvas::Handle element,
                          const std::string& key) {
  if (!canvas.Exists(element)) return {};
  const canvas::Handle current = canvas.CurrentObject();
  canvas.SetCurrentObject(element);
  const int kind = static_cast<int>(network::TextToNumber(canvas.Tag("iName")));
  QString caption;
  // The form is only asked for its captions: it is never loaded, so nothing of the element moves.
  if (const auto form = MakePropertyForm(ctx, canvas, kind)) caption = Bare(form->TagCaption(key));
  if (caption.isEmpty()) {
    const int model = frmBV::ModelOf(QString::fromStdString(canvas.Tag("Fpluie")));
    caption = Bare(EditorColumnCaption(kind, key, model));
  }
  canvas.SetCurrentObject(current);
  return caption;
}

}  // namespace ombreval::elements
