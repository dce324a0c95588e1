#pragma once
// The routing engine's messages about its inputs and its results, in one
// place: each names the element, the file or the line at fault and the value
// read, in the words of the engineer who prepared the data. Each message is
// its lines, for `stop` (or for the log and the listing, for a warning).

#include "routing_run.h"

#include "fixed_field.h"
#include "shared_messages.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace ombreval::routing::messages {

// The lines to the message log, then the fatal stop.
[[noreturn]] inline void stop(RoutingRun& run, const std::vector<std::string>& lines) {
  for (const auto& line : lines) run.log(line);
  run.stop_on_error();
}

using engines::messages::partial_record;
using engines::messages::time_grid_values;
using engines::messages::value_text;
using engines::messages::word_read;

inline std::string name_of(std::string_view name) { return std::string(engines::trim_right(name)); }

// The scenario's command file, named after the identifier, that cannot be
// read: the missing-keyword message of SCENARIO, then the file, what is wrong
// with it and where the identifier came from.
inline std::vector<std::string> command_file_unread(std::string_view cmd, std::string_view reason,
                                                    std::string_view identifier, bool from_console) {
  return {" ** erreur dans la lecture du fichier scenario **", "    mot cle : SCENARIO non trouve",
          "    fichier " + std::string(cmd) + " : " + std::string(reason) + " (" +
              engines::messages::identifier_source(identifier, from_console) + ")",
          ""};
}

// A result too large for its column would be written as a row of '*'.
inline std::vector<std::string> result_too_wide(std::string_view element, std::string_view column,
                                                double value, std::string_view file) {
  return {" ** erreur: resultat trop grand pour le fichier " + std::string(file) + ", element " +
              name_of(element),
          "    " + std::string(column) + " =" + value_text(value) +
              " : valeur trop grande pour son champ",
          ""};
}

// OPTION_C below 1, which names no calculation: the message offers the two values a scenario
// uses, 1 diagnostic and 2 sizing (the engine takes any value above 1 as sizing).
inline std::vector<std::string> option_below_one(int option) {
  return {" ** erreur dans la lecture du fichier scenario **",
          "    mot cle : OPTION_C  option de calcul incorrecte :" + engines::format_integer(option, 12) +
              " (1 diagnostic, 2 dimensionnement)",
          ""};
}

// The last line of a hydrological file, cut before the end of its discharge.
inline std::vector<std::string> cut_last_line(std::string_view file, std::string_view hydrograph,
                                              std::string_view line) {
  return {" ** erreur: derniere ligne coupee dans le fichier hydrologique " + std::string(file),
          "    hydrogramme " + name_of(hydrograph) + ", ligne : '" + std::string(line) + "'",
          "    le fichier est incomplet : l ecrire de nouveau", ""};
}

// Where a line of a hydrological file lies: its hydrograph (none before the
// file's first name line), its number from 1 and what it holds.
inline std::string hydrograph_place(std::string_view hydrograph, long line_number,
                                    std::string_view line) {
  return (hydrograph.empty() ? "    avant le premier hydrogramme"
                             : "    hydrogramme " + name_of(hydrograph)) +
         ", ligne " + std::to_string(line_number) + " : '" +
         std::string(engines::trim_right(line.substr(0, std::min<std::size_t>(line.size(), 80)))) + "'";
}

// A line of a hydrological file (".hys", ".app") that would give a hydrograph
// other than the one written: a hydrograph without a value, a time or a
// discharge missing, a base discharge after the first line, a blank line
// among the values.
inline std::vector<std::string> hydrograph_line(std::string_view fault, std::string_view file,
                                                std::string_view hydrograph, long line_number,
                                                std::string_view line) {
  return {" ** erreur: " + std::string(fault) + " dans le fichier hydrologique " + std::string(file),
          hydrograph_place(hydrograph, line_number, line), ""};
}

