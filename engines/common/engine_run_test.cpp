#include "engine_run.h"
#include "run_folder_lock.h"
#include "engine_files.h"
#include "interpolate.h"
#include "test_folder.h"
#include "unwritable_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>
#include <string>
#include <vector>

namespace ombreval::engines {
namespace {

using testing_support::TestFolder;

// A console whose input is at its end and whose output is kept.
class CapturedConsole {
public:
  CapturedConsole() : in_(std::tmpfile()), out_(std::tmpfile()) {}
  ~CapturedConsole() {
    std::fclose(in_);
    std::fclose(out_);
  }
  Console console() { return Console(in_, out_); }
  std::string text() {
    std::fflush(out_);
    std::rewind(out_);
    std::string s;
    for (int c = std::fgetc(out_); c != EOF; c = std::fgetc(out_)) s.push_back(static_cast<char>(c));
    return s;
  }

private:
  std::FILE* in_;
  std::FILE* out_;
};

TEST(Units, HandOutTheLowestFreeNumberAndNeverTheConsole) {
  TestFolder dir;
  CapturedConsole con;
  EngineRun run(EngineProfile::routing(), dir.path(), con.console());
  std::vector<int> got;
  for (int i = 0; i < 6; ++i) got.push_back(run.opndev());
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4, 7, 8}));
  run.clsdev(2);
  EXPECT_EQ(run.opndev(), 2);
}

TEST(Units, RunningOutIsFatal) {
  TestFolder dir;
  CapturedConsole con;
  EngineRun run(EngineProfile::routing(), dir.path(), con.console());
  run.run_files_open();  // the log takes one unit
  for (int i = 0; i < 47; ++i) run.opndev();
  EXPECT_THROW(run.opndev(), FatalStop);
  run.close_all_units();
  EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
  EXPECT_EQ(dir.read("quav.log"),
            " ERREUR DS SP OPNDEV:PAS ASSEZ D UNITES LOGIQUES DISPONIBLES(50)\r\n");
}

TEST(Units, ReleasingAFreeUnitIsFatalForRoutingOnly) {
  TestFolder dir;
  CapturedConsole con;
  {
    EngineRun run(EngineProfile::runoff(), dir.path(), con.console());
    run.run_files_open();
    EXPECT_NO_THROW(run.clsdev(0));
    EXPECT_NO_THROW(run.clsdev(9));
    run.close_all_units();
  }
  EngineRun run(EngineProfile::routing(), dir.path(), con.console());
  run.run_files_open();
  EXPECT_THROW(run.clsdev(9), FatalStop);
  run.close_all_units();
  EXPECT_EQ(dir.read("quav.log"), " ERREUR DS SP CLSDEV POUR UNITE LOGIQUE NO:    9"
                                  "  NE CORRESPOND A AUCUN FICHIER OUVERT\r\n");
}

TEST(RunFiles, NormalEndLeavesTheCountAndAFatalStopLeavesOne) {
  TestFolder dir;
  CapturedConsole con;
  {
    EngineRun run(EngineProfile::routing(), dir.path(), con.console());
    run.run_files_open();
    EXPECT_EQ(dir.read("quav.err"), "    1\r\n");
    run.run_files_close();
    run.close_all_units();
    EXPECT_EQ(dir.read("quav.err"), "    0\r\n");
  }
  {
    EngineRun run(EngineProfile::routing(), dir.path(), con.console());
    run.run_files_open();
    run.error_count = 2;
    run.run_files_close();
    run.close_all_units();
    EXPECT_EQ(dir.read("quav.err"), "    2\r\n");
    EXPECT_NE(con.text().find(" ** stop - erreurs detectees dans les donnees **"),
              std::string::npos);
  }
  {
    EngineRun run(EngineProfile::runoff(), dir.path(), con.console());
    run.run_files_open();
    run.log("cause");
    EXPECT_THROW(run.stop_on_error(), FatalStop);
    run.close_all_units();
    EXPECT_EQ(dir.read("ruxenta.err"), "    1\r\n");
    EXPECT_EQ(dir.read("ruxenta.log"), "cause\r\n");
    const std::string out = con.text();
    EXPECT_NE(out.find("    1\n ** stop - erreur detectee au cours de l execution **"),
              std::string::npos);
    EXPECT_NE(out.find("les messages se trouvent dans le fichier .log"), std::string::npos);
  }
}

