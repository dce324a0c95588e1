#pragma once
// The engine utility layer: what both engines share for the life of a run.
// Numbered file units, the run files that carry the verdict to the front end
// ("<program>.err" and "<program>.log"), the message log, the fatal stop, the
// five-line console message buffer, the console reader, the keyword search of
// command and control files and the banner.
//
// The state of one run lives in an EngineRun object, not in globals, so that a
// test can run two scenarios in one process. A fatal stop throws FatalStop; the
// engine's main routine catches it, closes every unit and ends with exit
// status 1. The error file stays the verdict the front end reads; the status
// lets a shell or a batch of runs see the failure too.

#include "engine_files.h"
#include "run_folder_files.h"
#include "run_folder_lock.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace ombreval::engines {

// What tells one engine's copy of the layer from the other's.
struct EngineProfile {
  std::string program;        // lower-case program name, names the run files
  std::string banner_line1;
  std::string banner_line2;
  std::string version;
  std::string date;
  bool opndev_failure_on_console = false;  // also show the out-of-units message on the console
  bool clsdev_ignores_free_units = false;  // releasing unit 0 or a free unit does nothing
  std::size_t run_file_name_field = 80;    // width of the run-file name field
  // The extensions of every result the engine writes ("<identifier>" + one
  // of them): the only files the journal of a putting in place may name.
  std::vector<std::string> result_extensions;
  // The other engine of the chain, whose runs take the same folder: a run
  // refused while that engine holds it writes its own verdict (see
  // refuse_busy_folder).
  std::string partner;
  // The partner writes this engine's inputs: a run refuses them while the
  // partner's putting in place is unfinished (its journal standing, its
  // verdict no 0), as the partner's next run would undo it under this
  // run's results.
  bool runs_on_partners_results = false;
  // Its files in a run folder, as the look before a run and the front end
  // list them.
  const EngineFiles* files = nullptr;

  static EngineProfile routing();
  static EngineProfile runoff();
};

// Thrown by stop_on_error: the run is over, the error file keeps its 1.
struct FatalStop {};

// The console of an engine. Reads never wait on a user unless standard input
// is a terminal: without one, a read takes what is already there and gives
// blanks at the end of the input.
class Console {
public:
  Console(std::FILE* in, std::FILE* out);
  static Console standard();

  // One line, padded with blanks to 80 characters.
  std::string read_line();
  void write_line(std::string_view text);
  // The pause after the banner: only with a terminal.
  void pause();

private:
  std::FILE* in_;
  std::FILE* out_;
  bool terminal_;
};

class EngineRun {
public:
  static constexpr int unit_count = 50;
  static constexpr int console_in_unit = 5;
  static constexpr int console_out_unit = 6;
  static constexpr std::size_t msg_lines = 5;
  static constexpr std::size_t msg_width = 80;

  EngineRun(EngineProfile profile, std::filesystem::path folder,
            Console console = Console::standard());
  virtual ~EngineRun();
  EngineRun(const EngineRun&) = delete;
  EngineRun& operator=(const EngineRun&) = delete;

  const EngineProfile& profile() const { return profile_; }
  // Where the run reaches its files: the folder it was given, as opened when
  // the run was made (a name of that opening, not its path).
  const std::filesystem::path& folder() const { return folder_; }
  Console& console() { return console_; }

  // -- file units ----------------------------------------------------------
  // The first free unit from 1 up; 5 and 6 are never handed out.
  int opndev();
  // Frees the unit and closes its file.
  void clsdev(int unit);
  // Frees every unit in use, closing its file. The last step of a run.
  void close_all_units();
  // Marks every unit free without closing anything: a fresh run's start.
  void clear_units();
  // Puts an opened file on the unit.
  void attach(int unit, std::unique_ptr<UnitFile> file);
  UnitFile* file_on(int unit) const;
  template <class F> F& on(int unit) {
    auto* f = dynamic_cast<F*>(file_on(unit));
    if (!f) throw std::logic_error("engine unit holds no file of the expected kind");
    return *f;
  }

