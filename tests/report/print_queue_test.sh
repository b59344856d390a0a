#!/usr/bin/env bash
# "Print" in the real report window through a real print queue: our own cupsd with a cups-pdf
# printer as its default, and the PDF that arrives checked by its pages and pixels. The cupsd
# runs with its own configuration on its own socket, so the machine's CUPS, if any, and its
# default printer are never touched.
#   print_queue_test.sh <report_queue_test binary>
set -euo pipefail

test_binary=$1
queue=sarkelo-test
skip=77

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the cups-pdf backend only runs under a cupsd started as root"
    exit $skip
fi
for tool in /usr/sbin/cupsd lpadmin lpoptions lpstat pdfinfo pdftoppm flock; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing (tools/deps.sh test installs it)"
        exit 1
    fi
done
if [ ! -e /usr/lib/cups/backend/cups-pdf ]; then
    echo "FAIL: the cups-pdf backend is missing (tools/deps.sh test installs it)"
    exit 1
fi

# cups-pdf writes all jobs of one user into one folder: one run at a time on this machine.
exec 9>/tmp/sarkelo-print-queue.lock
flock -w 300 9

if command -v pgrep >/dev/null && pgrep -x cupsd >/dev/null; then
    echo "A cupsd is already running; it is left alone and a private one is started."
fi

work=$(mktemp -d /tmp/sarkelo-cups.XXXXXX)
chmod 755 "$work" # the filters run as lp
mkdir -p "$work"/{etc,spool/tmp,run,cache,log,home}
cupsd_pid=""
home=$(getent passwd "$(id -un)" | cut -d: -f6)
# Where cups-pdf may put a job of ours; a folder it creates on the way is ours to remove.
outputs=("$home/PDF" /var/spool/cups-pdf)
created=()
for dir in "${outputs[@]}"; do
    [ -d "$dir" ] || created+=("$dir")
done
touch "$work/new-pdfs"

cleanup() {
    local status=$?
    set +e
    if [ -n "$cupsd_pid" ]; then
        lpadmin -x "$queue" 2>/dev/null
        kill -TERM "$cupsd_pid" 2>/dev/null
        wait "$cupsd_pid" 2>/dev/null
    fi
    while IFS= read -r pdf; do
        rm -f -- "$pdf"
    done <"$work/new-pdfs"
    for dir in "${created[@]}"; do
        rmdir -- "$dir" 2>/dev/null
    done
    if [ $status -ne 0 ] && [ -f "$work/log/error_log" ]; then
        echo "--- cupsd error log"
        tail -n 30 "$work/log/error_log"
    fi
    rm -rf -- "$work"
    exit $status
}
trap cleanup EXIT
trap 'exit 1' INT TERM

cat >"$work/cups-files.conf" <<CONF
ServerRoot $work/etc
RequestRoot $work/spool
TempDir $work/spool/tmp
StateDir $work/run
CacheDir $work/cache
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
Printcap $work/printcap
ServerKeychain $work/etc/ssl
CreateSelfSignedCerts no
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
SystemGroup root
CONF
cat >"$work/cupsd.conf" <<CONF
Listen $work/cups.sock
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
CONF

# Every CUPS client below, the test binary included, talks to our cupsd and reads our files.
export CUPS_SERVER="$work/cups.sock" CUPS_SERVERROOT="$work/etc" HOME="$work/home"
unset PRINTER LPDEST

/usr/sbin/cupsd -f -c "$work/cupsd.conf" -s "$work/cups-files.conf" >"$work/log/cupsd.out" 2>&1 &
cupsd_pid=$!

wait_for() { # seconds, then a command that says when
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        if [ $SECONDS -ge $deadline ]; then
            return 1
        fi
        sleep 0.05
    done
}
running() { kill -0 "$cupsd_pid" 2>/dev/null && lpstat -r 2>/dev/null | grep -q 'is running'; }
if ! wait_for 30 running; then
    echo "FAIL: our cupsd did not start"
    cat "$work/log/cupsd.out"
    exit 1
fi

lpadmin -p "$queue" -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
lpoptions -d "$queue" >/dev/null

ran_ok() { # binary output, test name
    grep -qF "[       OK ] $2 " "$1"
}

touch "$work/stamp"
sleep 0.01
SARKELO_TEST_QUEUE=$queue "$test_binary" \
    --gtest_filter=ReportQueue.PressingPrintSendsTheReportToTheDefaultPrinter \
    >"$work/print.out" 2>&1 || true
cat "$work/print.out"
if ! ran_ok "$work/print.out" ReportQueue.PressingPrintSendsTheReportToTheDefaultPrinter; then
    echo "FAIL: pressing Print in the report window"
    exit 1
fi

queue_empty() { [ -z "$(lpstat -o "$queue" 2>/dev/null)" ]; }
if ! wait_for 60 queue_empty; then
    echo "FAIL: the job did not finish"
    lpstat -o "$queue"
    exit 1
fi
new_pdfs() { find "${outputs[@]}" -newer "$work/stamp" -type f -name '*.pdf' 2>/dev/null; }
arrived() { [ -n "$(new_pdfs)" ]; }
wait_for 10 arrived || true
sleep 0.2 # a second job, if the window sent one, has had time to arrive as well
new_pdfs >"$work/new-pdfs"
count=$(wc -l <"$work/new-pdfs")
if [ "$count" -ne 1 ]; then
    echo "FAIL: $count PDF files arrived, one expected"
    cat "$work/new-pdfs"
    exit 1
fi
pdf=$(head -n 1 "$work/new-pdfs")
echo "Arrived: $pdf"

pages=$(pdfinfo "$pdf" | sed -n 's/^Pages:[[:space:]]*//p')
if [ "$pages" != 1 ]; then
    echo "FAIL: the PDF has ${pages:-no} pages, one expected"
    exit 1
fi

# cups-pdf re-makes the PDF, so its text is not readable: look at its pixels instead.
pdftoppm -r 96 -png -singlefile "$pdf" "$work/page" 2>/dev/null
SARKELO_TEST_PAGE="$work/page.png" "$test_binary" \
    --gtest_filter=ReportQueue.ArrivedPageShowsTheRulesAtTheWindowsSize \
    >"$work/page.out" 2>&1 || true
cat "$work/page.out"
if ! ran_ok "$work/page.out" ReportQueue.ArrivedPageShowsTheRulesAtTheWindowsSize; then
    echo "FAIL: the printed page does not show the report"
    exit 1
fi
echo "PASS: one job of one page through $queue"
