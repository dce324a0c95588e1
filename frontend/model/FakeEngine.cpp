// A stand-in engine for the run tests. Copied into a program folder as "ruxenta" or "quav", it
// notes its name in "calls.txt" of its working folder, then follows "<name>.fake" there, one
// order a line:
//   err <text>   writes "<name>.err" holding the text (an empty text gives an empty file)
//   wrn <line>   appends the line to "<name>.err", after its count (a warning of the verdict)
//   log <line>   appends the line to "<name>.log"
//   out <file>   writes the file (a result)
//   ref <line>   appends the line to "<name>.refus" (a refusal, said where the engine wrote no
//                error file)
// Without an "err" order no error file is written, as after an engine that died at its start.
#include <filesystem>
#include <fstream>
#include <string>

int main(int, char** argv) {
  const std::string name = std::filesystem::path(argv[0]).filename().string();
  std::ofstream(std::string("calls.txt"), std::ios::app) << name << '\n';
  std::ifstream orders(name + ".fake");
  for (std::string line; std::getline(orders, line);) {
    const std::string order = line.substr(0, 3);
    const std::string text = line.size() > 4 ? line.substr(4) : std::string();
    if (order == "err") std::ofstream(name + ".err", std::ios::binary) << text << (text.empty() ? "" : "\r\n");
    if (order == "wrn") std::ofstream(name + ".err", std::ios::binary | std::ios::app) << text << "\r\n";
    if (order == "log") std::ofstream(name + ".log", std::ios::binary | std::ios::app) << text << "\r\n";
    if (order == "out") std::ofstream(text, std::ios::binary) << "resultat\r\n";
    if (order == "ref") std::ofstream(name + ".refus", std::ios::binary | std::ios::app) << text << "\r\n";
  }
  return 0;
}