// A hydrograph of more points than the time grid holds: the file, the
// hydrograph and the line of the point too many.
inline std::vector<std::string> hydrograph_too_long(int most, std::string_view file,
                                                    std::string_view hydrograph, long line_number,
                                                    std::string_view line) {
  return {" ERREUR DANS SP SHYDR:NOMBRE TOTAL DE POINTS DS CHAQUE "
          " HYDROGRAMME DOIT ETRE AU PLUS NPTS: " +
              engines::format_integer(most, 5),
          "    fichier " + std::string(file) + "," +
              hydrograph_place(hydrograph, line_number, line).substr(3),
          ""};
}

// More hydrographs in the hydrological files than the library holds (`most`
// are taken): the file and the line of the first one left out.
inline std::vector<std::string> too_many_hydrographs(std::size_t most, std::string_view file,
                                                     std::string_view hydrograph, long line_number,
                                                     std::string_view line) {
  return {" **le nombre total d hydrogrammes lus doit rester", "  au plus " + std::to_string(most),
          "    fichier " + std::string(file) + "," + hydrograph_place(hydrograph, line_number, line).substr(3),
          ""};
}

// A file of FHYDROL that the run folder does not hold: its name, then the
// keyword and the command file it was read from.
inline std::vector<std::string> hydrological_file_missing(std::string_view name, std::string_view cmd) {
  return {" *** FICHIER HYDROLOGIQUE NON TROUVE ***", std::string(engines::trim_right(name)),
          "    mot cle : FHYDROL du fichier " + std::string(cmd)};
}

// A time grid of more points than a hydrograph holds (`most` are taken).
inline std::string too_many_time_points(int most) {
  return engines::Record().text(" ** erreur: nombre max. de points doit etre au plus").integer(most, 5).str();
}

// A line of a hydrological file whose fields are not all numbers.
inline std::vector<std::string> hydrograph_line_unreadable(std::string_view file,
                                                           std::string_view hydrograph,
                                                           long line_number, std::string_view line) {
  return {" ERREUR DANS SP SHYDR:ENREGISTREMENT ILLISIBLE DANS LE FICHIER " + std::string(file),
          hydrograph_place(hydrograph, line_number, line), ""};
}

// Two hydrographs under one name, as the inputs find them (upper case,
// blanks at the end aside), in the hydrological files: the first would be
// taken for both. Each named by its file and its name line.
inline std::vector<std::string> duplicate_hydrograph(std::string_view name,
                                                     std::string_view first_file, long first_line,
                                                     std::string_view first_text,
                                                     std::string_view file, long line,
                                                     std::string_view text) {
  return {" ** erreur: deux hydrogrammes de meme nom dans les fichiers hydrologiques : " +
              name_of(name),
          "    " + engines::messages::line_place(first_file, first_line,
                                            engines::trim_right(first_text)),
          "    et " + engines::messages::line_place(file, line, engines::trim_right(text)), ""};
}

// Two blocks of one element kind under one name in the text element data:
// the second would never be read. Both identifier lines named.
inline std::vector<std::string> duplicate_data_block(std::string_view name, std::string_view file,
                                                     long first_line, std::string_view first_text,
                                                     long line, std::string_view text) {
  return {" ** erreur: deux elements de meme nom et de meme type dans le fichier " +
              name_of(file) + " : " + name_of(name),
          "    " + engines::messages::line_place(file, first_line, engines::trim_right(first_text)),
          "    et " + engines::messages::line_place(file, line, engines::trim_right(text)), ""};
}

// Two elements of one kind under one name in the element index.
inline std::vector<std::string> duplicate_element(std::string_view name, int kind, int first,
                                                  int second) {
  return {" ** erreur: deux elements de meme nom et de meme type dans fichier LI1 : " + name_of(name),
          "    type" + engines::format_integer(kind, 3) + ", indices" + engines::format_integer(first, 5) +
              " et" + engines::format_integer(second, 5),
          ""};
}

// A plan area below 0 in a basin's table of levels and areas.
inline std::vector<std::string> negative_basin_area(std::string_view basin, int point, double area) {
  return {" ** erreur: surface negative dans la table de la retenue : " + name_of(basin),
          "    point" + engines::format_integer(point, 3) + " : surface =" + value_text(area), ""};
}