  // Opening files on units. A text file to read is found without regard to
  // letter case; the caller checks that it exists (exists_in_folder) first
  // when a missing file has a message of its own: otherwise the run stops with
  // "fichier non trouve : " and the name. A name that something other than a
  // readable file bears (a folder, a link to nothing) exists: its opening
  // stops the run saying why it cannot be read.
  bool exists_in_folder(std::string_view name) const;
  // Stops the run on a file that cannot be opened: not found, or why it
  // cannot be read. `keyword` and `file`: where its name was read.
  [[noreturn]] void file_missing(std::string_view name, std::string_view keyword = {},
                                 std::string_view file = {});
  // The file is read whole here (TextReader): what is done to it on the
  // disk afterwards never reaches the run.
  int open_text_read(std::string_view name);
  // The same, a file that cannot be read refused by `refuse` (which stops
  // the run) with its cause: "fichier absent", or what its opening found.
  // The name looked at may stand for nothing by the opening: the cause is
  // the opening's.
  int open_text_read(std::string_view name,
                     const std::function<void(const std::string& cause)>& refuse);
  int open_text_write(std::string_view name, TextWriter::Mode mode = TextWriter::Mode::replace);
  // A file of records opened to be read is read whole here: what is done to
  // it on the disk afterwards never reaches the run (a test's run changes
  // the file right after this opening to show it).
  virtual int open_direct(std::string_view name, std::size_t record_size, DirectFile::Mode mode);
  int open_scratch(std::size_t record_size);

  // -- the run's results ----------------------------------------------------
  // A run's results take their names only when it ends well. Each is written
  // under a working name beside its own ("." + name + ".~" + program +
  // ".partiel", a mark no user's file bears) and the run's normal end
  // (keep_results) renames them over the files of those names; a refusal
  // (a stop, or errors counted) removes them. A run that is refused thus
  // leaves every file of its folder as it found it: the files of an earlier
  // run, or a user's own under the same names, are neither removed nor
  // half overwritten.
  int open_result_text(std::string_view name);
  // `update`: the records start from the file of that name, when there is
  // one (a state file that another engine also writes).
  int open_result_direct(std::string_view name, std::size_t record_size, DirectFile::Mode mode);
  // The normal end, before run_files_close. With no error counted, every
  // result written replaces the file of its name (a file of that name in
  // another case goes), and the files "<identifier><extension>" of the
  // extensions given that the run did not write go: they are an earlier
  // run's. With errors counted, what discard_results does.
  // All or nothing: every result is first checked whole on disk (a write
  // that failed, a full disk, stops the run naming the file); the files it
  // replaces are set aside under hidden names until every result has its
  // name and the error file says 0, and are brought back when one step
  // fails, the run then stopping with the file and the cause.
  void keep_results(std::string_view identifier,
                    std::initializer_list<std::string_view> extensions);
  // The results written so far go, their units closed; nothing else moves.
  void discard_results();
  // The journal of a putting in place: the run's identifier and the
  // renamings it does, each by the name of its file in the run folder (a
  // result given its name, with the size and modification time of its file;
  // a file of the results' names set aside), written and handed to the disk
  // before the first renaming, and removed once the error file says 0. A run
  // killed before that leaves it, and the next run of the program
  // (run_files_open) finishes it when the error file says 0 (the killed run
  // wrote its 1 there at its start, before its journal: a 0 found with the
  // journal is that run's verdict, written once its results had their
  // names), and else undoes what it finds done: every file set aside gets
  // its name back, over what stands there; a file under a result's name
  // that is the killed run's new result (its size and modification time)
  // goes, as do the working files; nothing else is moved or removed, and
  // each step looks at what it finds, so that an undo cut short is done
  // again whole. A journal that is no regular file, or that names any other
  // file than one of the program's results of its identifier in the run
  // folder, is refused: the run stops naming it and the folder stays as it
  // is.
  std::filesystem::path placing_journal() const;

