#!/usr/bin/env bash
# Where the test command's time goes, from a run of `bash .ci/run` in a clean clone: the
# configuration, the compilations by folder, the links, the test listing, the tests and the
# sanitizer half, side by side for one or more runs.
#   build-times.sh <clone> <output of its run> [<clone> <output> ...]
# A run to measure, from a clean clone of the branch in <clone> (two cores, no compiler cache):
#   git clone <repository> <clone> && cd <clone>
#   ( time env -u CMAKE_CXX_COMPILER_LAUNCHER CCACHE_DISABLE=1 CI=true \
#       taskset -c 0,1 bash .ci/run ) >run.log 2>&1
# The build steps' times are those of each folder's .ninja_log (seconds of one job: two jobs run
# at once). The test listing is every test program run with --gtest_list_tests, as CTest runs it
# (after each link before, when the tests start now); the tests' times are CTest's.
set -euo pipefail
if (($# < 2 || $# % 2)); then
  echo "usage: $0 <clone> <output of its run> [<clone> <output> ...]" >&2
  exit 2
fi

# steps <build folder>: "<group> <seconds>" for each step of the folder's .ninja_log.
steps() {
  awk -F'\t' '
    /^#/ { next }
    { last[$4] = ($2 - $1) / 1000 }
    END {
      for (out in last) {
        d = last[out]; g = ""
        if (out ~ /cmake_pch\.hxx\.gch$/) g = "compile: precompiled headers"
        else if (out ~ /\.o$/) {
          dir = out; sub(/\/?CMakeFiles\/.*/, "", dir)
          n = split(dir, p, "/")
          g = "compile: " (n >= 2 ? p[1] "/" p[2] : (dir == "" ? "(top)" : dir))
        }
        else if (out ~ /^(bin|tests)\//) g = "link (and listing, when after each link)"
        else if (out ~ /\.a$/) g = "archive"
        else if (out ~ /_autogen/) g = "moc"
        else continue
        print g, d
      }
    }' "$1/.ninja_log"
}

# span <build folder>: seconds from the first step's start to the last step's end.
span() {
  awk -F'\t' '!/^#/ { if (min == "" || $1 < min) min = $1; if ($2 > max) max = $2 }
              END { printf "%.0f", (max - min) / 1000 }' "$1/.ninja_log"
}

# configure <build folder>: seconds from the folder's creation to the build's start (the median,
# over the objects, of each one's write time less its end in the build).
configure() {
  local born
  born=$(stat -c %W "$1/CMakeFiles")
  awk -F'\t' -v born="$born" '
    !/^#/ && $4 ~ /\.o$/ && $3 > 0 { n++; s[n] = $3 / 1e9 - $2 / 1000 }
    END {
      if (born <= 0 || n == 0) { print "?"; exit }
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (s[j] < s[i]) { t = s[i]; s[i] = s[j]; s[j] = t }
      printf "%.0f\n", s[int((n + 1) / 2)] - born
    }' "$1/.ninja_log"
}

# listing <build folder>: seconds taken by every test program listing its tests.
listing() {
  local start end p
  start=$(date +%s.%N)
  for p in "$1"/tests/*_test "$1"/tests/*_tests; do
    [ -x "$p" ] || continue
    QT_QPA_PLATFORM=offscreen timeout 60 "$p" --gtest_list_tests >/dev/null 2>&1 || true
  done
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", e - s }'
}

# programs <build folder>: how many test programs, how many programs linked.
programs() {
  local t a
  t=$(find "$1/tests" -maxdepth 1 -type f -executable \( -name '*_test' -o -name '*_tests' \) | wc -l)
  a=$(find "$1/bin" "$1/tests" -maxdepth 1 -type f -executable 2>/dev/null | wc -l)
  echo "$t of $a"
}

rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
column=0
while (($#)); do
  clone=$1 log=$2
  shift 2
  column=$((column + 1))
  for half in build build-sanitize; do
    b="$clone/$half"
    [ -d "$b" ] || continue
    tag=""
    [ "$half" = build-sanitize ] && tag="sanitizer half: "
    echo "$column|${tag}configure|$(configure "$b")" >>"$rows"
    steps "$b" | awk -v c="$column" -v t="$tag" '
      { n = $NF; $NF = ""; sub(/ $/, ""); s[$0] += n; k[$0]++ }
      END { for (g in s) printf "%s|%s%s|%.0f (%d)\n", c, t, g, s[g], k[g] }' | sort >>"$rows"
    echo "$column|${tag}build, wall clock|$(span "$b")" >>"$rows"
    echo "$column|${tag}test programs (of programs linked)|$(programs "$b")" >>"$rows"
    echo "$column|${tag}test listing, every program once|$(listing "$b")" >>"$rows"
  done
  # CTest's own figures: the plain tests first, those under the sanitizers second.
  awk -v c="$column" '
    /tests passed, .* tests failed out of/ { n++; tests[n] = $0 }
    /Total Test time \(real\)/ { m++; time[m] = $(NF - 1) }
    END {
      if (m >= 1) printf "%s|tests (CTest, real)|%s (%s)\n", c, time[1], tests[1]
      if (m >= 2) printf "%s|sanitizer half: tests (CTest, real)|%s (%s)\n", c, time[2], tests[2]
    }' "$log" >>"$rows"
  total=$(awk '/^real/ { print $2 }' "$log" | tail -n 1)
  echo "$column|total (time of .ci/run)|${total:-?}" >>"$rows"
done

# One line per figure, one column per run (seconds; "(n)" the count of steps).
awk -F'|' -v runs="$column" '
  { if (!($2 in seen)) { seen[$2] = 1; order[++n] = $2 } v[$2, $1] = $3 }
  END {
    printf "%-52s", "figure (seconds)"
    for (c = 1; c <= runs; c++) printf " | %-30s", "run " c
    printf "\n"
    for (i = 1; i <= n; i++) {
      printf "%-52s", order[i]
      for (c = 1; c <= runs; c++) printf " | %-30s", ((order[i], c) in v ? v[order[i], c] : "-")
      printf "\n"
    }
  }' "$rows"
