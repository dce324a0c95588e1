// The last guard before the files: a result record that would hold a NaN or an
// infinity (an element routine's numerics fed data beyond single precision)
// stops the run with a message naming the operation, and the record is not
// written.

#include "results.h"
#include "routing_test_run.h"

#include <gtest/gtest.h>

#include <limits>

namespace ombreval::routing {
namespace {

using engines::testing_support::TestFolder;
using testing_support::TestRun;

TEST(RoutingResultGuard, NonFiniteResultStopsTheRunAndIsNotWritten) {
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(),
                          -std::numeric_limits<float>::infinity()}) {
    TestFolder dir;
    TestRun t(dir);
    RoutingRun& run = t.run;
    run.operation.keyword = "CAC     ";
    run.operation.identifier = "C7              ";
    const int m = index_entry(run, IndexKind::cac, run.operation.identifier, {1, 2, 0, 0, 0, 0});
    EXPECT_THROW(result_record(run, m, CollectorDiagnostic{0, 1, 2, bad, 4, 5, 6}),
                 engines::FatalStop);
    t.close();
    EXPECT_EQ(dir.read("IDT.res"), "");
    EXPECT_NE(dir.read("quav.log").find("hors des limites de la simple precision, operation CAC C7"),
              std::string::npos)
        << dir.read("quav.log");
  }
}

} // namespace
} // namespace ombreval::routing