  // -- run files, messages, stop -------------------------------------------
  void run_files_open();
  void run_files_close();
  // One line to the message log (nothing when the log is not open yet). The
  // lines gather in the log's buffer and reach the file at the end of the
  // run's steps (log_written), at a fatal stop and when it is closed.
  void log(std::string_view line);
  // Hands the log's lines to the system: a run killed after this point
  // leaves them in its log. Called where a step of the run ends.
  void log_written();
  // A warning that the run's verdict carries: written into the error file
  // after the count, which stays the first number, so the run still
  // succeeds. For a result the engineer should not take on trust.
  void warn_in_verdict(std::string line) { verdict_warnings_.push_back(std::move(line)); }
  [[noreturn]] void stop_on_error();
  // Writes the buffer's lines to the console up to the first blank one, then
  // blanks the buffer.
  void msg_flush();
  void set_msg(std::size_t line, std::string_view text);
  const std::array<std::string, msg_lines>& msg_buffer() const { return msg_buffer_; }
  // A line to the console as a free-format write does it: one leading blank.
  void console_free_line(std::string_view text);
  std::string console_read() { return console_.read_line(); }

  // -- command and control files -------------------------------------------
  // Looks for the keyword record from the top of the file on `unit`; found,
  // the file stands just after it.
  bool cmd_find(int unit, std::string_view keyword);
  // The keyword is not in the file on `unit`, which the message names.
  [[noreturn]] void cmd_missing(int unit, std::string_view keyword);

  // Shows the banner when the first argument begins with "?"; true then, and
  // the caller ends the run.
  bool banner(std::string_view first_argument);

  // The step of the time grid (from 1) where both engines save their states:
  // `tsav` must lie between TINI and TFIN (minutes), else the run stops.
  int save_step_for(float tsav, float tini, float tfin, float dt, int last_point);

  // Runs the steps of a run to their end. A fatal stop leaves the error file
  // at 1 and closes every unit; any other failure is logged and ends the same
  // way, never as a crash. `on_stop`, when given, runs first after a stop;
  // then every unit is closed and the results written go (discard_results).
  // Returns the process exit status: 1 after a stop or with data errors
  // counted, 0 otherwise.
  int run_to_end(const std::function<void()>& steps,
                 const std::function<void()>& on_stop = {});

  int error_count = 0;

