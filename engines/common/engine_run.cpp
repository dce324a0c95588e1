#include "engine_run.h"

#include "fixed_field.h"
#include "shared_messages.h"
#include "system_causes.h"
#include "whole_number.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <charconv>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace ombreval::engines {

EngineProfile EngineProfile::routing() {
  EngineProfile p;
  p.program = routing_files.program;
  p.banner_line1 = " Programme 'QUAV' (Chaine de calcul OMBREVAL)";
  p.banner_line2 = "Calculs de routage";
  p.version = "V2.3";
  p.date = "15/01/2007";
  p.run_file_name_field = 80;
  p.result_extensions.assign(routing_files.results.begin(), routing_files.results.end());
  p.partner = routing_files.partner;
  p.runs_on_partners_results = true;
  p.files = &routing_files;
  return p;
}

EngineProfile EngineProfile::runoff() {
  EngineProfile p;
  p.program = runoff_files.program;
  p.banner_line1 = " Programme 'RUXENTA' (Chaine de calcul OMBREVAL)";
  p.banner_line2 = "Calculs des apports de ruissellment";
  p.version = "V2.7";
  p.date = "12/09/2007";
  p.opndev_failure_on_console = true;
  p.clsdev_ignores_free_units = true;
  p.run_file_name_field = 28;
  p.result_extensions.assign(runoff_files.results.begin(), runoff_files.results.end());
  p.partner = runoff_files.partner;
  p.files = &runoff_files;
  return p;
}

// -- console -----------------------------------------------------------------

Console::Console(std::FILE* in, std::FILE* out)
    : in_(in), out_(out), terminal_(in != nullptr && ::isatty(::fileno(in)) != 0) {}

Console Console::standard() { return Console(stdin, stdout); }

std::string Console::read_line() {
  std::string line;
  if (in_ && !terminal_) {
    // Without a terminal, take only what is there: never wait for a writer.
    pollfd p{::fileno(in_), POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || (p.revents & (POLLIN | POLLHUP)) == 0) in_ = nullptr;
  }
  if (in_) {
    int c = std::getc(in_);
    while (c != EOF && c != '\n') {
      line.push_back(static_cast<char>(c));
      c = std::getc(in_);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  return pad_record(line, 80);
}

void Console::write_line(std::string_view text) {
  if (!out_) return;
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

void Console::pause() {
  if (!in_ || !terminal_) return;
  int c = std::getc(in_);
  while (c != EOF && c != '\n') c = std::getc(in_);
}

// -- units -------------------------------------------------------------------

namespace {
// Enough for a stop's message, its log and its error file.
constexpr std::size_t memory_reserve_size = 64 * 1024;

// Memory held from a run's start and let go when the system refuses the run
// more: the stop that says so has room for its message and its files. Held
// by the process, not the run, and never given back otherwise: a block of
// this size given back has the heap gather every small block freed before
// it, some 4 % of a small network's run spent at its end for nothing.
std::atomic<char*> memory_reserve{nullptr};

void take_memory_reserve() {
  if (memory_reserve.load() != nullptr) return;
  char* block = new (std::nothrow) char[memory_reserve_size];
  if (block == nullptr) return;
  char* none = nullptr;
  if (!memory_reserve.compare_exchange_strong(none, block)) delete[] block;
}
} // namespace

EngineRun::EngineRun(EngineProfile profile, std::filesystem::path folder, Console console)
    : profile_(std::move(profile)), folder_(std::move(folder)), console_(console) {
  // Without it the run goes on: short of memory, it stops as any run does,
  // its run files then written without memory (memory_short_in_run_files).
  take_memory_reserve();
  for (auto& line : msg_buffer_) line.assign(msg_width, ' ');
  hold_folder();
}

EngineRun::~EngineRun() {
  // The lock may be on the folder's opening: let go before it closes.
  folder_lock_.release();
  if (folder_fd_ >= 0) ::close(folder_fd_);
}

void EngineRun::hold_folder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  shown_folder_ = folder_.empty() ? fs::current_path(ec) : fs::absolute(folder_, ec);
  // The folder is opened once, here, and every file of the run is reached
  // through that opening, the one the run locks: a folder renamed (or
  // removed, and another put at its path) while the run holds it is
  // followed to the run's end, and what stands at its former path is never
  // touched. The system names the opening "/proc/self/fd/<n>"; the files are
  // reached under it. Without that name (no /proc), by the folder's path.
  folder_fd_ = ::open(folder_.empty() ? "." : folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd_ < 0) return;
  const fs::path held = "/proc/self/fd/" + std::to_string(folder_fd_) + "/.";
  struct stat opened {};
  struct stat named {};
  if (::fstat(folder_fd_, &opened) == 0 && ::stat(held.c_str(), &named) == 0 &&
      opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
    folder_ = held;
}

std::string EngineRun::shown_folder() const {
  return utf8_to_windows1252(shown_folder_.string()).value_or(shown_folder_.string());
}

int EngineRun::opndev() {
  // A file opened or closed ends a step of the run: its messages reach the
  // log's file (one write, and none when the step said nothing).
  log_written();
  in_use_[console_in_unit] = true;
  in_use_[console_out_unit] = true;
  for (int u = 1; u <= unit_count; ++u) {
    if (!in_use_[static_cast<std::size_t>(u)]) {
      in_use_[static_cast<std::size_t>(u)] = true;
      return u;
    }
  }
  const std::string message =
      " ERREUR DS SP OPNDEV:PAS ASSEZ D UNITES LOGIQUES DISPONIBLES(50)";
  log(message);
  if (profile_.opndev_failure_on_console) {
    set_msg(0, message);
    msg_flush();
  }
  stop_on_error();
}

void EngineRun::clsdev(int unit) {
  log_written();
  const bool valid = unit >= 1 && unit <= unit_count;
  if (!valid || !in_use_[static_cast<std::size_t>(unit)]) {
    if (profile_.clsdev_ignores_free_units) return;
    log(Record()
            .text(" ERREUR DS SP CLSDEV POUR UNITE LOGIQUE NO:")
            .integer(unit, 5)
            .text("  NE CORRESPOND A AUCUN FICHIER OUVERT")
            .str());
    stop_on_error();
  }
  const auto u = static_cast<std::size_t>(unit);
  in_use_[u] = false;
  if (unit == log_unit_) log_unit_ = 0;
  close_checked(u);
}

void EngineRun::close_checked(std::size_t unit) {
  auto file = std::move(files_[unit]);
  const std::string name = std::exchange(written_names_[unit], {});
  if (!file) return;
  if (!file->close()) not_written(name, in_folder(folder_, name), file->write_error());
  for (Result& r : results_) {
    if (r.closed || r.unit != static_cast<int>(unit) || r.file != file.get()) continue;
    r.closed = true;
    r.mark = file->written_mark();
  }
}

void EngineRun::close_all_units() {
  for (std::size_t u = 1; u <= unit_count; ++u) {
    in_use_[u] = false;
    files_[u].reset();
    written_names_[u].clear();
  }
  log_unit_ = 0;
}

void EngineRun::clear_units() {
  in_use_.fill(false);
}

void EngineRun::attach(int unit, std::unique_ptr<UnitFile> file) {
  files_.at(static_cast<std::size_t>(unit)) = std::move(file);
}

UnitFile* EngineRun::file_on(int unit) const {
  if (unit < 1 || unit > unit_count) return nullptr;
  return files_[static_cast<std::size_t>(unit)].get();
}

bool EngineRun::exists_in_folder(std::string_view name) const {
  return find_entry(folder_, trim_right(name)).has_value();
}

void EngineRun::file_missing(std::string_view name, std::string_view keyword,
                             std::string_view file) {
  const auto there = find_entry(folder_, trim_right(name));
  if (there) folder_unsearched(*there);
  const auto lines = there ? messages::file_unreadable(name, why_unreadable(*there, 0))
                           : messages::file_not_found(name, keyword, file);
  for (const auto& line : lines) log(line);
  stop_on_error();
}

void EngineRun::folder_unsearched(const std::filesystem::path& there) {
  namespace fs = std::filesystem;
  // Nothing under that name itself, and the folder cannot be searched for
  // it in another letter case: the cause is the folder's.
  std::error_code ec;
  if (fs::exists(fs::symlink_status(there, ec)) || (ec && ec.value() != ENOENT)) return;
  const fs::path dir = there.parent_path().empty() ? fs::path(".") : there.parent_path();
  std::error_code searched;
  fs::directory_iterator listing(dir, searched);
  if (!searched) return;
  for (const auto& line : messages::folder_unreadable(shown_folder(), system_cause_plain(searched.value())))
    log(line);
  stop_on_error();
}

namespace {
// A file found and yet not opened: why, from the opening's error.
[[noreturn]] void not_opened(EngineRun& run, std::string_view name,
                             const std::filesystem::path& path, int error) {
  run.log(messages::file_unreadable(name, why_unreadable(path, error)).front());
  run.stop_on_error();
}
} // namespace

int EngineRun::open_text_read(std::string_view name) {
  return open_text_read(name, {});
}

int EngineRun::open_text_read(std::string_view name,
                              const std::function<void(const std::string& cause)>& refuse) {
  const auto path = find_existing(folder_, trim_right(name));
  if (!path && !refuse) file_missing(name);
  if (!path) {
    const auto there = find_entry(folder_, trim_right(name));
    if (there) folder_unsearched(*there);
    refuse(there ? why_unreadable(*there, 0) : std::string("fichier absent"));
    stop_on_error();
  }
  errno = 0;
  auto file = TextReader::open(*path);
  if (!file && !refuse) not_opened(*this, name, *path, errno);
  if (!file) {
    refuse(why_unreadable(*path, errno));
    stop_on_error();
  }
  file->set_name(trim_right(name));
  inputs_.push_back(*path);
  if (file->holds('\0')) {
    std::string_view line;
    while (file->next_line(line) && line.find('\0') == std::string_view::npos) {
    }
    for (const auto& text : messages::nul_byte_in_text(file->name(), file->line_number(), line))
      log(text);
    stop_on_error();
  }
  const int unit = opndev();
  attach(unit, std::move(file));
  return unit;
}

void EngineRun::not_written(const std::string& name, const std::filesystem::path& path, int error) {
  not_written(name, why_not_written(path, error));
}

void EngineRun::not_written(const std::string& name, const std::string& cause) {
  const std::string text = "impossible d ecrire le fichier " + name + " : " + cause;
  if (log_unit_ != 0) {
    auto& log = on<TextWriter>(log_unit_);
    log.line(" ** erreur: " + text);
    if (log.flush()) stop_on_error();
  }
  // Without a log (the run files themselves cannot be written, the disk is
  // full) the message would be lost: standard error and the error file
  // carry it.
  log_failure_said();
  say_without_log(text);
  stop_on_error();
}

void EngineRun::log_failure_said() {
  if (log_unit_ == 0 || log_failure_said_) return;
  const int error = on<TextWriter>(log_unit_).write_error();
  if (error == 0) return;
  log_failure_said_ = true;
  const std::string name = profile_.program + ".log";
  say_without_log("impossible d ecrire le fichier " + name + " : " +
                  why_not_written(in_folder(folder_, name), error));
}

void EngineRun::say_without_log(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", profile_.program.c_str(), text.c_str());
  unlogged_.push_back(" ** erreur: " + text);
  // The error file itself not written: it is left saying nothing rather than
  // an earlier run's verdict.
  if (!run_files_open_) return;
  auto lines = verdict_lines(1);
  lines.insert(lines.end(), unlogged_.begin(), unlogged_.end());
  if (write_error_file(lines) != 0) error_file_lost();
}

void EngineRun::error_file_lost() {
  if (write_error_file({format_integer(1, 5)}) == 0) return;
  const auto path = in_folder(folder_, profile_.program + ".err");
  std::error_code ec;
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)))
    std::filesystem::remove(path, ec);
}

