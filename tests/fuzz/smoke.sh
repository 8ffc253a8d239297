#!/usr/bin/env bash
# Runs every fuzz target for SECONDS seconds, all at once, each from its seeds (seeds.sh) with a
# fixed seed and with its dictionary (TARGET.dict here) where it has one; fails when a target
# finds a crash, a sanitizer report, a hang or a broken property. Prints the executions and
# coverage of each run; keeps what a failing run found in ARTIFACT_DIR.
# Usage: smoke.sh BUILD_DIR SECONDS [ARTIFACT_DIR]
set -uo pipefail
build=$1
seconds=$2
artifacts=${3:-$build/fuzz-artifacts}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$here/seeds.sh" "$work/seeds" || exit 1
mkdir -p "$artifacts"

targets=(url_links mail_links bullet conversion)
declare -A max_len=([url_links]=16384 [mail_links]=16384 [bullet]=16384 [conversion]=65536)
declare -A pids
for target in "${targets[@]}"; do
    mkdir -p "$work/corpus/$target"
    cp "$work/seeds/$target"/* "$work/corpus/$target/" 2>/dev/null
    dict=()
    [ -f "$here/$target.dict" ] && dict=(-dict="$here/$target.dict")
    "$build/tests/fuzz/fuzz_$target" -seed=1 -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=2048 -max_len="${max_len[$target]}" -print_final_stats=1 "${dict[@]}" \
        -artifact_prefix="$artifacts/$target-" "$work/corpus/$target" >"$work/$target.log" 2>&1 &
    pids[$target]=$!
done

failed=0
for target in "${targets[@]}"; do
    wait "${pids[$target]}"
    status=$?
    runs=$(grep -a -o 'stat::number_of_executed_units: [0-9]*' "$work/$target.log" | awk '{ print $2 }')
    coverage=$(grep -a -E '^#[0-9]+' "$work/$target.log" | tail -1 | grep -o 'cov: [0-9]* ft: [0-9]*')
    seeds=$(ls "$work/seeds/$target" | wc -l)
    echo "fuzz $target: status $status, ${runs:-?} executions, ${coverage:-no coverage line}, $seeds seeds"
    if [ "$status" != 0 ]; then
        failed=1
        echo "--- fuzz $target failed; its log ends:"
        tail -40 "$work/$target.log"
        for found in "$artifacts/$target-"*; do
            [ -f "$found" ] || continue
            echo "--- input kept in $found, its first bytes:"
            head -c 512 "$found" | od -A d -c | head -20
        done
    fi
done
exit $failed