// A basin's start level given below the first level of its table (its levels
// and areas lines swapped, a level mistyped): raised to the bottom, the basin
// started empty whatever was meant.
inline std::vector<std::string> start_level_below_the_table(std::string_view basin, double start,
                                                            double first_level) {
  return {" ** erreur: niveau d eau initial sous le premier niveau de la table de la retenue : " +
              name_of(basin),
          "    niveau initial =" + value_text(start) + " m, premier niveau =" +
              value_text(first_level) + " m",
          ""};
}

inline std::vector<std::string> basin_area_beyond_the_routing(std::string_view basin, int point,
                                                             double area, double largest) {
  return {" ** erreur: surface hors des limites du calcul dans la table de la retenue : " +
              name_of(basin),
          "    point" + engines::format_integer(point, 3) + " : surface =" + value_text(area) +
              " m2 (au plus" + value_text(largest) + " m2)",
          ""};
}

// The place of an operation in its file: the file, then the line (text
// operations) or the record (binary table).
inline std::string operation_place(std::string_view file, std::string_view unit, long long number) {
  return "fichier " + std::string(file.empty() ? "des operations" : file) + ", " +
         std::string(unit) + engines::format_integer(number, 6);
}


// An operation as its messages name it: the keyword, and the identifier
// when it has one ("AP BV_NORD", "SOM").
inline std::string operation_name(std::string_view keyword, std::string_view identifier) {
  std::string name(engines::trim_right(keyword));
  if (!engines::trim_right(identifier).empty()) name += " " + name_of(identifier);
  return name;
}

// A register or flag an operation's routine needs, left blank: the kind's
// default would route the water elsewhere. `read`: the file, the line and
// the text.
inline std::vector<std::string> operation_field_blank(std::string_view operation, int field,
                                                      std::string_view what, std::string_view read) {
  return {" ** erreur: champ " + std::to_string(field) + " vide dans l operation " +
              std::string(operation) + " (" + std::string(what) + ")",
          "    " + std::string(read), ""};
}

// An operation written after the END line, which would never run.
inline std::vector<std::string> operation_after_end(std::string_view file, long line,
                                                    std::string_view text, long end_line) {
  return {" ** erreur: operation apres la ligne END du fichier des operations (ligne " +
              std::to_string(end_line) + ")",
          "    " + engines::messages::line_place(file, line, text), ""};
}

// A hydrograph that stays at the end in the register it was written to,
// which no operation read, saved or delivered: its water leaves the network
// by no outlet.
inline std::vector<std::string> hydrograph_left_in_register(std::string_view operation,
                                                            long long reg, std::string_view read) {
  return {" ** erreur: hydrogramme ecrit par l operation " + std::string(operation) +
              " dans le registre " + std::to_string(reg) +
              " repris par aucune operation (ni lu, ni sauve, ni deverse a un exutoire)",
          "    " + std::string(read), ""};
}

// The same hydrograph, written over by a later operation before any
// operation took it up.
// A save keeps a copy of the hydrograph and leaves its water in the register
// (`saved`): the water is still to be taken up.
inline std::vector<std::string> hydrograph_written_over(std::string_view operation, long long reg,
                                                        std::string_view read,
                                                        std::string_view over,
                                                        std::string_view over_read, bool saved) {
  return {" ** erreur: hydrogramme ecrit par l operation " + std::string(operation) +
              " dans le registre " + std::to_string(reg) + " remplace par celui de l operation " +
              std::string(over) +
              (saved ? " avant d etre repris (sauve, mais ni lu ni deverse a un exutoire : une "
                       "sauvegarde en garde une copie, l eau reste dans le registre)"
                     : " avant d etre repris (ni lu, ni sauve, ni deverse a un exutoire)"),
          "    " + std::string(read), "    " + std::string(over_read), ""};
}