int EngineRun::open_text_write(std::string_view name, TextWriter::Mode mode) {
  const std::string leaf(trim_right(name));
  std::filesystem::path path;
  if (mode == TextWriter::Mode::append) {
    auto existing = find_existing(folder_, leaf);
    path = existing ? *existing : in_folder(folder_, leaf);
  } else {
    path = prepare_for_write(folder_, leaf);
  }
  auto file = TextWriter::open(path, mode);
  if (!file) not_written(leaf, path, errno);
  const int unit = opndev();
  attach(unit, std::move(file));
  written_names_[static_cast<std::size_t>(unit)] = leaf;
  return unit;
}

int EngineRun::open_direct(std::string_view name, std::size_t record_size, DirectFile::Mode mode) {
  const std::string leaf(trim_right(name));
  std::filesystem::path path;
  if (mode == DirectFile::Mode::replace) {
    path = prepare_for_write(folder_, leaf);
  } else {
    auto existing = find_existing(folder_, leaf);
    if (!existing && mode == DirectFile::Mode::read) file_missing(name);
    path = existing ? *existing : in_folder(folder_, leaf);
  }
  errno = 0;
  auto file = DirectFile::open(path, record_size, mode);
  if (!file && mode == DirectFile::Mode::replace) not_written(leaf, path, errno);
  if (!file) not_opened(*this, name, path, errno);
  const int unit = opndev();
  attach(unit, std::move(file));
  if (mode != DirectFile::Mode::read) written_names_[static_cast<std::size_t>(unit)] = leaf;
  else inputs_.push_back(path);
  return unit;
}

int EngineRun::open_scratch(std::size_t record_size) {
  auto file = DirectFile::scratch(record_size);
  if (!file) {
    log(" ** erreur: impossible de creer un fichier de travail");
    stop_on_error();
  }
  const int unit = opndev();
  attach(unit, std::move(file));
  return unit;
}

// -- run files ---------------------------------------------------------------

std::vector<std::string> EngineRun::verdict_lines(int count) const {
  std::vector<std::string> lines{format_integer(count, 5)};
  lines.insert(lines.end(), verdict_warnings_.begin(), verdict_warnings_.end());
  return lines;
}

namespace {
// Writes `bytes` on `fd` from its start and cuts the file there; the errno of
// the failure, 0 when written.
int write_from_start(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<std::size_t>(n);
  }
  return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 ? 0 : errno;
}

// Writes `bytes` in place over the file at `path` when it is a regular file
// that bears that name alone (no other name, in the folder or outside it,
// reaches its bytes) and, when `inode` is not 0, that file: the errno of the
// failure, 0 when written, -1 when there is no such file.
int write_over_sole_name(const char* path, std::string_view bytes, dev_t device, ino_t inode) {
  const int fd = ::open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  int error = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
      (inode == 0 || (st.st_dev == device && st.st_ino == inode)))
    error = write_from_start(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// Writes `bytes` as the file at `path`, whole: a new file under `working`
// renamed over it, so that a link standing under that name (symbolic or
// hard) is replaced, never written through. A full disk takes no new file,
// nor does a folder the run may not write in: with `in_place_without_new_file`
// the file there, when it bears that name alone, takes the bytes in place
// (its blocks are there, and its rights may be the run's where the folder's
// are not). Takes no memory: a run short of it says so this way. The errno
// of the failure, 0 when written.
int replace_whole(const char* path, const char* working, std::string_view bytes,
                  bool in_place_without_new_file) {
  (void)::unlink(working);
  int error = 0;
  const int fd = ::open(working, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    if (error == EACCES || error == EPERM) {
      const int in_place =
          in_place_without_new_file ? write_over_sole_name(path, bytes, 0, 0) : -1;
      return in_place >= 0 ? in_place : error;
    }
  } else {
    error = write_from_start(fd, bytes);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(working, path) != 0) error = errno;
    if (error != 0) (void)::unlink(working);
  }
  if ((error == ENOSPC || error == EDQUOT) && in_place_without_new_file) {
    const int in_place = write_over_sole_name(path, bytes, 0, 0);
    if (in_place >= 0) error = in_place;
  }
  return error;
}

// Whether the error file at `path` says 0 (its first number below 1): a
// regular file's first bytes alone (a pipe put there never waits).
bool verdict_says_success(const std::filesystem::path& path) {
  return zero_verdict(path);
}

// Whether the refusal at `path` names `pid` as the run that held the folder.
bool refusal_names_holder(const std::filesystem::path& path, long pid) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char text[512] = {};
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return false;
  const std::string_view first(text, static_cast<std::size_t>(n));
  const auto busy = first.find("pris par ");
  const auto at = busy == std::string_view::npos ? busy : first.find("(pid ", busy);
  if (at == std::string_view::npos) return false;
  long named = 0;
  const char* digits = text + at + 5;
  const auto [end, ec] = std::from_chars(digits, text + n, named);
  return ec == std::errc() && end != digits && *end == ')' && named == pid;
}

// The process id written in `name` between its first `head` and its last
// `tail` characters: 0 when they are not digits alone.
long pid_between(std::string_view name, std::size_t head, std::size_t tail) {
  if (name.size() <= head + tail) return 0;
  const std::string_view digits = name.substr(head, name.size() - head - tail);
  long pid = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  return ec == std::errc() && end == digits.data() + digits.size() && pid > 0 ? pid : 0;
}

// The working file a process of `program` left for one of its run files
// ("." + program + ".err", ".log" or ".refus" + ".~" + program + "." + its
// process id + ".partiel"): the process id, 0 when the name is none.
long run_file_working_pid(std::string_view name, std::string_view program) {
  const std::string mark = ".~" + std::string(program) + ".";
  constexpr std::string_view suffix = ".partiel";
  for (const char* kind : {".err", ".log", ".refus"}) {
    const std::string head = "." + std::string(program) + kind + mark;
    if (!name.starts_with(head) || !name.ends_with(suffix)) continue;
    return pid_between(name, head.size(), suffix.size());
  }
  return 0;
}
} // namespace

std::filesystem::path EngineRun::pid_working_path(const std::filesystem::path& file) const {
  return file.parent_path() / ("." + file.filename().string() + ".~" + profile_.program + "." +
                               std::to_string(::getpid()) + ".partiel");
}

int EngineRun::write_verdict_file(const std::string& name, std::string_view bytes) {
  const auto path = prepare_for_write(folder_, name);
  // Decided as the look before the run decided it.
  if (folder_fd_ >= 0) {
    const FileAccess access = run_file_access(folder_fd_, name, FileUse::verdict);
    if (access.blocked()) return access.error != 0 ? access.error : EPERM;
    if (access.way == FileAccess::Way::in_place) {
      const int error = write_over_sole_name(path.c_str(), bytes, 0, 0);
      return error < 0 ? ENOENT : error;
    }
  }
  return replace_whole(path.c_str(), pid_working_path(path).c_str(), bytes, true);
}

