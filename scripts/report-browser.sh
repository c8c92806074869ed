#!/usr/bin/env bash
# Opens the battery report where a buyer opens it: Debian's chromium,
# headless, in a network namespace of its own so that nothing can be
# fetched. The page must validate, load without a console message or a
# request beyond its own file, and print on A4 in at most two pages.
#
#   scripts/report-browser.sh [OUT-DIR]     (default out/report-browser)
#
#   BUILD_DIR  the build whose strovik-cli and strovik-loggen are used (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
out=$(realpath -m "${1:-out/report-browser}")
cli=$build/src/cli/strovik-cli
loggen=$build/tools/loggen/strovik-loggen
rm -rf "$out"
mkdir -p "$out"

fail() {
  echo "report-browser: $*" >&2
  exit 1
}

"$loggen" --stick "$out/stick" --months 24 --model 1 --seed 24 >/dev/null
"$cli" report "$out/stick" --out "$out/report.html" --jobs 2 >/dev/null 2>&1
"$cli" report "$out/stick" --out "$out/again.html" --jobs 1 >/dev/null 2>&1
cmp "$out/report.html" "$out/again.html" || fail "two runs gave different pages"
size=$(stat -c %s "$out/report.html")
[ "$size" -lt 409600 ] || fail "the page is $size bytes (at most 400 KB)"

# Nothing that a browser would fetch or run.
if grep -Eiq '<script|(src|href)="(https?:)?//|@import|url\(' "$out/report.html"; then
  fail "the page refers to something outside itself or holds a script"
fi

# tidy: 0 clean, 1 warnings, 2 errors.
set +e
tidy -q -e "$out/report.html" 2>"$out/tidy.txt"
rc=$?
set -e
[ $rc -lt 2 ] || { cat "$out/tidy.txt" >&2; fail "tidy found errors"; }

# The network namespace needs root (CI runs as root); elsewhere the page is
# still opened, with the request check left to the net log.
isolate=()
if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then isolate=(unshare -n); fi
browser() {
  "${isolate[@]}" chromium --headless --no-sandbox --disable-gpu --no-first-run \
    --user-data-dir="$out/profile" --disable-background-networking --disable-component-update \
    --disable-sync --disable-features=SpellCheck,Translate,OptimizationHints,MediaRouter \
    --enable-logging=stderr --v=0 "$@"
}
url="file://$out/report.html"
browser --log-net-log="$out/net.json" --window-size=1000,1400 --screenshot="$out/report.png" "$url" \
  2>"$out/screenshot.log" >/dev/null
[ -s "$out/report.png" ] || fail "no screenshot"
# The browser's own pages may log to the console; the report may not.
if grep 'CONSOLE' "$out/screenshot.log" | grep -q "source: $url"; then
  grep 'CONSOLE' "$out/screenshot.log" >&2
  fail "the page wrote to the console"
fi
# No request made by the page (the browser's own background requests carry
# no origin and are passed over).
requests=$(python3 scripts/page_requests.py "$out/net.json")
[ -z "$requests" ] || { echo "$requests" >&2; fail "the page made requests"; }

# The page leaves the paper to the printer: printed on Letter (the headless
# default) and on A4 (the paper named in a copy), at most two pages each.
sed 's|<style>|<style>@page{size:A4}|' "$out/report.html" >"$out/report-a4.html"
grep -q '@page{size:A4}' "$out/report-a4.html" || fail "no style sheet to name the paper in"
for paper in letter a4; do
  page=$out/report.html
  [ $paper = letter ] || page=$out/report-a4.html
  browser --no-pdf-header-footer --print-to-pdf="$out/report-$paper.pdf" "file://$page" \
    2>"$out/print-$paper.log" >/dev/null
  pages=$(pdfinfo "$out/report-$paper.pdf" | awk '/^Pages:/ {print $2}')
  size_pt=$(pdfinfo "$out/report-$paper.pdf" | awk '/^Page size:/ {print $3 "x" $5}')
  echo "report-browser: $paper: $pages pages of $size_pt pt" >&2
  [ "$pages" -le 2 ] || fail "$pages pages printed on $paper (at most 2)"
  case $paper:$size_pt in letter:612x792 | a4:59[45]*x84[12]*) ;; *) fail "$paper printed as $size_pt pt" ;; esac
done
echo "report-browser: $size bytes, valid, no request, no console message" >&2