// The run that takes the folder removes the refusals said before it took
// it, but one naming it as the holder (a run refused once it held the lock,
// whose refusal stays until the next run that takes the folder), and the
// working files of run files that runs killed before renaming them left;
// one of a process still running is that process's own. A name that a run of
// an earlier build moved aside from under its lock's stays: a lock file
// another run may hold.
TEST(RunFiles, TheRunThatTakesTheFolderRemovesOnlyEarlierRefusals) {
  const auto refusal = [](long holder) {
    return " ** erreur: calcul quav (pid 7) refuse : le dossier du calcul est pris par un autre "
           "calcul en cours : quav (pid " +
           std::to_string(holder) + ")\r\n";
  };
  // Above any process id the system gives (at most 2^22): a process gone.
  const std::string gone = "4194305";
  const std::string running = std::to_string(::getppid());
  for (const bool refused_by_this_run : {false, true}) {
    SCOPED_TRACE(refused_by_this_run);
    TestFolder dir;
    dir.write("quav.refus", refusal(refused_by_this_run ? ::getpid() : 4194305));
    for (const char* kind : {"refus", "err", "log"})
      dir.write(".quav." + std::string(kind) + ".~quav." + gone + ".partiel", "cut");
    dir.write(".quav.refus.~quav." + running + ".partiel", "being written");
    // What a run of an earlier build, killed while removing a name from under its lock's, had
    // moved aside: a lock file another run may hold, never removed.
    dir.write(".~ombreval.verrou.~" + gone + ".retire", "");
    dir.write(".~ombreval.verrou.~" + running + ".retire", "");
    CapturedConsole con;
    EngineRun run(EngineProfile::routing(), dir.path(), con.console());
    run.run_files_open();
    run.close_all_units();
    EXPECT_EQ(dir.exists("quav.refus"), refused_by_this_run);
    for (const char* kind : {"refus", "err", "log"})
      EXPECT_FALSE(dir.exists(".quav." + std::string(kind) + ".~quav." + gone + ".partiel")) << kind;
    EXPECT_TRUE(dir.exists(".quav.refus.~quav." + running + ".partiel"));
    EXPECT_TRUE(dir.exists(".~ombreval.verrou.~" + gone + ".retire"));
    EXPECT_TRUE(dir.exists(".~ombreval.verrou.~" + running + ".retire"));
  }
}

// A run's results take their names at its normal end only: until then, and
// for good after a refusal (errors counted, a stop), the folder holds what it
// held, an earlier run's files under the same names included.
// A run whose folder the system says lies on a network file system.
class OnANetworkFileSystem : public EngineRun {
public:
  OnANetworkFileSystem(const std::filesystem::path& folder, Console console, std::string kind)
      : EngineRun(EngineProfile::runoff(), folder, console), kind_(std::move(kind)) {}

protected:
  std::string network_file_system(const std::filesystem::path&) const override { return kind_; }

private:
  std::string kind_;
};

// The folder's lock reaches no other machine on a network file system: the
// run's log says so from its start; on a file system of this machine it says
// nothing of it.
TEST(RunFiles, ALogOfARunOnANetworkFileSystemSaysTheLockStaysOnThisMachine) {
  for (const std::string kind : {"nfs", ""}) {
    SCOPED_TRACE(kind);
    TestFolder dir;
    CapturedConsole con;
    OnANetworkFileSystem run(dir.path(), con.console(), kind);
    EXPECT_EQ(run.run_to_end([&] {
      run.run_files_open();
      run.run_files_close();
    }), 0);
    const std::string log = dir.read("ruxenta.log");
    EXPECT_EQ(log.find(" ** attention: dossier du calcul sur un systeme de fichiers en reseau (nfs) "
                       ": son verrou ne vaut que sur cette machine\r\n") != std::string::npos,
              !kind.empty())
        << log;
  }
}