int EngineRun::write_error_file(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  const std::string name = profile_.program + ".err";
  // The run's own file, made by it and bearing that name alone: in place.
  if (own_error_inode_ != 0) {
    const auto path = in_folder(folder_, name);
    const int error = write_over_sole_name(path.c_str(), bytes, own_error_device_, own_error_inode_);
    if (error >= 0) return error;
  }
  const auto path = in_folder(folder_, name);
  const int error = write_verdict_file(name, bytes);
  struct stat st {};
  if (error == 0 && ::lstat(path.c_str(), &st) == 0) {
    own_error_device_ = st.st_dev;
    own_error_inode_ = st.st_ino;
  }
  return error;
}

void EngineRun::refuse_busy_folder() {
  namespace fs = std::filesystem;
  const std::string shown = shown_folder();
  const bool refused = folder_lock_.outcome() == RunFolderLock::Outcome::refused;
  LockHolder other = folder_lock_.holder();
  refusal_step(RefusalStep::refused);
  // The run holds nothing in the folder: it writes and removes nothing there but its refusal, a
  // file of its own. Its error file keeps the verdict of the run that wrote it: the error files
  // alone say the verdicts of the folder (a runoff put in place by the partner takes back the
  // routing's 0 itself, see partners_zero_taken_back). Where the holder is the partner, it is
  // looked at again: one that let the folder go meanwhile leaves it to this run, which goes on
  // as any run.
  if (!refused && !profile_.partner.empty() && other.program == profile_.partner &&
      other.pid > 0) {
    refusal_step(RefusalStep::looked);
    RunFolderLock again;
    again.take(folder_, false);
    if (again.holds()) {
      folder_lock_ = std::move(again);
      return;
    }
    if (again.outcome() == RunFolderLock::Outcome::busy && again.holder().pid != other.pid)
      other = again.holder();
  }
  const auto lines =
      refused ? messages::run_folder_lock_refused(profile_.program, static_cast<long>(::getpid()),
                                                  shown, system_cause_plain(folder_lock_.error()))
              : messages::run_folder_busy(profile_.program, static_cast<long>(::getpid()), shown,
                                          other.program, other.pid);
  refuse_saying(lines);
}

void EngineRun::refuse_saying(const std::vector<std::string>& lines) {
  namespace fs = std::filesystem;
  std::string bytes;
  for (const auto& line : lines) {
    std::fprintf(stderr, "%s\n", line.c_str());
    bytes += line + "\r\n";
  }
  refusal_step(RefusalStep::writing);
  // Written whole under its name, or not at all: a file of the run's own,
  // beside the other run's files.
  const fs::path refusal = in_folder(folder_, profile_.program + ".refus");
  const fs::path working = pid_working_path(refusal);
  if (replace_whole(refusal.c_str(), working.c_str(), bytes, false) != 0) {
    std::fprintf(stderr, "%s: impossible d ecrire le fichier %s\n", profile_.program.c_str(),
                 refusal.filename().c_str());
  }
  throw FatalStop{};
}

namespace {
// The name of the user of id `uid` in the system's list of users ("/etc/passwd"), else its
// number ("1001"). The list is read as it stands: the engines are linked without the C
// library's name services, which would load shared libraries at run time.
std::string user_name(uid_t uid) {
  const std::string number = std::to_string(static_cast<unsigned long>(uid));
  std::string text;
  if (read_input_file("/etc/passwd", text) != 0) return number;
  // "name:password:uid:gid:...", one user a line.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    at = end + 1;
    const auto first = line.find(':');
    const auto second = first == std::string_view::npos ? first : line.find(':', first + 1);
    const auto third = second == std::string_view::npos ? second : line.find(':', second + 1);
    if (third == std::string_view::npos || first == 0) continue;
    if (line.substr(second + 1, third - second - 1) == number)
      return std::string(line.substr(0, first));
  }
  return number;
}
} // namespace

std::vector<EngineRun::Blocked> EngineRun::run_files_blocked() const {
  std::vector<Blocked> found;
  if (folder_fd_ < 0) return found;
  const uid_t user = ::geteuid();
  // What the run must read, replace or remove at its start, each file decided by the rule its
  // writing follows (run_file_access): its run files, the partner's error file for an engine
  // whose results the partner reads (when it says 0: see partners_zero_taken_back), and the files
  // the journal of a killed run names, which the run undoes.
  // `journal`: a file of a killed run's putting in place, looked at only where it stands; what
  // stands in the way of its undo but the user's rights (a folder under its name) the undo
  // itself names.
  const auto blocked = [&](const std::string& name, FileUse use, bool journal) -> std::optional<Blocked> {
    const FileAccess access = run_file_access(folder_fd_, name, use);
    if (!access.blocked() || (journal && !access.found)) return std::nullopt;
    if (journal && access.cause == FileAccess::Cause::not_a_file) return std::nullopt;
    std::string cause;
    switch (access.cause) {
    case FileAccess::Cause::folder_closed:
      cause = "dossier non modifiable par ce calcul : " + system_cause_plain(access.error);
      break;
    case FileAccess::Cause::sticky:
      cause = "le dossier (sticky bit) ne laisse que son proprietaire le remplacer";
      break;
    case FileAccess::Cause::marked:
      cause = system_cause_plain(access.error) + " (fichier marque non modifiable)";
      break;
    default:
      cause = system_cause_plain(access.error);
      break;
    }
    return Blocked{name, !access.found || access.owner == user ? std::string() : user_name(access.owner),
                   std::move(cause), journal, access.cause == FileAccess::Cause::unreadable};
  };
  const EngineFiles own{profile_.program, {}, profile_.partner};
  const EngineFiles& files = profile_.files != nullptr ? *profile_.files : own;
  const std::string partner_err = profile_.partner + ".err";
  for (const RunFolderFile& file : engine_run_files(files, "")) {
    if (file.use == FileUse::cleared) continue;
    if (file.name == partner_err && !verdict_says_success(in_folder(folder_, partner_err))) continue;
    // The journal is looked at as the run reads it: a folder under its name is named by the
    // reading.
    if (auto one = blocked(file.name, file.use, file.use == FileUse::read_and_removed))
      found.push_back(std::move(*one));
  }
  // A killed run's putting in place, undone unless its error file said 0: its results under
  // their names are read (to tell them from other files) and removed, the files it set aside
  // are given their names back, its working files removed.
  const JournalRead read = verdict_says_success(in_folder(folder_, profile_.program + ".err"))
                               ? JournalRead{}
                               : read_placing_journal(placing_journal());
  if (read.present && read.unreadable == 0 && !read.refusal) {
    for (const Placing& step : read.entries) {
      const std::string aside = aside_file_name(step.name, profile_.program);
      const std::string working = working_file_name(step.name, profile_.program);
      const bool set_aside = !step.result && run_file_access(folder_fd_, aside, FileUse::read).found;
      const auto undone = step.result ? blocked(step.name, FileUse::read_and_removed, true)
                          : set_aside ? blocked(aside, FileUse::removed, true)
                                      : std::nullopt;
      if (undone) found.push_back(*undone);
      if (undone || (!step.result && !set_aside)) continue;
      if (auto left = blocked(step.result ? working : step.name, FileUse::removed, true))
        found.push_back(std::move(*left));
    }
  }
  if (found.empty()) return found;
  // The results the run would meet in turn once those files are gone, whatever their scenario
  // (the run reads its identifier later): replaced by renaming, as the others (the state file of
  // a save apart, which a run updates where it stands).
  std::vector<Blocked> results;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder_.empty() ? "." : folder_, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::string ext = it->path().extension().string();
    upcase(ext, ext.size());
    const bool result = ext != ".INI" && std::any_of(profile_.result_extensions.begin(),
                                                     profile_.result_extensions.end(),
                                                     [&](std::string e) {
                                                       upcase(e, e.size());
                                                       return e == ext;
                                                     });
    if (!result || std::any_of(found.begin(), found.end(),
                               [&](const Blocked& b) { return b.file == name; }))
      continue;
    if (auto one = blocked(name, FileUse::removed, false)) results.push_back(std::move(*one));
  }
  std::sort(results.begin(), results.end(),
            [](const Blocked& x, const Blocked& y) { return x.file < y.file; });
  found.insert(found.end(), results.begin(), results.end());
  return found;
}

