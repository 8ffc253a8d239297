# Shared by the fault tests (sourced): a scratch directory, a small FAQ and configuration,
# runs of digweave, and checks of what a run printed, returned and left on disk.
# Every script is called as: bash SCRIPT DIGWEAVE NO_TMPFILE_LIBRARY, with DIGWEAVE_VERSION set
# (and DIGWEAVE_PRELOADABLE, where DIGWEAVE is static).
set -u
DIGWEAVE=$(realpath "$1")
NO_TMPFILE_LIB=$(realpath "$2")
# Nothing is preloaded into a static program: the runs that preload NO_TMPFILE_LIB take the
# same program linked with the shared C library (ctest names it).
DIGWEAVE_PRELOADABLE=$(realpath "${DIGWEAVE_PRELOADABLE:-$1}")
export DIGWEAVE_PRELOADABLE
SANITIZED=${DIGWEAVE_SANITIZED:-0}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/digweave-faults.XXXXXX")
failures=0
case_name=setup

cleanup() {
    chattr -R -i "$scratch" 2>/dev/null
    chmod -R u+w "$scratch" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

VERSION=${DIGWEAVE_VERSION:?is not set: the version text the program prints (ctest sets it)}
BANNER=$'\nDIGWEAVE convertor version '"$VERSION"$'\n\n'
PAGE_START=$'<HTML>\n<!-- Created by DIGWEAVE Version '"$VERSION"$' -->\n'
PAGE_END=$'</BODY>\n</HTML>\n'

# The two ways the page is written before it takes its name: an unnamed file (O_TMPFILE), and,
# where a file system has none, a randomly named one (forced by preloading NO_TMPFILE_LIB).
OUTPUT_KINDS=(unnamed named)

# The program that a run of KIND starts.
program_for() {
    if [ "$1" = named ]; then
        printf '%s' "$DIGWEAVE_PRELOADABLE"
    else
        printf '%s' "$DIGWEAVE"
    fi
}

# The small tmpfs that a script run by in_private_tmpfs fills, mounted on DIR; it exits 3
# where none can be mounted.
mount_small_tmpfs() {
    mount -t tmpfs -o size=256k,mode=755 digweave-test "$1" || exit 3
}

# in_private_tmpfs LABEL SCRIPT: for each output kind, runs SCRIPT again as
# `SCRIPT DIGWEAVE NO_TMPFILE_LIBRARY --inside-tmpfs KIND DIR` in a mount namespace of its
# own, which takes the tmpfs that SCRIPT mounts on DIR (mount_small_tmpfs) with it when it
# ends. Where none can be mounted the case is skipped, as it is without root.
in_private_tmpfs() {
    local label=$1 script=$2 kind dir
    for kind in "${OUTPUT_KINDS[@]}"; do
        case_name="$kind: $label"
        dir="$scratch/tmpfs-$kind"
        mkdir -p "$dir"
        if [ "$(id -u)" != 0 ] || ! unshare -m true 2>/dev/null; then
            note "SKIPPED: mounting a tmpfs needs root and unshare"
            continue
        fi
        unshare -m bash "$script" "$DIGWEAVE" "$NO_TMPFILE_LIB" --inside-tmpfs "$kind" "$dir"
        case $? in
            0) ;;
            3) note "SKIPPED: no tmpfs could be mounted here" ;;
            *) failures=$((failures + 1)) ;;
        esac
    done
}

fail() {
    echo "FAIL [$case_name]: $*"
    failures=$((failures + 1))
}
note() { echo "note [$case_name]: $*"; }

# Ends the script with the verdict.
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

FAQ_TEXT='Subject: What is this?
A small FAQ for the fault tests.
Write to someone@example.org or see http://example.org/faq.
------------------------------
Subject: Why?
Because.
'
CONFIG_TEXT='FAQ_TITLE
Fault test FAQ
LINK_URL
'
EARLIER_PAGE='an earlier page, which a failed run must leave as it is
'

# Makes $scratch/NAME with faq.txt, digweave.cfg and an earlier faq.HTML, and enters it.
new_case() {
    case_name=$1
    mkdir -p "$scratch/$1"
    cd "$scratch/$1" || exit 1
    printf '%s' "$FAQ_TEXT" >faq.txt
    printf '%s' "$CONFIG_TEXT" >digweave.cfg
    printf '%s' "$EARLIER_PAGE" >faq.HTML
}

# run_digweave KIND ARGUMENTS...: runs in the current directory; sets $status, leaves the
# standard output in $scratch/.stdout.
run_digweave() {
    local kind=$1
    shift
    if [ "$kind" = named ]; then
        LD_PRELOAD=$NO_TMPFILE_LIB "$DIGWEAVE_PRELOADABLE" "$@" >"$scratch/.stdout" \
            2>"$scratch/.stderr" </dev/null
    else
        "$DIGWEAVE" "$@" >"$scratch/.stdout" 2>"$scratch/.stderr" </dev/null
    fi
    status=$?
}

# Every entry below DIR with its type, mode and link target, and the hash of every file.
disk_state() {
    (
        cd "$1" || exit 1
        find . -mindepth 1 -printf '%y %m %p -> %l\n' | LC_ALL=C sort
        find . -type f -exec sha256sum {} + | LC_ALL=C sort -k2
    )
}

expect_status() {
    [ "$status" = "$1" ] || fail "exit status $status, expected $1"
}