// An operation that reads a negative register (a register is written by its
// absolute value), or one that no operation before it wrote.
inline std::vector<std::string> register_negative(std::string_view operation, long long reg,
                                                  std::string_view read) {
  return {" ** erreur: l operation " + std::string(operation) + " lit le registre negatif " +
              std::to_string(reg),
          "    " + std::string(read), ""};
}
// An operation that writes a negative register: read back by its absolute
// value, its water would reach a register other than the one written.
inline std::vector<std::string> register_negative_written(std::string_view operation, long long reg,
                                                          std::string_view read) {
  return {" ** erreur: l operation " + std::string(operation) + " ecrit dans le registre negatif " +
              std::to_string(reg),
          "    " + std::string(read), ""};
}
inline std::vector<std::string> register_unwritten(std::string_view operation, long long reg,
                                                   std::string_view read) {
  return {" ** erreur: l operation " + std::string(operation) + " lit le registre " +
              std::to_string(reg) + " qu aucune operation precedente n a ecrit",
          "    " + std::string(read), ""};
}

// A text operations file read to its end without its END line.
inline std::vector<std::string> missing_end(std::string_view file) {
  return {" ** erreur: fichier des operations sans ligne END",
          "    fichier " + std::string(file.empty() ? "des operations" : file) +
              " lu jusqu a sa fin : sa derniere ligne doit etre END"};
}

// A keyword no element routine answers to, upper-cased as the routines are
// looked for; the place quotes it as written (`as_written`, when given): an
// "End" is no END, and quoted "END" it would not show why.
inline std::vector<std::string> unknown_keyword(std::string_view keyword, std::string_view place,
                                                std::string_view as_written = {}) {
  std::vector<std::string> lines{"  MOT CLE NON RECONNU:  " + std::string(keyword)};
  if (!place.empty()) {
    const bool blank = engines::trim_right(keyword).empty();
    lines.push_back("    " + std::string(place) + " : " +
                    (blank ? std::string("aucun mot cle en colonnes 1 a 8")
                           : "mot lu " + word_read(as_written.empty() ? keyword : as_written)));
  }
  return lines;
}

// A text operation that cannot be read: where, which operation, why, and the
// line as the engine reads it (its first 78 columns).
inline std::vector<std::string> syntax_error(std::string_view place, std::string_view operation,
                                             std::string_view why, std::string_view line,
                                             std::size_t line_length) {
  std::vector<std::string> lines{" ***ERREUR DE SYNTAXE",
                                 "    " + std::string(place) + ", operation " +
                                     (engines::trim(operation).empty() ? std::string("(sans mot cle)")
                                                                       : std::string(engines::trim(operation))),
                                 "    " + std::string(why)};
  std::string read = "    ligne lue : " + engines::messages::record_read(line);
  if (line_length > 78)
    read += " (ligne de " + std::to_string(line_length) + " caracteres : seules les 78 premieres colonnes sont lues)";
  lines.push_back(read);
  return lines;
}

// The volumes of a run that does not keep them: more than 1 % of the inflow
// is missing or made up (a register added into itself, an outlet saved
// twice). The run still succeeds; its results are not to be taken on trust.
inline constexpr double continuity_warning_percent = 1.0;
inline std::string continuity_warning(double error_m3, double percent) {
  return engines::Record()
             .text(" ** attention: erreur de continuite des volumes de")
             .text(engines::messages::percent_text(percent))
             .text(" % des apports, soit")
             .exponent(error_m3, 12, 4)
             .text(" m3 : superieure a 1 %, resultats a verifier (voir quav.log)")
             .take();
}

// A register's hydrograph delivered to an outlet by a second SAVE, nothing
// having written the register since the first: the outlets count its water
// twice, and the storage at the end falls by as much.
inline std::string saved_twice_to_an_outlet(long long reg, std::string_view place,
                                            std::string_view first_place) {
  return " ** attention: registre " + std::to_string(reg) +
         " sauve une seconde fois vers un exutoire, " + std::string(place) + " (deja sauve, " +
         std::string(first_place) + ") : son volume est compte deux fois aux exutoires";
}