void EngineRun::run_files_open() {
  const std::string err = profile_.program + ".err";
  // The folder the run's alone before anything of it is written.
  if (!folder_lock_.holds()) {
    const auto taken = folder_lock_.take(folder_, true, folder_fd_);
    if (taken == RunFolderLock::Outcome::busy || taken == RunFolderLock::Outcome::refused)
      refuse_busy_folder();
    // What the run must write at its start, looked at before anything changes: a run that
    // cannot write it refuses, naming the file, its owner and the cause, and leaves the folder
    // as it is (an earlier run's verdict included, which is no verdict of this run's: the front
    // end tells it by its file, which this run did not write).
    if (const auto blocked = run_files_blocked(); !blocked.empty()) {
      std::vector<messages::BlockedFile> files;
      for (const Blocked& b : blocked) files.push_back({b.file, b.owner, b.cause, b.read});
      refuse_saying(messages::run_file_blocked(profile_.program, static_cast<long>(::getpid()),
                                               shown_folder(), files, blocked.front().journal));
    }
    if (folder_lock_.holds()) remove_earlier_refusals();
  }
  run_files_open_ = false;
  verdict_written_ = false;
  log_failure_said_ = false;
  own_error_inode_ = 0;
  unlogged_.clear();
  inputs_.clear();
  // What the error file says before this run's 1: every run writes its 1
  // there before its journal, so a 0 found beside a journal is the verdict
  // of the run that wrote the journal, given once its results had their
  // names (see keep_results).
  const bool said_to_succeed = verdict_says_success(in_folder(folder_, err));
  // That 0 made final before the 1 goes over it; where it cannot be, the 0
  // stays, and the run ends saying why on standard error.
  if (said_to_succeed) {
    if (const auto failed = finish_succeeded_placing()) {
      say_without_log(*failed);
      stop_on_error();
    }
  }
  if (const int error = write_error_file(verdict_lines(1))) {
    error_file_lost();
    not_written(err, in_folder(folder_, err), error);
  }
  run_files_open_ = true;
  error_count = 0;
  // The log is emptied at every start and stays open on its unit to the end.
  log_unit_ = open_text_write(profile_.program + ".log");
  if (folder_lock_.outcome() == RunFolderLock::Outcome::no_lock) {
    for (const auto& line : messages::run_folder_unlocked(system_cause_plain(folder_lock_.error())))
      log(line);
  } else if (const std::string network = network_file_system(folder_); !network.empty()) {
    for (const auto& line : messages::run_folder_lock_local(network)) log(line);
  }
  // Before anything of the folder goes.
  undo_interrupted_placing(said_to_succeed);
  if (profile_.runs_on_partners_results) refuse_on_partners_placing();
}

void EngineRun::remove_earlier_refusals() {
  namespace fs = std::filesystem;
  // A refusal said earlier is no longer the last word on the folder; one
  // written since this run took it names this lock's holder (the process
  // the system's table of locks gives, the starter's for a lock handed
  // down) and stays until the next run that takes the folder.
  const fs::path refusal = in_folder(folder_, profile_.program + ".refus");
  struct stat st {};
  if (::lstat(refusal.c_str(), &st) == 0) {
    const long holder = S_ISREG(st.st_mode) ? lock_holder(folder_lock_.descriptor()).pid : 0;
    if (holder <= 0 || !refusal_names_holder(refusal, holder)) (void)::unlink(refusal.c_str());
  }
  // The working files of run files that processes of this program left,
  // killed before renaming them; one of a process still running (a run
  // refused at this instant) is its own.
  const fs::path folder = folder_.empty() ? fs::path(".") : folder_;
  std::vector<fs::path> left;
  (void)each_folder_name(folder, [&](std::string_view name) {
    const long pid = run_file_working_pid(name, profile_.program);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      left.push_back(folder / name);
    return true;
  });
  for (const auto& path : left) (void)::unlink(path.c_str());
}

std::optional<std::string> EngineRun::finish_succeeded_placing() {
  namespace fs = std::filesystem;
  const fs::path folder = folder_.empty() ? fs::path(".") : folder_;
  const fs::path journal = placing_journal();
  const std::string journal_name = journal.filename().string();
  const JournalRead read = read_placing_journal(journal);
  if (read.unreadable != 0)
    return "impossible de lire le fichier " + journal_name + " : " +
           why_unreadable(journal, read.unreadable);
  // A journal refused moves nothing: undo_interrupted_placing says so.
  const bool finished = read.present && !read.refusal;
  if (finished) {
    if (const std::error_code ec = remove_file(journal))
      return "impossible d ecrire le fichier " + journal_name + " : " +
             why_not_written(journal, ec.value());
  }
  // The journal's removal reaches the disk before the 1: the run of the 0
  // may have been killed before it flushed the folder, and with one journal
  // for all its files it does not (a power cut would bring the journal
  // back beside this run's 1).
  if (folder_keeping(folder) != Keeping::memory) {
    if (const int error = sync_to_disk(folder, DiskStep::flush_folder))
      return "impossible d ecrire le fichier " + journal_name + " : " +
             why_not_written(folder, error);
  }
  if (finished) {
    for (const Placing& step : read.entries) {
      const fs::path named = in_folder(folder_, step.name);
      (void)remove_file(step.result ? working_path(named) : aside_path(named));
    }
  }
  return std::nullopt;
}

void EngineRun::refuse_on_partners_placing() {
  namespace fs = std::filesystem;
  const std::string journal = ".~" + profile_.partner + ".mise_en_place.partiel";
  struct stat st {};
  if (::lstat(in_folder(folder_, journal).c_str(), &st) != 0) return;
  // Beside the partner's 0 the journal is that run's, whose results stand:
  // its next run only removes it.
  if (verdict_says_success(in_folder(folder_, profile_.partner + ".err"))) return;
  for (const auto& line :
       messages::partner_placing_unfinished(profile_.partner, journal, profile_.program))
    log(line);
  stop_on_error();
}

void EngineRun::run_files_close() {
  if (error_count > 0) console_free_line(" ** stop - erreurs detectees dans les donnees **");
  // The log first: a verdict follows a whole log.
  if (log_unit_ != 0) clsdev(log_unit_);
  if (verdict_written_) return;
  const std::string err = profile_.program + ".err";
  if (const int error = write_error_file(verdict_lines(error_count))) {
    error_file_lost();
    not_written(err, in_folder(folder_, err), error);
  }
}

// -- the run's results -------------------------------------------------------

std::filesystem::path EngineRun::aside_path(const std::filesystem::path& file) const {
  return file.parent_path() /
         ("." + file.filename().string() + ".~" + profile_.program + ".ancien.partiel");
}

std::filesystem::path EngineRun::working_path(const std::filesystem::path& file) const {
  return file.parent_path() /
         ("." + file.filename().string() + ".~" + profile_.program + ".partiel");
}

std::filesystem::path EngineRun::result_working_path(const std::string& name) {
  const std::filesystem::path wanted = in_folder(folder_, name);
  const std::filesystem::path working = working_path(wanted);
  // Left by a run that was killed; a link there goes, not what it points to.
  // A putting in place cut short was undone when the run files opened: the
  // file set aside under its name is no earlier run's result by now.
  std::error_code ec;
  std::filesystem::remove(working, ec);
  std::filesystem::remove(aside_path(wanted), ec);
  return working;
}

