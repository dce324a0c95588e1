#pragma once
// Folders for tests: a fresh empty folder per test, removed afterwards, and
// named folders inside it for tests that need more than one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace ombreval::engines::testing_support {

// A folder and the reading and writing of whole files in it.
class Folder {
public:
  explicit Folder(std::filesystem::path path) : path_(std::move(path)) {}
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

private:
  std::filesystem::path path_;
};

class TestFolder : public Folder {
public:
  TestFolder() : Folder(fresh_path()) {
    std::filesystem::remove_all(path());
    std::filesystem::create_directories(path());
  }
  ~TestFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path(), ec);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

private:
  // Named after the test and the process, so that two builds can run their
  // tests at once.
  static std::filesystem::path fresh_path() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::path(::testing::TempDir()) / "ombreval" /
           (std::to_string(::getpid()) + "-" + info->test_suite_name() + "." + info->name());
  }
};

// Lines joined with CR LF, as the system writes its text files.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// The bytes of a whole file (empty when it cannot be read).
inline std::string file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A file's text in a table of cases. GoogleTest builds every table of a test program, and
// copies each case several times, when the program starts, which CTest does once a test: a
// big text is made when its case runs (`made_by`), and a text given is shared by the copies.
class CaseText {
public:
  CaseText(std::string text)
      : make_([held = std::make_shared<const std::string>(std::move(text))] { return *held; }) {}
  CaseText(const char* text) : CaseText(std::string(text)) {}
  static CaseText made_by(std::function<std::string()> make) {
    CaseText t;
    t.make_ = std::move(make);
    return t;
  }
  std::string operator*() const { return make_(); }

private:
  CaseText() = default;
  std::function<std::string()> make_;
};

// A named folder inside a test's folder; it goes with its parent.
class SubFolder : public Folder {
public:
  SubFolder(const Folder& parent, const std::string& name) : Folder(parent / name) {
    std::filesystem::create_directories(path());
  }
};

} // namespace ombreval::engines::testing_support
