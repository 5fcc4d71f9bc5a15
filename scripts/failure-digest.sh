#!/usr/bin/env bash
# After a failed test run: each failed suite's failed cases and the lines of each failure, read
# from ctest's log of the run. A suite's whole output may run to many thousand lines, of which
# only the end is kept where CI's output is cut: this comes last, and says which case failed and how.
# Usage: scripts/failure-digest.sh <test build folder>
set -uo pipefail
folder="${1:?the test build folder}"
failed="$folder/Testing/Temporary/LastTestsFailed.log"
log="$folder/Testing/Temporary/LastTest.log"
[[ -s "$failed" && -f "$log" ]] || exit 0
echo "== what failed, suite by suite"
while IFS= read -r line; do
  suite="${line#*:}"
  echo "-- $suite"
  # The suite's section of the log, from its "Testing:" line to its "end time" line: the cases
  # that failed, then the first failure's own lines, or a sanitizer's report (the program's log
  # lines left out). CI keeps only the end of its output, so each suite gets a few lines.
  awk -v suite="$suite" '
    $0 ~ ("^[0-9]+/[0-9]+ Testing: " suite "$") { inside = 1; next }
    inside && $0 ~ ("^\"" suite "\" end time:") { exit }
    !inside { next }
    /^\[  FAILED  \] [^ ]+\./ { sub (/ \([0-9]+ ms\)$/, ""); if (!seen[$0]++) cases = cases $0 "\n"; next }
    /^[0-9]+ [A-Z][a-z][a-z] [0-9]+ / { next }
    (/: Failure$/ || /ERROR: [A-Za-z]+Sanitizer|: runtime error:/) && first == "" { taking = 14 }
    taking > 0 { if (/^\[ RUN|^\[       OK/) taking = 0; else { first = first $0 "\n"; --taking } }
    END { printf "%s%s", cases, first }
  ' "$log"
done < "$failed"
