#pragma once
// The parts of the engines' messages that both engines word alike: a value as
// a refusal shows it, the run's times, a file of records cut short.

#include "fixed_field.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace ombreval::engines::messages {

// A value in exponent form, or what it is when it is no finite number.
inline std::string value_text(double v) {
  if (v != v) return " non numerique";
  if (v > 1.0e300 || v < -1.0e300) return v > 0 ? " infini" : " -infini";
  return format_exponent(v, 12, 4);
}

// A value of a message in `width` columns with `decimals` decimals; one too
// large for them in exponent form (value_text) rather than as a row of '*'.
inline std::string fixed_text(double v, int width, int decimals) {
  if (fits_fixed(v, width, decimals)) return format_fixed(v, width, decimals);
  return value_text(v);
}

// A percentage as the balances print it, in 9 columns with 3 decimals (one
// beyond them: a scheme that made water out of nothing).
inline std::string percent_text(double percent) { return fixed_text(percent, 9, 3); }

// A text as read, without its trailing blanks, its control bytes shown as
// "?" so that the line stays one and the console shows no raw byte.
inline std::string visible(std::string_view text) {
  std::string s(trim_right(text));
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return s;
}

// A word as read, between apostrophes, as visible() shows it.
inline std::string word_read(std::string_view word) { return "'" + visible(word) + "'"; }

// What a line read holds, for a message: its first 78 characters as read.
inline std::string record_read(std::string_view record) {
  return word_read(record.substr(0, std::min<std::size_t>(record.size(), 78)));
}

// Where a line of a text file stands: the file by its name and the line's
// number (from 1); with `record`, what the line holds.
inline std::string line_place(std::string_view file, long line) {
  return "fichier " + std::string(trim_right(file)) + ", ligne " + std::to_string(line);
}
inline std::string line_place(std::string_view file, long line, std::string_view record) {
  return line_place(file, line) + " : " + record_read(record);
}

// Where a record of a file of fixed-size records stands: the file by its
// name and the record's number (from 1).
inline std::string data_record_place(std::string_view file, long record) {
  return "fichier " + std::string(trim_right(file)) + ", enregistrement" + format_integer(record, 6);
}

// Where the two lines of a table stand (levels and areas, heights and
// widths): the file, and the numbers of the line before `second` and of it.
inline std::string table_lines_place(std::string_view file, long second) {
  return "fichier " + std::string(trim_right(file)) + ", lignes " + std::to_string(second - 1) +
         " et " + std::to_string(second);
}

// The end of a file where a line was awaited: after its last line (from 1),
// or the file empty (`last` 0).
inline std::string end_of_file_place(std::string_view file, long last) {
  return "fichier " + std::string(trim_right(file)) + " : " +
         (last == 0 ? std::string("fichier vide")
                    : "fin du fichier apres la ligne " + std::to_string(last));
}

// Where a record that cannot be read stands: the file, the line and what it
// holds, or the end of the file where one was awaited (`line` then the
// file's last line).
inline std::string record_place(std::string_view file, long line, std::string_view record,
                                bool end_of_file) {
  if (end_of_file)
    return "fin du fichier " + std::string(trim_right(file)) + " apres la ligne" +
           format_integer(line, 6);
  return "fichier " + std::string(trim_right(file)) + ", ligne" + format_integer(line, 6) + " : " +
         record_read(record);
}

// A keyword's value of a command or control file that cannot be read: the
// system's lines, with the file, the line and what it holds, or the end of
// the file where the value was awaited.
inline std::vector<std::string> keyword_value_unread(std::string_view keyword, std::string_view file,
                                                     long line, std::string_view record,
                                                     bool end_of_file) {
  return {" ** erreur dans la lecture du fichier scenario **",
          "    mot cle : " + std::string(keyword) + " valeur manquante ou illisible" +
              (end_of_file ? " : " : " dans le ") +
              record_place(file, line, record, end_of_file),
          ""};
}

