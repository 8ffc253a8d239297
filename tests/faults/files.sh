#!/usr/bin/env bash
# Faults of the files a run is given: missing, a directory, read-only, empty, one file in two
# roles, an output directory that cannot be written, an output name that is a directory or a
# link, inputs that cannot be read, standard output or standard error that is an input,
# /dev/stdout as the output, and --help or --version whose standard output fails. Each case of a
# page runs for both ways of writing it.
source "$(dirname "$0")/lib.sh"
script=$(realpath "$0")

# Makes DIR read-only for this run, or ends the case (a subshell) as skipped where that cannot
# be done: as root only an immutable directory stops the creation of a file.
read_only() {
    if [ "$(make_read_only "$1")" = "mode only (no effect on root)" ]; then
        note "SKIPPED: neither chattr +i nor a mode makes a directory read-only for root here"
        exit 0
    fi
}

# Ends the case as skipped unless the system refuses to follow, for root, a link that another
# user made in a sticky folder that everyone may write.
need_protected_links() {
    if [ "$(id -u)" != 0 ] || [ "$(cat /proc/sys/fs/protected_symlinks 2>/dev/null)" != 1 ]; then
        note "SKIPPED: needs root and fs.protected_symlinks = 1"
        exit 0
    fi
}

# run_redirected KIND REDIRECTIONS ARGUMENTS...: run_digweave with REDIRECTIONS after its own,
# which they override ("pipe": standard output through a pipe into piped.txt); sets $status.
run_redirected() {
    local kind=$1 redirections=$2
    shift 2
    local preload=
    [ "$kind" = named ] && preload=$NO_TMPFILE_LIB
    local program
    program=$(program_for "$kind")
    local stdout='>"$scratch/.stdout"'
    if [ "$redirections" = pipe ]; then
        : >"$scratch/.stdout"
        stdout=
        redirections='| cat >piped.txt'
    fi
    eval 'LD_PRELOAD=$preload "$program" "$@" '"$stdout"' 2>"$scratch/.stderr" </dev/null '"$redirections"'
        status=${PIPESTATUS[0]}'
}

# The fixture's page as a run with output name NAME writes it.
expected_page() {
    sed "4s|.*|<!-- HTML version : $1 -->|" "$scratch/reference.HTML"
}

# expect_page_in FILE NAME BEFORE: FILE is a whole page of the fixture for output name NAME,
# and nothing else below the directory changed since BEFORE (a link to FILE is still a link).
expect_page_in() {
    local file=$1 name=$2 before=$3
    expect_whole_page "$file"
    cmp -s "$file" <(expected_page "$name") || fail "$file is not the fixture's page"
    local others='!($3 == p && $4 == "->") && !($2 == p && NF == 2)'
    local before_rest after_rest
    before_rest=$(awk -v p="./$file" "$others" <<<"$before")
    after_rest=$(disk_state . | awk -v p="./$file" "$others")
    [ "$before_rest" = "$after_rest" ] ||
        fail "files besides $file changed: $(diff <(echo "$before_rest") <(echo "$after_rest"))"
}

# The text of a list of "banner", "report" (the -v report, in $REPORT) and message lines,
# joined by ",", as the tables below give what a stream must hold.
stream_text() {
    local item items
    IFS=',' read -r -a items <<<"$1"
    for item in "${items[@]}"; do
        case $item in
            banner) printf '%s' "$BANNER" ;;
            report) printf '%s' "$REPORT" ;;
            *) printf '%s\n' "$item" ;;
        esac
    done
}

# expect_streams STDOUT STDERR: what the run's standard output and standard error held, each
# a list for stream_text.
expect_streams() {
    cmp -s "$scratch/.stdout" <(stream_text "$1") ||
        fail "standard output is '$(head -c 300 "$scratch/.stdout")', expected '$(stream_text "$1")'"
    cmp -s "$scratch/.stderr" <(stream_text "$2") ||
        fail "standard error is '$(head -c 300 "$scratch/.stderr")', expected '$(stream_text "$2")'"
}

