// The fast paths of the I/O kit and the interpolation give exactly what the
// plain forms give: compared on pseudo-random inputs, the awkward ones
// included (points out of order, a grid that turns back, repeated values).

#include "engine_run.h"
#include "fixed_field.h"
#include "interpolate.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace ombreval::engines {
namespace {

using testing_support::TestFolder;

// nterpn as a search from the first point for every value.
std::vector<float> reference(const std::vector<float>& x, const std::vector<float>& y,
                             const std::vector<float>& xx) {
  const std::size_t n = x.size();
  std::vector<float> yy(xx.size());
  for (std::size_t i = 0; i < xx.size(); ++i) {
    const float v = xx[i];
    if (v <= x[0]) yy[i] = y[0];
    else if (v >= x[n - 1]) yy[i] = y[n - 1];
    else {
      std::size_t j = 1;
      while (!(x[j] >= v)) ++j;
      yy[i] = y[j - 1] + (v - x[j - 1]) * (y[j] - y[j - 1]) / (x[j] - x[j - 1]);
    }
  }
  return yy;
}

struct Lcg {
  unsigned s;
  float next(float scale) {
    s = s * 1103515245u + 12345u;
    return scale * static_cast<float>((s >> 8) % 10000u) / 10000.0f;
  }
};

TEST(InterpolationSpeed, GivesWhatTheSearchFromTheFirstPointGives) {
  TestFolder dir;
  EngineRun run(EngineProfile::routing(), dir.path(), Console(nullptr, nullptr));
  for (unsigned seed = 1; seed <= 200; ++seed) {
    Lcg g{seed};
    const std::size_t n = 2 + seed % 40;
    std::vector<float> x(n), y(n);
    float t = 0.0f;
    for (std::size_t k = 0; k < n; ++k) {
      // Rising points, with every third seed a few out of order or repeated.
      t += seed % 3 == 0 ? g.next(20.0f) - 5.0f : g.next(10.0f);
      x[k] = t;
      y[k] = g.next(3.0f);
    }
    std::vector<float> xx(300);
    float v = -20.0f;
    for (auto& w : xx) {
      // A rising grid, turning back now and then on some seeds.
      v += seed % 4 == 0 ? g.next(8.0f) - 2.0f : g.next(2.0f);
      w = v;
    }
    std::vector<float> yy(xx.size());
    nterpn(run, x, y, xx, yy);
    const auto want = reference(x, y, xx);
    ASSERT_EQ(std::memcmp(yy.data(), want.data(), yy.size() * sizeof(float)), 0) << "seed " << seed;
  }
}

// Fixed-point digits as the general conversion writes them (then the field
// rules: a zero loses its sign, a leading zero goes when it does not fit).
std::string reference_fixed(double v, int width, int decimals) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::fixed, decimals);
  char* end = r.ptr;
  if (decimals <= 0) *end++ = '.';
  std::string s(buf, end);
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  if (static_cast<int>(s.size()) > width) {
    if (s.starts_with("0.")) s.erase(0, 1);
    else if (s.starts_with("-0.")) s.erase(1, 1);
  }
  if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

TEST(FixedFieldSpeed, FixedPointGivesWhatTheGeneralConversionGives) {
  std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, -0.125, 0.0625,
                                0.03125, 1e-7, -1e-7, 999.9995, 123456.789, 3.4e38, -3.4e38,
                                1e15, 0.1, 0.7, 2.675, 1.005};
  Lcg g{42};
  for (int k = 0; k < 20000; ++k) {
    const float f = (g.next(2.0f) - 1.0f) * std::pow(10.0f, g.next(12.0f) - 4.0f);
    values.push_back(static_cast<double>(f));
    // Exact ties of every decimal count: odd multiples of half a last digit.
    values.push_back(static_cast<double>(static_cast<float>(2 * (k % 1000) + 1) / 16.0f));
  }
  values.push_back(0.1234567890123);  // not a single-precision value
  // About the largest value of 10 columns and 3 decimals, either sign.
  for (double v : {99999.9995, 99999.9999, 99999.999, 100000.0, 999999.999})
    for (double s : {1.0, -1.0}) values.push_back(s * static_cast<double>(static_cast<float>(v)));
  for (double v : values)
    for (int d = 0; d <= 8; ++d)
      for (int w : {6, 10, 12, 20})
        ASSERT_EQ(format_fixed(v, w, d), reference_fixed(v, w, d)) << v << " " << w << " " << d;
  // The field of the value records, its width and decimals fixed.
  for (double v : values) {
    std::string field;
    append_fixed<10, 3>(field, v);
    ASSERT_EQ(field, reference_fixed(v, 10, 3)) << v;
  }
}

