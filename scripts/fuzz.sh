#!/usr/bin/env bash
# Builds the report template reader's fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it briefly from a seed corpus of our templates.
# FUZZ_RUNS and FUZZ_SECONDS bound the run; the defaults keep build and run under a minute.
source "$(dirname "$0")/lib.sh"

OUT="$REPO/build/fuzz"
RUNS="${FUZZ_RUNS:-20000}"
SECONDS_LIMIT="${FUZZ_SECONDS:-20}"
FLAGS=(-std=c++20 -g -O1 -fsanitize=fuzzer-no-link,address,undefined
       -fno-sanitize-recover=undefined -I "$REPO/server")
mkdir -p "$OUT/objects" "$OUT/corpus"

log "Building the template fuzz target"
SOURCES=(
  server/documents/report/fuzz/template_fuzzer.cpp
  server/documents/report/reader.cpp
  server/documents/report/expression.cpp
  server/documents/report/format.cpp
  server/documents/report/layout.cpp
  server/documents/report/line_join.cpp
  server/app/baht_text.cpp
  server/db/money.cpp
  server/db/text.cpp
  server/db/thai_order.cpp
  server/db/value.cpp
)
# One object per source, two at a time, each rebuilt only when a source or header is newer.
newest_header=$(find "$REPO/server/documents/report" "$REPO/server/db" "$REPO/server/app" -name '*.h' -newer "$OUT/objects" 2>/dev/null | head -1)
[ -n "$newest_header" ] && rm -f "$OUT"/objects/*.o
printf '%s\n' "${SOURCES[@]}" | xargs -P 2 -I{} bash -c '
  object="$1/objects/$(echo "$2" | tr / _).o"
  [ "$object" -nt "$3/$2" ] || exec clang++ "${@:4}" $(pkg-config --cflags pugixml) -c "$3/$2" -o "$object"
' _ "$OUT" {} "$REPO" "${FLAGS[@]}"
touch "$OUT/objects"
clang++ -fsanitize=fuzzer,address,undefined "$OUT"/objects/*.o $(pkg-config --libs pugixml icu-uc icu-i18n) \
  -o "$OUT/template_fuzzer"

# The seed corpus: our own test templates and the shipped ones; new finds stay in build/fuzz.
cp "$REPO"/server/tests/documents/templates/*.fr3 "$REPO"/server/etc/report/*.fr3 "$OUT/corpus/"

log "Fuzzing the template reader ($RUNS inputs or ${SECONDS_LIMIT}s at most)"
status=0
"$OUT/template_fuzzer" "$OUT/corpus" -runs="$RUNS" -max_total_time="$SECONDS_LIMIT" \
  -rss_limit_mb=1024 -timeout=10 -max_len=200000 -print_final_stats=1 \
  -artifact_prefix="$OUT/" >"$OUT/fuzz.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 60 "$OUT/fuzz.log"
  echo "The template fuzz target failed; the input is kept in $OUT" >&2
  exit "$status"
fi
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$OUT/fuzz.log"
