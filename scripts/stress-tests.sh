#!/usr/bin/env bash
# The test command (scripts/test.sh) RUNS times in a row (default 10). Prints,
# for each test and for each of its GoogleTest cases, how many runs passed;
# exits non-zero when any run failed. A test that the machine skips (32-bit
# code where it does not run, a Wine root where it cannot be had) counts
# as skipped.
#
#   scripts/stress-tests.sh [RUNS [PLATFORM...]]
#   scripts/stress-tests.sh --cold [RUNS]
#
# Warm, the default: the tests labelled `windows` of both builds on each
# PLATFORM (wine8, wine10; default both), while stress-ng keeps every core
# busy; sessions, prefixes and the Wine roots are made once and reused.
# --cold: every test, each run as a fresh clone's, with no Wine session,
# prefix or Wine root left from before, and no added load. Figures of both
# are in docs/testing.md; logs of every run go to build/stress/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

cold=0
[[ ${1:-} != --cold ]] || { cold=1 && shift; }
runs=${1:-10}
shift $(($# > 0 ? 1 : 0))
platforms=("$@")
((${#platforms[@]})) || platforms=(wine8 wine10)
filter=(-L windows)
((${#platforms[@]} == 2)) || filter+=(-L "^${platforms[0]}\$")
if [[ ! $runs =~ ^[1-9][0-9]*$ ]] || ((cold && $# > 0)) ||
    [[ ! ${platforms[*]} =~ ^wine(8|10)( wine(8|10))?$ ]]; then
    echo "usage: scripts/stress-tests.sh [RUNS [PLATFORM...]] | --cold [RUNS]   (RUNS a positive" \
        "whole number, default 10; PLATFORM wine8 or wine10, default both)" >&2
    exit 2
fi
((!cold)) || filter=()
logs=$root/build/stress
rm -rf "$logs"
mkdir -p "$logs"

stress_pid=
# shellcheck disable=SC2317 # called by the EXIT trap
finish() {
    [[ -z $stress_pid ]] || { kill -TERM "$stress_pid" && wait "$stress_pid"; } 2>/dev/null || true
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# What a fresh clone does not have: the sessions, their prefixes (the run
# command's test keeps one of its own) and the Wine roots.
forget_wine_state() {
    local dir
    for dir in build/wine-sessions/*/; do
        [[ ! -d $dir ]] || bash tools/wine/wine-session.sh down "$dir" >/dev/null 2>&1 || true
    done
    rm -rf build/wine-sessions build/win64/tests/scripts/run-picker-display
    bash tools/wine/wine-root.sh wine8 remove
    bash tools/wine/wine-root.sh wine10 remove
}

cores=$(nproc)
echo "machine: $cores cores, $(grep -m1 '^model name' /proc/cpuinfo | sed 's/^[^:]*: *//')"
echo "commit: $(git rev-parse --short HEAD 2>/dev/null || echo unknown)"
if ((cold)); then
    echo "load: none; $runs cold runs of scripts/test.sh (ctest -j${TEST_JOBS:-6})"
else
    echo "load: stress-ng --cpu $cores; $runs runs of scripts/test.sh (ctest ${filter[*]} -j${TEST_JOBS:-6})"
    # The timeout only bounds a stress-ng whose script was killed without its trap.
    stress-ng --cpu "$cores" --timeout "$((runs * 1200))s" --quiet &
    stress_pid=$!
fi

failed_runs=0
for ((run = 1; run <= runs; run++)); do
    log=$logs/run-$run.log rc=0 started=$SECONDS
    ((!cold)) || forget_wine_state
    TEST_CTEST_ARGS="-V ${filter[*]}" bash scripts/test.sh >"$log" 2>&1 || rc=$?
    if ((rc != 0)); then
        failed_runs=$((failed_runs + 1))
        grep -E '^[0-9]+: (.*: Failure$|\[  FAILED  \] .* ms\)$|.*(waited [0-9]+ ms|Which is:|Expected|trace:|note: |FAIL: ))|^\s+[0-9]+ - .*\(' \
            "$log" | head -n 40 || true
    fi
    echo "run $run/$runs: $( ((rc)) && echo "FAILED (see $log)" || echo passed) in" \
        "$((SECONDS - started)) s, $(sed -n 's/^test: \(CTest took .*\)/\1/p' "$log")," \
        "load average $(cut -d' ' -f1-3 /proc/loadavg)"
done

# From ctest -V's logs: "  1/9 Test  #4: NAME .....   Passed   1.3 sec" per
# test, and per GoogleTest case "N: [       OK ] CASE (12 ms)", N being the
# test's number in "Start N: NAME".
tally() {
    awk -v runs="$runs" -v want="$1" '
    function count(key, outcome) {
        if (!(key in seen)) { seen[key] = 1; order[++n] = key; if (length(key) > width) width = length(key) }
        tally[key, outcome]++
    }
    FNR == 1 { split("", name) }
    $1 == "Start" && $2 ~ /^[0-9]+:$/ { name[$2] = $3 }
    want == "tests" && /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
        outcome = / Passed / ? "passed" : /Skipped|Not Run|Disabled/ ? "skipped" : "failed"
        count($4, outcome)
    }
    want == "cases" && /^[0-9]+: \[ +(OK|FAILED) +\] [^ ,]+.* \([0-9]+ ms\)$/ {
        kase = $0
        sub(/^[^]]*\] /, "", kase)
        sub(/[ ,].*/, "", kase)
        count(name[$1] " " kase, / OK / ? "passed" : "failed")
    }
    END {
        for (i = 1; i <= n; i++) {
            key = order[i]
            line = sprintf("%-" width "s passed %2d of %d", key, tally[key, "passed"], runs)
            if (tally[key, "skipped"]) line = line sprintf(", skipped %d", tally[key, "skipped"])
            if (tally[key, "failed"]) line = line sprintf(", FAILED %d", tally[key, "failed"])
            print line
        }
    }' "$logs"/run-*.log
}

echo
echo "== each test: $runs $( ((cold)) && echo "cold runs" || echo "runs under stress-ng --cpu $cores")"
tally tests
echo
echo "== each GoogleTest case"
tally cases
echo
if ((failed_runs > 0)); then
    echo "stress: $failed_runs of $runs runs failed"
    exit 1
fi
echo "stress: all $runs runs passed"
