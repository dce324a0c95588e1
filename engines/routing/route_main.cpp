#include "routing_run.h"

#include "messages.h"

#include "engine_files.h"
#include "fixed_field.h"
#include "keyword_values.h"
#include "list_reader.h"

#include <cmath>

namespace ombreval::routing {

using engines::DirectFile;
using engines::ListReader;
using engines::Record;
using engines::TextReader;
using engines::TextWriter;

namespace {

constexpr std::size_t name_width = 256;
constexpr std::size_t state_record_size = 812;
constexpr std::size_t ops_record_bytes = 128;
constexpr std::size_t result_record_size = 64;

bool find(RoutingRun& run, std::string_view keyword) {
  return run.cmd_unit != 0 && run.cmd_find(run.cmd_unit, keyword);
}

void require(RoutingRun& run, std::string_view keyword) {
  if (!find(run, keyword)) run.cmd_missing(run.cmd_unit, keyword);
}

// The keyword's value unread: the command file's line that held it, and its
// text, or the end of the file.
[[noreturn]] void bad_value(RoutingRun& run, std::string_view keyword, std::string_view record,
                            bool end_of_file) {
  auto& in = run.on<TextReader>(run.cmd_unit);
  messages::stop(run, engines::messages::keyword_value_unread(keyword, run.cmd_name, in.line_number(),
                                                              record, end_of_file));
}

// The record after the keyword, as text of `width` characters.
std::string name_record(RoutingRun& run, std::string_view keyword, std::size_t width) {
  std::string line;
  if (!run.on<TextReader>(run.cmd_unit).next_line(line)) bad_value(run, keyword, {}, true);
  return engines::pad_record(line, width);
}

// The name of a file to read, from the record after the keyword: a record
// blank, missing or holding the next keyword names no file.
std::string file_name_record(RoutingRun& run, std::string_view keyword) {
  std::string line;
  if (!run.on<TextReader>(run.cmd_unit).next_line(line) || engines::trim(line).empty() ||
      line.front() == '*')
    messages::stop(run, engines::messages::file_name_missing(keyword, run.cmd_name));
  return engines::pad_record(line, name_width);
}

int integer_value(RoutingRun& run, std::string_view keyword) {
  return engines::keyword_integer(run, run.cmd_unit, run.cmd_name, keyword);
}

float real_value(RoutingRun& run, std::string_view keyword) {
  return engines::keyword_real(run, run.cmd_unit, run.cmd_name, keyword);
}

// A scenario identifier names files: no separator, no "..", no NUL byte.
// `source` says where it was read, as identifier_source words it.
void check_identifier(RoutingRun& run, std::string_view identifier, std::string_view source) {
  if (engines::identifier_is_safe(identifier)) return;
  messages::stop(run, engines::messages::identifier_refused(identifier, source));
}

// A file named under `keyword` of the command file that is not there.
void must_exist(RoutingRun& run, std::string_view name, std::string_view keyword) {
  if (!run.exists_in_folder(name)) run.file_missing(name, keyword, run.cmd_name);
}

// The results of a run, written under working names until its normal end
// (see keep_results). The saved states among them: a run that saves none
// leaves no earlier run's states beside its results.
const std::initializer_list<std::string_view> routing_results = {".out", ".sor", ".deb",
                                                                     ".ext", ".res", ".ini"};

// The keywords of the command file, as `cmd_find` compares them, and the
// value records each one takes: "f" a free-format value (read on from the
// next record when the record is blank), "r" a record as it stands (a name),
// "*" file names up to a record of blanks. RSTART and SAVE take a second
// value when their flag is above 0: a name for RSTART, a time for SAVE.
struct CommandKeyword {
  std::string_view word;
  std::string_view values;
};
constexpr CommandKeyword command_keywords[] = {
    {"SCENARIO", "r"}, {"MODE", "f"},   {"TFIN", "f"},       {"DT", "f"},       {"TINI", "f"},
    {"FHYDROL", "*"},  {"FDAT", "r"},   {"FDAT_BIN", "rrr"}, {"FOPS", "r"},     {"FOPS_BIN", "r"},
    {"OPTION_C", "f"}, {"RSTART", "f"}, {"SAVE", "f"}};

// A keyword the engine does not know, or a line that is neither a keyword
// record, a value of the keyword before it nor blank, would be passed over in
// silence: a keyword misspelt is then taken as absent (its default used, or
// the run stopped for a required one without naming the line at fault).
void check_command_file(RoutingRun& run) {
  auto& in = run.on<TextReader>(run.cmd_unit);
  in.rewind();
  std::string line;
  long number = 0;
  std::string owed;            // the values still owed to the keyword before, in order
  std::string_view flagged;    // RSTART or SAVE while its flag is owed
  while (in.next_line(line)) {
    ++number;
    const std::string rec = engines::pad_record(line, 80);
    const std::string place = "fichier " + run.cmd_name + ", ligne" + engines::format_integer(number, 6);
    if (rec[0] == '*') {
      std::string packed;
      for (std::size_t i = 1; i < rec.size() && packed.size() < 8; ++i)
        if (rec[i] != ' ') packed.push_back(rec[i]);
      packed.resize(8, ' ');
      engines::upcase(packed, 8);
      const CommandKeyword* found = nullptr;
      for (const auto& k : command_keywords)
        if (engines::pad_record(k.word, 8) == packed) found = &k;
      if (!found) {
        // The word as written, its blanks dropped, for the message.
        std::string word;
        for (std::size_t i = 1; i < line.size() && i < 80; ++i)
          if (line[i] != ' ') word.push_back(line[i]);
        engines::upcase(word, word.size());
        messages::stop(run, messages::unknown_keyword(word, place));
      }
      owed = std::string(found->values);
      flagged = found->word == "RSTART" || found->word == "SAVE" ? found->word : std::string_view{};
      continue;
    }
    const bool blank = !engines::line_has_text(rec);
    if (owed.empty()) {
      if (!blank) messages::stop(run, messages::junk_line(place, line));
      continue;
    }
    const char kind = owed.front();
    if (kind == '*') {
      if (blank) owed.clear();
      continue;
    }
    // A free-format read passes over blank records to its value.
    if (kind == 'f' && blank) continue;
    owed.erase(0, 1);
    if (!flagged.empty()) {
      // A flag that cannot be read is reported by the keyword's own reading.
      int flag = 0;
      if (ListReader(line).integer_alone(flag) != ListReader::Status::ok || flag > 0)
        owed = flagged == "RSTART" ? "r" : "f";
      flagged = {};
    }
  }
  in.rewind();
}

void find_scenario(RoutingRun& run) {
  if (run.exists_in_folder("quav.ctl")) {
    run.source = RoutingRun::ScenarioSource::control_file;
    run.cmd_unit = run.open_text_read("quav.ctl");
    run.cmd_name = "quav.ctl";
    check_command_file(run);
    return;
  }
  if (run.exists_in_folder("scenario.nom")) {
    run.source = RoutingRun::ScenarioSource::scenario_file;
    const int u = run.open_text_read("scenario.nom");
    std::string line;
    const bool read = run.on<TextReader>(u).next_line(line);
    run.clsdev(u);
    run.identifier = engines::pad_record(line, RoutingRun::id_width);
    if (engines::trim(run.identifier).empty())
      messages::stop(run, engines::messages::no_scenario_identifier(!read));
  } else {
    run.source = RoutingRun::ScenarioSource::console;
    run.set_msg(0, " taper identificateur de scenario (8caracteres max)");
    run.set_msg(1, " xxxxxxxx");
    run.msg_flush();
    const std::string line = run.console_read();
    run.identifier = engines::pad_record(line.substr(0, 16), RoutingRun::id_width);
    // Without an answer (end of input) there is no scenario to run.
    if (engines::trim(run.identifier).empty())
      messages::stop(run, engines::messages::no_identifier_given("quav.ctl"));
  }
  const bool from_console = run.source == RoutingRun::ScenarioSource::console;
  check_identifier(run, run.identifier,
                   engines::messages::identifier_source(run.identifier, from_console));
  const std::string cmd = run.file_name(".cmd");
  run.cmd_name = cmd;
  run.cmd_unit = run.open_text_read(cmd, [&](const std::string& cause) {
    messages::stop(run, messages::command_file_unread(cmd, cause, run.identifier, from_console));
  });
  check_command_file(run);
}

void read_scenario_record(RoutingRun& run) {
  require(run, "SCENARIO");
  const std::string id = name_record(run, "SCENARIO", RoutingRun::id_width);
  if (run.source != RoutingRun::ScenarioSource::control_file && id != run.identifier) {
    run.log(" pb : le scenario affiche dans le fichier cmd");
    run.log(" doit correspondre au scenario defini dans le fichier scenario.nom");
    run.log(run.identifier + "     " + id);
    run.stop_on_error();
  }
  check_identifier(run, id, engines::messages::identifier_file_source(id, run.cmd_name));
  run.identifier = id;
  run.description = engines::pad_record(id, RoutingRun::description_width);
}

void write_listing_header(RoutingRun& run) {
  // Values the listing would show as a row of '*': MODE in 5 columns, the
  // times in 10 columns with 2 decimals (TINI as the saved hydrographs show
  // it, with the run's first time).
  if (run.mode < -9999 || run.mode > 99999)
    messages::stop(run, messages::keyword_beyond_listing("MODE", std::to_string(run.mode),
                                                         "-9999 a 99999"));
  const std::pair<std::string_view, float> times[] = {
      {"TFIN", run.tfin}, {"DT", run.dt}, {"TINI", run.tini}};
  for (const auto& [keyword, v] : times)
    if (std::isfinite(v) && !engines::fits_fixed(static_cast<double>(v), 10, 2))
      messages::stop(run, messages::keyword_beyond_listing(keyword, messages::value_text(v),
                                                           "-999999.99 a 9999999.99"));
  auto& out = run.listing();
  auto line = [&](const Record& r) { out.line(r.str()); };
  out.empty_lines(3);
  line(Record().blanks(10).text("SORTIE DE RESULTATS DU PROGRAMME 'QUAV' "));
  out.empty_lines(1);
  line(Record().blanks(10).text("identificateur du scenario             : ").text(run.identifier));
  out.empty_lines(1);
  line(Record().blanks(10).text("description du scenario                : ").text(run.description));
  line(Record().blanks(10).text("mode                                   : ").integer(run.mode, 5));
  line(Record().blanks(10).text(".eq.0 : verification des donnees"));
  line(Record().blanks(10).text(".eq.1 : execution des calculs "));
  out.empty_lines(1);
  line(Record().blanks(10).text("duree totale de la simulation (mn)     : ").fixed(run.tfin, 10, 2));
  out.empty_lines(1);
  line(Record().blanks(10).text("pas de temps de calcul (mn)            : ").fixed(run.dt, 10, 2));
  out.empty_lines(2);
}

void set_time_grid(RoutingRun& run) {
  if (!(run.dt > 0.0f) || !(run.tfin >= run.tini) || !std::isfinite(run.tfin) ||
      !std::isfinite(run.tini) || !std::isfinite(run.dt)) {
    run.log(" ** erreur: pas de temps ou duree incorrects");
    run.log(messages::time_grid_values(run.cmd_name, run.tfin, run.tini, run.dt));
    run.stop_on_error();
  }
  // Truncation, in single precision as the engine computes it.
  const float points = (run.tfin - run.tini) / run.dt + 1.0f;
  const double capped = std::min(static_cast<double>(points), 1.0e9);
  run.npt = static_cast<int>(capped);
  if (!std::isfinite(points) || run.npt > RoutingRun::NPTS) {
    run.log(messages::too_many_time_points(RoutingRun::NPTS));
    // A count beyond its 5 columns is shown in full (as a real when it is
    // beyond the integers), never as a row of '*'; then the times it comes from.
    const double count = (static_cast<double>(run.tfin) - static_cast<double>(run.tini)) /
                             static_cast<double>(run.dt) +
                         1.0;
    run.log("  nombre de points : " +
            (run.npt <= 99999 ? engines::format_integer(run.npt, 5)
             : count < 1.0e15 ? std::to_string(static_cast<long long>(count))
                              : messages::value_text(count)));
    run.log(messages::time_grid_values(run.cmd_name, run.tfin, run.tini, run.dt));
    run.stop_on_error();
  }
  // A step longer than the run (or a run of no length) leaves a single point:
  // no step to route, every hydrograph reduced to its first value.
  if (run.npt < 2) {
    run.log(" ** erreur: pas de temps ou duree incorrects");
    run.log(Record()
                .text("    mot cle : DT  pas de temps (mn) :")
                .fixed(static_cast<double>(run.dt), 12, 3)
                .text("  superieur a la duree de la simulation (mn) :")
                .fixed(static_cast<double>(run.tfin - run.tini), 12, 3)
                .str());
    run.stop_on_error();
  }
  run.time_grid.resize(static_cast<std::size_t>(run.npt));
  for (int i = 0; i < run.npt; ++i)
    run.time_grid[static_cast<std::size_t>(i)] = run.tini + static_cast<float>(i) * run.dt;
}

void open_element_data(RoutingRun& run) {
  if (find(run, "FDAT")) {
    run.fdat_bin = false;
    const std::string name = file_name_record(run, "FDAT");
    must_exist(run, name, "FDAT");
    // Read from the element's position again for every element.
    run.dat_unit = run.open_text_read(name);
    // The elements' states and hydrographs go into the run's memory.
    engines::heap_for_inputs(run.on<TextReader>(run.dat_unit).size());
    return;
  }
  run.fdat_bin = true;
  require(run, "FDAT_BIN");
  for (int k = 0; k < 3; ++k) {
    const std::string name = file_name_record(run, "FDAT_BIN");
    must_exist(run, name, "FDAT_BIN");
    switch (k) {
    case 0: run.li1_unit = run.open_text_read(name); break;
    case 1: {
      run.li2_unit = run.open_direct(name, state_record_size, DirectFile::Mode::read);
      run.li2_name = name;
      // A file of whole records only: bytes left over are a record cut short.
      const auto bytes = run.on<DirectFile>(run.li2_unit).byte_count();
      if (bytes % static_cast<std::int64_t>(state_record_size) != 0)
        messages::stop(run, messages::partial_record(name, bytes, state_record_size));
      // The elements' states and hydrographs go into the run's memory.
      engines::heap_for_inputs(static_cast<std::uint64_t>(bytes));
      break;
    }
    default: run.sc1_unit = run.open_text_read(name); break;
    }
  }
}

void open_operations(RoutingRun& run) {
  if (find(run, "FOPS")) {
    run.fops_bin = false;
    const std::string name = file_name_record(run, "FOPS");
    must_exist(run, name, "FOPS");
    run.ops_unit = run.open_text_read(name);
    run.ops_name = engines::trim_right(name);
    return;
  }
  run.fops_bin = true;
  require(run, "FOPS_BIN");
  const std::string name = file_name_record(run, "FOPS_BIN");
  must_exist(run, name, "FOPS_BIN");
  run.ops_unit = run.open_direct(name, ops_record_bytes, DirectFile::Mode::read);
  run.ops_name = engines::trim_right(name);
}

void read_option(RoutingRun& run) {
  require(run, "OPTION_C");
  run.option_c = integer_value(run, "OPTION_C");
  // 1 diagnostic, any value above 1 sizing: below 1 names neither.
  if (run.option_c < 1) messages::stop(run, messages::option_below_one(run.option_c));
  if (run.option_c > 99999)
    messages::stop(run, messages::keyword_beyond_listing("OPTION_C", std::to_string(run.option_c),
                                                         "1 a 99999"));
  // Any value above 1 sizes: a run is a diagnosis at 1 and a sizing above
  // it. A value outside the two the listing names is said in the log.
  if (run.option_c > 2) run.log(messages::option_taken_as_sizing(run.option_c));
  auto& out = run.listing();
  out.empty_lines(1);
  out.line(Record().blanks(10).text("option de calcul choisie: ").integer(run.option_c, 5).str());
  out.line(Record().blanks(10).text("1 : diagnostic etat existant").str());
  out.line(Record().blanks(10).text("2 : dimensionnement        ").str());
  out.empty_lines(2);
}

void open_outputs(RoutingRun& run) {
  run.deb_unit = run.open_result_text(run.file_name(".deb"));
  run.ext_unit = run.open_result_text(run.file_name(".ext"));
  run.sor_unit = run.open_result_text(run.file_name(".sor"));
  run.volume_runoff = run.volume_outlets = run.volume_overflow = 0.0f;
  run.volume_held_at_start = 0.0;
  // The result records stay in the run folder after the run; the index is scratch.
  run.res_unit = run.open_result_direct(run.file_name(".res"), result_record_size,
                                        DirectFile::Mode::replace);
  run.idx_unit = run.open_scratch(result_record_size);
}

void restart_and_save(RoutingRun& run) {
  if (find(run, "RSTART")) {
    run.restart_flag = integer_value(run, "RSTART");
    if (run.restart_flag > 0) {
      const std::string name = file_name_record(run, "RSTART");
      must_exist(run, name, "RSTART");
      run.rst_unit = run.open_direct(name, state_record_size, DirectFile::Mode::read);
      run.rst_name = name;
    }
  }
  if (find(run, "SAVE")) {
    run.save_flag = integer_value(run, "SAVE");
    if (run.save_flag > 0) {
      // Opened without truncation: in a control-file run the runoff engine
      // keeps its own state records in the same file.
      run.ini_unit = run.open_result_direct(run.file_name(".ini"), state_record_size,
                                            DirectFile::Mode::update);
      run.tsav = real_value(run, "SAVE");
      run.save_point = run.save_step_for(run.tsav, run.tini, run.tfin, run.dt, run.npt - 1);
    }
  }
  // States are numbered by the element index, which only the binary element
  // data carry: a restart or a save asked for with text data cannot be honoured.
  if (!run.fdat_bin && (run.restart_flag > 0 || run.save_flag > 0)) {
    run.log(" ** erreur: reprise ou sauvegarde des etats impossible sans FDAT_BIN");
    run.stop_on_error();
  }
}

void write_volume_balance(RoutingRun& run) {
  auto& out = run.listing();
  const std::string dashes(80, '-');
  out.empty_lines(3);
  out.line(dashes);
  out.line(Record().blanks(10).text("BILAN GLOBAL POUR LES VOLUMES").str());
  out.empty_lines(1);
  out.line(Record()
               .blanks(10)
               .text("volume cumule apportsde ruisellement (m3)    : ")
               .exponent(run.volume_runoff, 12, 4)
               .str());
  out.empty_lines(1);
  out.line(Record()
               .blanks(10)
               .text("volume total deverse aux exutoires aval (m3) : ")
               .exponent(run.volume_outlets, 12, 4)
               .str());
  out.empty_lines(1);
  out.line(Record()
               .blanks(10)
               .text("volume total de perte par debordement (m3)   : ")
               .exponent(run.volume_overflow, 12, 4)
               .str());
  out.empty_lines(1);
  out.line(dashes);
  out.empty_lines(2);
}

// The continuity of the volumes, reckoned operation by operation apart from
// the totals above: at the end of the listing and in the log. Above 0.5 % of
// the inflow the log names the operations whose own balance does not close.
void write_continuity(RoutingRun& run) {
  const VolumeLedger::Totals t = run.ledger.totals();
  const double error = t.error();
  const double percent = t.error_percent();
  auto& out = run.listing();
  out.line(Record()
               .blanks(10)
               .text("CONTINUITE DES VOLUMES (calculee operation par operation)")
               .str());
  out.line(Record().blanks(10).text("volumes totaux des hydrogrammes, debits de base compris ; le stock").str());
  out.line(Record().blanks(10).text("des ouvrages est ce qu ils tiennent a la fin moins au debut (leur stock").str());
  out.line(Record().blanks(10).text("initial compris), les registres les hydrogrammes sauves non deverses").str());
  out.empty_lines(1);
  const auto line = [&](std::string_view text, double v) {
    out.line(Record().blanks(10).text(text).exponent(v, 12, 4).str());
  };
  line("volume apporte (m3)                          : ", t.inflow);
  line("volume deverse aux exutoires (m3)            : ", t.outlets);
  line("volume perdu par debordement (m3)            : ", t.losses);
  line("variation du stock des ouvrages (m3)         : ", t.stored_elements);
  line("hydrogrammes sauves restes en registre (m3)  : ", t.stored_registers);
  out.line(Record()
               .blanks(10)
               .text("erreur de continuite (m3)                    : ")
               .exponent(error, 12, 4)
               .text("  soit")
               .text(engines::messages::percent_text(percent))
               .text(" % des apports")
               .str());
  out.empty_lines(1);
  run.log(Record()
              .text(" erreur de continuite des volumes :")
              .exponent(error, 12, 4)
              .text(" m3 soit")
              .text(engines::messages::percent_text(percent))
              .text(" % des apports")
              .str());
  // A restarted run counts the water it started with: what its elements held
  // at the restart is in their change of storage.
  if (std::fabs(percent) > messages::continuity_warning_percent) {
    const std::string warning = messages::continuity_warning(error, percent);
    out.line(warning);
    out.empty_lines(1);
    run.warn_in_verdict(warning);
  }
  if (std::fabs(percent) > 0.5) {
    run.log(" ** attention: erreur de continuite superieure a 0.5 % des apports");
    for (const auto& g : run.ledger.open_balances(0.001))
      run.log(Record()
                  .text("    bilan non ferme pour l operation " + g.label + " : ecart")
                  .exponent(g.volume, 12, 4)
                  .text(" m3")
                  .str());
  }
}

void run_steps(RoutingRun& run, std::string_view first_argument) {
  run.clear_units();
  if (run.banner(first_argument)) return;
  run.run_files_open();

  find_scenario(run);
  read_scenario_record(run);

  require(run, "MODE");
  run.mode = integer_value(run, "MODE");
  require(run, "TFIN");
  run.tfin = real_value(run, "TFIN");
  require(run, "DT");
  run.dt = real_value(run, "DT");
  run.tini = find(run, "TINI") ? real_value(run, "TINI") : 0.0f;

  run.out_unit = run.open_result_text(run.file_name(".out"));
  write_listing_header(run);
  set_time_grid(run);
  run.ledger.set_step(run.dt);

  // The registers and the hydrograph library live in memory.
  shydr(run);

  open_element_data(run);
  open_operations(run);
  read_option(run);
  open_outputs(run);
  restart_and_save(run);

  run.index_count = 0;
  run.result_count = 0;
  if (run.fdat_bin) {
    li1_index_load(run);
    state_marks(run);
  }
  ops_read(run);

  // A hydrograph that no operation took up, saved or delivered leaves the
  // network by no outlet: an operation is missing, or stands after the one
  // that should have taken it. A data check refuses it as a computation does.
  if (run.error_count == 0)
    for (const auto& u : run.ledger.unused())
      messages::stop(run, messages::hydrograph_left_in_register(u.label, u.reg, u.place));
  if (run.error_count == 0 && run.mode != 0) {
    // Every operation's volumes are finite; their sums may still overflow.
    if (!std::isfinite(run.volume_runoff) || !std::isfinite(run.volume_outlets) ||
        !std::isfinite(run.volume_overflow) ||
        !std::isfinite(run.stored_at_end())) {
      run.log(" ** erreur: volumes cumules hors des limites de la simple precision");
      run.stop_on_error();
    }
    write_volume_balance(run);
    write_continuity(run);
    synth_results(run);
  }
  run.keep_results(run.identifier, routing_results);
  run.run_files_close();
  run.close_all_units();
}

} // namespace

RoutingRun::RoutingRun(std::filesystem::path folder, engines::Console console)
    : EngineRun(engines::EngineProfile::routing(), std::move(folder), console) {}

std::string RoutingRun::file_name(std::string_view extension) const {
  return std::string(engines::trim_right(identifier)) + std::string(extension);
}

int route_main(RoutingRun& run, std::string_view first_argument) {
  // A run that stops leaves no part of its results, its listing included:
  // the reason is in "quav.log" (see keep_results).
  return run.run_to_end([&] { run_steps(run, first_argument); });
}

} // namespace ombreval::routing
