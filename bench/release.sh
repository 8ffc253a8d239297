# shellcheck shell=bash
# bench/release.sh: sourced by bench/run and bench/differential. A Release digweave built
# from a source tree, or from a git revision of the checkout without touching the
# repository or its work tree.

# export_tree ROOT REVISION DIR: the files of a revision of the repository at ROOT.
export_tree() {
  mkdir -p "$3"
  git -C "$1" archive --format=tar "$2" | tar -x -C "$3"
}

# build_release SOURCE BUILD LOG [TARGET...]: a Release build without the tests, of every
# target or of those named. Its output goes to LOG, and to standard error when it fails.
build_release() {
  local source=$1 dir=$2 log=$3 target
  shift 3
  local targets=()
  for target in "$@"; do targets+=(--target "$target"); done
  if ! { cmake -S "$source" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDIGWEAVE_TESTS=OFF &&
         cmake --build "$dir" "${targets[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    return 1
  fi
}

# build_revision ROOT REVISION DIR [TARGET...]: build_release of REVISION, its files in
# DIR/src and its build in DIR/build (log: DIR/build.log). The files are exported once, so
# that a later call for the same revision finds everything built.
build_revision() {
  local root=$1 revision=$2 dir=$3
  shift 3
  if [ ! -d "$dir/src" ]; then
    rm -rf "$dir/src.partial"
    export_tree "$root" "$revision" "$dir/src.partial"
    mv "$dir/src.partial" "$dir/src"
  fi
  build_release "$dir/src" "$dir/build" "$dir/build.log" "$@"
}
