#!/usr/bin/env bash
# quav against a public hydraulic model's kinematic or dynamic wave on the same pipe chains, process by
# process, round by round.
#
#   OMBREVAL_PEER_SOURCE=model-source.tar.gz benchmarks/peer_chains.sh [--rounds=N] [--folder=DIR]
#       [--waves=kinematic|dynamic|kinematic,dynamic] BIN [BIN ...]
#
# Each BIN is the bin folder of a build of this project with quav (the first also with
# routing_benchmark, which writes the chains); two builds given are measured in the same rounds,
# side by side. OMBREVAL_PEER_SOURCE names the archive of the public model's engine source (its
# `src` folder and CMake script); without it the benchmark says so and ends with status 0. The
# model is built from that archive in DIR (default: a new folder under $TMPDIR or /tmp; a
# memory-backed folder leaves the disk out), never in the project, and reused there by the next
# call with the same DIR.
#
# The chains are those of `routing_benchmark --chain` (binary data): N circular pipes of 100 m,
# slope 0.005, Strickler K 70 (Manning n = 1/70), one triangular inflow (1 m3/s at one hour, dry
# again at three) at the top, 2000 one-minute steps, for N = 500 and 1999 and D = 1 m and 0.3 m
# (at 0.3 m every pipe runs full and the excess leaves the network). quav gets the folder
# routing_benchmark writes; the model gets the same chain in its own input: junctions 0.5 m apart
# in level, an outfall below the last pipe, the inflow as a time series, one thread, the
# summaries of every node and link in its report, routed by its kinematic wave every 60 s (the
# default) or its dynamic wave every second (--waves=dynamic), or both in the same rounds
# (--waves=kinematic,dynamic): a dynamic-wave run takes hundreds of times a quav run, so a few
# rounds tell its ratio.
#
# Each of the N rounds (21 unless given) runs every case once with each program, in a random
# order, each run a whole process pinned to one processor (OMBREVAL_PEER_CPU, default the last
# one), after one round not counted. Prints per case and build the medians of processor time
# (user + system) and wall time of quav and of the model, the medians of the round-by-round
# ratios model / quav, and in how many rounds that ratio of processor times reached 20; the load
# average before and after.
set -euo pipefail
rounds=21
work=""
waves=kinematic
bins=()
for a in "$@"; do
  case "$a" in
    --rounds=*) rounds="${a#--rounds=}" ;;
    --folder=*) work="${a#--folder=}" ;;
    --waves=*) waves="${a#--waves=}" ;;
    *) bins+=("$(realpath "$a")") ;;
  esac
done
if [ ${#bins[@]} -eq 0 ]; then
  echo "usage: OMBREVAL_PEER_SOURCE=archive.tar.gz $0 [--rounds=N] [--folder=DIR] [--waves=W,...] BIN [BIN ...]" >&2
  exit 2
fi
for w in ${waves//,/ }; do
  case "$w" in
    kinematic | dynamic) ;;
    *) echo "peer_chains: unknown wave '$w' (kinematic, dynamic)" >&2; exit 2 ;;
  esac
done
source_archive="${OMBREVAL_PEER_SOURCE:-}"
if [ -z "$source_archive" ] || [ ! -f "$source_archive" ]; then
  echo "peer_chains: no public model's source given (OMBREVAL_PEER_SOURCE); nothing measured"
  exit 0
fi
[ -n "$work" ] || work="$(mktemp -d "${TMPDIR:-/tmp}/peer-chains.XXXXXX")"
mkdir -p "$work"
work="$(realpath "$work")"
[ -x "${bins[0]}/routing_benchmark" ] || { echo "missing: ${bins[0]}/routing_benchmark" >&2; exit 2; }
for b in "${bins[@]}"; do
  [ -x "$b/quav" ] || { echo "missing: $b/quav" >&2; exit 2; }
done

# The model, built once in the folder: its archive holds one top folder with the CMake script.
peer="$work/model-build"
runner="$(find "$peer" -type f -name 'run*' -perm -u+x 2>/dev/null | head -n 1 || true)"
if [ -z "$runner" ]; then
  rm -rf "$work/model-source" "$peer"
  mkdir -p "$work/model-source"
  tar xzf "$source_archive" -C "$work/model-source"
  top="$(find "$work/model-source" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  cmake -S "$top" -B "$peer" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$peer" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-2}" >/dev/null
  runner="$(find "$peer" -type f -name 'run*' -perm -u+x | head -n 1)"
fi
[ -n "$runner" ] || { echo "the model's program was not built in $peer" >&2; exit 1; }

for d in 1 0.3; do
  "${bins[0]}/routing_benchmark" --chain=500,1999 --data=binary --diameter="$d" --repeat=1 \
    --keep="$work/quav-$d" >/dev/null
done

python3 - "$runner" "$work" "$rounds" "${OMBREVAL_PEER_CPU:-$(($(nproc) - 1))}" "$waves" "${bins[@]}" <<'PY'
import os, random, shutil, statistics, subprocess, sys, time

runner, work, rounds, cpu = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
waves = sys.argv[5].split(",")
bins = sys.argv[6:]
cases = [(n, d) for d in ("1", "0.3") for n in (500, 1999)]
# Each wave: the model's routing keyword and step (s).
routing = {"kinematic": ("KINWAVE", 60), "dynamic": ("DYNWAVE", 1)}