// The storage at the end of the run below 0: more water left at the outlets
// and by overflow than came in.
inline std::string negative_storage(double stored) {
  return " ** attention: stockage en fin de simulation negatif : " +
         std::string(engines::trim(engines::format_fixed(stored, 12, 0))) + " m3 : plus d eau est sortie du reseau qu il n en est entre (un hydrogramme compte deux"
         " fois aux exutoires ?), resultats a verifier (voir quav.log)";
}

// A flow divider's inflow above the last point of its table: the largest
// such inflow and the last point, the surplus having gone on downstream.
inline std::string inflow_beyond_table(std::string_view divider, double inflow, double last_point) {
  return " ** attention: la derivation " + name_of(divider) + " recoit jusqu a " +
         std::string(engines::trim(engines::format_fixed(inflow, 12, 3))) +
         " m3/s, au-dela du dernier point de sa table (" +
         std::string(engines::trim(engines::format_fixed(last_point, 12, 3))) +
         " m3/s) : le surplus passe a l aval";
}

// A Strickler coefficient below 1: a bed that holds its water so that the
// routing would take it for a reservoir (the water lost from the balance).
inline std::vector<std::string> strickler_below_one(std::string_view element, std::string_view what,
                                                    double k) {
  return {" *** erreur dans les donnees de l ouvrage " + engines::pad_record(element, 16),
          "     " + std::string(what) + " inferieur a 1 : K =" + value_text(k), ""};
}

// Invert levels beyond what any ground holds: a value typed in the wrong unit
// or a field misread.
inline constexpr double max_level = 10000.0;
inline std::vector<std::string> level_out_of_range(std::string_view element, double upstream,
                                                   double downstream) {
  return {" *** erreur dans les donnees de l ouvrage " + engines::pad_record(element, 16),
          "     cote radier hors de -10000 a 10000 m : amont =" + value_text(upstream) +
              " m, aval =" + value_text(downstream) + " m",
          ""};
}

// A negative discharge in a diversion's table of diverted discharges.
inline std::vector<std::string> negative_diverted(std::string_view element, int branch, int point,
                                                  double q) {
  return {" ** erreur: debit derive negatif dans la table de la derivation : " + name_of(element),
          "    derivation" + engines::format_integer(branch, 2) + ", point" +
              engines::format_integer(point, 3) + " : debit =" + value_text(q),
          ""};
}

// A diversion's branch as the messages name it: 0 is the downstream branch.
inline std::string branch_name(int branch) {
  return branch == 0 ? std::string("branche aval") : "derivation" + engines::format_integer(branch, 2);
}

// A DH branch whose law type names no law: the system's line, then the
// element, the branch, the type read (none: its field blank) and where.
inline std::vector<std::string> bad_law_type(std::string_view element, int branch, int type,
                                             bool blank, std::string_view place) {
  return {" mauvais no de type de derivation",
          "    derivation " + name_of(element) + ", " + branch_name(branch) + " : type de loi " +
              (blank ? std::string("absent") : std::to_string(type) + " hors de 1 a 4") +
              " (1 seuil, 2 orifice, 3 strickler, 4 parametrique)",
          "    " + std::string(place)};
}

// A Strickler law whose collector is neither circular (CAC) nor closed (CAF):
// the system's line names the open channel alone, whatever the type read.
inline std::vector<std::string> strickler_collector_type(std::string_view element, int branch,
                                                         std::string_view type,
                                                         std::string_view collector,
                                                         std::string_view place) {
  return {" module cao non encore installe",
          "    derivation " + name_of(element) + ", " + branch_name(branch) +
              ", loi strickler : type de collecteur " + word_read(type) + " pour le collecteur " +
              word_read(collector) + " (CAC ou CAF attendu)",
          "    " + std::string(place)};
}

// A weir's or an orifice's width, diameter or coefficient below 0: its
// discharge would be negative at every level, and no level would carry the
// inflow.
inline std::vector<std::string> negative_law_value(std::string_view element, std::string_view place,
                                                   int branch, std::string_view law,
                                                   std::string_view what, double value) {
  return {" ** erreur: valeur negative dans la loi de la derivation : " + name_of(element),
          "    " + std::string(place) + ", " + branch_name(branch) + ", loi " + std::string(law) +
              " : " + std::string(what) + " =" + value_text(value),
          ""};
}