// A real value of a command or control file written with a decimal comma
// ("2,5"): the comma would separate two values and the number be read cut.
inline std::vector<std::string> decimal_comma(std::string_view keyword, std::string_view file,
                                              long line, std::string_view record) {
  return {" ** erreur dans la lecture du fichier scenario **",
          "    mot cle : " + std::string(keyword) + " virgule decimale dans le " +
              record_place(file, line, record, false) + " (le separateur decimal est le point)",
          ""};
}

// A value of an element's binary data record that is no finite number: the
// file, the record, its element, the value's number from 1 and what it holds.
inline std::vector<std::string> record_value_not_finite(std::string_view file, long long record,
                                                        std::string_view element, int value,
                                                        double v) {
  return {" ** erreur: valeur non finie dans le fichier " + std::string(trim_right(file)) +
              ", enregistrement" + format_integer(record, 6) + " (element " +
              std::string(trim_right(element)) + "), valeur" + format_integer(value, 4) + " =" +
              value_text(v),
          ""};
}

// The run's times as the file read gives them.
inline std::string time_grid_values(std::string_view file, double tfin, double tini, double dt) {
  return "    mots cles TFIN, TINI et DT du fichier " + std::string(file) + " : TFIN =" +
         value_text(tfin) + " TINI =" + value_text(tini) + " DT =" + value_text(dt);
}

// A file of fixed-size records whose size is not a whole number of them.
inline std::vector<std::string> partial_record(std::string_view file, long long bytes,
                                               std::size_t record_size) {
  return {" ** erreur: le fichier " + std::string(trim_right(file)) +
              " n est pas fait d enregistrements entiers :" + format_integer(bytes, 12) +
              " octets, pas un multiple de" +
              format_integer(static_cast<long long>(record_size), 4),
          ""};
}

// A file the run needs and that nothing in the run folder bears the name of;
// for a name read under a keyword, the keyword and the file it was read from.
inline std::vector<std::string> file_not_found(std::string_view name, std::string_view keyword = {},
                                               std::string_view file = {}) {
  std::vector<std::string> lines{"fichier non trouve : ", std::string(trim_right(name))};
  if (!keyword.empty())
    lines.push_back("    mot cle : " + std::string(keyword) + " du fichier " + std::string(file));
  return lines;
}

// A name that stands in the run folder and cannot be read as a file: a folder,
// a link to nothing, a file the run may not read.
inline std::vector<std::string> file_unreadable(std::string_view name, std::string_view reason) {
  return {" ** erreur: impossible de lire le fichier " + std::string(trim_right(name)) + " : " +
          std::string(reason)};
}

// The run folder that cannot be searched for a file's name in another letter
// case (too many files open): the cause is the folder's, not the file's.
inline std::vector<std::string> folder_unreadable(std::string_view folder, std::string_view reason) {
  return {" ** erreur: impossible de lire le dossier du calcul : " + std::string(reason),
          "    dossier " + std::string(folder)};
}

// The line that ends the refusals of an undo: the journal named, and what to
// do where it is not this folder's own (a copy of the folder, another build).
inline std::string journal_remedy(std::string_view journal) {
  return "    journal " + std::string(journal) +
         " : s il vient d une copie du dossier ou d une autre version du programme, "
         "retirez-le pour garder les fichiers tels qu ils sont, puis relancez le calcul";
}

// A file that a run killed while putting its results in place had renamed,
// and that the next run cannot give its name back: the folder is left as
// the killed run left it, and the run stops before anything of it goes.
inline std::vector<std::string> placing_not_undone(std::string_view name, std::string_view reason,
                                                   std::string_view journal) {
  return {" ** erreur: calcul precedent interrompu pendant la mise en place de ses resultats",
          "    impossible de rendre son nom au fichier " + std::string(trim_right(name)) + " : " +
              std::string(reason),
          journal_remedy(journal)};
}

// The new result of that killed run that the next run cannot remove.
inline std::vector<std::string> placed_result_not_removed(std::string_view name,
                                                          std::string_view reason,
                                                          std::string_view journal) {
  return {" ** erreur: calcul precedent interrompu pendant la mise en place de ses resultats",
          "    impossible de retirer son resultat " + std::string(trim_right(name)) + " : " +
              std::string(reason),
          journal_remedy(journal)};
}

