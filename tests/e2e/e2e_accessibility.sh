#!/usr/bin/env bash
# A screen reader's view: both windows over AT-SPI, every control named, each
# input by its field with its value, the diagram and the answer text telling
# the answer after a drink added with the keyboard alone, the help a window.
# Usage: e2e_accessibility.sh PROGRAM_FOLDER
set -euo pipefail

program=$(cd "$1" && pwd)/zechwert
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)

# shellcheck source=lib.sh
source "$here/lib.sh"
start_xvfb 1280x1024x24
start_session_bus # the accessibility bus starts on it when asked
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

start_openbox
"$program" ns >"$work/program.log" 2>&1 &
pids+=($!)
wait_for_window '^Trinkdiagramm$' "$(now_ms)" 10000 >/dev/null

# The system's python3, which carries pyatspi, whatever python3 comes first on PATH.
check() {
    /usr/bin/python3 "$here/atspi_names.py" Zechwert "$@" >"$work/check.log" 2>&1 ||
        fail "$(cat "$work/check.log")"
    tail -n1 "$work/check.log"
}

check --chart-says 'Noch kein Getränk' --field Geschlecht=Mann --field Gewicht=80 \
    --field Getränk=Bier --field Liter=0,02 --field Uhrzeit=12:00 --field Startzeit=12:00

# Each window, when the user arrives in it, has the focus on a named control:
# the main window on its first input, the diagram window on the chart.
main_window=$(xdotool search --onlyvisible --name '^Zechwert$' | head -n1)
diagram_window=$(xdotool search --onlyvisible --name '^Trinkdiagramm$' | head -n1)
xdotool windowactivate --sync "$diagram_window"
check --focused Trinkdiagramm
xdotool windowactivate --sync "$main_window"
check --focused Geschlecht

# Return in the main window adds the chosen drink; the answer tells it.
check --text-changes Auskunft -- xdotool key --window "$main_window" Return
check --chart-says 'Höchstwert: ' --text 'Auskunft=Höchstwert: 0,00 ‰'

xdotool key --window "$main_window" F1
wait_for_window '^Zechwert – Hilfe$' "$(now_ms)" 10000 >/dev/null
check --window 'Zechwert – Hilfe'