  // A run the memory cannot hold, stopped: the log (or, without one,
  // standard error and the error file) says so, and the verdict is 1. The
  // run files are opened first when they were not yet. Returns 1.
  int memory_short();

protected:
  // Every renaming of the results' putting in place, and of its undoing:
  // the system's renaming. A test program stops a run between two renamings
  // here, as a kill would.
  virtual std::error_code rename_file(const std::filesystem::path& from,
                                      const std::filesystem::path& to);
  // Every removal of the putting in place and of its undoing (and of the
  // journal finished before a run's 1), likewise (a
  // file that was not there is no failure).
  virtual std::error_code remove_file(const std::filesystem::path& path);
  // How the file system of the run folder keeps what was written through a
  // power cut (see folder_keeping).
  enum class Keeping {
    each_file,    // a file's size and blocks reach the disk by its own flush alone
    one_journal,  // one journal for all its files: one flush carries them all
    memory,       // nothing survives a power cut (tmpfs)
  };
  virtual Keeping folder_keeping(const std::filesystem::path& folder) const;
  // The network file system that holds the run folder ("nfs", "smb"...), on
  // which the folder's lock reaches no other machine; empty for a file system
  // of this machine.
  virtual std::string network_file_system(const std::filesystem::path& folder) const;
  // Every step that hands the run's files to the disk, on `fd` open on
  // `path`: the errno of its failure, 0 when done. A test program records
  // them here.
  enum class DiskStep {
    start_writing,   // the writing out of a file's bytes begun, not waited for
    finish_writing,  // its bytes written out to the device, not flushed
    flush_file,      // a file flushed (fsync): its bytes, size and blocks
    flush_data,      // a file's bytes and size flushed (fdatasync), not its times
    flush_folder,    // a folder flushed: its names, renamings and removals
  };
  virtual int to_disk(DiskStep step, int fd, const std::filesystem::path& path);
  // The steps of a run refused at its start, where a test program stops it
  // for a while (another run ending and one more run whole meanwhile).
  enum class RefusalStep {
    refused,  // the folder found held, nothing looked at yet
    looked,   // the holder, the partner, about to be looked at again
    writing,  // its lines made, the refusal not yet written
  };
  virtual void refusal_step(RefusalStep) {}

private:
  EngineProfile profile_;
  // Where the run reaches its files: the folder's opening (see hold_folder).
  std::filesystem::path folder_;
  // The folder as given, absolute: the one messages name.
  std::filesystem::path shown_folder_;
  int folder_fd_ = -1;
  void hold_folder();
  std::string shown_folder() const;
  Console console_;
  std::array<bool, unit_count + 1> in_use_{};
  std::array<std::unique_ptr<UnitFile>, unit_count + 1> files_;
  std::array<std::string, msg_lines> msg_buffer_;
  int log_unit_ = 0;
  std::vector<std::string> verdict_warnings_;
  // The stop of a run short of memory, its units not yet closed.
  void memory_short_said();
  // Where not even the stop's few bytes are there: the error file says 1
  // and the cause (`with_verdict`), and the log not opened yet or still empty,
  // written without memory.
  void memory_short_in_run_files(bool with_verdict) noexcept;
  struct Result {
    std::string name;                 // as the run names it
    std::filesystem::path working;    // where it is written meanwhile
    int unit = 0;
    const UnitFile* file = nullptr;   // what the unit held when opened
    // Once its file is closed whole: the mark of its bytes as the file took
    // them (UnitFile::written_mark), which the journal keeps.
    bool closed = false;
    std::uint64_t mark = 0;
  };
  std::vector<Result> results_;
  // The file written on each unit, for a message when it cannot be closed
  // whole; empty for a file read.
  std::array<std::string, unit_count + 1> written_names_;
  // The files the run read: an earlier run's result among them (the states
  // "<identifier>.ini" a run restarts from) is an input of this one, never
  // removed as a result it did not write anew.
  std::vector<std::filesystem::path> inputs_;
  bool run_files_open_ = false;
  // The run folder, the run's alone from the opening of its run files to its
  // end (see RunFolderLock); let go by run_to_end.
  RunFolderLock folder_lock_;
  // A run that finds the folder held by another, or that cannot open it to
  // lock it: said on standard error and in "<program>.refus", and the run
  // ends. Nothing else of the folder is written or removed: the run holds
  // nothing there, and the refusal says no verdict. Where the holder is the
  // partner and has let the folder go by the time it is looked at again,
  // the run takes it and returns, to go on as any run.
  void refuse_busy_folder();
  // The refusal's lines on standard error and in "<program>.refus" (written
  // whole under its name, or not at all), then the run ends.
  [[noreturn]] void refuse_saying(const std::vector<std::string>& lines);
  // What the run must write at its start and cannot (its error file, its
  // log, the journal of a killed run it must undo): the file, its owner's
  // name (empty: the run's own user), the cause in words. Where there is
  // such a file, every one of them follows, and the results of the program
  // in the folder that the run could not replace either: the refusal names
  // them all at once.
  struct Blocked {
    std::string file;
    std::string owner;
    std::string cause;
    bool journal = false;  // the file is a killed run's journal, or one it names
    bool read = false;     // the run must read it, and may not
  };
  std::vector<Blocked> run_files_blocked() const;
  // Once the folder is the run's: the refusals of runs refused before it
  // took it go ("<program>.refus", unless it names this lock's holder: a
  // run refused by this one), and the working files of the run files that
  // runs killed meanwhile left (see pid_working_path).
  void remove_earlier_refusals();
  // Before a run writes its 1 over a 0: the journal that the run of that 0
  // left is removed (its putting in place finished, see
  // undo_interrupted_placing) and the folder flushed, so that no later run
  // finds the journal beside a 1 (a second kill, a power cut) and undoes
  // results said to succeed. What failed, in words; nothing when done.
  std::optional<std::string> finish_succeeded_placing();
  // The error file made by the run itself (device and inode), which it
  // writes in place from then on; 0: none yet.
  dev_t own_error_device_ = 0;
  ino_t own_error_inode_ = 0;
  bool verdict_written_ = false;  // by keep_results, with the results
  // Flushes the file (or folder) at `path` through to_disk, as `step` says:
  // the errno of the failure, 0 when done.
  int sync_to_disk(const std::filesystem::path& path, DiskStep step);
  void close_result_units();
  // Writes the error file whole: a new file put in its place by renaming,
  // never through a link (hard or symbolic) standing under its name; the
  // file the run has made so, which bears that name alone, in place. On a
  // full disk the earlier file, when it bears that name alone, takes the
  // verdict in place (its blocks are there). The errno of the failure, 0
  // when written.
  int write_error_file(const std::vector<std::string>& lines);
  // Writes the error file `name` (this engine's, or the partner's) whole, as
  // run_file_access says of it: a new file renamed over it, or the file
  // written where it stands. The errno of the failure, 0 when written.
  int write_verdict_file(const std::string& name, std::string_view bytes);
  // Once the results of an engine whose results the partner reads have
  // their names, the partner's error file that said 0 set aside with the
  // files they replace: a file in its place says 1 and why (the partner's
  // results are of other inputs from then on). The errno of the failure, 0
  // when written.
  int partners_zero_taken_back();
  // Where a run file (error file, refusal, log) is written before it is
  // renamed: "." + name + ".~" + program + "." + process id + ".partiel",
  // the process's own, as two refused runs may write at once.
  std::filesystem::path pid_working_path(const std::filesystem::path& file) const;
  // The error file's lines for `count`: the count, then the warnings.
  std::vector<std::string> verdict_lines(int count) const;
  // A message that the log cannot carry: on standard error, and after the
  // 1 of the error file.
  void say_without_log(const std::string& text);
  std::vector<std::string> unlogged_;
  // The log that could not be written, said once without it.
  void log_failure_said();
  bool log_failure_said_ = false;
  // The error file that cannot take its verdict: it says 1, or is removed
  // rather than say an earlier run's 0 or nothing.
  void error_file_lost();
  // Closes the file on `unit`, checked.
  void close_checked(std::size_t unit);
  // The working name of a result, its former leftover removed (and the file
  // set aside under its name by a run killed while putting its results in
  // place).
  std::filesystem::path result_working_path(const std::string& name);
  // The name to say when the working file `working` of the result `name`
  // cannot be written: the working name where something else than a file
  // stands under it, else the result's.
  std::string in_the_way(const std::string& name, const std::filesystem::path& working) const;
  // Where the result of that name is written until the run's normal end.
  std::filesystem::path working_path(const std::filesystem::path& file) const;
  // Where a file a run's results replace is set aside until they all have
  // their names: a hidden name with the working files' mark.
  std::filesystem::path aside_path(const std::filesystem::path& file) const;
  // One entry of the journal of a putting in place: a result given its name
  // from its working name (`result`, with the size and modification time of
  // its file, which the renaming keeps), else a file of the folder set aside
  // under its hidden name. `name`: the file's name in the run folder.
  // A result's entry also bears the mark of its bytes (ContentMark), taken
  // as the run wrote them: a copy of the folder that lost the files' times
  // (`cp -r`) still tells the result from another file of that name and
  // size. 0: not known.
  struct Placing {
    bool result = false;
    std::string name;
    std::uintmax_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::uint64_t mark = 0;
  };
  // The bytes of the results' working files (each Placing of a result in
  // `plan`) and of the error file on the disk as `keeping` allows, and the
  // size and time of each result taken; a file that cannot be written out
  // stops the run.
  void results_to_disk(std::vector<Placing>& plan, Keeping keeping);
  // Why the journal of `identifier` may not hold `entries`: a name that is
  // not one of the program's results of that identifier in the run folder.
  // Nothing when it may.
  std::optional<std::string> journal_refusal(std::string_view identifier,
                                             const std::vector<Placing>& entries) const;
  // Undoes the putting in place of `entries` as far as it was done, each
  // step from what it finds: the files set aside get their names back, last
  // first; a file under a result's name that is that result (its size and
  // modification time) goes; the working files go. The first file that
  // cannot be given its name back or removed, and why, when one cannot
  // (nothing after it is done then).
  struct NotUndone {
    std::string name;
    int error = 0;  // 0: the file found there is not the journal's
    bool removal = false;
  };
  std::optional<NotUndone> undo_placing(const std::vector<Placing>& entries);
  // The putting in place that a killed run left (its journal): finished when
  // `said_to_succeed` (the error file said 0 before this run wrote its own
  // 1), else undone; the run stops when the journal is refused or cannot be
  // undone.
  void undo_interrupted_placing(bool said_to_succeed);
  // The journal at `journal` as read: absent, its entries, why it is
  // refused, or the errno of its reading.
  struct JournalRead {
    bool present = false;
    std::vector<Placing> entries;
    std::optional<std::string> refusal;
    int unreadable = 0;
  };
  JournalRead read_placing_journal(const std::filesystem::path& journal) const;
  // The putting in place of the partner (see EngineProfile::partner) left
  // unfinished: the run stops naming it.
  void refuse_on_partners_placing();
  // The journal not followed, for `reason`: the run stops naming it.
  [[noreturn]] void journal_refused(std::string_view reason);
  // A file of the run that cannot be written at `path` (errno `error`): fatal.
  [[noreturn]] void not_written(const std::string& name, const std::filesystem::path& path,
                                int error);
  // The same, with its cause in words.
  [[noreturn]] void not_written(const std::string& name, const std::string& cause);
  // A result entered in the run's results before its working file is made:
  // a stop from then on, short of memory included, removes that file.
  void enter_result(const std::string& name, const std::filesystem::path& working);
  // A name that stands for nothing and that find_entry gave as found: the
  // folder could not be searched for it (too many files open). The run
  // stops naming the folder and the cause; nothing when the name stands.
  void folder_unsearched(const std::filesystem::path& there);
  // The entered result's file opened under its working name, on a unit of
  // its own; the run gives it its name at its normal end.
  int attach_result(const std::string& name, const std::filesystem::path& working,
                    std::unique_ptr<UnitFile> file);
};