std::string EngineRun::in_the_way(const std::string& name, const std::filesystem::path& working) const {
  // What stands under the working name and is no file of the run's (a
  // folder, left there by hand) is named by that name.
  struct stat st {};
  if (::lstat(working.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return name;
  return working_file_name(name, profile_.program);
}

int EngineRun::open_result_text(std::string_view name) {
  const std::string leaf(trim_right(name));
  const auto working = result_working_path(leaf);
  enter_result(leaf, working);
  errno = 0;
  auto file = TextWriter::open(working, TextWriter::Mode::replace);
  if (!file) not_written(in_the_way(leaf, working), working, errno);
  return attach_result(leaf, working, std::move(file));
}

void EngineRun::enter_result(const std::string& name, const std::filesystem::path& working) {
  std::erase_if(results_, [&](const Result& r) { return r.name == name; });
  results_.push_back({name, working, 0, nullptr});
}

int EngineRun::attach_result(const std::string& name, const std::filesystem::path& working,
                             std::unique_ptr<UnitFile> file) {
  const int unit = opndev();
  Result& entered = results_.back();
  if (entered.name != name || entered.working != working)
    throw std::logic_error("resultat ouvert sans etre inscrit : " + name);
  entered.unit = unit;
  entered.file = file.get();
  attach(unit, std::move(file));
  written_names_[static_cast<std::size_t>(unit)] = name;
  return unit;
}

int EngineRun::open_result_direct(std::string_view name, std::size_t record_size,
                                  DirectFile::Mode mode) {
  const std::string leaf(trim_right(name));
  const auto working = result_working_path(leaf);
  enter_result(leaf, working);
  if (mode == DirectFile::Mode::update) {
    if (const auto existing = find_existing(folder_, leaf)) {
      // Read as any input is (whole, never waiting on a pipe, at most
      // max_input_size), through a link from what the link shows: the file
      // the run writes is its own (see TextWriter::open). Nothing is
      // written before it is read whole.
      std::string records;
      if (const int error = read_input_file(*existing, records))
        not_opened(*this, leaf, *existing, error);
      if (const int error = write_in_place(working, records)) {
        std::error_code ec;
        std::filesystem::remove(working, ec);
        not_written(in_the_way(leaf, working), working, error);
      }
    }
  }
  errno = 0;
  auto file = DirectFile::open(working, record_size,
                               mode == DirectFile::Mode::read ? DirectFile::Mode::update : mode);
  if (!file) {
    const int error = errno;
    std::error_code ec;
    std::filesystem::remove(working, ec);
    not_written(in_the_way(leaf, working), working, error);
  }
  return attach_result(leaf, working, std::move(file));
}

void EngineRun::close_result_units() {
  for (const Result& r : results_) {
    // The unit may since have been released and given to another file.
    const auto u = static_cast<std::size_t>(r.unit);
    if (r.unit >= 1 && r.unit <= unit_count && files_[u].get() == r.file) {
      in_use_[u] = false;
      files_[u].reset();
      written_names_[u].clear();
    }
  }
}

namespace {
// The modification time of a file, in nanoseconds.
std::int64_t modified_ns(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Two names of the run folder for one file, letter case aside (by
// Windows-1252, as the results' names are compared).
bool same_name_without_case(std::string a, std::string b) {
  upcase(a, a.size());
  upcase(b, b.size());
  return a == b;
}

// A journal is a few entries long: anything larger is no journal.
constexpr off_t journal_size_limit = 64 * 1024;
} // namespace

namespace {
// Whether the ext4 file system on device `device` keeps a journal: its
// sysfs folder (under the block device's name) names the journal's task, or
// "<none>". Not known (no sysfs, another kernel): no.
bool ext4_journal_kept(dev_t device) {
  std::error_code ec;
  const auto block = std::filesystem::read_symlink(
      "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device)), ec);
  if (ec || block.filename().empty()) return false;
  const std::string task = "/sys/fs/ext4/" + block.filename().string() + "/journal_task";
  const int fd = ::open(task.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[32] = {};
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  return n > 0 && text[0] != '<' && text[0] != '\n';
}
} // namespace

EngineRun::Keeping EngineRun::folder_keeping(const std::filesystem::path& folder) const {
  // A file system with one journal for all its files writes the size and
  // blocks of every file whose bytes were written out before a flush of any
  // one of them in that flush's commit (ext4 with a journal, XFS: the commit
  // of one file's transaction commits every earlier one, after a flush of
  // the device's cache). Elsewhere (ext4 without a journal, btrfs, NFS,
  // FUSE...) a file's flush carries that file alone.
  struct statfs about {};
  struct stat st {};
  if (::statfs(folder.c_str(), &about) != 0) return Keeping::each_file;
  switch (static_cast<unsigned long>(about.f_type)) {
  case 0x01021994ul:  // tmpfs
  case 0x858458f6ul:  // ramfs
    return Keeping::memory;
  case 0x58465342ul:  // XFS
    return Keeping::one_journal;
  case 0xef53ul:  // ext2, ext3, ext4
    return ::stat(folder.c_str(), &st) == 0 && ext4_journal_kept(st.st_dev) ? Keeping::one_journal
                                                                           : Keeping::each_file;
  default:
    return Keeping::each_file;
  }
}

std::string EngineRun::network_file_system(const std::filesystem::path& folder) const {
  struct statfs about {};
  if (::statfs(folder.c_str(), &about) != 0) return {};
  switch (static_cast<unsigned long>(about.f_type)) {
  case 0x6969ul:  // NFS
    return "nfs";
  case 0x517bul:      // SMB
  case 0xff534d42ul:  // CIFS
  case 0xfe534d42ul:  // SMB2
    return "smb";
  case 0x00c36400ul:  // Ceph
    return "ceph";
  case 0x5346414ful:  // AFS
    return "afs";
  case 0x01021997ul:  // 9P
    return "9p";
  default:
    return {};
  }
}

int EngineRun::to_disk(DiskStep step, int fd, const std::filesystem::path&) {
  int done = 0;
  switch (step) {
  case DiskStep::start_writing:
    done = ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    break;
  case DiskStep::finish_writing:
    // The waits of all the files overlap: each one's writing out was begun
    // before the first wait. Its failure (EIO) is the file's, as a flush's.
    done = ::sync_file_range(
        fd, 0, 0,
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    break;
  case DiskStep::flush_file:
    done = ::fsync(fd);
    break;
  case DiskStep::flush_data:
    done = ::fdatasync(fd);
    break;
  case DiskStep::flush_folder:
    // A file system that has nothing to hand over for a folder (EINVAL) has
    // done it.
    done = ::fsync(fd) == 0 || errno == EINVAL ? 0 : -1;
    break;
  }
  return done == 0 ? 0 : errno;
}

int EngineRun::sync_to_disk(const std::filesystem::path& path, DiskStep step) {
  const bool folder = step == DiskStep::flush_folder;
  const int fd =
      ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
  if (fd < 0) return errno;
  // The folder named as given, as a step is recorded.
  const int error = to_disk(step, fd, path == folder_ ? shown_folder_ : path);
  ::close(fd);
  return error;
}

void EngineRun::results_to_disk(std::vector<Placing>& plan, Keeping keeping) {
  struct Written {
    Placing* step = nullptr;  // none: the error file
    std::filesystem::path path;
    int fd = -1;
  };
  std::vector<Written> files;
  for (Placing& step : plan)
    if (step.result) files.push_back({&step, working_path(in_folder(folder_, step.name))});
  if (run_files_open_ && !plan.empty())
    files.push_back({nullptr, in_folder(folder_, profile_.program + ".err")});
  // Every descriptor closed, the run stopped by a failure or not.
  struct Closing {
    std::vector<Written>& files;
    ~Closing() {
      for (const Written& f : files)
        if (f.fd >= 0) ::close(f.fd);
    }
  } closing{files};
  const auto failed = [&](const Written& f, int error) {
    not_written(f.step ? f.step->name : profile_.program + ".err", f.path, error);
  };
  // With one journal, every file's writing out is begun, then waited for:
  // their bytes reach the device together, and the journal's flush (see
  // keep_results) commits their sizes and blocks and flushes the device's
  // cache. Elsewhere each file is flushed; in memory there is nothing to do.
  for (Written& f : files) {
    f.fd = ::open(f.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (f.fd < 0) failed(f, errno);
    if (keeping != Keeping::one_journal) continue;
    if (const int error = to_disk(DiskStep::start_writing, f.fd, f.path)) failed(f, error);
  }
  for (Written& f : files) {
    int error = 0;
    if (keeping == Keeping::one_journal) error = to_disk(DiskStep::finish_writing, f.fd, f.path);
    // The error file's 1: its bytes and size (see keep_results).
    if (keeping == Keeping::each_file)
      error = to_disk(f.step ? DiskStep::flush_file : DiskStep::flush_data, f.fd, f.path);
    struct stat st {};
    if (error == 0 && ::fstat(f.fd, &st) != 0) error = errno;
    if (error != 0) failed(f, error);
    if (!f.step) continue;
    f.step->size = static_cast<std::uintmax_t>(st.st_size);
    f.step->modified = modified_ns(st);
  }
}

std::optional<std::string> EngineRun::journal_refusal(std::string_view identifier,
                                                      const std::vector<Placing>& entries) const {
  if (identifier.empty() || !identifier_is_safe(identifier) ||
      identifier.find_first_of("\r\n") != std::string_view::npos)
    return "identificateur de scenario incorrect : " + messages::visible(identifier);
  const auto upper = [](std::string s) {
    upcase(s, s.size());
    return s;
  };
  for (const Placing& e : entries) {
    if (e.name.find_first_of("/\\") != std::string::npos || e.name == "." || e.name == "..")
      return "le nom " + messages::visible(e.name) + " designe un fichier hors du dossier du calcul";
    const std::string wanted = upper(e.name);
    // The partner's error file, set aside by an engine that feeds it.
    if (!e.result && profile_.files != nullptr && profile_.files->feeds_partner &&
        wanted == upper(profile_.partner + ".err"))
      continue;
    if (std::none_of(profile_.result_extensions.begin(), profile_.result_extensions.end(),
                     [&](const std::string& ext) {
                       return upper(std::string(identifier) + ext) == wanted;
                     }))
      return "le fichier " + messages::visible(e.name) + " n est pas un resultat du calcul " +
             std::string(identifier);
  }
  return std::nullopt;
}

void EngineRun::keep_results(std::string_view identifier,
                             std::initializer_list<std::string_view> extensions) {
  namespace fs = std::filesystem;
  if (error_count > 0) {
    discard_results();
    return;
  }
  // Whole on disk before they take their names: a write that failed (the
  // disk full) stops the run here, the working files then removed.
  for (const Result& r : results_) {
    const auto u = static_cast<std::size_t>(r.unit);
    if (r.unit >= 1 && r.unit <= unit_count && files_[u].get() == r.file) {
      in_use_[u] = false;
      close_checked(u);
    }
  }
  // And the log whole before a verdict of 0.
  if (log_unit_ != 0 && !on<TextWriter>(log_unit_).flush()) stop_on_error();
  // A folder under a result's name would stop the renaming: every name is
  // checked first.
  for (const Result& r : results_) {
    const auto wanted = in_folder(folder_, r.name);
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(wanted, ec))) not_written(r.name, wanted, EISDIR);
  }
  const auto upper = [](std::string s) {
    upcase(s, s.size());
    return s;
  };
  // The files set aside: those of the results' names (in any case), and an
  // earlier run's results that this run did not write. Then the results.
  // The journal names every file as the run names its results, in the
  // engines' code page: a name found on disk is its UTF-8 form (matched
  // against the UTF-8 form of such a name, so it has a page form).
  const auto run_name = [](const fs::path& found) {
    const std::string on_disk = found.filename().string();
    return utf8_to_windows1252(on_disk).value_or(on_disk);
  };
  std::vector<Placing> plan;
  std::vector<std::string> written;
  for (const Result& r : results_) {
    for (const auto& p : files_without_case(folder_, r.name))
      plan.push_back({false, run_name(p)});
    written.push_back(upper(r.name));
  }
  const std::string stem(trim_right(identifier));
  if (!stem.empty() && identifier_is_safe(stem)) {
    for (auto ext : extensions) {
      const std::string name = stem + std::string(ext);
      if (std::find(written.begin(), written.end(), upper(name)) != written.end()) continue;
      for (const auto& p : files_without_case(folder_, name)) {
        const bool read = std::any_of(inputs_.begin(), inputs_.end(), [&](const fs::path& input) {
          std::error_code ec;
          return fs::equivalent(p, input, ec);
        });
        if (!read) plan.push_back({false, run_name(p)});
      }
    }
  }
  // The partner's 0, given for its results of the inputs these results
  // replace, goes with them: its error file set aside first (brought back
  // by an undo), and a 1 put in its place once the results have their
  // names (see partners_zero_taken_back).
  const bool feeds_partner = profile_.files != nullptr && profile_.files->feeds_partner &&
                             !results_.empty();
  if (feeds_partner) {
    std::vector<Placing> partner;
    for (const auto& p : files_without_case(folder_, profile_.partner + ".err"))
      if (verdict_says_success(p)) partner.push_back({false, run_name(p)});
    plan.insert(plan.begin(), partner.begin(), partner.end());
  }
  const bool partners_zero =
      feeds_partner && !plan.empty() && !plan.front().result &&
      same_name_without_case(plan.front().name, profile_.partner + ".err");
  for (const Result& r : results_) plan.push_back({true, r.name, 0, 0, r.closed ? r.mark : 0});
  if (!plan.empty()) {
    if (const auto refused = journal_refusal(stem, plan))
      throw std::logic_error("mise en place des resultats : " + *refused);
  }
  const fs::path folder = folder_.empty() ? fs::path(".") : folder_;
  // Each result on the disk before it bears its name (a power cut then
  // leaves it whole, or its working file), and the error file's 1 before the
  // journal: a 0 found beside a journal must be the verdict of the journal's
  // run, never an earlier run's. The size and time each result bears from
  // now on tell it from any other file of that name.
  const Keeping keeping = folder_keeping(folder);
  results_to_disk(plan, keeping);
  // A file set aside by an earlier run that was not removed (the run killed
  // once its results had their names) is no one's: it would be taken back
  // for the earlier result.
  for (const Placing& step : plan) {
    if (step.result) continue;
    const fs::path aside = aside_path(in_folder(folder_, step.name));
    if (const std::error_code ec = remove_file(aside)) not_written(step.name, aside, ec.value());
  }
  // The journal on the disk before the first renaming: a run killed, or a
  // power cut, between two of them is undone by the next run (see
  // placing_journal). A step that fails is undone the same way: the folder
  // then holds what it held, the new results gone.
  const fs::path journal = placing_journal();
  const std::string journal_name = journal.filename().string();
  if (!plan.empty()) {
    std::string entries = std::string("I") + '\0' + stem + '\0' + "0" + '\0' + "0" + '\0';
    for (const Placing& step : plan) {
      entries += (step.result ? "R" : "A") + std::string(1, '\0') + step.name + '\0' +
                 std::to_string(step.size) + '\0' + std::to_string(step.modified) + '\0';
      // The mark of a result's bytes, an entry of its own after the result's.
      if (step.mark != 0)
        entries += "C" + std::string(1, '\0') + step.name + '\0' + std::to_string(step.mark) +
                   '\0' + "0" + '\0';
    }
    int error = write_in_place(journal, entries);
    if (error == 0) error = sync_to_disk(journal, DiskStep::flush_file);
    if (error == 0) error = sync_to_disk(folder, DiskStep::flush_folder);
    if (error != 0) {
      (void)remove_file(journal);
      not_written(journal_name, journal, error);
    }
  }
  // A failure after the journal: what was done is undone, the journal going
  // with it; what cannot be undone keeps the journal, and the next run tries
  // again.
  const auto undo = [&] {
    if (undo_placing(plan)) return;
    (void)remove_file(journal);
  };
  for (const Placing& step : plan) {
    const fs::path named = in_folder(folder_, step.name);
    const fs::path from = step.result ? working_path(named) : named;
    const fs::path to = step.result ? named : aside_path(named);
    if (const std::error_code ec = rename_file(from, to)) {
      undo();
      // A result's working file removed meanwhile, by another program.
      std::error_code gone;
      if (step.result && ec.value() == ENOENT && !fs::exists(fs::symlink_status(from, gone)))
        not_written(step.name, messages::working_file_gone(from.filename().string()));
      not_written(step.name, to, ec.value());
    }
  }
  if (partners_zero) {
    if (const int error = partners_zero_taken_back()) {
      undo();
      not_written(profile_.partner + ".err", in_folder(folder_, profile_.partner + ".err"), error);
    }
  }
  // The renamings on the disk before the verdict says 0, and the verdict
  // before the journal goes.
  if (!plan.empty()) {
    if (const int error = sync_to_disk(folder, DiskStep::flush_folder)) {
      undo();
      not_written(journal_name, journal, error);
    }
  }
  if (run_files_open_) {
    const std::string err = profile_.program + ".err";
    int error = write_error_file(verdict_lines(0));
    // Its bytes and size: the 0 read back after a power failure. Its time is
    // no one's concern, and a file system that keeps a journal then commits
    // nothing.
    if (error == 0) error = sync_to_disk(in_folder(folder_, err), DiskStep::flush_data);
    if (error != 0) {
      undo();
      error_file_lost();
      not_written(err, in_folder(folder_, err), error);
    }
    verdict_written_ = true;
  }
  results_.clear();
  if (plan.empty()) return;
  // The verdict says 0: the results are the run's for good. The files set
  // aside go once the journal is gone: a journal left would have the next
  // run undo this putting in place, and it needs them then. With one journal
  // for all its files the removal is not waited for: the file system keeps
  // the removals in their order, so a journal that a power cut brings back
  // comes back with the files set aside, beside this run's 0: the next run
  // then only removes them, and flushes the folder before its own 1 goes
  // over the 0 (finish_succeeded_placing). Elsewhere the removals may reach
  // the disk in any order: a journal back without its files set aside would
  // have the new results removed.
  if (remove_file(journal)) return;
  if (keeping == Keeping::each_file && sync_to_disk(folder, DiskStep::flush_folder) != 0) return;
  for (const Placing& step : plan)
    if (!step.result) (void)remove_file(aside_path(in_folder(folder_, step.name)));
}

int EngineRun::partners_zero_taken_back() {
  // Under this run's lock, which the partner's runs take too: one writer at
  // a time. Its earlier file set aside, the name is free: a file of the
  // run's own (a power cut may leave it empty, which is no 0 either).
  const std::string err = profile_.partner + ".err";
  const auto path = prepare_for_write(folder_, err);
  const std::string bytes =
      format_integer(1, 5) + "\r\n" +
      messages::partners_results_of_other_inputs(profile_.program, static_cast<long>(::getpid()),
                                                 profile_.partner) +
      "\r\n";
  return replace_whole(path.c_str(), pid_working_path(path).c_str(), bytes, false);
}

std::filesystem::path EngineRun::placing_journal() const {
  return folder_ / (".~" + profile_.program + ".mise_en_place.partiel");
}

std::error_code EngineRun::rename_file(const std::filesystem::path& from,
                                       const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  return ec;
}

std::error_code EngineRun::remove_file(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
  return {errno, std::generic_category()};
}

std::optional<EngineRun::NotUndone> EngineRun::undo_placing(const std::vector<Placing>& entries) {
  namespace fs = std::filesystem;
  // Whether the file at `path` (`st` its lstat) is the result `step` lists:
  // its size and the mark of its bytes, and with `by_time` its time too. An
  // undo acts on no other file: a journal received with a copy of the
  // folder, or left beside files put there since, never removes or
  // replaces a user's file of a result's name.
  const auto is_listed_result = [](const fs::path& path, const struct stat& st,
                                   const Placing& step, bool by_time) {
    return S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) == step.size &&
           (!by_time || modified_ns(st) == step.modified) && step.mark != 0 &&
           content_mark(path) == step.mark;
  };
  // Each file set aside gets its name back, over the new result that may
  // stand there; one no longer set aside has it already.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->result) continue;
    const fs::path named = in_folder(folder_, it->name);
    const fs::path aside = aside_path(named);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(aside, ec))) continue;
    // What stands under its name: nothing, or the new result of that name.
    struct stat st {};
    if (::lstat(named.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) return NotUndone{it->name, EISDIR, false};
      const auto result = std::find_if(entries.begin(), entries.end(), [&](const Placing& e) {
        return e.result && e.name == it->name;
      });
      if (result == entries.end() || !is_listed_result(named, st, *result, false))
        return NotUndone{it->name, 0, false};
    }
    if (const std::error_code failed = rename_file(aside, named))
      return NotUndone{it->name, failed.value(), false};
  }
  // A new result under its name goes: the file of that name, when it is the
  // one the journal lists. Its working file goes too.
  for (const Placing& step : entries) {
    if (!step.result) continue;
    const fs::path named = in_folder(folder_, step.name);
    // A file stood under its name before the putting in place (one was set
    // aside for it): that file, given its name back, may bear the new
    // result's bytes, and is told from it by its time; it stays.
    const bool name_was_free = std::none_of(entries.begin(), entries.end(), [&](const Placing& e) {
      return !e.result && same_name_without_case(e.name, step.name);
    });
    struct stat st {};
    if (::lstat(named.c_str(), &st) == 0) {
      if (is_listed_result(named, st, step, !name_was_free)) {
        if (const std::error_code ec = remove_file(named)) return NotUndone{step.name, ec.value(), true};
      } else if (name_was_free) {
        // Nothing stood there: a file that is not the result is no one's
        // the journal knows.
        return NotUndone{step.name, 0, true};
      }
    }
    if (const std::error_code ec = remove_file(working_path(named)))
      return NotUndone{working_path(fs::path(step.name)).string(), ec.value(), true};
  }
  return std::nullopt;
}

void EngineRun::journal_refused(std::string_view reason) {
  for (const auto& line :
       messages::placing_journal_refused(placing_journal().filename().string(), reason))
    log(line);
  stop_on_error();
}

EngineRun::JournalRead EngineRun::read_placing_journal(const std::filesystem::path& journal) const {
  JournalRead read;
  // Opened as it stands: a link (ELOOP) is not followed, a pipe does not
  // wait for a writer.
  const int fd = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    // A journal that is not there is no failure, whatever stopped its
    // opening (too few files allowed open): looked at by its name alone.
    struct stat there {};
    if (error == ENOENT || (::lstat(journal.c_str(), &there) != 0 && errno == ENOENT)) return read;
    read.present = true;
    if (error == ELOOP) read.refusal = "ce n est pas un fichier ordinaire";
    else read.unreadable = error;
    return read;
  }
  read.present = true;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    read.refusal = "ce n est pas un fichier ordinaire";
    return read;
  }
  // Read up to the limit and no further: a file over it is refused there,
  // one that grows while it is read as well.
  std::string bytes;
  char block[4096];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      read.unreadable = errno;
      ::close(fd);
      return read;
    }
    if (n == 0) break;
    bytes.append(block, static_cast<std::size_t>(n));
    if (bytes.size() > static_cast<std::size_t>(journal_size_limit)) {
      ::close(fd);
      read.refusal = "trop grand pour un journal";
      return read;
    }
  }
  ::close(fd);
  // The identifier, then the entries: four fields each (a kind, a name, a
  // size and a time), each ended by a zero byte. A journal cut short (the
  // run killed as it wrote it, before any renaming) ends with an entry that
  // is not whole and was never done.
  std::vector<std::string> fields;
  for (std::size_t at = 0, end; (end = bytes.find('\0', at)) != std::string::npos; at = end + 1)
    fields.push_back(bytes.substr(at, end - at));
  // Every journal opens on the identifier: one that does not is of another
  // form, whose entries are not this program's renamings, or no journal (a
  // text without a zero byte). Only "I", the first byte of a journal, was
  // written by a run killed as it began it. What it holds is shown as
  // messages show a text read, its control bytes as "?".
  const auto shown = [](std::string_view text) {
    return messages::visible(text.substr(0, std::min<std::size_t>(text.size(), 60)));
  };
  if (!fields.empty() ? fields.front() != "I" : !bytes.empty() && bytes != "I") {
    read.refusal = "entree incorrecte : " + shown(fields.empty() ? bytes : fields.front());
    return read;
  }
  fields.resize(fields.size() / 4 * 4);
  std::string identifier;
  std::vector<Placing>& listed = read.entries;
  for (std::size_t i = 0; i < fields.size(); i += 4) {
    const std::string& kind = fields[i];
    const auto number = [&](const std::string& text, auto& value) {
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      return ec == std::errc() && end == text.data() + text.size();
    };
    Placing entry{kind == "R", fields[i + 1]};
    // A mark ("C") stands after the entry of its result.
    const bool mark = kind == "C" && !listed.empty() && listed.back().result &&
                      listed.back().name == entry.name && listed.back().mark == 0;
    const bool known = i == 0 ? kind == "I" : kind == "A" || kind == "R" || mark;
    if (!known || !number(fields[i + 2], entry.size) || !number(fields[i + 3], entry.modified)) {
      read.refusal = "entree incorrecte : " + shown(kind) + " " + shown(fields[i + 1]);
      return read;
    }
    if (i == 0)
      identifier = entry.name;
    else if (mark)
      listed.back().mark = entry.size;
    else
      listed.push_back(std::move(entry));
  }
  if (!fields.empty()) read.refusal = journal_refusal(identifier, listed);
  return read;
}