TEST(FixedFieldSpeed, RealFieldsReadAsTheGeneralConversionReadsThem) {
  const std::vector<std::string> fields = {
      "    10.000", "   -0.0001", "-0", "+5", "5.", ".5", "-.5", "+-5", "-+5", "- 5", "1 0 0",
      "123456789012345", "1234567890123456", "0.1", "0.3", "2.675", "9999999.99", "1.5+03",
      "1e5", "1D2", "--1", "1.2.3", ".", "+", "", "  ", "x", "0000000000000001.5"};
  for (const auto& f : fields) {
    const auto got = read_real(f);
    // The general form: blanks dropped, then the number as a whole.
    std::string packed;
    for (char c : f)
      if (c != ' ') packed.push_back(c);
    double want = 0;
    const char* b = packed.data() + (packed.starts_with("+") ? 1 : 0);
    const auto r = std::from_chars(b, packed.data() + packed.size(), want);
    if (packed.empty()) {
      EXPECT_EQ(got, 0.0) << f;
    } else if (packed == "+" || packed == "-" || packed == ".") {
      EXPECT_FALSE(got.has_value()) << f;  // no digit, no number
    } else if (packed.starts_with("+-")) {
      EXPECT_FALSE(got.has_value()) << f;  // two signs, as "-+5": no number
    } else if (r.ec == std::errc() && r.ptr == packed.data() + packed.size()) {
      ASSERT_TRUE(got.has_value()) << f;
      EXPECT_EQ(std::memcmp(&*got, &want, sizeof want), 0) << f;
    }
  }
  Lcg g{7};
  for (int k = 0; k < 20000; ++k) {
    char buf[64];
    const double v = static_cast<double>(g.next(2.0f) - 1.0f) * std::pow(10.0, static_cast<double>(g.next(10.0f)) - 3.0);
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, k % 9);
    const std::string text(buf, r.ptr);
    double want = 0;
    std::from_chars(text.data(), text.data() + text.size(), want);
    const auto got = read_real(text);
    ASSERT_TRUE(got.has_value()) << text;
    ASSERT_EQ(std::memcmp(&*got, &want, sizeof want), 0) << text;
    // Without a point, implied decimals divide the whole number.
    const std::string whole = std::to_string(k);
    EXPECT_EQ(read_real(whole, 4), static_cast<double>(k) / std::pow(10.0, 4)) << whole;
  }
}

TEST(FixedFieldSpeed, RecordFieldsReadAsEachFieldReadsAlone) {
  const std::vector<std::string> records = {
      "     0.000     0.000     0.000", "     1.000     0.000", "    12.500    -0.001\r",
      "", "  5", "-0.000    +3.25     .5", "1.5+03    2.0       3.0", "    1e5          7.",
      "   1 0 0       2.0       3.0", "     1.0       x        3.0", "-         +         .",
      "1234567890  0.123456789012345", "\t  2.5      1D2       --1", "     7.000     8.000  9.000 10",
      "     -.500+12345.678   - 1.000", "999999.999\t  -0.001  -123.4567"};
  for (const auto& r : records) {
    double got[3] = {-1, -1, -1};
    const bool ok = read_reals(r, 10, 3, got);
    bool want_ok = true;
    for (int k = 0; k < 3; ++k) {
      const auto want = read_real(field(r, 1 + 10 * k, 10));
      if (!want) {
        want_ok = false;
        break;
      }
      if (ok) {
        EXPECT_EQ(std::memcmp(&got[k], &*want, sizeof(double)), 0) << r << " field " << k;
      }
    }
    EXPECT_EQ(ok, want_ok) << r;
  }
  Lcg g{11};
  for (int k = 0; k < 20000; ++k) {
    std::string r;
    for (int f = 0; f < 3; ++f) {
      char buf[32];
      const double v = static_cast<double>(g.next(2.0f) - 1.0f) * std::pow(10.0, static_cast<double>(g.next(6.0f)) - 3.0);
      const auto e = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, k % 6);
      std::string text(buf, e.ptr);
      if (text.size() < 10) text.insert(0, 10 - text.size(), ' ');
      r += text.substr(0, 10);
    }
    double got[3];
    ASSERT_TRUE(read_reals(r, 10, 3, got)) << r;
    for (int f = 0; f < 3; ++f) {
      const auto want = read_real(field(r, 1 + 10 * f, 10));
      ASSERT_TRUE(want.has_value()) << r;
      ASSERT_EQ(std::memcmp(&got[f], &*want, sizeof(double)), 0) << r << " field " << f;
    }
  }
}

} // namespace
} // namespace ombreval::engines