// The point (from 1) both engines save their states at: the one the save time
// names, though the quotient of two reals falls a hair short of it; a time
// between two points is refused naming the nearest, whose text reads back
// as that point.
TEST(SavePoint, IsThePointTheTimeNamesOrTheTimeIsRefusedNamingTheNearest) {
  struct Case {
    float tsav, tini, tfin, dt;
    int last;
    int point;            // 0: refused
    const char* nearest;  // named by the refusal
  };
  const Case cases[] = {
      {59.94f, 0.0f, 120.0f, 0.27f, 444, 223, nullptr},
      {60.0f, 0.0f, 120.0f, 0.5f, 240, 121, nullptr},
      {0.0f, 0.0f, 120.0f, 1.0f, 120, 1, nullptr},
      {120.0f, 0.0f, 120.0f, 1.0f, 120, 121, nullptr},
      {70.0f, 10.0f, 130.0f, 0.3f, 400, 201, nullptr},
      {59.95f, 0.0f, 120.0f, 0.27f, 444, 0, "59.94"},
      {60.1f, 0.0f, 120.0f, 1.0f, 120, 0, "60.00"},
      {119.9f, 0.0f, 119.9f, 1.0f, 119, 0, "119.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "tsav " << c.tsav << " dt " << c.dt);
    TestFolder dir;
    CapturedConsole con;
    EngineRun run(EngineProfile::routing(), dir.path(), con.console());
    run.run_files_open();
    if (c.point > 0) {
      EXPECT_EQ(run.save_step_for(c.tsav, c.tini, c.tfin, c.dt, c.last), c.point);
      continue;
    }
    EXPECT_THROW(run.save_step_for(c.tsav, c.tini, c.tfin, c.dt, c.last), FatalStop);
    run.close_all_units();
    const std::string log = dir.read("quav.log");
    EXPECT_NE(log.find("tsav n est pas un instant du calcul"), std::string::npos) << log;
    EXPECT_NE(log.find(std::string("le plus proche est ") + c.nearest + " mn"), std::string::npos)
        << log;
  }
}

TEST(Results, TakeTheirNamesOnlyAtANormalEnd) {
  const std::map<std::string, std::string> before{
      {"x.sor", "old sor\r\n"}, {"X.DEB", "old deb\r\n"}, {"x.ext", "old ext\r\n"}};
  const auto files_of = [](const TestFolder& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      files[e.path().filename().string()] = dir.read(e.path().filename().string());
    return files;
  };
  enum class End { normal, errors_counted, stop };
  for (const End end : {End::normal, End::errors_counted, End::stop}) {
    SCOPED_TRACE(static_cast<int>(end));
    TestFolder dir;
    for (const auto& [name, bytes] : before) dir.write(name, bytes);
    CapturedConsole con;
    EngineRun run(EngineProfile::routing(), dir.path(), con.console());
    run.run_to_end([&] {
      run.on<TextWriter>(run.open_result_text("x.sor")).line("new sor");
      const int deb = run.open_result_text("x.deb");
      run.on<TextWriter>(deb).line("new deb");
      run.clsdev(deb);
      // Written under working names, not yet the results.
      for (const auto& [name, bytes] : before) EXPECT_EQ(dir.read(name), bytes) << name;
      EXPECT_FALSE(dir.exists("x.deb"));
      if (end == End::stop) run.stop_on_error();
      if (end == End::errors_counted) run.error_count = 1;
      run.keep_results("x", {".sor", ".deb", ".ext"});
      run.close_all_units();
    });
    if (end == End::normal) {
      // The results under their names, the other case and the file the run
      // did not write anew gone (an earlier run's), no working file left.
      EXPECT_EQ(files_of(dir),
                (std::map<std::string, std::string>{{"x.sor", "new sor\r\n"}, {"x.deb", "new deb\r\n"}}));
    } else {
      EXPECT_EQ(files_of(dir), before);
    }
  }
}

// An earlier run's results, and the folder's files by name with their bytes.
const std::map<std::string, std::string> earlier_results{
    {"x.sor", "old sor\r\n"}, {"X.DEB", "old deb\r\n"}, {"x.ext", "old ext\r\n"}};

std::map<std::string, std::string> files_in(const TestFolder& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.is_regular_file()) files[e.path().filename().string()] = dir.read(e.path().filename().string());
  return files;
}

