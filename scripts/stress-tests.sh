#!/usr/bin/env bash
# The Windows-side tests under load: installs what is missing, builds the
# win32 and win64 presets, and runs every test labelled `windows` of both
# builds on each PLATFORM (default wine8 and wine10) RUNS times in a row
# (default 10) while stress-ng keeps every core busy. Prints, for each test
# and for each of its GoogleTest cases, how many runs passed; exits non-zero
# when any run failed. A test that the machine skips (32-bit code where it
# does not run, the Wine 10 root where it cannot be had) counts as skipped.
#
#   scripts/stress-tests.sh [RUNS [PLATFORM...]]
#
# Not part of scripts/test.sh: a run of both platforms took about 1.6 minutes
# on 2 cores that run 32-bit code natively, ten runs 16 minutes. Logs of
# every run go to build/stress/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

runs=${1:-10}
if [[ ! $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: scripts/stress-tests.sh [RUNS [PLATFORM...]]   (RUNS a positive whole number," \
        "default 10; PLATFORM wine8 or wine10, default both)" >&2
    exit 2
fi
shift $(($# > 0 ? 1 : 0))
platforms=("$@")
((${#platforms[@]})) || platforms=(wine8 wine10)
for platform in "${platforms[@]}"; do
    [[ $platform =~ ^wine(8|10)$ ]] || {
        echo "stress: unknown platform '$platform' (wine8 or wine10)" >&2
        exit 2
    }
done
builds=(win32 win64)

bash scripts/setup.sh

for preset in "${builds[@]}"; do
    echo "== build $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

logs=$root/build/stress
rm -rf "$logs"
mkdir -p "$logs"
# Both builds' tests in one CTest run; the fixtures bring their sessions up and down.
printf 'subdirs("%s" "%s")\n' "$root/build/win32" "$root/build/win64" >"$logs/CTestTestfile.cmake"
filter=(-L windows)
((${#platforms[@]} == 2)) || filter+=(-L "^${platforms[0]}\$")

stress_pid=
# shellcheck disable=SC2317 # called by the EXIT trap
finish() {
    if [[ -n $stress_pid ]]; then
        kill -TERM "$stress_pid" 2>/dev/null || true
        wait "$stress_pid" 2>/dev/null || true
    fi
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

cores=$(nproc)
echo
echo "machine: $cores cores, $(grep -m1 '^model name' /proc/cpuinfo | sed 's/^[^:]*: *//')"
echo "wine: $(/usr/lib/wine/wine64 --version) (wine8), wine64 $(bash tools/wine/wine10-root.sh version 2>&1) (wine10)"
echo "commit: $(git rev-parse --short HEAD 2>/dev/null || echo unknown)"
echo "load: stress-ng --cpu $cores, $runs runs of: ctest ${filter[*]} -j${TEST_JOBS:-4}"
# The timeout only bounds a stress-ng whose script was killed without its trap.
stress-ng --cpu "$cores" --timeout "$((runs * 1200))s" --quiet &
stress_pid=$!

# One line per test and run: TEST passed|failed|skipped; and per case.
results=$logs/tests.txt
cases=$logs/cases.txt
: >"$results"
: >"$cases"
failed_runs=0
for ((run = 1; run <= runs; run++)); do
    log=$logs/run-$run.log
    rc=0
    ctest --test-dir "$logs" "${filter[@]}" -j"${TEST_JOBS:-4}" -V --timeout 900 >"$log" 2>&1 || rc=$?
    # "1/4 Test #1: name ....   Passed    1.32 sec", or "***Failed", "***Skipped", ...
    sed -n 's/^ *[0-9]*\/[0-9]* *Test *#[0-9]*: *\([^ ]*\) \.*[ *]*\([A-Za-z][A-Za-z ]*[a-z]\).*/\1 \2/p' \
        "$log" | while read -r test status; do
        case $status in
        Passed) echo "$test passed" ;;
        Skipped | "Not Run" | Disabled) echo "$test skipped" ;;
        *) echo "$test failed" ;;
        esac
    done >>"$results"
    # ctest -V prefixes each line of test N with "N: ".
    sed -n 's/^\([0-9]*\): \[ *\(OK\|FAILED\) *\] \([^ ,]*\).* ([0-9]* ms)$/\1 \2 \3/p' "$log" |
        while read -r number outcome name; do
            test=$(sed -n "s/^ *Start *$number: \([^ ]*\)$/\1/p" "$log" | head -n1)
            echo "$test $name $outcome"
        done >>"$cases"
    if ((rc != 0)); then
        failed_runs=$((failed_runs + 1))
        echo "run $run: FAILED (see $log)"
        grep -E '^[0-9]+: .*(Failure|FAILED|waited|Which is|Expected|trace)' "$log" | head -n 40 || true
    fi
    echo "run $run/$runs: $( ((rc)) && echo failed || echo passed), load average $(cut -d' ' -f1-3 /proc/loadavg)"
done

# tally FILE: "KEY... OUTCOME" lines, counted per key.
tally() {
    awk -v runs="$runs" '
    {
        outcome = $NF
        $NF = ""
        key = $0
        if (!(key in seen)) { seen[key] = 1; order[++n] = key; if (length(key) > width) width = length(key) }
        count[key, outcome]++
    }
    END {
        for (i = 1; i <= n; i++) {
            key = order[i]
            line = sprintf("%-" width "s passed %2d of %d", key, count[key, "passed"] + count[key, "OK"], runs)
            if (count[key, "skipped"]) line = line sprintf(", skipped %d", count[key, "skipped"])
            failed = count[key, "failed"] + count[key, "FAILED"]
            if (failed) line = line sprintf(", FAILED %d", failed)
            print line
        }
    }' "$1"
}

echo
echo "== each test: $runs runs under stress-ng --cpu $cores"
tally "$results"
echo
echo "== each GoogleTest case"
tally "$cases"
echo

if ((failed_runs > 0)); then
    echo "stress: $failed_runs of $runs runs failed"
    exit 1
fi
echo "stress: all $runs runs passed"