if [ "${3:-}" = --inside-private-dev ]; then
    # Run by the /dev/stdout cases below in a mount namespace of its own, with a /dev of its
    # own: a run that replaced /dev/stdout would replace this one, never the machine's.
    kind=$4
    mount -t tmpfs -o size=64k,mode=755 digweave-dev /dev || exit 3
    mknod -m 666 /dev/null c 1 3 || exit 3
    ln -s /proc/self/fd /dev/fd
    ln -s /proc/self/fd/1 /dev/stdout
    ln -s /proc/self/fd/2 /dev/stderr
    dev_before=$(disk_state /dev)
    cp "$5" "$scratch/reference.HTML"
    # name | redirections | output | status | file that holds the page afterwards, after the
    # earlier line it held | what standard output and standard error hold when not redirected
    # (see stream_text): the stream that is the page takes no banner and no message
    DEV_CASES=(
        "-o /dev/stdout, standard output a file|>out.txt|/dev/stdout|0|out.txt|||"
        "-o /dev/stdout, standard output appended to a file|>>log.txt|/dev/stdout|0|log.txt|an earlier line||"
        "-o /dev/stdout, standard output a pipe|pipe|/dev/stdout|0|piped.txt|||"
        "-o /dev/fd/1, standard output a file|>out.txt|/dev/fd/1|0|out.txt|||"
        "-o /dev/stdout, standard output the faq|>>faq.txt|/dev/stdout|1||||Error: Unable to open /dev/stdout"
        "-o /dev/stderr, standard error a file|2>err.txt|/dev/stderr|0|err.txt||banner|"
    )
    for row in "${DEV_CASES[@]}"; do
        IFS='|' read -r name redirections output expected_status holder earlier out err <<<"$row"
        (
            failures=0
            new_case "$kind: $name"
            rm faq.HTML
            [ -n "$earlier" ] && printf '%s\n' "$earlier" >"$holder"
            before=$(disk_state .)
            run_redirected "$kind" "$redirections" -o "$output" faq.txt
            expect_status "$expected_status"
            expect_no_temp .
            if [ -n "$holder" ]; then
                [ -z "$earlier" ] && expect_whole_page "$holder"
                expected=$(
                    [ -n "$earlier" ] && printf '%s\n' "$earlier"
                    expected_page "$output"
                )
                [ "$(cat "$holder")" = "$expected" ] ||
                    fail "$holder does not hold ${earlier:+its earlier line and }the page alone"
                [ -e faq.HTML ] && fail "faq.HTML was made"
            else
                expect_same_state "$before" .
            fi
            expect_streams "$out" "$err"
            exit $((failures != 0))
        ) || failures=$((failures + 1))
    done
    case_name="$kind: the private /dev"
    expect_same_state "$dev_before" /dev
    exit $((failures != 0))
fi

# The page of the fixture, from a run with nothing in the way.
new_case reference
run_digweave unnamed faq.txt
expect_status 0
cp faq.HTML "$scratch/reference.HTML"

