// Field splitting, the two table interpolations and the message-log copy.

#include "runoff_utilities.h"

#include "fixed_field.h"
#include "runoff_run.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace ombreval::runoff {
namespace {

// The fields are compared after their trailing blanks are trimmed.
struct SplitCase {
  const char* line;
  char separator;
  int count;
  std::vector<std::string> fields;  // the stored fields, trailing blanks dropped
};

TEST(SplitFields, CountsAndStoresFieldsAsTheGeneralFileNeeds) {
  // Each call uses four slots of width 20: "a b c d e f" counts e but not f; the 25-digit number
  // is cut to 20 characters; and "" y gives an empty first field that is still counted.
  const SplitCase cases[] = {
      {"  120   0", ' ', 2, {"120", "0", "", ""}},
      {"120", ' ', 1, {"120", "", "", ""}},
      {"120 0 01/03/2007 06:00", ' ', 4, {"120", "0", "01/03/2007", "06:00"}},
      {"a b c d e", ' ', 4, {"a", "b", "c", "d"}},
      {"a b c d e f", ' ', 5, {"a", "b", "c", "d"}},
      {"x \"two words\" y", ' ', 3, {"x", "two words", "y", ""}},
      {"\"\" y", ' ', 2, {"", "y", "", ""}},
      {"a,,b", ',', 3, {"a", "", "b", ""}},
      {"a,\"b,c\",d", ',', 3, {"a", "b,c", "d", ""}},
      {"1234567890123456789012345 z", ' ', 2, {"12345678901234567890", "z", "", ""}},
      {"", ' ', 0, {"", "", "", ""}},
  };
  for (const auto& c : cases) {
    std::array<std::string, 4> fields;
    EXPECT_EQ(split_fields(c.line, c.separator, fields, 20), c.count) << c.line;
    for (std::size_t i = 0; i < 4; ++i) {
      // Every slot is padded to the full width, including the slots that no field reached.
      EXPECT_EQ(fields[i].size(), 20u);
      EXPECT_EQ(std::string(engines::trim_right(fields[i])), c.fields[i]) << c.line << " field " << i;
    }
  }
}

TEST(Interpolation, HoldsEndValuesAndReportsTheInterval) {
  const std::vector<float> x{0.0f, 10.0f, 20.0f};
  const std::vector<float> y{1.0f, 3.0f, 2.0f};
  struct Row {
    float xv, yv;
    int k;
  };
  // xv 0 gives k 1 because it is not below x[0] and the first point at or above it is at index 1;
  // xv 15 gives 3 + (2 - 3) * 0.5 = 2.5 with k 2; xv 25 gives k 3, the table's length.
  for (auto r : {Row{-1.0f, 1.0f, 0}, Row{0.0f, 1.0f, 1}, Row{5.0f, 2.0f, 1}, Row{10.0f, 3.0f, 1},
                 Row{15.0f, 2.5f, 2}, Row{20.0f, 2.0f, 2}, Row{25.0f, 2.0f, 3}}) {
    // Starting k at -9 checks that every branch writes it.
    int k = -9;
    EXPECT_FLOAT_EQ(interp_clamped(x, y, r.xv, k), r.yv) << r.xv;
    EXPECT_EQ(k, r.k) << r.xv;
  }
  const std::vector<float> xx{-1.0f, 0.0f, 5.0f, 15.0f, 20.0f, 30.0f};
  std::vector<float> yy(xx.size());
  interp_vector(x, y, xx, yy);
  // The first and last entries lie outside the table and take y's end values.
  EXPECT_EQ(yy, (std::vector<float>{1.0f, 1.0f, 2.0f, 2.5f, 2.0f, 2.0f}));
  // Equal abscissae give the first point's value, never a division by zero.
  int k = 0;
  // The first abscissa is equal to xv, so the value comes from the equal pair and is 4.
  EXPECT_EQ(interp_clamped(std::vector<float>{1.0f, 1.0f, 2.0f}, std::vector<float>{4.0f, 5.0f, 6.0f},
                           1.0f, k),
            4.0f);
}

TEST(LogMessage, CopiesTheFilledLinesAndBlanksTheBuffer) {
  engines::testing_support::TestFolder dir;
  RunoffRun run(dir.path(), engines::Console(nullptr, nullptr));
  // The log file has to be open before log_message writes to it, and closed before it is read
  // back.
  run.run_files_open();
  run.set_msg(0, "one");
  run.set_msg(1, "two");
  run.set_msg(2, "three");
  // Slot 3 stays blank, so copying stops after "three" and this line never reaches the log.
  run.set_msg(4, "after a blank line");
  log_message(run);
  // After the call every buffer line reads as 80 blanks, including the line that was not logged.
  for (const auto& line : run.msg_buffer()) EXPECT_EQ(line, std::string(80, ' '));
  run.run_files_close();
  // Each logged line is 80 characters followed by CR LF.
  const auto pad = [](std::string s) { return s + std::string(80 - s.size(), ' ') + "\r\n"; };
  EXPECT_EQ(dir.read("ruxenta.log"), pad("one") + pad("two") + pad("three"));
}

} // namespace
} // namespace ombreval::runoff