void EngineRun::undo_interrupted_placing(bool said_to_succeed) {
  namespace fs = std::filesystem;
  const fs::path journal = placing_journal();
  const std::string journal_name = journal.filename().string();
  const JournalRead read = read_placing_journal(journal);
  if (!read.present) return;
  if (read.unreadable != 0) {
    for (const auto& line :
         messages::file_unreadable(journal_name, why_unreadable(journal, read.unreadable)))
      log(line);
    stop_on_error();
  }
  if (read.refusal) journal_refused(*read.refusal);
  const std::vector<Placing>& listed = read.entries;
  // The killed run's verdict said 0: its putting in place was over but for
  // the removals of the journal and of the files it set aside, done here.
  // The journal goes first: one left must not name files no longer there.
  if (said_to_succeed) {
    if (const std::error_code ec = remove_file(journal)) not_written(journal_name, journal, ec.value());
    if (const int error = sync_to_disk(folder_.empty() ? fs::path(".") : folder_, DiskStep::flush_folder))
      not_written(journal_name, journal, error);
    for (const Placing& step : listed) {
      const fs::path named = in_folder(folder_, step.name);
      (void)remove_file(step.result ? working_path(named) : aside_path(named));
    }
    return;
  }
  if (const auto failed = undo_placing(listed)) {
    const auto why =
        failed->error != 0 ? why_not_written(in_folder(folder_, failed->name), failed->error)
        : failed->removal  ? std::string("sa taille ou son contenu ne sont pas ceux du journal")
                           : std::string("un fichier que le journal ne nomme pas porte ce nom");
    for (const auto& line :
         failed->removal ? messages::placed_result_not_removed(failed->name, why, journal_name)
                         : messages::placing_not_undone(failed->name, why, journal_name))
      log(line);
    stop_on_error();
  }
  // The undo on the disk before the journal goes.
  if (const int error = sync_to_disk(folder_.empty() ? fs::path(".") : folder_, DiskStep::flush_folder))
    not_written(journal_name, journal, error);
  (void)remove_file(journal);
}