# name | setup, run in the case directory | arguments | message after the banner | status |
# what is left: "unchanged" (nothing below the directory changed), "page" (faq.HTML is the
# fixture's page, nothing else changed), "page:FILE" (the same for FILE, where a link led) or
# "frame" (faq.HTML is the page of an empty FAQ)
CASES=(
    "faq missing|rm faq.txt|faq.txt|Error: Unable to open faq.txt|1|unchanged"
    "faq and configuration missing|rm faq.txt digweave.cfg|faq.txt|Error: Unable to open faq.txt|1|unchanged"
    "faq is a directory|mkdir dir.txt|dir.txt|Error: Unable to open dir.txt|1|unchanged"
    "faq is read-only|make_read_only faq.txt >/dev/null|faq.txt||0|page"
    "faq is empty|: >faq.txt|faq.txt||0|frame"
    "faq is named as its output|mv faq.txt faq.HTML|faq.HTML|Error: Unable to open faq.HTML|1|unchanged"
    "output is a link to the faq|rm faq.HTML; ln -s faq.txt faq.HTML|faq.txt|Error: Unable to open faq.HTML|1|unchanged"
    "faq given as a link that is its output|rm faq.HTML; ln -s faq.txt faq.HTML|faq.HTML|Error: Unable to open faq.HTML|1|unchanged"
    "output is a hard link of the faq|rm faq.HTML; ln faq.txt faq.HTML|faq.txt|Error: Unable to open faq.HTML|1|unchanged"
    "faq cannot be read|ln -s /proc/self/mem mem.txt|mem.txt|Error: Unable to read mem.txt|1|unchanged"
    "configuration missing|:|faq.txt none.cfg|Error: Unable to open none.cfg|1|unchanged"
    "default configuration missing|rm digweave.cfg|faq.txt|Error: Unable to open digweave.cfg|1|unchanged"
    "configuration is a directory|mkdir conf.d|faq.txt conf.d|Error: Unable to open conf.d|1|unchanged"
    "configuration is the faq|:|faq.txt faq.txt|Error: Unable to open faq.txt|1|unchanged"
    "configuration is a link to the faq|ln -s faq.txt link.cfg|faq.txt link.cfg|Error: Unable to open link.cfg|1|unchanged"
    "configuration is the output|:|faq.txt faq.HTML|Error: Unable to open faq.HTML|1|unchanged"
    "configuration is the output, not there yet|rm faq.HTML|faq.txt faq.HTML|Error: Unable to open faq.HTML|1|unchanged"
    "configuration is a link to the output|ln -s faq.HTML link.cfg|faq.txt link.cfg|Error: Unable to open link.cfg|1|unchanged"
    "configuration cannot be read|ln -s /proc/self/mem mem.cfg|faq.txt mem.cfg|Error: Unable to read mem.cfg|1|unchanged"
    "output is a directory|rm faq.HTML; mkdir faq.HTML; touch faq.HTML/keep|faq.txt|Error: Unable to open faq.HTML|1|unchanged"
    "output is a chain of links to the faq|rm faq.HTML; ln -s faq.txt middle.txt; ln -s middle.txt faq.HTML|faq.txt|Error: Unable to open faq.HTML|1|unchanged"
    "output is a link to the configuration|ln -s digweave.cfg page.html|-o page.html faq.txt|Error: Unable to open digweave.cfg|1|unchanged"
    "output is a link|rm faq.HTML; echo target >target.html; ln -s target.html faq.HTML|faq.txt||0|page:target.html"
    "output is a chain of two links|rm faq.HTML; echo target >target.html; ln -s target.html middle.html; ln -s middle.html faq.HTML|faq.txt||0|page:target.html"
    "output is an absolute link|rm faq.HTML; echo target >target.html; ln -s \"\$PWD/target.html\" faq.HTML|faq.txt||0|page:target.html"
    "output is a link into another directory|rm faq.HTML; mkdir other; echo target >other/t.html; ln -s other/t.html faq.HTML|faq.txt||0|page:other/t.html"
    "output is a link to a link relative to its own directory|rm faq.HTML; mkdir sub; echo target >t.html; ln -s ../t.html sub/inner.html; ln -s sub/inner.html faq.HTML|faq.txt||0|page:t.html"
    "output is given as a link|echo target >target.html; ln -s target.html page.html|-o page.html faq.txt||0|page:target.html"
    "output is a link to /dev/null|rm faq.HTML; ln -s /dev/null faq.HTML|faq.txt||0|unchanged"
    "output is a dangling link|rm faq.HTML; ln -s nowhere.html faq.HTML|faq.txt|Error: Unable to open faq.HTML|1|unchanged"
    "output is a link to a dangling link|rm faq.HTML; ln -s nowhere.html middle.html; ln -s middle.html faq.HTML|faq.txt|Error: Unable to open faq.HTML|1|unchanged"
    "output is a link to itself|rm faq.HTML; ln -s faq.HTML faq.HTML|faq.txt|Error: Unable to open faq.HTML|1|unchanged"
    "output is a loop of two links|rm faq.HTML; ln -s loop.html faq.HTML; ln -s faq.HTML loop.html|faq.txt|Error: Unable to open faq.HTML|1|unchanged"
    "output is a link to a directory|rm faq.HTML; mkdir dir; ln -s dir faq.HTML|faq.txt|Error: Unable to open faq.HTML|1|unchanged"
    "output directory not writable|mkdir sub; mv faq.txt faq.HTML sub/; read_only sub|sub/faq.txt|Error: Unable to open sub/faq.HTML|1|unchanged"
    "output is a link into a directory not writable|mkdir pages; echo target >pages/t.html; rm faq.HTML; ln -s pages/t.html faq.HTML; read_only pages|faq.txt|Error: Unable to open faq.HTML|1|unchanged"
    "output is a link from a directory not writable|mkdir links pages; echo target >pages/t.html; ln -s ../pages/t.html links/faq.HTML; read_only links|-o links/faq.HTML faq.txt||0|page:pages/t.html"
    "output is a link another user made in a shared folder|need_protected_links; mkdir shared; chmod 1777 shared; echo target >t.html; ln -s ../t.html shared/faq.HTML; chown -h 65534 shared/faq.HTML|-o shared/faq.HTML faq.txt|Error: Unable to open shared/faq.HTML|1|unchanged"
)

# Runs one case in a subshell, so that its directory, umask and modes stay its own.
run_case() {
    local kind=$1 row=$2
    local name setup arguments message expected_status left
    IFS='|' read -r name setup arguments message expected_status left <<<"$row"
    (
        failures=0
        new_case "$kind: $name"
        eval "$setup"
        before=$(disk_state .)
        read -r -a argv <<<"$arguments"
        run_digweave "$kind" "${argv[@]}"
        expect_status "$expected_status"
        expect_stdout "$message"
        expect_no_temp .
        local output=faq.HTML
        for ((i = 0; i + 1 < ${#argv[@]}; i++)); do
            [ "${argv[i]}" = -o ] && output=${argv[i + 1]}
        done
        case $left in
            unchanged)
                expect_same_state "$before" .
                ;;
            page)
                expect_page_in faq.HTML "$output" "$before"
                ;;
            page:*)
                expect_page_in "${left#page:}" "$output" "$before"
                ;;
            frame)
                expect_whole_page faq.HTML
                # Only the frame: the head up to <BODY>, then the page end.
                [ "$(grep -A1 -x '<BODY>' faq.HTML | tail -1)" = "</BODY>" ] ||
                    fail "the page of an empty FAQ holds more than the frame"
                ;;
        esac
        exit $((failures != 0))
    ) || failures=$((failures + 1))
}