# The banner, then MESSAGE (with its "\n") when one is given.
expect_stdout() {
    local expected=$BANNER
    [ -n "${1:-}" ] && expected+="$1"$'\n'
    if ! cmp -s "$scratch/.stdout" <(printf '%s' "$expected"); then
        fail "stdout is $(od -c "$scratch/.stdout" | head -5), expected the banner and '${1:-}'"
    fi
    if [ -s "$scratch/.stderr" ]; then
        fail "stderr is not empty: $(head -c 500 "$scratch/.stderr")"
    fi
}

expect_no_temp() {
    local left
    left=$(find "${1:-.}" -name '.digweave-*')
    [ -z "$left" ] || fail "temporary file left behind: $left"
}

# expect_same_state BEFORE DIR: nothing below DIR changed.
expect_same_state() {
    local after
    after=$(disk_state "$2")
    if [ "$1" != "$after" ]; then
        fail "the directory changed: $(diff <(echo "$1") <(echo "$after") | head -20)"
    fi
}

# A page that is whole: the head at its start, the page end at its end.
expect_whole_page() {
    local page=$1
    if [ ! -f "$page" ] || [ -L "$page" ]; then
        fail "$page is not a regular file"
        return
    fi
    cmp -s <(head -c ${#PAGE_START} "$page") <(printf '%s' "$PAGE_START") ||
        fail "$page does not start with the page head"
    cmp -s <(tail -c ${#PAGE_END} "$page") <(printf '%s' "$PAGE_END") ||
        fail "$page does not end with </BODY></HTML>"
}

# Makes FILE (or directory) read-only even for root where that can be done; prints how.
make_read_only() {
    if chattr +i "$1" 2>/dev/null; then
        echo immutable
    else
        chmod a-w "$1"
        if [ "$(id -u)" = 0 ]; then
            echo "mode only (no effect on root)"
        else
            echo mode
        fi
    fi
}

# Reproducible pseudo-random bytes: random_bytes SIZE SEED
random_bytes() {
    if command -v openssl >/dev/null; then
        openssl enc -aes-128-ctr -nosalt -pbkdf2 -pass "pass:$2" </dev/zero 2>/dev/null | head -c "$1"
    else
        head -c "$1" /dev/urandom
    fi
}

# timed_run LIMIT COMMAND...: runs the command in the current directory, its output to
# $scratch/.stdout, stopped after LIMIT seconds; sets $status, $cpu (user + system seconds)
# and $peak_kib (the largest resident size, in KiB; "unknown" without /usr/bin/time).
timed_run() {
    local limit=$1
    shift
    local TIMEFORMAT='%3U %3S'
    local measure=()
    [ -x /usr/bin/time ] && measure=(/usr/bin/time -f %M -o "$scratch/.peak")
    { time "${measure[@]}" timeout -s KILL "$limit" "$@" >"$scratch/.stdout" 2>"$scratch/.stderr" \
        </dev/null; } 2>"$scratch/.time"
    status=$?
    cpu=$(awk '{ printf "%.3f", $1 + $2 }' "$scratch/.time")
    peak_kib=unknown
    [ -x /usr/bin/time ] && peak_kib=$(tail -1 "$scratch/.peak")
    # /usr/bin/time reports a killed command in its output file, and prints to stderr
    if [ -x /usr/bin/time ] && ! [[ $peak_kib =~ ^[0-9]+$ ]]; then
        peak_kib=unknown
    fi
}

# The configurations of the hostile-input tests: all.cfg switches on every keyword, with values
# that give each rewrite something to do; body.cfg declares no header block and no preamble,
# so that every line of a FAQ reaches the body's rewrites.
cp "$(dirname "${BASH_SOURCE[0]}")/all.cfg" "$(dirname "${BASH_SOURCE[0]}")/body.cfg" "$scratch/"

# prepare NAME CONFIG_FILE FAQ_FILE: enters a new directory $scratch/NAME with the FAQ linked
# in as faq.txt and a copy of the configuration as digweave.cfg; sets $page (the page's
# path). convert, with the same arguments, then runs digweave there and sets $status.
prepare() {
    case_name=$1
    mkdir -p "$scratch/$1"
    cd "$scratch/$1" || exit 1
    ln -sf "$3" faq.txt
    cp "$2" digweave.cfg
    page="$scratch/$1/faq.HTML"
}
convert() {
    prepare "$@"
    run_digweave unnamed faq.txt
}

# A run that ended well: status 0, the banner alone, a whole page, no temporary file.
expect_converted() {
    expect_status 0
    expect_stdout ""
    expect_whole_page "$page"
    expect_no_temp "$(dirname "$page")"
}

# Every "#LNKnnn" link of a page has its anchor.
expect_anchored_links() {
    local missing
    missing=$(LC_ALL=C comm -23 \
        <(grep -a -o 'HREF="#LNK[0-9]*"' "$1" | sed 's/HREF="#//; s/"$//' | LC_ALL=C sort -u) \
        <(grep -a -o 'NAME="LNK[0-9]*"' "$1" | sed 's/NAME="//; s/"$//' | LC_ALL=C sort -u))
    [ -z "$missing" ] || fail "links without an anchor: $(head -c 300 <<<"$missing")"
}

count_bytes() { tr -cd "$1" <"$2" | wc -c; }