def model_input(n, d, wave):
    """The chain of routing_benchmark in the model's input format."""
    method, step = routing[wave]
    lines = ["[TITLE]", f"chain of {n} pipes, D {d} m", "",
             "[OPTIONS]", "FLOW_UNITS CMS", "INFILTRATION HORTON", f"FLOW_ROUTING {method}",
             "START_DATE 01/01/2000", "START_TIME 00:00:00",
             "REPORT_START_DATE 01/01/2000", "REPORT_START_TIME 00:00:00",
             "END_DATE 01/02/2000", "END_TIME 09:19:00",  # 1999 minutes: 2000 points
             f"ROUTING_STEP {step}", "REPORT_STEP 00:01:00", "WET_STEP 00:01:00", "DRY_STEP 00:01:00",
             "ALLOW_PONDING NO", "THREADS 1", "",
             "[JUNCTIONS]"]
    # Junction k at the top of pipe k: 0.5 m above the next, the outfall below the last pipe.
    for k in range(1, n + 1):
        lines.append(f"J{k} {0.5 * (n + 1 - k):.1f} 0 0 0 0")
    lines += ["", "[OUTFALLS]", "OUT 0 FREE NO", "", "[CONDUITS]"]
    for k in range(1, n + 1):
        to = f"J{k + 1}" if k < n else "OUT"
        lines.append(f"P{k} J{k} {to} 100 {1 / 70:.7f} 0 0 0 0")
    lines += ["", "[XSECTIONS]"]
    for k in range(1, n + 1):
        lines.append(f"P{k} CIRCULAR {d} 0 0 0 1")
    lines += ["", "[INFLOWS]", "J1 FLOW TRI FLOW 1.0 1.0", "",
              "[TIMESERIES]", "TRI 0:00 0", "TRI 1:00 1", "TRI 3:00 0", "TRI 33:19 0", "",
              "[REPORT]", "INPUT NO", "CONTROLS NO", ""]
    return "\r\n".join(lines)


def run(argv, folder):
    """One whole process in `folder`, its output thrown away: (user+system, wall). Started without
    a copy of this interpreter's memory (the child's page faults are its own), reaped by wait4 for
    its own processor times."""
    t0 = time.perf_counter()
    p = subprocess.Popen(argv, cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    _, status, use = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        sys.exit(f"{argv[0]} failed in {folder}")
    return use.ru_utime + use.ru_stime, wall


os.sched_setaffinity(0, {cpu})
jobs = []
for n, d in cases:
    for wave in waves:
        folder = os.path.join(work, f"model-{wave}-{d}-{n}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "chain.inp"), "w", newline="") as f:
            f.write(model_input(n, d, wave))
        jobs.append(((n, d), wave, [runner, "chain.inp", "chain.rpt", "chain.out"], folder))
    for k, b in enumerate(bins):
        # Each build in a copy of the chain of its own.
        folder = os.path.join(work, f"build{k + 1}-{d}-{n}")
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(os.path.join(work, f"quav-{d}", f"binary-{n}"), folder)
        jobs.append(((n, d), k, [os.path.join(b, "quav")], folder))

load_before = os.getloadavg()
times = {(case, who): [] for case, who, _, _ in jobs}
for r in range(rounds + 1):
    order = jobs[:]
    random.shuffle(order)
    for case, who, argv, folder in order:
        t = run(argv, folder)
        if r > 0:
            times[(case, who)].append(t)
load_after = os.getloadavg()
for case, who, _, folder in jobs:
    if who not in routing:
        with open(os.path.join(folder, "quav.err"), "rb") as f:
            if f.read().strip() != b"0":
                sys.exit(f"quav's verdict is not 0 in {folder}")

named = {"kinematic": "kinematic wave (60 s)", "dynamic": "dynamic wave (1 s)"}
print(f"quav against the model's {' and '.join(named[w] for w in waves)}, {rounds} rounds, "
      f"one processor ({cpu}), in {work}")
for k, b in enumerate(bins):
    print(f"build {k + 1}: {b}")
print("load average before %.2f %.2f %.2f, after %.2f %.2f %.2f" % (*load_before, *load_after))
print(f"{'wave':>9} {'pipes':>5} {'D m':>4} {'build':>5}  {'quav cpu':>9} {'model cpu':>9} "
      f"{'ratio':>7}  {'quav wall':>9} {'model wall':>10} {'ratio':>7}  rounds >= 20 (cpu)")
med = statistics.median
for wave in waves:
    for n, d in cases:
        m = times[((n, d), wave)]
        for k in range(len(bins)):
            q = times[((n, d), k)]
            cpu_ratios = [b[0] / a[0] for a, b in zip(q, m)]
            wall_ratios = [b[1] / a[1] for a, b in zip(q, m)]
            print(f"{wave:>9} {n:>5} {d:>4} {k + 1:>5}  {med(t[0] for t in q):9.4f} "
                  f"{med(t[0] for t in m):9.4f} {med(cpu_ratios):7.1f}  {med(t[1] for t in q):9.4f} "
                  f"{med(t[1] for t in m):10.4f} {med(wall_ratios):7.1f}  "
                  f"{sum(x >= 20 for x in cpu_ratios)} of {rounds}")
PY
