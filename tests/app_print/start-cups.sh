#!/usr/bin/env bash
# Starts a local CUPS server with a PDF queue for the system-printer print tests.
# The queue (TabrinoPDF by default) prints through cups-pdf into one known folder
# (/var/spool/tabrino-pdf by default), where the tests pick the PDF up. The folder is shared
# by every test and every run on the machine: cups-pdf names each page after its job's title
# (the job's name, as the program gives it) followed by the job's id, "<title>-job_<id>.pdf",
# and a test takes only the page of a title of its own.
# Needs root to start cupsd; when it already runs, only the queue is added.
set -euo pipefail

queue=${TABRINO_PDF_QUEUE:-TabrinoPDF}
outdir=${TABRINO_PDF_DIR:-/var/spool/tabrino-pdf}

running() { lpstat -r 2>/dev/null | grep -q "is running"; }

if ! running; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "start-cups: cupsd is not running and starting it needs root" >&2
        exit 1
    fi
    mkdir -p /run/cups
    /usr/sbin/cupsd
    for _ in $(seq 1 50); do
        running && break
        sleep 0.2
    done
    running || { echo "start-cups: cupsd did not come up" >&2; exit 1; }
fi

if [ "$(id -u)" -eq 0 ]; then
    mkdir -p "$outdir"
    chmod 0755 "$outdir"
    # cups-pdf reads a queue's own configuration for the device URI cups-pdf:/<queue>.
    cat > "/etc/cups/cups-pdf-$queue.conf" <<CONF
Out $outdir
AnonDirName $outdir
AnonUser root
UserUMask 0000
CONF
fi

if ! lpstat -p "$queue" >/dev/null 2>&1; then
    ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$ppd" 2>&1 | grep -v -i deprecat || true
    cupsenable "$queue" 2>/dev/null || true
    cupsaccept "$queue" 2>/dev/null || true
fi

lpstat -p "$queue" >/dev/null 2>&1 || { echo "start-cups: queue $queue missing" >&2; exit 1; }
# The page's name from the job's name itself (TitlePref 1), not from the title line cups-pdf
# finds in the PostScript the filters make of it, and the job's id after it (Label 2): set on
# a queue made before too. Without the right to change the queue, the tests find their pages
# by the job's id.
lpadmin -p "$queue" -o TitlePref=1 -o Label=2 2>/dev/null || true
echo "start-cups: queue $queue prints into $outdir"
