#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ in build-fuzz (clang, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each one, or those named, on a copy of
# its seed corpus. Stops with a non-zero status when a target crashes, leaks,
# hangs or trips a sanitizer; the input that did it is kept in
# build-fuzz/fuzz-runs/<Target>/ beside the target's log.
#
#   scripts/fuzz.sh [--runs N | --seconds S] [--jobs J] [--no-build] [Target...]
#
#   --runs N      executions per target (-runs=N)
#   --seconds S   time per target (-max_total_time=S); the default is 10
#   --jobs J      targets run side by side (default 1)
#   --no-build    use the fuzzers already built
#   Target        e.g. FrameReader (fuzz/FrameReaderFuzzer.cpp); all when none
#
# The corpus each run grows stays in build-fuzz/fuzz-runs/<Target>/corpus;
# the repository's fuzz/corpus is only read. docs/fuzzing.md has the details.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=""
seconds=10
jobs=1
build=1
targets=()
while (( $# > 0 )); do
  case "$1" in
    --runs) runs="$2"; seconds=""; shift 2 ;;
    --seconds) seconds="$2"; runs=""; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("${1%Fuzzer}"); shift ;;
  esac
done

if (( ${#targets[@]} == 0 )); then
  for source in fuzz/*Fuzzer.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("${name%Fuzzer}")
  done
fi
for target in "${targets[@]}"; do
  if [[ ! -f "fuzz/${target}Fuzzer.cpp" ]]; then
    echo "fuzz.sh: no target $target (fuzz/${target}Fuzzer.cpp)" >&2
    exit 2
  fi
done

build_dir=build-fuzz
if (( build )); then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$build_dir" -G Ninja -DDARIDADOD2_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 "${launcher[@]}" >/dev/null
  cmake --build "$build_dir" --target "${targets[@]/%/Fuzzer}"
fi

# Per target: the dictionary and the largest input worth trying.
dictionary_of() {
  case "$1" in
    FrameReader|RemoteMessage) echo fuzz/json.dict ;;
    VideoReply|AudioReply|ServerAnswer) echo fuzz/xml.dict ;;
    RelayRecord) echo fuzz/relay.dict ;;
    RegistryIni) echo fuzz/ini.dict ;;
    *) echo "" ;;
  esac
}
max_len_of() {
  case "$1" in
    FrameReader|WindowChannel) echo 16384 ;;
    RegistryIni) echo 1024 ;;  # each input is re-read a dozen times
    RelayRecord) echo 2048 ;;  # read a byte at a time; lines end at 1023
    *) echo 4096 ;;
  esac
}

# Allocation stacks of two frames, the allocating call exactly: TinyXML,
# jsoncpp and Qt are built without frame pointers, so the fast unwinder reads
# garbage above their frames, and AddressSanitizer would keep every such
# "stack" for good (gigabytes, and a crawl, in a long run). A failing input
# re-run with malloc_context_size=30:fast_unwind_on_malloc=0 tells it all.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:malloc_context_size=2"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

work_root="$build_dir/fuzz-runs"
mkdir -p "$work_root"

# Every file a target writes goes below this folder (on tmpfs when there is
# one), removed at the end even when a target died.
scratch=$(mktemp -d /dev/shm/dd2-fuzz.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export DARIDADOD2_FUZZ_SCRATCH="$scratch"

run_target() {
  local target=$1
  local work="$work_root/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  if [[ -d "fuzz/corpus/$target" ]]; then
    cp -r "fuzz/corpus/$target/." "$work/corpus/"
  fi
  local options=(-max_len="$(max_len_of "$target")" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1
                 -artifact_prefix="$work/")
  local dictionary
  dictionary=$(dictionary_of "$target")
  [[ -n "$dictionary" ]] && options+=(-dict="$dictionary")
  if [[ -n "$runs" ]]; then
    options+=(-runs="$runs")
  else
    options+=(-max_total_time="$seconds")
  fi
  local status=0
  "$build_dir/fuzz/${target}Fuzzer" "${options[@]}" "$work/corpus" >"$work/log" 2>&1 || status=$?
  # A sanitizer report that did not end the run still counts.
  if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:" "$work/log"; then
    (( status != 0 )) || status=1
  fi
  local execs speed
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -1)
  local corpus
  corpus=$(find "$work/corpus" -type f | wc -l)
  if (( status == 0 )); then
    echo "fuzz: $target clean: ${execs:-?} executions, ${speed:-?} exec/s, corpus $corpus inputs"
  else
    echo "fuzz: $target FOUND A FAULT (status $status); log $work/log:"
    grep -E -A12 "ERROR:|runtime error:|deadly signal|Test unit written" "$work/log" | head -60 \
      || tail -20 "$work/log"
  fi
  return "$status"
}

failed=()
declare -A running=()  # pid -> target
wait_any() {
  local finished="" status=0
  wait -n -p finished "${!running[@]}" || status=$?
  (( status == 0 )) || failed+=("${running[$finished]}")
  unset "running[$finished]"
}
for target in "${targets[@]}"; do
  while (( ${#running[@]} >= jobs )); do
    wait_any
  done
  run_target "$target" &
  running[$!]=$target
done
while (( ${#running[@]} > 0 )); do
  wait_any
done

if (( ${#failed[@]} > 0 )); then
  echo "fuzz: faults found by ${failed[*]}"
  exit 1
fi
echo "fuzz: every target ran clean (${targets[*]})"