void EngineRun::discard_results() {
  close_result_units();
  for (const Result& r : results_) {
    std::error_code ec;
    std::filesystem::remove(r.working, ec);
  }
  results_.clear();
}

void EngineRun::log(std::string_view line) {
  // The lines gather in the writer's buffer: a run that warns once per
  // element would otherwise make a system call per warning.
  if (log_unit_ != 0) on<TextWriter>(log_unit_).line(line);
}

void EngineRun::log_written() {
  // A failed write is kept by the writer and said at the run's end.
  if (log_unit_ != 0) on<TextWriter>(log_unit_).flush();
}

void EngineRun::stop_on_error() {
  // Whatever happens after the stop, the log holds every line written before
  // it; one that cannot take them is said elsewhere.
  if (log_unit_ != 0 && !on<TextWriter>(log_unit_).flush()) log_failure_said();
  ++error_count;
  console_.write_line(format_integer(error_count, 5));
  set_msg(0, " ** stop - erreur detectee au cours de l execution **");
  set_msg(1, "les messages se trouvent dans le fichier .log");
  msg_flush();
  throw FatalStop{};
}

void EngineRun::set_msg(std::size_t line, std::string_view text) {
  if (line < msg_lines) msg_buffer_[line] = pad_record(text, msg_width);
}

void EngineRun::msg_flush() {
  // What the console shows, the log holds too.
  log_written();
  for (auto& line : msg_buffer_) {
    if (!line_has_text(line)) break;
    console_.write_line(line);
  }
  for (auto& line : msg_buffer_) line.assign(msg_width, ' ');
}

void EngineRun::console_free_line(std::string_view text) {
  log_written();
  std::string line(" ");
  line += text;
  console_.write_line(line);
}

// -- keyword search ----------------------------------------------------------

bool EngineRun::cmd_find(int unit, std::string_view keyword) {
  auto& in = on<TextReader>(unit);
  in.rewind();
  const std::string wanted = pad_record(keyword, 8);
  std::string line;
  while (in.next_line(line)) {
    const std::string rec = pad_record(line, 80);
    if (rec[0] != '*') continue;
    // The asterisk and every blank disappear: "* FOPS BIN" reads FOPSBIN.
    std::string packed;
    for (std::size_t i = 1; i < rec.size() && packed.size() < 8; ++i)
      if (rec[i] != ' ') packed.push_back(rec[i]);
    packed.resize(8, ' ');
    upcase(packed, 8);
    if (packed == wanted) return true;
  }
  return false;
}

void EngineRun::cmd_missing(int unit, std::string_view keyword) {
  auto& in = on<TextReader>(unit);
  in.rewind();
  std::string_view line;
  const bool empty = !in.next_line(line);
  log(" ** erreur dans la lecture du fichier scenario **");
  log("    mot cle : " + std::string(keyword) + " non trouve");
  log("    fichier " + in.name() + (empty ? " : fichier vide" : ""));
  log("");
  stop_on_error();
}