// The journal of a putting in place that the run does not follow: no file
// of the folder moves on its word.
inline std::vector<std::string> placing_journal_refused(std::string_view journal,
                                                        std::string_view reason) {
  return {" ** erreur: calcul precedent interrompu pendant la mise en place de ses resultats",
          "    journal " + std::string(journal) + " refuse : " + std::string(reason)};
}

// A run started while another holds the run folder (see RunFolderLock): refused
// before it writes anything there but its refusal, the other run's files and
// verdict left to it. `program` and `pid`: the refused run; `holder` and
// `holder_pid` the other, as far as the system tells them (empty, 0: not
// known, as a process of another pid namespace is).
inline std::vector<std::string> run_folder_busy(std::string_view program, long pid,
                                                std::string_view folder,
                                                std::string_view holder, long holder_pid) {
  std::string other = "un autre calcul en cours : ";
  other += holder.empty() ? std::string("programme inconnu") : std::string(holder);
  if (holder_pid > 0) other += " (pid " + std::to_string(holder_pid) + ")";
  return {" ** erreur: calcul " + std::string(program) + " (pid " + std::to_string(pid) +
              ") refuse : le dossier du calcul est pris par " + other,
          "    dossier " + std::string(folder),
          "    aucun fichier du dossier n a ete change : relancez le calcul une fois l autre termine"};
}

// What the partner's error file says once this run's results, the partner's
// inputs, are put in place over those its 0 was given for: its results are of
// other inputs.
inline std::string partners_results_of_other_inputs(std::string_view program, long pid,
                                                    std::string_view partner) {
  return " ** erreur: resultats d un calcul precedent : " + std::string(program) + " (pid " +
         std::to_string(pid) + ") a mis en place de nouvelles donnees de " + std::string(partner) +
         " : relancez " + std::string(partner);
}

// The engine whose results a run reads (`partner`) was killed while putting
// them in place, before its verdict: its next run would take them back under
// this run's results.
inline std::vector<std::string> partner_placing_unfinished(std::string_view partner,
                                                           std::string_view journal,
                                                           std::string_view program) {
  return {" ** erreur: calcul " + std::string(partner) +
              " interrompu pendant la mise en place de ses resultats",
          "    journal " + std::string(journal) + " : relancez " + std::string(partner) +
              ", puis " + std::string(program)};
}

// A run whose run folder cannot be opened to be locked (a folder the run may
// not list, too few files allowed open): refused before it writes anything
// there. `cause`: what kept the folder from being opened or locked.
inline std::vector<std::string> run_folder_lock_refused(std::string_view program, long pid,
                                                        std::string_view folder,
                                                        std::string_view cause) {
  return {" ** erreur: calcul " + std::string(program) + " (pid " + std::to_string(pid) +
              ") refuse : le dossier du calcul ne peut etre pris : " + std::string(cause),
          "    dossier " + std::string(folder),
          "    aucun fichier du dossier n a ete change : relancez le calcul une fois la cause "
          "levee"};
}

// A file a run must read, replace or remove at its start and may not: its
// name, its owner (a user's name, empty when it is the run's own user), the
// cause in words, and whether the run must read it.
struct BlockedFile {
  std::string name;
  std::string owner;
  std::string cause;
  bool read = false;
};

