#!/usr/bin/env bash
# Installs the Debian packages that building (`run`), testing (`test`), the spreadsheet round
# trips (`calc`), the format and static checks (`lint`) or all of CI (`proof`) need, when any is
# missing; quick when nothing is.
set -euo pipefail

build=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
       qt6-base-dev qt6-svg-dev libqt6svg6 qt6-charts-dev libqt6opengl6-dev fonts-liberation2
       xdg-utils libcli11-dev libcsv-dev libxlsxwriter-dev pkgconf)
testing=(poppler-utils xvfb xauth cups printer-driver-cups-pdf desktop-file-utils shared-mime-info
         libxml2-utils python3-jsonschema python3-openpyxl appstream groff-base)
# LibreOffice Calc, for the round trips of our CSV and spreadsheets that CI runs after the tests.
calc=(libreoffice-calc-nogui)
# CI's fuzzers need clang with libFuzzer; the benchmark script times with hyperfine and time.
proving=(clang libclang-rt-14-dev hyperfine time)
# The format and static-analysis gates; clang preprocesses a source for its fingerprint.
linting=(clang-format clang-tidy clang python3)

case "${1:-test}" in
run) wanted=("${build[@]}") ;;
test) wanted=("${build[@]}" "${testing[@]}") ;;
calc) wanted=("${calc[@]}") ;;
lint) wanted=("${linting[@]}") ;;
proof) wanted=("${build[@]}" "${testing[@]}" "${calc[@]}" "${proving[@]}" "${linting[@]}") ;;
*) echo "usage: $0 run|test|calc|lint|proof" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
    --no-install-recommends "${missing[@]}"