bool EngineRun::banner(std::string_view first_argument) {
  if (first_argument.empty() || first_argument.front() != '?') return false;
  const std::string dashes(46, '-');
  console_free_line("");
  console_free_line(dashes);
  set_msg(0, profile_.banner_line1);
  set_msg(1, profile_.banner_line2);
  set_msg(2, "Version  " + profile_.version);
  set_msg(3, "Derniere date de mise a jour :   " + profile_.date);
  msg_flush();
  console_free_line(dashes);
  console_.pause();
  return true;
}

namespace {

// A time of the run as text that reads back as the run takes it: the fewest
// decimals, from 2, whose value `fits`.
template <class Fits>
std::string minutes_text(double v, Fits fits) {
  for (int decimals = 2;; ++decimals) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, v);
    if (decimals == 6 || fits(std::strtof(text.data(), nullptr))) return text.data();
  }
}

}  // namespace

int EngineRun::save_step_for(float tsav, float tini, float tfin, float dt, int last_point) {
  // The step as a double: a tiny DT would give more steps than an int holds.
  const auto steps_to = [&](float t) {
    return (static_cast<double>(t) - static_cast<double>(tini)) / static_cast<double>(dt);
  };
  const double steps = steps_to(tsav);
  const auto step = whole_part(steps);
  if (!(tsav >= tini && tsav <= tfin) || !step || *step == std::numeric_limits<int>::max()) {
    log("erreur detectee: tsav doit etre compris entre tini et tfin");
    log(Record()
            .text(" tsav :")
            .fixed(tsav, 10, 2)
            .text(" tini : ")
            .fixed(tini, 10, 3)
            .text(" tfin : ")
            .fixed(tfin, 10, 3)
            .str());
    stop_on_error();
  }
  // The time and the step are reals: their quotient can fall a hair short of
  // the whole count of steps (59.94 / 0.27 gives 221.99999), whose whole part
  // would be the point one step before, saved under the time given. A time
  // within a thousandth of a step of a point is that point's; a time between
  // two points is refused, naming the nearest. Both engines keep the same
  // point, so that a chain's runoff and routing states are of one instant.
  constexpr double on_a_point = 1.0e-3;  // of a step
  const int nearest = std::clamp(static_cast<int>(std::nearbyint(steps)), 0, std::max(last_point, 0));
  if (std::fabs(steps - nearest) <= on_a_point) return nearest + 1;
  const double nearest_time = static_cast<double>(tini) + nearest * static_cast<double>(dt);
  for (const auto& line : messages::save_time_off_the_grid(
           static_cast<double>(tsav), minutes_text(dt, [&](float v) { return v == dt; }),
           minutes_text(nearest_time, [&](float v) {
             return std::fabs(steps_to(v) - nearest) <= on_a_point;
           })))
    log(line);
  stop_on_error();
}

int EngineRun::run_to_end(const std::function<void()>& steps,
                           const std::function<void()>& on_stop) {
  const auto stopped = [&] {
    // The error file keeps the 1 written at start.
    if (on_stop) {
      try {
        on_stop();
      } catch (...) {
      }
    }
    close_all_units();
    discard_results();
    return 1;
  };
  // The folder let go once the run is over, whatever its end.
  struct Release {
    RunFolderLock& lock;
    ~Release() { lock.release(); }
  } release{folder_lock_};
  try {
    steps();
  } catch (const FatalStop&) {
    return stopped();
  } catch (const std::bad_alloc&) {
    memory_short_said();
    return stopped();
  } catch (const std::exception& e) {
    log(std::string(" ** erreur interne: ") + e.what());
    if (log_unit_ == 0)
      std::fprintf(stderr, "%s: erreur interne: %s\n", profile_.program.c_str(), e.what());
    try {
      stop_on_error();
    } catch (const FatalStop&) {
    }
    return stopped();
  }
  // Data errors counted without a stop are a failure as well.
  return error_count > 0 ? 1 : 0;
}

int EngineRun::memory_short() {
  memory_short_said();
  close_all_units();
  discard_results();
  return 1;
}

void EngineRun::memory_short_said() {
  delete[] memory_reserve.exchange(nullptr);
  try {
    if (!run_files_open_) run_files_open();
    if (log_unit_ != 0) log(" ** erreur: " + messages::memory_short());
    else say_without_log(messages::memory_short());
    stop_on_error();
  } catch (const FatalStop&) {
    // Said without a log: the log that could not be opened says it too.
    if (run_files_open_ && log_unit_ == 0) memory_short_in_run_files(false);
  } catch (const std::bad_alloc&) {
    // Not even the stop's few bytes: standard error says it, and the run
    // files, written without memory.
    const std::string_view text = ": memoire insuffisante pour le calcul\n";
    (void)!::write(2, profile_.program.data(), profile_.program.size());
    (void)!::write(2, text.data(), text.size());
    memory_short_in_run_files(true);
  }
}

void EngineRun::memory_short_in_run_files(bool with_verdict) noexcept {
  // Nothing of the folder is the run's without its lock.
  if (!folder_lock_.holds()) return;
  const char* folder = folder_.empty() ? "." : folder_.c_str();
  const char* program = profile_.program.c_str();
  char path[4096];
  char working[4096];
  // A 0 beside a journal is made final before a 1 goes over it: the 0
  // stays when the run stopped before.
  if (!run_files_open_) {
    struct stat st {};
    if (std::snprintf(path, sizeof path, "%s/.~%s.mise_en_place.partiel", folder, program) >=
            static_cast<int>(sizeof path) ||
        ::lstat(path, &st) == 0)
      return;
  }
  const long pid = static_cast<long>(::getpid());
  const auto file = [&](const char* ext) {
    return std::snprintf(path, sizeof path, "%s/%s.%s", folder, program, ext) <
               static_cast<int>(sizeof path) &&
           std::snprintf(working, sizeof working, "%s/.%s.%s.~%s.%ld.partiel", folder, program,
                         ext, program, pid) < static_cast<int>(sizeof working);
  };
  constexpr std::string_view said = " ** erreur: memoire insuffisante pour le calcul\r\n";
  constexpr std::string_view verdict =
      "    1\r\n ** erreur: memoire insuffisante pour le calcul\r\n";
  if (with_verdict && file("err") && (own_error_inode_ == 0 ||
                      write_over_sole_name(path, verdict, own_error_device_, own_error_inode_) < 0))
    (void)replace_whole(path, working, verdict, true);
  // The log not opened, or opened and still empty: it says it too, in place
  // of the earlier run's.
  struct stat log {};
  if (file("log") && (log_unit_ == 0 || (::lstat(path, &log) == 0 && log.st_size == 0)))
    (void)replace_whole(path, working, said, false);
}

int memory_short_before_run(EngineProfile (*profile)()) {
  // The program's name in a string of its own: the memory for it first.
  std::string program;
  try {
    program = profile().program;
    EngineRun run(profile(), std::filesystem::current_path());
    return run.memory_short();
  } catch (const std::bad_alloc&) {
  }
  // Not even a run's few bytes: its error file says 1 all the same, and why
  // (written whole as run_files_open writes it, never through a link), and
  // standard error says it.
  if (!program.empty()) {
    char err[256];
    char working[256];
    const long pid = static_cast<long>(::getpid());
    if (std::snprintf(err, sizeof err, "%s.err", program.c_str()) < static_cast<int>(sizeof err) &&
        std::snprintf(working, sizeof working, ".%s.err.~%s.%ld.partiel", program.c_str(),
                      program.c_str(), pid) < static_cast<int>(sizeof working))
      (void)replace_whole(err, working,
                          "    1\r\n ** erreur: memoire insuffisante pour le calcul\r\n", true);
    (void)!::write(2, program.data(), program.size());
    (void)!::write(2, ": ", 2);
  }
  const std::string_view text = "memoire insuffisante pour le calcul\n";
  (void)!::write(2, text.data(), text.size());
  return 1;
}

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

// -- string routines ---------------------------------------------------------

int line_has_text(std::string_view line) {
  for (char c : line.substr(0, 80))
    if (c != ' ') return 1;
  return 0;
}

// Names reach the engines in Windows-1252, one byte a character: the front end
// writes them so and upper-cases them by the same rule when it looks for an
// element's results, so an accented name must come out of both alike.
char upper_windows1252(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 'a' + 'A');
  // à to þ, less ÷ (0xF7, no letter), lie 0x20 above À to Þ.
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 0x20);
  switch (b) {
    case 0x9A: return static_cast<char>(0x8A);  // š to Š
    case 0x9C: return static_cast<char>(0x8C);  // œ to Œ
    case 0x9E: return static_cast<char>(0x8E);  // ž to Ž
    case 0xFF: return static_cast<char>(0x9F);  // ÿ to Ÿ
    default: return c;
  }
}

void upcase(std::string& text, std::size_t n) {
  for (std::size_t i = 0; i < n && i < text.size(); ++i) text[i] = upper_windows1252(text[i]);
}

std::uint16_t scenario_mark(std::string_view identifier) {
  std::string name(trim_right(identifier));
  upcase(name, name.size());
  return text_mark(name);
}

void blank_fill(std::string& text, std::size_t n) {
  if (text.size() < n) text.resize(n, ' ');
  for (std::size_t i = 0; i < n; ++i) text[i] = ' ';
}

} // namespace ombreval::engines