// A run that cannot write what it must at its start (its error file, its log,
// or the journal of a run killed while putting its results in place, which it
// must undo): refused before it changes anything. `files` names each such
// file, then the results the run could not replace either, all at once: their
// owner when they share one, else each its own, the first one's cause, and the
// cause of any other after its name where it differs; `journal`: the first is
// that journal, or a file it names.
inline std::vector<std::string> run_file_blocked(std::string_view program, long pid,
                                                 std::string_view folder,
                                                 const std::vector<BlockedFile>& files,
                                                 bool journal) {
  const BlockedFile none;
  const BlockedFile& first = files.empty() ? none : files.front();
  const bool several = files.size() > 1;
  bool one_owner = true;
  bool others = false;
  bool reads = false;
  bool replaces = false;
  for (const auto& f : files) {
    one_owner = one_owner && f.owner == first.owner;
    others = others || !f.owner.empty();
    (f.read ? reads : replaces) = true;
  }
  std::string names;
  for (const auto& f : files) {
    if (!names.empty()) names += ", ";
    names += f.name;
    if (!one_owner && !f.owner.empty()) names += " (utilisateur " + f.owner + ")";
    if (f.cause != first.cause) names += " (" + f.cause + ")";
  }
  const std::string whose = !one_owner || first.owner.empty()
                                ? std::string()
                                : ", d un calcul de l utilisateur " + first.owner;
  const std::string cannot =
      several ? (reads && replaces ? ", ne peuvent etre lus ou remplaces"
                 : reads           ? ", ne peuvent etre lus"
                                   : ", ne peuvent etre remplaces")
              : (reads ? ", ne peut etre lu" : ", ne peut etre remplace");
  std::vector<std::string> lines{
      " ** erreur: calcul " + std::string(program) + " (pid " + std::to_string(pid) + ") refuse : " +
          (several ? "les fichiers " : "le fichier ") + names + whose + cannot,
      "    cause : " + first.cause, "    dossier " + std::string(folder)};
  if (journal)
    lines.emplace_back("    ce calcul a ete interrompu pendant la mise en place de ses resultats "
                       ": relancez-le" +
                       std::string(first.owner.empty() ? "" : " sous cet utilisateur") +
                       " pour qu il les remette en ordre");
  lines.emplace_back(
      "    aucun fichier du dossier n a ete change : " +
      std::string(!others    ? (several ? "rendez ces fichiers modifiables"
                                        : "rendez ce fichier modifiable")
                  : several ? "faites retirer ces fichiers par leur proprietaire"
                            : "faites retirer ce fichier par son proprietaire") +
      ", ou calculez dans un dossier a vous");
  return lines;
}

// A run that goes on without the run folder's lock: its file system keeps no
// locks on folders (`cause`). Another run started meanwhile in the folder
// would not be refused.
inline std::vector<std::string> run_folder_unlocked(std::string_view cause) {
  return {" ** attention: calcul sans verrou du dossier : " + std::string(cause),
          "    un autre calcul lance dans ce dossier pendant celui-ci n en serait pas empeche"};
}

// A run whose folder lies on a network file system (NFS, SMB): the system
// keeps the folder's lock on this machine alone, and a run started on another
// machine in the same folder is not refused.
inline std::vector<std::string> run_folder_lock_local(std::string_view file_system) {
  return {" ** attention: dossier du calcul sur un systeme de fichiers en reseau (" +
              std::string(file_system) + ") : son verrou ne vaut que sur cette machine",
          "    un calcul lance dans ce dossier depuis une autre machine pendant celui-ci n en "
          "serait pas empeche"};
}

// Why a result could not take its name: the working file it was written in
// was removed before its putting in place (by another program).
inline std::string working_file_gone(std::string_view working) {
  return "son fichier de travail " + std::string(working) + " a disparu avant sa mise en place";
}

// A keyword whose record of a file name is blank, a keyword, or missing.
inline std::vector<std::string> file_name_missing(std::string_view keyword, std::string_view file) {
  return {" ** erreur dans la lecture du fichier scenario **",
          "    mot cle : " + std::string(keyword) + " sans nom de fichier dans le fichier " +
              std::string(file),
          ""};
}

// "scenario.nom" that names no scenario: without an identifier every file
// would be looked for as ".cmd", ".gen" and so on.
inline std::vector<std::string> no_scenario_identifier(bool empty_file) {
  return {std::string(" ** erreur: le fichier scenario.nom ne donne aucun identificateur de scenario") +
          (empty_file ? " (fichier vide)" : " (premiere ligne vide)")};
}

// Where the scenario identifier that names the run's files came from.
inline std::string identifier_source(std::string_view identifier, bool from_console) {
  return "identificateur " + visible(identifier) +
         (from_console ? " lu au clavier" : " lu dans le fichier scenario.nom");
}

// States saved at one time taken up at another: a restarted run takes them
// as its values at TINI.
inline std::string restart_at_another_time(double saved, double tini) {
  return " ** attention: etats de reprise sauvegardes a tsav =" + format_fixed(saved, 10, 2) +
         " mn, repris au debut du calcul a tini =" + format_fixed(tini, 10, 2) + " mn";
}