// A run whose `failing`th renaming fails, as on a file that
// cannot be replaced.
class FailingRenames : public EngineRun {
public:
  // `and_after`: every renaming from the `failing`th on fails.
  FailingRenames(const std::filesystem::path& folder, Console console, int failing,
                 bool and_after = false)
      : EngineRun(EngineProfile::routing(), folder, console), failing_(failing),
        and_after_(and_after) {}

protected:
  std::error_code rename_file(const std::filesystem::path& from,
                              const std::filesystem::path& to) override {
    ++count_;
    if (count_ == failing_ || (and_after_ && count_ > failing_))
      return std::make_error_code(std::errc::permission_denied);
    return EngineRun::rename_file(from, to);
  }

private:
  int failing_;
  bool and_after_;
  int count_ = 0;
};

// The results' putting in place fails after some of them have their names,
// or the earlier files are set aside: the verdict 0 cannot be written, the
// log cannot take its last lines, the journal of the renamings cannot be
// written, a renaming fails. The run stops, and every
// file of the earlier run is back under its name, byte for byte, no result of
// its own and no working file left.
TEST(Results, APuttingInPlaceThatFailsBringsTheEarlierFilesBack) {
  enum class Failure { verdict, log, journal, third_renaming, fifth_renaming };
  for (const Failure failure : {Failure::verdict, Failure::log, Failure::journal,
                                Failure::third_renaming, Failure::fifth_renaming}) {
    SCOPED_TRACE(static_cast<int>(failure));
    TestFolder dir;
    for (const auto& [name, bytes] : earlier_results) dir.write(name, bytes);
    CapturedConsole con;
    const int failing = failure == Failure::third_renaming  ? 3
                        : failure == Failure::fifth_renaming ? 5
                                                             : 1000;
    FailingRenames run(dir.path(), con.console(), failing);
    std::optional<testing_support::FileSizeLimit> limit;
    const int status = run.run_to_end([&] {
      run.run_files_open();
      for (const char* name : {"x.sor", "x.deb", "x.out"})
        run.on<TextWriter>(run.open_result_text(name)).line(std::string("new ") + name);
      if (failure == Failure::verdict) {
        // The error file, written at the start, can no longer be.
        std::filesystem::remove(dir / "quav.err");
        std::filesystem::create_directory(dir / "quav.err");
      }
      if (failure == Failure::journal) {
        // The journal of the renamings cannot be written: none is done.
        std::filesystem::create_directory(run.placing_journal());
      }
      if (failure == Failure::log) {
        // Lines the log holds in its buffer and that a file-size limit lets
        // no longer reach it; each result, and the journal of the renamings,
        // is within the limit.
        for (int i = 0; i < 200; ++i) run.log(std::string(70, 'x'));
        limit.emplace(4096);
      }
      run.keep_results("x", {".sor", ".deb", ".ext", ".out"});
      run.run_files_close();
      run.close_all_units();
    });
    limit.reset();
    EXPECT_EQ(status, 1);
    auto files = files_in(dir);
    files.erase("quav.log");
    files.erase("quav.err");
    EXPECT_EQ(files, earlier_results);
    if (failure == Failure::journal) {
      EXPECT_NE(dir.read("quav.log").find(" ** erreur: impossible d ecrire le fichier "
                                          ".~quav.mise_en_place.partiel : un dossier porte ce nom"),
                std::string::npos)
          << dir.read("quav.log");
    }
    if (failure != Failure::verdict) {
      EXPECT_EQ(dir.read("quav.err").substr(0, 7), "    1\r\n");
    }
  }
}

// A run that writes three results and puts them in place, replacing the
// earlier results of "x"; its exit status.
int run_writing_three_results(EngineRun& run) {
  return run.run_to_end([&] {
    run.run_files_open();
    for (const char* name : {"x.sor", "x.deb", "x.out"})
      run.on<TextWriter>(run.open_result_text(name)).line(std::string("new ") + name);
    run.keep_results("x", {".sor", ".deb", ".ext", ".out"});
    run.run_files_close();
    run.close_all_units();
  });
}

