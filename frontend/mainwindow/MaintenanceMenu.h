// The commands of "   &Util" and "   &myUtil" that keep the tags of a network consistent with its
// drawing (frontend/tools: TagMaintenance.h, NodeConsistency.h): single-node elements put back on
// their nodes, labels reset to the identifiers, the Ids of every object listed, node link counts,
// node Ids written into links and elements, legacy node labels; and the drawing editor's
// re-attachment of a clicked element to its node. Headless.
#pragma once

#include "mainwindow/DrawingEditor.h"
#include "mainwindow/NetworkDocument.h"

namespace ombreval::mainwindow {

// Registers mnuUtil_snapSymbol, mnuUtil_MajObjByIname, mnuMyUtil_Tst, mnuMyUtil_Nod_iLinkUpdate,
// mnuMyUtil_WriteIdInNodsOfIgroup1, mnuMyUtil_WriteIdInNodsOfLink and mnuMyUtil_WriteNodsLib2lib.
void RegisterMaintenanceCommands(NetworkDocument& document);

// The editor's hook `attachToNearestNod`: AttachToNearestNod on the document's canvas.
void SetMaintenanceHooks(NetworkDocument& document, EditorHooks& hooks);

}  // namespace ombreval::mainwindow