// The laws of a DH element that carry, all together, less than the inflow's
// peak at every level: the system's line, then the element and that peak.
inline std::vector<std::string> derivation_impossible(std::string_view element, double qmax) {
  return {std::string("  *** calcul impossible:caracterist.") + " des derivations a revoir  ***",
          "    derivation " + name_of(element) +
              " : ses lois ne portent ensemble a aucune cote 0.99 fois le debit amont maximal de" +
              value_text(qmax) + " m3/s"};
}

// The discharges or the levels of a diversion's parametric law falling from
// one used point to the next: the level of a discharge, or the discharge at a
// level, would be read from a table that goes back on itself (branch 0 is the
// downstream branch).
inline std::vector<std::string> falling_law(std::string_view element, std::string_view file,
                                            int branch, int point, bool levels, double before,
                                            double value) {
  return {std::string(levels ? " ** erreur: cotes decroissantes" : " ** erreur: debits decroissants") +
              " dans la loi parametrique de la derivation : " + name_of(element),
          "    fichier " + name_of(file) + ", " + branch_name(branch) + ", point" + engines::format_integer(point, 3) + (levels ? " : cote =" : " : debit =") +
              value_text(value) + " apres" + value_text(before),
          ""};
}

// The check of an RSP basin's laws that failed (1 to 4: the leak law below the
// basin's bottom, the overflow law below it, the leak law above its top, the
// overflow law above it), after the system's lines: the basin, where its law
// stands and what is wrong with it.
inline std::string rsp_law_outside(std::string_view basin, std::string_view place, int check) {
  const bool leak = check == 1 || check == 3;
  return "    retenue " + name_of(basin) + ", " + std::string(place) + " : la loi de " +
         (leak ? "fuite" : "surverse") +
         (check <= 2 ? " commence sous le fond de la retenue" : " finit au-dessus du haut de la retenue");
}

// The two lines of a basin's table (levels and areas, or the levels and the
// discharges of a law) give one value per point: a line shorter than the
// other would give the points it lacks a value of 0.
inline std::vector<std::string> table_lines_unequal(std::string_view element, std::string_view file,
                                                    long second_line, int first, std::string_view what_first,
                                                    int second, std::string_view what_second) {
  return {" ** erreur: lignes de longueurs differentes dans la table de la retenue : " +
              name_of(element),
          "    " + engines::messages::table_lines_place(file, second_line) + " :" +
              engines::format_integer(first, 3) + " " +
              std::string(what_first) + " pour" + engines::format_integer(second, 3) + " " +
              std::string(what_second),
          ""};
}

using engines::messages::restart_at_another_time;

// A collector whose Muskingum coefficient C2 = (2 Km (1 - X) - DT) / (2 Km
// (1 - X) + DT) is negative: the step is longer than the water takes through
// a sub-reach, and at a sharp turn of the inflow the outflow may pass the
// inflow's peak (the volume is kept). The routing runs as it is; the user is
// told.
//
// The bound (minutes) is printed rounded down, never up: C2 is negative only
// for a step beyond it, so the step the message names, written into the
// command file as printed, must not lie above it (0.999925 min printed 1.00
// would name the very step warned of). Two decimals; more, as far as the
// fields hold them, where two would print 0 or print the bound as the step.
inline std::string negative_muskingum(std::string_view collector, double dt, float bound) {
  const auto rounded_down = [bound](int decimals) {
    double scale = 1.0;
    for (int k = 0; k < decimals; ++k) scale *= 10.0;
    double units = std::floor(static_cast<double>(bound) * scale);
    // The step is read back in single precision: the next value up may read
    // as the bound itself, which gives C2 = 0.
    if (static_cast<float>((units + 1.0) / scale) <= bound) units += 1.0;
    // In single precision, as the step is read: its 7 digits print as
    // rounded, whatever the decimals the field holds.
    return static_cast<float>(units / scale);
  };
  float shown = rounded_down(2);
  std::string step = engines::format_fixed(dt, 8, 2);
  std::string limit = engines::format_fixed(static_cast<double>(shown), 8, 2);
  for (int d = 3; d <= 5 && (shown <= 0.0f || limit == step); ++d) {
    const float more = rounded_down(d);
    std::string step_more = engines::format_fixed(dt, 8, d);
    std::string limit_more = engines::format_fixed(static_cast<double>(more), 8, d);
    if (step_more.find('*') != std::string::npos || limit_more.find('*') != std::string::npos)
      break;
    shown = more;
    step = std::move(step_more);
    limit = std::move(limit_more);
  }
  // One of these a collector, on every collector of a long chain: built in place.
  std::string line;
  line.reserve(256);
  line.append(" ** attention: collecteur ")
      .append(engines::trim_right(collector))
      .append(" : pas de temps de")
      .append(step)
      .append(" mn superieur a 2 K (1 - X) =")
      .append(limit)
      .append(" mn, coefficient de Muskingum C2 negatif : le debit aval peut depasser le debit"
              " amont a un changement brusque (un pas de temps d au plus")
      .append(limit)
      .append(" mn l evite)");
  return line;
}