for kind in "${OUTPUT_KINDS[@]}"; do
    for row in "${CASES[@]}"; do
        run_case "$kind" "$row"
    done
done

# Standard output or standard error that is a file of the run takes no message, so that the
# file stays as it was; the messages go to the other stream where that one is safe.
# name | redirections | arguments | status | standard output | standard error (each a list for
# stream_text)
STREAM_CASES=(
    "standard output appended to the faq|>>faq.txt|faq.txt|0||"
    "standard output appended to the configuration|>>digweave.cfg|faq.txt|0||"
    "standard output appended to the faq, a run that fails|>>faq.txt|faq.txt none.cfg|1||Error: Unable to open none.cfg"
    "standard output appended to the earlier page, a run that fails|>>faq.HTML|faq.txt none.cfg|1||Error: Unable to open none.cfg"
    "standard error appended to the faq, with -v|2>>faq.txt|-v faq.txt|0|banner,report|"
    "standard error appended to the configuration, the page on standard output, no faq|2>>digweave.cfg|-o - none.txt|1||"
    "both appended to the faq, a run that fails|>>faq.txt 2>&1|faq.txt none.cfg|1||"
)

new_case "report of -v"
run_digweave unnamed -q -v faq.txt
REPORT=$(cat "$scratch/.stderr")$'\n'

for kind in "${OUTPUT_KINDS[@]}"; do
    for row in "${STREAM_CASES[@]}"; do
        IFS='|' read -r name redirections arguments expected_status out err <<<"$row"
        (
            failures=0
            new_case "$kind: $name"
            before=$(disk_state .)
            read -r -a argv <<<"$arguments"
            run_redirected "$kind" "$redirections" "${argv[@]}"
            expect_status "$expected_status"
            expect_streams "$out" "$err"
            expect_no_temp .
            if [ "$expected_status" = 0 ]; then
                expect_page_in faq.HTML faq.HTML "$before"
            else
                expect_same_state "$before" .
            fi
            exit $((failures != 0))
        ) || failures=$((failures + 1))
    done
done

# The help and version texts are such a run's output: when standard output takes none of it (a
# full disk, a closed stream) the run fails, with the message on standard error.
for option in --help --version; do
    for into in /dev/full closed; do
        case_name="$option into $into"
        if [ "$into" = closed ]; then
            "$DIGWEAVE" "$option" >&- 2>"$scratch/.stderr"
        else
            "$DIGWEAVE" "$option" >"$into" 2>"$scratch/.stderr"
        fi
        status=$?
        expect_status 1
        [ "$(cat "$scratch/.stderr")" = "Error: Unable to write -" ] ||
            fail "stderr is '$(head -c 300 "$scratch/.stderr")', expected 'Error: Unable to write -'"
    done
done

# /dev/stdout and /dev/stderr as the output, in a private mount namespace with a /dev of its
# own (see the top of this script).
for kind in "${OUTPUT_KINDS[@]}"; do
    case_name="$kind: /dev/stdout"
    if [ "$(id -u)" != 0 ] || ! unshare -m true 2>/dev/null; then
        note "SKIPPED: a /dev of its own needs root and unshare"
        continue
    fi
    unshare -m --propagation private \
        bash "$script" "$DIGWEAVE" "$NO_TMPFILE_LIB" --inside-private-dev "$kind" "$scratch/reference.HTML"
    case $? in
        0) ;;
        3) note "SKIPPED: no /dev of its own could be mounted here" ;;
        *) failures=$((failures + 1)) ;;
    esac
done

# The new page gets the ordinary permissions, 0666 less the umask, both ways.
for kind in "${OUTPUT_KINDS[@]}"; do
    (
        failures=0
        new_case "$kind: permissions of the page"
        umask 027
        run_digweave "$kind" faq.txt
        expect_status 0
        mode=$(stat -c %a faq.HTML)
        [ "$mode" = 640 ] || fail "the page has mode $mode, expected 640 under umask 027"
        exit $((failures != 0))
    ) || failures=$((failures + 1))
done

finish
