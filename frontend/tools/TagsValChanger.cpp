/*
 * Rewrites tag values across the canvas's objects and reports each run in the tag message window.
 * TagsValChange sets a category tag to a new value on the objects whose tag text matches, while
 * TagsValReplace rewrites one tag's text on the objects of one iName code through a
 * case-insensitive replacement. Each function first gets a count from the TagsViewer queries and
 * stops with a not-found message when that count is below one. Otherwise all its changes go into
 * one canvas transaction, committed after the search loop. TagsValChangerForm checks its two text
 * fields and sends its two buttons to these functions.
 */
#include "tools/TagsValChanger.h"

#include "core/settings/GeneralProcedures.h"
#include "network/TagText.h"
#include "platform/ui/UserInterface.h"
#include "tools/TagsViewer.h"

#include <string>

namespace ombreval::tools {
namespace {

// Title shared by both outcomes of TagsValChange; for example, tag "iName" and value "5" give
// "Données des iName = 5".
QString Title(const QString& tagName, const QString& value) {
  return QStringLiteral("Données des ") + tagName + QStringLiteral(" = ") + value;
}

// Ends a run that found nothing: the message is added before fIn closes the window's listing.
void NotFound(ui::MessageWindow& window) {
  window.AfficheMessage(QStringLiteral("Ces obj sont introuvables."));
  window.fIn(false);
}

// Unlike NotFound, this closes the listing first and then adds the total, so the count line comes
// after the closure.
void Treated(ui::MessageWindow& window, std::int32_t k) {
  window.fIn(false);
  window.AfficheMessage(QString::number(k) + QStringLiteral(" obj ont été traités"));
}

// Whitespace-only text counts as empty, so "  " in a field is treated like no input.
bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

std::int32_t TagsValChange(core::ProgramContext& ctx, canvas::Canvas& canvas,
                           const QString& tagName, const QString& value, const QString& newValue) {
  // CountCategory reads the value as a number and gives 0 for any key other than iGroup, iType or
  // iName. This count alone chooses between the not-found path and the edit, and it is what the
  // function returns, not the number changed.
  const std::int32_t n = CountCategory(canvas, tagName, value);
  ui::MessageWindow& window = ctx.ui().messageWindow(ui::MessageWindowKind::Tag);
  if (n < 1) {
    window.Debut(Title(tagName, value));
    NotFound(window);
    return n;
  }
  // k, counted by the text search below, is what Treated reports. n, from the numeric count, is
  // what the caller gets.
  window.Debut(Title(tagName, value) + QStringLiteral(" => ") + newValue);
  const std::string key = tagName.toStdString();
  const std::string replacement = newValue.toStdString();
  std::int32_t k = 0;
  // One transaction covers the whole loop and is committed once, so every change forms a single
  // edit named "Changement de tags".
  canvas::Transaction edit(canvas, "Changement de tags");
  canvas.SetCurrentObject(canvas::kPage);
  for (canvas::Handle h = canvas.FindFirstByTag(key, value.toStdString()); h > 0;
       h = canvas.FindNextByTag()) {
    ++k;
    window.AfficheMessage(QString::number(k) + QStringLiteral(" changed"));
    canvas.SetTag(key, replacement);
  }
  edit.Commit();
  Treated(window, k);
  return n;
}

std::int32_t TagsValReplace(core::ProgramContext& ctx, canvas::Canvas& canvas,
                            std::int16_t kindCode, const QString& tagName, const QString& searched,
                            const QString& replacement) {
  // The count of objects whose iName equals kindCode is also the return value. Below 1, the window
  // shows only its title and the not-found message.
  const std::int32_t n = GetObjIname(canvas, kindCode);
  ui::MessageWindow& window = ctx.ui().messageWindow(ui::MessageWindowKind::Tag);
  window.Debut(QStringLiteral("Données des iName ") + QString::number(kindCode));
  if (n < 1) {
    NotFound(window);
    return n;
  }
  const std::string key = tagName.toStdString();
  std::int32_t k = 0;
  canvas::Transaction edit(canvas, "Changement de tags");
  canvas.SetCurrentObject(canvas::kPage);
  for (canvas::Handle h = canvas.FindFirstByTag("iName", std::to_string(kindCode)); h > 0;
       h = canvas.FindNextByTag()) {
    ++k;
    window.AfficheMessage(QString::number(k) + QStringLiteral(" changed"));
    // The old value is read each time and passed whole to core::ReplaceNoCase, so each object's
    // own text is rewritten rather than set to a shared value.
    const QString old = QString::fromStdString(canvas.Tag(key));
    canvas.SetTag(key, core::ReplaceNoCase(old, searched, replacement).toStdString());
  }
  edit.Commit();
  Treated(window, k);
  return n;
}

TagsValChangerForm::TagsValChangerForm(core::ProgramContext& ctx, canvas::Canvas& canvas)
    : ctx_(ctx), canvas_(canvas) {}

QString TagsValChangerForm::TagKey() const {
  // Maps the radio option to its tag key. Option::None falls through to an empty string, which
  // CountCategory treats as an unknown key, giving TagsValChange a count of 0 and the not-found
  // message.
  switch (option) {
    case Option::Group:
      return QStringLiteral("iGroup");
    case Option::Type:
      return QStringLiteral("iType");
    case Option::Name:
      return QStringLiteral("iName");
    case Option::None:
      break;
  }
  return {};
}

// Both buttons share Run; its flag chooses between setting the category tag and replacing text in
// the "Id" tags.
bool TagsValChangerForm::Go() { return Run(false); }
bool TagsValChangerForm::GoVariable() { return Run(true); }

bool TagsValChangerForm::Run(bool variable) {
  // text1 is required by both buttons. When it is blank, a plain message is shown and false keeps
  // the dialog open.
  if (Blank(text1)) {
    ctx_.ui().plain(QStringLiteral("La valeur de l'option sélectionnée n'est pas renseignée ?"));
    return false;
  }
  // "&Go Variable" writes the replacement into the reaches' names, which the model files would
  // refuse with a control character: refused here as the property dialogs refuse such a name.
  if (variable && !Blank(text2) && network::HasControlCharacter(text2.toStdString())) {
    // The control-character check applies only to a nonblank text2 on the variable path; after the
    // box, false returns before any edit.
    ctx_.ui().messageBox(QString::fromUtf8(network::kIdentifierControlCharacterText),
                         QStringLiteral("Erreur de saisie"), ui::MessageIcon::Exclamation,
                         ui::MessageButtons::Ok);
    return false;
  }
  // A blank text2 runs neither function, yet true is still returned, so the dialog closes with
  // nothing changed.
  if (!Blank(text2)) {
    if (variable) {
      // The variable path always uses kind code 100 and the "Id" tag, whatever option is chosen.
      TagsValReplace(ctx_, canvas_, 100, QStringLiteral("Id"), text1, text2);
    } else {
      TagsValChange(ctx_, canvas_, TagKey(), text1, text2);
    }
  }
  return true;
}

}  // namespace ombreval::tools
