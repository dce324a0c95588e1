/*
 * Registers the maintenance commands on a network document and wires one drawing-editor hook to
 * the tools. Each command is a lambda that keeps only a pointer to the document, so the document
 * must still exist whenever a command or the hook runs. At dispatch time each lambda fetches the
 * program context and canvas, calls a tools function, and some report a count through the status
 * line.
 */
#include "mainwindow/MaintenanceMenu.h"

#include "core/files/PathUtilities.h"
#include "core/settings/GeneralProcedures.h"
#include "platform/ui/UserInterface.h"
#include "tools/NodeConsistency.h"
#include "tools/TagMaintenance.h"

#include <QString>

namespace ombreval::mainwindow {

void RegisterMaintenanceCommands(NetworkDocument& document) {
  // Captured by pointer, so context and canvas are read at dispatch time: a network file set after
  // registration still shows up in the status text.
  NetworkDocument* doc = &document;
  document.AddCommand("mnuUtil_snapSymbol", [doc] {
    core::ProgramContext& ctx = doc->Context();
    const std::int32_t n = tools::SnapSymbols(ctx, doc->Canvas());
    // For a network file "/reseaux/Prairie.mtf" and 6 elements moved, this gives "Ok 6 elm
    // uninodaux ont été reposés aux noeuds du reseau Prairie.mtf".
    doc->Status(QStringLiteral("Ok ") + QString::number(n) +
                QStringLiteral(" elm uninodaux ont été reposés aux noeuds du reseau ") +
                core::GetFileNamePart(ctx.networkFile));
  });
  document.AddCommand("mnuUtil_MajObjByIname", [doc] {
    core::ProgramContext& ctx = doc->Context();
    // Answering no returns before the transaction opens, so no label changes and no undo entry.
    if (!core::AskConfirmation(
            ctx, QStringLiteral("Les libellés des éléments prendront la valeur de leurs identifiants : les libellés saisis seront remplacés."),
            QStringLiteral("Réinitialiser les libellés")))
      return;
    // One command, one undo entry.
    canvas::Transaction edit(doc->Canvas(), "Réinitialiser les libellés");
    // The groups are reset one after another inside the same open transaction; the commit comes
    // only after all four.
    for (const std::int16_t group : {std::int16_t{1}, std::int16_t{2}, std::int16_t{3},
                                     std::int16_t{99}})
      tools::ResetLibellFromId(ctx, doc->Canvas(), group);
    edit.Commit();
  });
  document.AddCommand("mnuMyUtil_Tst", [doc] {
    core::ProgramContext& ctx = doc->Context();
    // Trimming makes a path of blanks count as no network loaded.
    if (ctx.networkFile.trimmed().isEmpty()) {
      ctx.ui().messageBox(QStringLiteral("Un réseau doit être chargé."), ui::kProgramTitle,
                          ui::MessageIcon::None, ui::MessageButtons::Ok);
      return;
    }
    tools::ListObjIds(ctx, doc->Canvas());
  });
  document.AddCommand("mnuMyUtil_Nod_iLinkUpdate",
                      [doc] { tools::MajNodILink(doc->Context(), doc->Canvas(), 2); });
  // Group 1 and then group 3, both in one command.
  document.AddCommand("mnuMyUtil_WriteIdInNodsOfIgroup1", [doc] {
    tools::WriteIdInNodsOfIgroup(doc->Context(), doc->Canvas(), 1);
    tools::WriteIdInNodsOfIgroup(doc->Context(), doc->Canvas(), 3);
  });
  document.AddCommand("mnuMyUtil_WriteIdInNodsOfLink",
                      [doc] { tools::WriteIdInNodsOfLink(doc->Context(), doc->Canvas(), 2); });
  document.AddCommand("mnuMyUtil_WriteNodsLib2lib", [doc] {
    // The returned count goes into the status text, for example "ok, 2 libellés régénérés".
    const std::int32_t n = tools::Libell2libell(doc->Context(), doc->Canvas(), 99);
    doc->Status(QStringLiteral("ok, ") + QString::number(n) +
                QStringLiteral(" libellés régénérés"));
  });
}

void SetMaintenanceHooks(NetworkDocument& document, EditorHooks& hooks) {
  NetworkDocument* doc = &document;
  // The hook reads context and canvas when the editor calls it, not when it is set.
  hooks.attachToNearestNod = [doc] { tools::AttachToNearestNod(doc->Context(), doc->Canvas()); };
}

}  // namespace ombreval::mainwindow
