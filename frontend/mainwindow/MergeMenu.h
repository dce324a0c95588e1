// The merge of another network file into the open one ("&Importer" > "Fichier &Mtf de Ombreval",
// MnuFi_Import_Mtf), and the two tools of "   &myUtil" that write the downstream links of
// overflows and basins as Ids or as labels. Headless.
//
// The merge adds the other file's objects to the canvas, places its nodes by their real
// coordinates under the host's calibration, prefixes its elements' Ids and labels with the first
// 7 characters of its base name and relinks their references (tools/MergeUpdates.h). The host
// keeps its own calibration points. It is one edit of the canvas (one undo entry), refused before
// anything changes when an element would end with an Id the host already uses.
#pragma once

#include "mainwindow/NetworkDocument.h"

#include <QString>
#include <QStringList>

namespace ombreval::mainwindow {

// The merge prefix of a file: the first 7 characters of its base name (up to its first ".").
QString MergePrefix(const QString& path);

void MnuFi_Import_Mtf(NetworkDocument& document);

// Registers MnuFi_Import_Mtf, mnuMyUtil_WriteLinkIdInGroup3 and mnuMyUtil_WriteLinkLibInGroup3.
void RegisterMergeMenuCommands(NetworkDocument& document);

}  // namespace ombreval::mainwindow
