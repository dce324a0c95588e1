// A small program the process tests start:
//   exit <n>          ends with the exit code n
//   pwd <file>        writes its current folder into the file, then ends with 0
//   stdin             ends with 0 when its standard input is at its end at once,
//                     3 when it would have waited for input, 4 when input was given
//   sleep <ms>        sleeps, then ends with 0
//   handed <var> <file>  writes into the file the value of the environment variable (or
//                     "-"), then the inode of the file open on descriptor 3 (or "-")
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string command = argv[1];
  if (command == "exit" && argc > 2) return std::atoi(argv[2]);
  if (command == "pwd" && argc > 2) {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr) return 5;
    std::ofstream(argv[2]) << buffer;
    return 0;
  }
  if (command == "stdin") {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, 2000) <= 0) return 3;
    char c = 0;
    return read(STDIN_FILENO, &c, 1) == 0 ? 0 : 4;
  }
  if (command == "sleep" && argc > 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    return 0;
  }
  if (command == "handed" && argc > 3) {
    const char* value = std::getenv(argv[2]);
    struct stat st {};
    // Looked at before the output file takes the lowest free descriptor.
    const bool open = fstat(3, &st) == 0;
    std::ofstream out(argv[3]);
    out << (value != nullptr ? value : "-") << ' ';
    if (open)
      out << st.st_ino;
    else
      out << '-';
    return 0;
  }
  return 2;
}