// An element's value too wide for its field of the listing, which would show
// a row of '*'.
inline std::vector<std::string> data_beyond_listing(std::string_view element, std::string_view label,
                                                    double value) {
  return {" *** erreur dans les donnees de l ouvrage " + engines::pad_record(element, 16),
          "     " + std::string(engines::trim_right(label)) + value_text(value) +
              " : valeur trop grande pour son champ du listing",
          ""};
}

// A value of the command file too wide for its field of the listing.
inline std::vector<std::string> keyword_beyond_listing(std::string_view keyword,
                                                       std::string_view value,
                                                       std::string_view bounds) {
  return {" ** erreur dans la lecture du fichier scenario **",
          "    mot cle : " + std::string(keyword) + " = " + std::string(engines::trim(value)) +
              " : valeur hors de " + std::string(bounds) + ", trop grande pour son champ du listing",
          ""};
}

// OPTION_C above 2: the engine takes any value above 1 as sizing.
inline std::string option_taken_as_sizing(int option) {
  return " ** attention: OPTION_C =" + engines::format_integer(option, 6) +
         " hors de 1 (diagnostic) et 2 (dimensionnement) : calcul de dimensionnement";
}

// A save whose outlet mark is below 0: 0 sends the water out of the network at
// an outlet, a register number above 0 keeps it for the operation that routes
// it; a negative one would leave it in the registers without a word.
inline std::vector<std::string> save_to_negative_register(int mark, std::string_view place) {
  return {" ** erreur: l operation SAVE sauve vers le registre negatif " + std::to_string(mark) +
              " (0 : exutoire, au-dessus de 0 : registre conserve)",
          "    " + std::string(place), ""};
}

// A line of the command file that is neither a keyword record, a value of the
// keyword before it nor blank.
inline std::vector<std::string> junk_line(std::string_view place, std::string_view line) {
  return {" ** erreur dans la lecture du fichier scenario **",
          "    " + std::string(place) + " : ligne qui n est ni un mot cle ni une valeur attendue : " +
              engines::messages::record_read(line),
          ""};
}

// A record of an element's text data that would be read as other than
// written (a number wider than its column, a sign or a point alone, a blank
// line where values are awaited): the reader's refusal, which names the file,
// the line and the text, then the element.
inline std::vector<std::string> data_record_refused(std::string_view refusal,
                                                    std::string_view element) {
  return {std::string(refusal), "    donnees de l element " + name_of(element), ""};
}

// A line of values after an element's block read whole: one of its records
// written twice, or one too many, has moved the others on.
inline std::vector<std::string> data_left_over(std::string_view refusal, std::string_view element) {
  return {std::string(refusal),
          "    apres les donnees de l element " + name_of(element) +
              " : une ligne de ses donnees ecrite deux fois ou en trop",
          ""};
}



} // namespace ombreval::routing::messages