// The engines' process, set up by their main before the run: a write beyond
// the system's limit on a file's size (ulimit -f) fails as on a full disk,
// and the run refuses it naming the file, rather than the system's signal
// killing the engine in the middle of a write, its working files left.
void ignore_file_size_signal();

// The engines' main around `body`, which builds the run (`profile`'s) and
// runs it: a run state the memory cannot hold ends as a run short of memory
// does (memory_short), never on the library's abort. Where even that finds
// no memory, standard error says so.
int memory_short_before_run(EngineProfile (*profile)());
template <class Body> int engine_main(EngineProfile (*profile)(), Body&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return memory_short_before_run(profile);
  }
}

// -- string routines ---------------------------------------------------------
// 1 when one of the first 80 characters is not a blank.
int line_has_text(std::string_view line);
// The lower-case letters among the first n characters become upper case, by
// Windows-1252: a to z, à to þ but ÷, and š œ ž ÿ. Other bytes (ß, µ, digits,
// signs) stay as they are.
char upper_windows1252(char c);
void upcase(std::string& text, std::size_t n);
// A mark of the scenario's identifier as it names the files (text_mark):
// trailing blanks and letter case aside.
std::uint16_t scenario_mark(std::string_view identifier);
// The first n characters become blanks.
void blank_fill(std::string& text, std::size_t n);

} // namespace ombreval::engines