// States another run saved: another scenario's, or saved for another element
// list, whose numbers give each element the record it takes up.
inline std::string restart_from_another_run(std::string_view file, std::string_view identifier,
                                            bool other_scenario, bool other_network) {
  std::string text = " ** attention: etats de reprise du fichier " + std::string(trim_right(file)) +
                     " sauvegardes";
  if (other_scenario) text += " par un autre scenario que " + std::string(trim_right(identifier));
  if (other_scenario && other_network) text += " et";
  if (other_network) text += " pour un autre reseau (elements autres ou autrement numerotes)";
  return text;
}

// Where an identifier was read from, for the refusal of one: the file.
inline std::string identifier_file_source(std::string_view identifier, std::string_view file) {
  return "identificateur " + visible(identifier) + " lu dans le fichier " +
         std::string(trim_right(file));
}

// A scenario identifier that cannot name the run's files, as read (control
// bytes shown as "?"). A NUL byte ends a file's name where it stands: every
// file would be looked for under the folder's own name, so the line after
// says where the identifier was read (`source`, as identifier_source or
// identifier_file_source give it).
inline std::vector<std::string> identifier_refused(std::string_view identifier,
                                                   std::string_view source) {
  std::vector<std::string> lines{" ** erreur: identificateur de scenario incorrect : " +
                                 visible(identifier)};
  if (identifier.find('\0') != std::string_view::npos)
    lines.push_back("    octet nul dans l identificateur : " + std::string(source));
  return lines;
}

// An element identifier holding a NUL byte, as read (control bytes shown as
// "?"): the element's files and results would name it as cut there. `place`
// names the line or record read, as line_place gives it.
inline std::vector<std::string> element_identifier_refused(std::string_view identifier,
                                                           std::string_view place) {
  return {" ** erreur: identificateur d element incorrect : " + visible(identifier),
          "    octet nul dans l identificateur : " + std::string(place), ""};
}

// Neither the control file nor "scenario.nom", and nothing read at the prompt.
inline std::vector<std::string> no_identifier_given(std::string_view control_file) {
  return {" ** erreur: aucun identificateur de scenario fourni",
          "    ni " + std::string(control_file) +
              " ni scenario.nom dans le dossier du calcul, et rien lu au clavier"};
}

// A text file holding a NUL byte: no character of the engines' files. A
// name would end there (a file name opening another file, an element's or
// a node's name read as another), so the file is refused at its opening,
// naming the first line that holds one, as read (the byte shown as "?").
inline std::vector<std::string> nul_byte_in_text(std::string_view file, long line,
                                                 std::string_view text) {
  return {" ** erreur: octet nul dans le " + line_place(file, line, text)};
}

// A run that the memory the system gives the process cannot hold (its
// address space limited, the machine short of memory): the memory asked
// for was refused.
inline std::string memory_short() { return "memoire insuffisante pour le calcul"; }

// The heights line and the widths line of a section table give one value per
// point: a line shorter than the other would give its missing points 0.
inline std::string section_lines_unequal(std::string_view file, long widths_line, int heights,
                                         int widths) {
  return " ** erreur: lignes de longueurs differentes dans le " +
         table_lines_place(file, widths_line) + " :" + format_integer(heights, 3) +
         " hauteurs pour" +
         format_integer(widths, 3) + " largeurs";
}

// A save time that no point of the run's time grid reaches: the state saved
// would be another instant's than the one it is stamped with. `step` and
// `nearest` (the time of the nearest point): as text that reads back as the
// run takes them.
inline std::vector<std::string> save_time_off_the_grid(double tsav, std::string_view step,
                                                       std::string_view nearest) {
  return {"erreur detectee: tsav n est pas un instant du calcul",
          " tsav :" + fixed_text(tsav, 10, 2) + " mn, pas de temps de " + std::string(step) +
              " mn : l instant du calcul le plus proche est " + std::string(nearest) +
              " mn, y sauvegarder les etats",
          ""};
}

}  // namespace ombreval::engines::messages
