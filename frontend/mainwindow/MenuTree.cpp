/*
 * Holds the whole menu layout as one constexpr table. Each row gives a kind, a unique name, its
 * parent's name (empty for a top-level entry), a caption with '&' mnemonics, and optional
 * shortcut, hidden and disabled flags. Nesting comes only from those parent names, and in the
 * table each parent row comes before its children, so a single pass in table order meets every
 * submenu before the rows that hang from it. MainMenuTree hands the table out whole, FindMenuItem
 * looks up one row by name, and PlainCaption turns a caption into the text without mnemonic
 * markers. Rows that stop early take MenuItemDef's own values for the remaining fields.
 */
#include "mainwindow/MenuTree.h"

#include <array>

namespace ombreval::mainwindow {
namespace {

// Short aliases keep each table row on one line: C is a command, M a submenu that can have
// children, and S a separator. Separators still carry a name so they can be found and shown or
// hidden like any entry.
constexpr MenuKind C = MenuKind::Command;
constexpr MenuKind M = MenuKind::Menu;
constexpr MenuKind S = MenuKind::Separator;

// Kind, name, parent, caption, shortcut, hidden, disabled.
constexpr std::array kTree{
    // Fichier
    MenuItemDef{M, "mnuFile", "", "&Fichier"},
    MenuItemDef{C, "mnuFile_Open", "mnuFile", "&Ouvrir...", "Ctrl+O"},
    MenuItemDef{C, "mnuFile_Save", "mnuFile", "&Sauvegarder", "Ctrl+S"},
    MenuItemDef{C, "mnuFile_SaveAs", "mnuFile", "S&auvegarder sous...", "Ctrl+U"},
    MenuItemDef{C, "mnuFile_Close", "mnuFile", "&Fermer"},
    MenuItemDef{S, "mnuFile_T1", "mnuFile", ""},
    MenuItemDef{C, "mnuFile_Load", "mnuFile", "&Charger un dessin", "", true},
    MenuItemDef{M, "mnuFile_Import", "mnuFile", "&Importer"},
    MenuItemDef{C, "MnuFi_Import_Fond", "mnuFile_Import", "&Fond de plan..."},
    MenuItemDef{M, "MnuFi_Import_Txt", "mnuFile_Import", "Fichier &Texte"},
    MenuItemDef{C, "MnuFi_Import_Txt_Nod", "MnuFi_Import_Txt", "Les &noeuds..."},
    MenuItemDef{M, "MnuFi_Import_Txt_Cana", "MnuFi_Import_Txt", "Les &collecteurs"},
    MenuItemDef{C, "MnuFi_Import_Txt_CI", "MnuFi_Import_Txt_Cana", "&Circulaires..."},
    MenuItemDef{C, "MnuFi_Import_Txt_PF", "MnuFi_Import_Txt_Cana", "Paramétriques fermés..."},
    MenuItemDef{C, "MnuFi_Import_Txt_PO", "MnuFi_Import_Txt_Cana", "Paramétriques ouverts..."},
    MenuItemDef{C, "MnuFi_Import_Txt_BV", "MnuFi_Import_Txt", "Les centroïdes des &BV..."},
    MenuItemDef{M, "MnuFi_Import_Mif", "mnuFile_Import", "Fichier &Mif/Mid de MapInfo"},
    MenuItemDef{C, "MnuFi_Import_Mif_Nod", "MnuFi_Import_Mif", "Les &noeuds..."},
    MenuItemDef{M, "MnuFi_Import_Mif_Cac", "MnuFi_Import_Mif", "Les &collecteurs"},
    MenuItemDef{C, "MnuFi_Import_Mif_CI", "MnuFi_Import_Mif_Cac", "&Circulaires..."},
    MenuItemDef{C, "MnuFi_Import_Mif_PF", "MnuFi_Import_Mif_Cac", "Paramétriques fermés..."},
    MenuItemDef{C, "MnuFi_Import_Mif_PO", "MnuFi_Import_Mif_Cac", "Paramétriques ouverts..."},
    MenuItemDef{C, "MnuFi_Import_Mif_BV", "MnuFi_Import_Mif", "Les centroïdes des &BV..."},
    MenuItemDef{C, "MnuFi_Import_Mtf", "mnuFile_Import", "Fichier &Mtf de Ombreval", "", true},
    MenuItemDef{M, "mnuFile_Export", "mnuFile", "&Exporter"},
    MenuItemDef{C, "MnuFi_Export_Emf", "mnuFile_Export", "&Emf Métafile de Windows"},
    MenuItemDef{M, "MnuFi_Export_Txt", "mnuFile_Export", "Fichier &Texte"},
    MenuItemDef{C, "MnuFi_Export_Txt_Nod", "MnuFi_Export_Txt", "Les &noeuds..."},
    MenuItemDef{C, "MnuFi_Export_Txt_Can", "MnuFi_Export_Txt", "Les &collecteurs..."},
    MenuItemDef{C, "MnuFi_Export_Txt_App", "MnuFi_Export_Txt", "Les &apports..."},
    MenuItemDef{M, "MnuFi_Export_Mif", "mnuFile_Export", "Fichier &Mif/Mid de Mapinfo", "", true},
    MenuItemDef{C, "MnuFi_Export_Mif_Nod", "MnuFi_Export_Mif", "Les &noeuds"},
    MenuItemDef{C, "MnuFi_Export_Mif_Cana", "MnuFi_Export_Mif", "Les &collecteurs"},
    MenuItemDef{C, "MnuFi_Export_Dxf", "mnuFile_Export", "Fichier &Dxf d'Autocad", "", true, true},
    MenuItemDef{S, "mnuFile_T2", "mnuFile", ""},
    MenuItemDef{C, "mnuPreference", "mnuFile", "&Préférence..."},
    MenuItemDef{S, "mnuFile_T3", "mnuFile", "", "", true},
    MenuItemDef{C, "mnuFile_Print", "mnuFile", "&Imprimer", "", true},
    MenuItemDef{C, "mnuFile_PrtCfg", "mnuFile", "&Configurer imprimante...", "", true},
    MenuItemDef{S, "mnuRufBreak", "mnuFile", ""},
    MenuItemDef{M, "mnuRufList", "mnuFile", "&Derniers fichiers utilisés"},
    MenuItemDef{S, "mnuFile_Tquit", "mnuFile", ""},
    MenuItemDef{C, "mnuFile_Quit", "mnuFile", "&Quitter "},

    // Option
    MenuItemDef{M, "mnuOption", "", "&Option"},
    MenuItemDef{M, "mnuOpt_Bief", "mnuOption", "&Bief de collecteurs"},
    MenuItemDef{C, "mnuOpt_Bief_New", "mnuOpt_Bief", "&Créer un nouveau bief..."},
    MenuItemDef{C, "mnuOpt_Bief_Old", "mnuOpt_Bief", "&Liste des biefs existants..."},
    MenuItemDef{S, "mnuOpt_Bief_T1", "mnuOpt_Bief", ""},
    MenuItemDef{C, "mnuOpt_Bief_Profil", "mnuOpt_Bief", "Profil en long..."},
    MenuItemDef{S, "mnuOpt_T1", "mnuOption", ""},
    MenuItemDef{M, "mnuOpt_Sec", "mnuOption", "&Sections de collecteur"},
    MenuItemDef{C, "mnuOpt_SecOpn", "mnuOpt_Sec", "&Ouvrir..."},
    MenuItemDef{C, "mnuOpt_SecImport", "mnuOpt_Sec", "&Importer..."},
    MenuItemDef{S, "mnuOpt_SecT1", "mnuOpt_Sec", ""},
    MenuItemDef{C, "mnuOpt_SecExport", "mnuOpt_Sec", "&Exporter...", "", true, true},

    // Pluie
    MenuItemDef{M, "mnuPluie", "", "&Pluie"},
    MenuItemDef{M, "mnuPluIn", "mnuPluie", "Pluviométrie en mode &interne"},
    MenuItemDef{M, "mnuPlu_Projet", "mnuPluIn", "Pluie de &Projet"},
    MenuItemDef{C, "mnuPlu_Proj_Montana", "mnuPlu_Projet", "Coeff. de &Montana..."},
    MenuItemDef{C, "mnuPlu_Proj_Caquot", "mnuPlu_Projet", "Pluie &Caquot..."},
    MenuItemDef{C, "mnuPlu_Proj_1Tri", "mnuPlu_Projet", "Pluie &simple triangle..."},
    MenuItemDef{C, "mnuPlu_Proj_2Tri", "mnuPlu_Projet", "Pluie &double triangle..."},
    MenuItemDef{C, "mnuPlu_Proj_Synth", "mnuPlu_Projet", "&Hyétogramme I(t)..."},
    MenuItemDef{S, "mnuPlu_Real_T1", "mnuPluIn", ""},
    MenuItemDef{C, "mnuPlu_Real_Pluvio", "mnuPluIn", "Pluie réelle issue des &pluviomètres..."},
    MenuItemDef{M, "mnuPluExt", "mnuPluie", "Pluviométrie en mode &externe"},
    MenuItemDef{C, "mnuPlu_Real_Hyeto", "mnuPluExt", "&Hyétogramme I(t)..."},
    MenuItemDef{C, "mnuPlu_Real_PlvExt", "mnuPluExt", "Pluie réelle issue des pluviomètres..."},
    MenuItemDef{C, "mnuPlu_Real_Radar", "mnuPluExt", "Pluie réelle issue de données &radar......"},
    MenuItemDef{S, "mnuPlu_T1", "mnuPluie", ""},
    MenuItemDef{C, "mnuPlu_Lst", "mnuPluie", "&Liste des pluies..."},

    // Réseau: a command of the menu bar itself
    MenuItemDef{C, "mnuReso", "", "&Réseau"},

    // Scénario
    MenuItemDef{M, "mnuScn", "", "&Scénario"},
    MenuItemDef{C, "mnuScn_Edit", "mnuScn", "&Paramétrage d'un scénario de simulation..."},
    MenuItemDef{C, "mnuScn_Select", "mnuScn", "&Choix d'un scénario de simulation..."},
    MenuItemDef{S, "mnuScn_T1", "mnuScn", ""},
    MenuItemDef{C, "mnuScn_ModeleGen", "mnuScn", "Génération du &modèle"},
    MenuItemDef{C, "mnuScn_ModeleRun", "mnuScn", "Génération du modèle + &Exécution"},

    // Exploitation
    MenuItemDef{M, "mnuExploitation", "", "E&xploitation"},
    MenuItemDef{M, "mnuExploit_CoherenceCtl", "mnuExploitation", "&Contrôle de cohérence des données"},
    MenuItemDef{C, "mnuExploit_Coherence_D0", "mnuExploit_CoherenceCtl", "Les données &interdites"},
    MenuItemDef{C, "mnuExploit_Coherence_Doublon", "mnuExploit_CoherenceCtl", "Les &doublons"},
    MenuItemDef{C, "mnuExploit_Coherence_orphelin", "mnuExploit_CoherenceCtl", "Les &orphelins", "",
                true},
    MenuItemDef{S, "mnuExploit_T0", "mnuExploitation", ""},
    MenuItemDef{C, "mnuExploit_RecapData", "mnuExploitation", "Récapitulatif de &données"},
    MenuItemDef{S, "mnuExploit_T1", "mnuExploitation", ""},
    MenuItemDef{C, "mnuExploit_ResHys", "mnuExploitation", "Hydrogramme d'&apport"},
    MenuItemDef{C, "mnuExploit_ResDeb", "mnuExploitation", "&Hydrogramme de routage"},
    MenuItemDef{C, "mnuExploit_ResLim", "mnuExploitation", "&Limnigramme des bassins de retenue", "",
                true},
    MenuItemDef{S, "mnuExploit_T3", "mnuExploitation", ""},
    MenuItemDef{C, "mnuExploit_ResBV", "mnuExploitation", "Tableau de résultats des &BV"},
    MenuItemDef{C, "mnuExploit_ResReso", "mnuExploitation", "Tableau de résultat des &ouvrages"},
    MenuItemDef{S, "mnuExploit_T4", "mnuExploitation", ""},
    MenuItemDef{C, "mnuExploit_ResCarto", "mnuExploitation", "&Synthèse cartographique"},

    // Util
    MenuItemDef{M, "mnuUtil", "", "   &Util"},
    MenuItemDef{C, "mnuUtil_PlaceTxt", "mnuUtil", "Placer un &texte de légende"},
    MenuItemDef{C, "mnuUtil_EtiqObjById", "mnuUtil", "&Etiqueter les elm selon leur type..."},
    MenuItemDef{C, "mnuUtil_Trevanil", "mnuUtil", "&Visu rapide de courbe Quorel"},
    MenuItemDef{C, "mnuUtil_ImportObjAlpha", "mnuUtil", "&Export de données non graphiques..."},
    MenuItemDef{C, "mnuUtil_TagsViewer", "mnuUtil", "&Scanner les elm selon leur type..."},
    MenuItemDef{C, "mnuUtil_LocObjByUsId", "mnuUtil", "Localiser un elm via son libellé...",
                "Ctrl+F"},
    MenuItemDef{C, "mnuUtil_AppSymbolChange", "mnuUtil", "&Changer l'apparence des symboles..."},
    MenuItemDef{C, "mnuUtil_snapSymbol", "mnuUtil", "Repositionner les &uninodaux sur leur noeud"},
    MenuItemDef{C, "mnuUtil_XChange", "mnuUtil", "&Inverser le sens d'écoulement"},
    MenuItemDef{C, "mnuUtil_MajObjByIname", "mnuUtil", "&Réinitialiser les libellés aux identifiants"},

    // myUtil: hidden until the canvas's key shows it
    MenuItemDef{M, "mnuMyUtil", "", "   &myUtil", "", true},
    MenuItemDef{C, "mnuMyUtil_SetParamReg", "mnuMyUtil", "Set Param regionaux"},
    MenuItemDef{C, "mnuMyUtil_Tst", "mnuMyUtil", "&Scanner tous les elm du réseau"},
    MenuItemDef{C, "mnuUtil_LocObjById", "mnuMyUtil", "&Localiser un elm via son Id...", "", true},
    MenuItemDef{C, "mnuMyUtil_TagsModif", "mnuMyUtil", "Tags : ValChanger"},
    MenuItemDef{C, "mnuMyUtil_Tst1", "mnuMyUtil", "DelObjById"},
    MenuItemDef{C, "mnuMyUtil_Tst2", "mnuMyUtil", "DelObjByIname"},
    MenuItemDef{C, "mnuMyUtil_Nod_iLinkUpdate", "mnuMyUtil", "1. Maj les iLink des noeuds"},
    MenuItemDef{C, "mnuMyUtil_IdRegen", "mnuMyUtil", "2. Regenerer les Id des Elm..."},
    MenuItemDef{M, "mnuMyUtil_WriteIdInNods", "mnuMyUtil", "3. Ecrire les Id. dans les noeuds liés"},
    MenuItemDef{C, "mnuMyUtil_WriteIdInNodsOfIgroup1", "mnuMyUtil_WriteIdInNods",
                "Ecrire les Id. dans les noeuds am des uninodaux (iGroupe=1 et 3)"},
    MenuItemDef{C, "mnuMyUtil_WriteIdInNodsOfLink", "mnuMyUtil_WriteIdInNods",
                "Ecrire les Id. dans les noeuds am et av des Links (iGoup=2)"},
    MenuItemDef{C, "mnuMyUtil_WriteLinkIdInGroup3", "mnuMyUtil_WriteIdInNods",
                "Ecrire en Id. les elm aval des DQQ, DZQ, RS et RSP (iGroupe=3)"},
    MenuItemDef{C, "mnuMyUtil_WriteLinkLibInGroup3", "mnuMyUtil_WriteIdInNods",
                "Ecrire en Libellé les elm aval des DQQ, DZQ, RS et RSP (iGroupe=3)"},
    MenuItemDef{C, "mnuMyUtil_WriteIdI2LibInNods", "mnuMyUtil",
                "4. Remplacer les libellés des obj par leur Id."},
    MenuItemDef{C, "mnuMyUtil_WriteNodsLib2lib", "mnuMyUtil",
                "5. Remplacer les libellés majuscules des noeuds en libellés minuscules"},
    MenuItemDef{C, "mnuMyUtil_Group", "mnuMyUtil", "&Assembler plusieurs elm en un"},
    MenuItemDef{C, "mnuMyUtil_unGroup", "mnuMyUtil", "&Désassembler un elm en plusieurs"},
    MenuItemDef{C, "mnuMyUtil_Upper", "mnuMyUtil", "Mettre dess&us"},
    MenuItemDef{C, "mnuMyUtil_Down", "mnuMyUtil", "Mettre dess&ous"},
    MenuItemDef{M, "mnuMyUtil_Tmp", "mnuMyUtil", "&Tools de dessin"},
    MenuItemDef{M, "mnuSelectMode", "mnuMyUtil_Tmp", "Mode de dessin"},
    MenuItemDef{C, "mnuSelectEditMode", "mnuSelectMode", "Edit"},
    MenuItemDef{C, "mnuSelectSelectionMode", "mnuSelectMode", "Select"},
    MenuItemDef{C, "mnuSelectViewMode", "mnuSelectMode", "View"},
    MenuItemDef{C, "mnuSelectRotationMode", "mnuSelectMode", "Rotation"},
    MenuItemDef{S, "mnuT1", "mnuMyUtil_Tmp", "", "", true},
    MenuItemDef{M, "mnuPlace1Dessin", "mnuMyUtil_Tmp", "Placer &dessin"},
    MenuItemDef{C, "MnuPlaceLine", "mnuPlace1Dessin", "Une Ligne"},
    MenuItemDef{C, "MnuPlaceCotation", "mnuPlace1Dessin", "Une ligne de Cotation"},
    MenuItemDef{C, "MnuPlacePolyLine", "mnuPlace1Dessin", "Une Polyligne"},
    MenuItemDef{C, "MnuPlacePolygon", "mnuPlace1Dessin", "Un Polygone"},
    MenuItemDef{C, "MnuPlaceRectangle", "mnuPlace1Dessin", "Un Rectangle"},
    MenuItemDef{C, "MnuPlaceEllipse", "mnuPlace1Dessin", "Une Ellipse"},
    MenuItemDef{C, "MnuPlaceArc", "mnuPlace1Dessin", "Un Arc"},
    MenuItemDef{C, "MnuPlacePie", "mnuPlace1Dessin", "Un Camembert (pie)"},
    MenuItemDef{C, "MnuPlaceChord", "mnuPlace1Dessin", "Une Corde"},
    MenuItemDef{C, "MnuPlaceBezier", "mnuPlace1Dessin", "Un Bézier"},
    MenuItemDef{C, "MnuPlaceTxt", "mnuMyUtil_Tmp", "Placer &Texte"},
    MenuItemDef{C, "MnuDelTxt", "mnuMyUtil_Tmp", "&Effacer texte sélectionné"},
    MenuItemDef{C, "mnuPlaceLink", "mnuMyUtil_Tmp", "Placer un Link", "", true},
    MenuItemDef{S, "mnuT2", "mnuMyUtil_Tmp", ""},
    MenuItemDef{M, "MnuAttribDessin", "mnuMyUtil_Tmp", "Attribut des obj Dessin"},
    MenuItemDef{C, "MnAtFillCo", "MnuAttribDessin", "C&ouleur de Remplissage..."},
    MenuItemDef{M, "MnAtFillSt", "MnuAttribDessin", "Style de &Remplissage"},
    MenuItemDef{C, "MnAtFill(0)", "MnAtFillSt", "&0 (Solide)      ######"},
    MenuItemDef{C, "MnAtFill(1)", "MnAtFillSt", "&1 (Trou)          [    ]"},
    MenuItemDef{C, "MnAtFill(2)", "MnAtFillSt", "&2 (Horizontale)   ======"},
    MenuItemDef{C, "MnAtFill(3)", "MnAtFillSt", "&3 (Verticale)     ||||||"},
    MenuItemDef{C, "MnAtFill(4)", "MnAtFillSt", "&4 (Diagonale gauche)   \\\\\\\\\\\\"},
    MenuItemDef{C, "MnAtFill(5)", "MnAtFillSt", "&5 (Diagonale Droite)   //////"},
    MenuItemDef{C, "MnAtFill(6)", "MnAtFillSt", "&6 (Maille)        ++++++"},
    MenuItemDef{C, "MnAtFill(7)", "MnAtFillSt", "&7 (Croix)         xxxxxx"},
    MenuItemDef{C, "MnAtFill(8)", "MnAtFillSt", "&8 Motif Bitmap    (trame)"},
    MenuItemDef{S, "MnAtT1", "MnuAttribDessin", ""},
    MenuItemDef{C, "MnAtLineCo", "MnuAttribDessin", "&Couleur de Ligne..."},
    MenuItemDef{M, "MnAtLineSt", "MnuAttribDessin", "&Style de Ligne"},
    MenuItemDef{C, "MnAtLst(0)", "MnAtLineSt", "&0 (Continue       ______"},
    MenuItemDef{C, "MnAtLst(1)", "MnAtLineSt", "&1 (Discontinue)   _ _ _ _"},
    MenuItemDef{C, "MnAtLst(2)", "MnAtLineSt", "&2 (Pointillé)     ........"},
    MenuItemDef{C, "MnAtLst(3)", "MnAtLineSt", "&3 (Tiret et Point)   _._._._"},
    MenuItemDef{C, "MnAtLst(4)", "MnAtLineSt", "&4 (Tiret et Double point)   _.._.._"},
    MenuItemDef{C, "MnAtLst(5)", "MnAtLineSt", "&5 (Vide)"},
    MenuItemDef{C, "MnAtLst(6)", "MnAtLineSt", "&6 (Ligne de contour)   ______"},
    MenuItemDef{M, "MnAtLineWei", "MnuAttribDessin", "&Epaisseur de ligne"},
    MenuItemDef{C, "MnAtlWei(0)", "MnAtLineWei", "&0 (Fine)"},
    MenuItemDef{C, "MnAtlWei(1)", "MnAtLineWei", "Epaisseur &1 (si style ligne =0 ou 6)"},
    MenuItemDef{C, "MnAtlWei(2)", "MnAtLineWei", "Epaisseur &2 (si style ligne =0 ou 6)"},
    MenuItemDef{C, "MnAtlWei(3)", "MnAtLineWei", "Epaisseur 3 (si style ligne =0 ou 6)"},
    MenuItemDef{C, "MnAtlWei(4)", "MnAtLineWei", "Epaisseur &4 (si style ligne =0 ou 6)"},
    MenuItemDef{C, "MnAtlWei(5)", "MnAtLineWei", "Epaisseur &5 (si style ligne =0 ou 6)"},
    MenuItemDef{S, "MnAtlWei(6)", "MnAtLineWei", ""},
    MenuItemDef{C, "MnAtlWei(7)", "MnAtLineWei", "Epaisseur &Quelconque"},
    MenuItemDef{M, "MnuAttribText", "mnuMyUtil_Tmp", "&Attribut Texte"},
    MenuItemDef{C, "TxtFormat_Font", "MnuAttribText", "&Police de caractère..."},
    MenuItemDef{S, "TxtFOrmat", "MnuAttribText", ""},
    MenuItemDef{C, "TxtFOrmat_Ori", "MnuAttribText", "&Orientation (en degré)..."},
    MenuItemDef{C, "TxtFormat_ModeOri", "MnuAttribText", "&Rotation manuelle"},
    MenuItemDef{M, "TxtFormat_Align", "MnuAttribText", "&Alignement", "", true},
    MenuItemDef{C, "MnTxAli(0)", "TxtFormat_Align", "Horizontal &Gauche"},
    MenuItemDef{C, "MnTxAli(1)", "TxtFormat_Align", "Horizontal &Centre"},
    MenuItemDef{C, "MnTxAli(2)", "TxtFormat_Align", "Horizontal &Droite"},
    MenuItemDef{S, "MnTxAli(3)", "TxtFormat_Align", ""},
    MenuItemDef{C, "MnTxAli(4)", "TxtFormat_Align", "Vertical &Bas"},
    MenuItemDef{C, "MnTxAli(5)", "TxtFormat_Align", "Vertical C&entre"},
    MenuItemDef{C, "MnTxAli(6)", "TxtFormat_Align", "Vertical &Haut"},
    MenuItemDef{S, "MnTxAli(7)", "TxtFormat_Align", ""},
    MenuItemDef{C, "MnTxAli(8)", "TxtFormat_Align", "Contouré"},
    MenuItemDef{C, "MnTxAli(9)", "TxtFormat_Align", "En Boîte"},
    MenuItemDef{C, "MnTxAli(10)", "TxtFormat_Align", "Multiligne"},
    MenuItemDef{C, "MnTxAli(11)", "TxtFormat_Align", "Standard"},

    // Help
    MenuItemDef{C, "mnuAide", "", "     &?"},

    // Pop-up of a text: a menu of the window that never shows in the bar
    MenuItemDef{M, "mnuPopUp_txt", "", "PopUp_Attribut_Text", "", true},
    MenuItemDef{C, "mnuPopUp_txt_Police", "mnuPopUp_txt", "&Police de caractère..."},
    MenuItemDef{S, "mnuPopUp_txt_T1", "mnuPopUp_txt", ""},
    MenuItemDef{C, "mnuPopUp_txt_Co", "mnuPopUp_txt", "&Couleur de texte..."},
    MenuItemDef{C, "mnuPopUp_txt_Size", "mnuPopUp_txt", "&Taille en nombre réel"},
    MenuItemDef{S, "mnuPopUp_txt_T2", "mnuPopUp_txt", ""},
    MenuItemDef{C, "mnuPopUp_txt_Ori", "mnuPopUp_txt", "&Orientation en degré"},
    MenuItemDef{C, "mnuPopUp_txt_Rotation", "mnuPopUp_txt", "&Rotation manuelle"},
    MenuItemDef{S, "mnuPopUp_txt_T3", "mnuPopUp_txt", ""},
    MenuItemDef{C, "mnuPopUp_txt_Del", "mnuPopUp_txt", "&Effacer les textes"},
};

}  // namespace

// The span views the static constexpr table, so it stays valid for the whole program and always
// lists the rows in declaration order. Callers such as MenuState copy from it rather than own it.
std::span<const MenuItemDef> MainMenuTree() { return kTree; }

// Makes a linear scan in table order and returns the first row whose name matches exactly. The
// comparison is case-sensitive, so "mnuFile" and "MnuFi..." names never match each other. No row
// has an empty name, so looking up a top-level row's empty parent returns nullptr, which ends a
// walk up the tree. An unknown name also gives nullptr, so callers must check before
// dereferencing. The pointer refers to static storage and never dangles.
const MenuItemDef* FindMenuItem(std::string_view name) {
  for (const MenuItemDef& item : kTree) {
    if (item.name == name) return &item;
  }
  return nullptr;
}

// Removes mnemonic markers for display or comparison. A single '&' is dropped, "&&" stands for one
// literal '&', and the result is trimmed. For example "&Fichier" gives "Fichier", "   &Util" gives
// "Util", "&Quitter " gives "Quitter", "     &?" gives "?", and "A&&B" gives "A&B".
QString PlainCaption(const QString& caption) {
  QString plain;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // Every '&' is handled here and never copied as is; only a doubled one adds a character.
    if (caption[i] == u'&') {
      // The bound check keeps a trailing lone '&' from reading past the end; such an '&' is simply
      // dropped.
      if (i + 1 < caption.size() && caption[i + 1] == u'&') {
        plain += u'&';
        // Skipping the second '&' of the pair stops it from being read as a new marker: "&&&x"
        // gives "&x", because the third '&' is still a marker before 'x'.
        ++i;
      }
      continue;
    }
    plain += caption[i];
  }
  // Trimming happens after the markers are removed, so the leading blanks that pad captions such
  // as "     &?" are cut as well.
  return plain.trimmed();
}

}  // namespace ombreval::mainwindow