// A putting in place whose renamings fail from the third on: its undo
// fails as well. The journal stays, and the next run, whose renamings
// succeed, undoes it: the earlier files are back under their names.
TEST(Results, AnUndoThatFailsKeepsItsJournalForTheNextRun) {
  TestFolder dir;
  for (const auto& [name, bytes] : earlier_results) dir.write(name, bytes);
  {
    CapturedConsole con;
    FailingRenames run(dir.path(), con.console(), 3, true);
    const int status = run_writing_three_results(run);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(std::filesystem::exists(run.placing_journal()));
  }
  CapturedConsole con;
  EngineRun next(EngineProfile::routing(), dir.path(), con.console());
  next.run_files_open();
  next.close_all_units();
  EXPECT_FALSE(std::filesystem::exists(next.placing_journal()));
  auto files = files_in(dir);
  files.erase("quav.log");
  files.erase("quav.err");
  EXPECT_EQ(files, earlier_results);
}

// The state file a saving run updates, replaced by a named pipe between the
// look at its name and its opening: refused at once (no wait for a writer),
// no working copy left.
TEST(Results, AStateFileReplacedByAPipeIsRefusedWithoutWaiting) {
  TestFolder dir;
  dir.write("x.ini", std::string(812, 'a'));
  const auto path = dir / "x.ini";
  watch_reads([&](const std::filesystem::path& p, ReadInstant instant, int) {
    if (instant == ReadInstant::before_opening && p.filename() == path.filename()) {
      std::filesystem::remove(p);
      ::mkfifo(p.c_str(), 0600);
    }
  });
  ::alarm(60);  // a wait for a writer ends the test program here
  CapturedConsole con;
  EngineRun run(EngineProfile::routing(), dir.path(), con.console());
  const int status = run.run_to_end([&] {
    run.run_files_open();
    run.open_result_direct("x.ini", 812, DirectFile::Mode::update);
    run.close_all_units();
  });
  ::alarm(0);
  watch_reads(nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_NE(dir.read("quav.log").find(" ** erreur: impossible de lire le fichier x.ini : ce n est "
                                      "pas un fichier ordinaire"),
            std::string::npos)
      << dir.read("quav.log");
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_FALSE(e.path().filename().string().ends_with(".partiel")) << e.path();
}

// A run whose working file of "x.sor" is removed, by another program, just
// before it takes its name.
class RemovedWorkingFile : public EngineRun {
public:
  RemovedWorkingFile(const std::filesystem::path& folder, Console console)
      : EngineRun(EngineProfile::routing(), folder, console) {}

protected:
  std::error_code rename_file(const std::filesystem::path& from,
                              const std::filesystem::path& to) override {
    if (from.filename() == ".x.sor.~quav.partiel") std::filesystem::remove(from);
    return EngineRun::rename_file(from, to);
  }
};

// The refusal names what happened to the file, not a number of the system's,
// and the earlier results stay.
TEST(Results, AWorkingFileRemovedBeforeItsPlacingIsSaid) {
  TestFolder dir;
  for (const auto& [name, bytes] : earlier_results) dir.write(name, bytes);
  CapturedConsole con;
  RemovedWorkingFile run(dir.path(), con.console());
  const int status = run_writing_three_results(run);
  EXPECT_EQ(status, 1);
  EXPECT_NE(dir.read("quav.log").find(" ** erreur: impossible d ecrire le fichier x.sor : son fichier "
                                      "de travail .x.sor.~quav.partiel a disparu avant sa mise en "
                                      "place\r\n"),
            std::string::npos)
      << dir.read("quav.log");
  auto files = files_in(dir);
  files.erase("quav.log");
  files.erase("quav.err");
  EXPECT_EQ(files, earlier_results);
}

// A run whose journal is read back at its first renaming: the marks of the
// results it holds ("C" entries), by result name, and each working file's
// mark as it stands then.
class JournalRead : public EngineRun {
public:
  JournalRead(const std::filesystem::path& folder, Console console)
      : EngineRun(EngineProfile::routing(), folder, console) {}
  std::map<std::string, std::uint64_t> journal_marks;
  std::map<std::string, std::uint64_t> working_marks;

protected:
  std::error_code rename_file(const std::filesystem::path& from,
                              const std::filesystem::path& to) override {
    if (journal_marks.empty()) {
      std::ifstream in(placing_journal(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      std::vector<std::string> fields;
      for (std::size_t at = 0, end; (end = bytes.find('\0', at)) != std::string::npos; at = end + 1)
        fields.push_back(bytes.substr(at, end - at));
      for (std::size_t i = 0; i + 3 < fields.size(); i += 4) {
        if (fields[i] == "C") journal_marks[fields[i + 1]] = std::stoull(fields[i + 2]);
        if (fields[i] == "R") {
          // Read here by the test alone, unseen by the run's read watch.
          std::ifstream file(from.parent_path() / ("." + fields[i + 1] + ".~quav.partiel"),
                             std::ios::binary);
          ContentMark mark;
          mark.add(std::string((std::istreambuf_iterator<char>(file)), {}));
          working_marks[fields[i + 1]] = mark.value();
        }
      }
    }
    return EngineRun::rename_file(from, to);
  }
};

// Results put in place are never read back: the mark of each one's bytes,
// which tells it apart in a copy of the folder that lost the files' times,
// is taken as its file is written (a text result of many buffers, a file of
// records written out of order, one written again, and one opened to be
// updated and left as it was) and is the mark of the bytes the file holds.
TEST(Results, ArePutInPlaceWithoutReadingThemBack) {
  TestFolder dir;
  for (const auto& [name, bytes] : earlier_results) dir.write(name, bytes);
  dir.write("x.ini", std::string(812 * 3, 'i'));
  std::vector<std::string> read;
  bool placing = false;
  watch_reads([&](const std::filesystem::path& p, ReadInstant instant, int) {
    if (placing && instant == ReadInstant::before_opening) read.push_back(p.filename().string());
  });
  CapturedConsole con;
  JournalRead run(dir.path(), con.console());
  const int status = run.run_to_end([&] {
    run.run_files_open();
    auto& sor = run.on<TextWriter>(run.open_result_text("x.sor"));
    for (int i = 0; i < 20000; ++i) sor.line("line " + std::to_string(i * 7919 % 100003));
    auto& res = run.on<DirectFile>(run.open_result_direct("x.res", 44, DirectFile::Mode::replace));
    BinaryRecord record(44);
    for (const std::int64_t r : {7, 2, 5, 2}) {
      record.put_i32(0, static_cast<std::int32_t>(r * 31));
      res.write(r, record.bytes());
    }
    res.flush();
    record.put_f32(8, 1.5f);
    res.write(3, record.bytes());
    run.open_result_direct("x.ini", 812, DirectFile::Mode::update);
    placing = true;
    run.keep_results("x", {".sor", ".deb", ".ext", ".out", ".res", ".ini"});
    placing = false;
    run.run_files_close();
    run.close_all_units();
  });
  watch_reads(nullptr);
  ASSERT_EQ(status, 0) << dir.read("quav.log");
  EXPECT_EQ(read, std::vector<std::string>{}) << "files read while the results were put in place";
  EXPECT_EQ(run.journal_marks.size(), 3u);
  EXPECT_EQ(run.journal_marks, run.working_marks);
  for (const char* name : {"x.sor", "x.res", "x.ini"})
    EXPECT_EQ(run.journal_marks[name], content_mark(dir / name)) << name;
  EXPECT_EQ(dir.read("x.ini"), std::string(812 * 3, 'i'));
}

// The journal of a putting in place cut short is undone at the next run's
// start from what it finds: a file set aside gets its name back; a file under
// a result's name goes only when it is the result the journal lists (its size
// and the mark of its bytes): a file put there since stops the run, naming
// it, and stays; a journal of the former form, whole paths, is refused and
// moves nothing.
TEST(Results, AJournalMovesOnlyWhatAPuttingInPlaceMoved) {
  TestFolder dir;
  dir.write("x.deb", "user's deb\r\n");
  dir.write(".x.sor.~quav.ancien.partiel", "old sor\r\n");
  const std::string z(1, '\0');
  const std::string journal = "I" + z + "x" + z + "0" + z + "0" + z + "A" + z + "x.sor" + z + "0" +
                              z + "0" + z + "R" + z + "x.deb" + z + "12" + z + "1" + z;
  dir.write(".~quav.mise_en_place.partiel", journal);
  {
    CapturedConsole con;
    EngineRun run(EngineProfile::routing(), dir.path(), con.console());
    EXPECT_THROW(run.run_files_open(), FatalStop);
    run.close_all_units();
  }
  EXPECT_NE(dir.read("quav.log").find("impossible de retirer son resultat x.deb : sa taille ou son "
                                      "contenu ne sont pas ceux du journal"),
            std::string::npos)
      << dir.read("quav.log");
  auto files = files_in(dir);
  files.erase("quav.log");
  files.erase("quav.err");
  EXPECT_EQ(files, (std::map<std::string, std::string>{{"x.deb", "user's deb\r\n"},
                                                       {"x.sor", "old sor\r\n"},
                                                       {".~quav.mise_en_place.partiel", journal}}));

  TestFolder former;
  former.write("notes.txt", "user's own\r\n");
  const auto at = [&](const char* name) { return (former / name).string(); };
  former.write(".~quav.mise_en_place.partiel",
               "R" + z + at(".notes.txt.~quav.partiel") + z + at("notes.txt") + z);
  CapturedConsole con;
  EngineRun run(EngineProfile::routing(), former.path(), con.console());
  EXPECT_THROW(run.run_files_open(), FatalStop);
  run.close_all_units();
  EXPECT_EQ(former.read("notes.txt"), "user's own\r\n");
  EXPECT_NE(former.read("quav.log").find("journal .~quav.mise_en_place.partiel refuse : entree "
                                         "incorrecte : R"),
            std::string::npos)
      << former.read("quav.log");
}

TEST(MessageBuffer, FlushStopsAtTheFirstBlankLineAndBlanksTheBuffer) {
  TestFolder dir;
  CapturedConsole con;
  EngineRun run(EngineProfile::routing(), dir.path(), con.console());
  run.set_msg(0, "one");
  run.set_msg(1, "two");
  run.set_msg(3, "four");
  run.msg_flush();
  const std::string pad78(77, ' ');
  EXPECT_EQ(con.text(), "one" + pad78 + "\ntwo" + pad78 + "\n");
  for (const auto& line : run.msg_buffer()) EXPECT_EQ(line, std::string(80, ' '));
}

struct KeywordCase {
  const char* file;
  const char* keyword;
  bool found;
  const char* next_record;  // the record after the match
};

void PrintTo(const KeywordCase& c, std::ostream* os) { *os << c.file; }

class CmdFind : public testing::TestWithParam<KeywordCase> {};

TEST_P(CmdFind, MatchesOnTheFirstEightCompactedColumns) {
  const auto& c = GetParam();
  TestFolder dir;
  dir.write("quav.ctl", c.file);
  CapturedConsole con;
  EngineRun run(EngineProfile::routing(), dir.path(), con.console());
  const int u = run.open_text_read("quav.ctl");
  EXPECT_EQ(run.cmd_find(u, c.keyword), c.found);
  if (c.found) {
    std::string line;
    ASSERT_TRUE(run.on<TextReader>(u).next_line(line));
    EXPECT_EQ(line, c.next_record);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CmdFind, testing::Values(
    KeywordCase{"* mode\r\n2\r\n", "MODE", true, "2"},
    KeywordCase{"*MODEX\r\n2\r\n", "MODE", false, ""},
    KeywordCase{"*FOPS_BINARY\r\nops\r\n", "FOPS_BIN", true, "ops"},
    KeywordCase{"*OPTION_CX\r\n1\r\n", "OPTION_C", true, "1"},
    KeywordCase{"* FOPS BIN\r\nx\r\n", "FOPSBIN", true, "x"},
    KeywordCase{" *MODE\r\n2\r\n", "MODE", false, ""},
    KeywordCase{"*MOD\r\n2\r\n", "MODE", false, ""},
    KeywordCase{"*TFIN\r\n100\r\n*MODE\r\n1\r\n*MODE\r\n2\r\n", "MODE", true, "1"},
    KeywordCase{"", "SCENARIO", false, ""}));

TEST(Interpolation, HoldsTheEndsAndIsLinearInside) {
  TestFolder dir;
  CapturedConsole con;
  EngineRun run(EngineProfile::routing(), dir.path(), con.console());
  const std::vector<float> x{0, 10, 20};
  const std::vector<float> y{1, 3, 2};
  std::vector<float> xx{-5, 0, 5, 10, 15, 20, 25};
  nterpn(run, x, y, xx, xx);  // in place
  EXPECT_EQ(xx, (std::vector<float>{1, 1, 2, 3, 2.5f, 2, 2}));

  std::vector<float> bad{std::nanf("")};
  run.run_files_open();
  EXPECT_THROW(nterpn(run, x, y, bad, bad), FatalStop);
  run.close_all_units();
  EXPECT_EQ(dir.read("quav.log"), "  erreur de coherence dans sp nterpn\r\n");
}

TEST(StringRoutines, UpcaseBlankFillAndLineHasText) {
  std::string s = "abc-é xyz";
  upcase(s, 5);
  EXPECT_EQ(s, "ABC-é xyz");
  blank_fill(s, 3);
  EXPECT_EQ(s.substr(0, 4), "   -");
  EXPECT_EQ(line_has_text(std::string(80, ' ')), 0);
  EXPECT_EQ(line_has_text(std::string(79, ' ') + "x"), 1);
  EXPECT_EQ(line_has_text(std::string(80, ' ') + "x"), 0);
}

// Every byte of Windows-1252: the lower-case letters of the page and only they change, each to
// its capital. The letters are written out as a reader knows them, lower case above upper case,
// and each byte is read through the page (`windows1252_to_utf8`), so that the expectation owes
// nothing to the arithmetic of the code page the function uses.
TEST(StringRoutines, UpcaseTakesTheLowerCaseLettersOfWindows1252) {
  const std::string lower = "abcdefghijklmnopqrstuvwxyzàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþšœžÿ";
  const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŠŒŽŸ";
  // The characters of a UTF-8 text, one string each.
  const auto characters = [](const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
      std::size_t n = 1;
      while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
      out.push_back(text.substr(i, n));
      i += n;
    }
    return out;
  };
  const std::vector<std::string> small = characters(lower);
  const std::vector<std::string> capitals = characters(upper);
  ASSERT_EQ(small.size(), capitals.size());
  std::map<std::string, std::string> capital;
  for (std::size_t i = 0; i < small.size(); ++i) capital[small[i]] = capitals[i];

  int changed = 0;
  for (int c = 0; c < 256; ++c) {
    std::string s(1, static_cast<char>(c));
    const std::string before = windows1252_to_utf8(s);
    upcase(s, 1);
    const auto found = capital.find(before);
    EXPECT_EQ(windows1252_to_utf8(s), found == capital.end() ? before : found->second)
        << before << " (byte " << c << ")";
    if (found != capital.end()) ++changed;
  }
  EXPECT_EQ(changed, static_cast<int>(small.size()));  // every letter is a byte of the page
  std::string name = "BV_Pr\xE9s \xE9";
  upcase(name, 7);  // only the first n characters
  EXPECT_EQ(name, "BV_PR\xC9S \xE9");
}

TEST(Banner, ShownOnlyForAQuestionMark) {
  TestFolder dir;
  CapturedConsole con;
  EngineRun run(EngineProfile::routing(), dir.path(), con.console());
  EXPECT_FALSE(run.banner(""));
  EXPECT_FALSE(run.banner("x?"));
  EXPECT_EQ(con.text(), "");
  EXPECT_TRUE(run.banner("?"));
  const std::string out = con.text();
  EXPECT_NE(out.find(" Programme 'QUAV' (Chaine de calcul OMBREVAL)"), std::string::npos);
  EXPECT_NE(out.find("Version  V2.3"), std::string::npos);
  EXPECT_NE(out.find("Derniere date de mise a jour :   15/01/2007"), std::string::npos);
  EXPECT_NE(out.find(" " + std::string(46, '-')), std::string::npos);
}

} // namespace
} // namespace ombreval::engines
