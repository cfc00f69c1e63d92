# Sourced by the start-up benchmarks: the points a program notes in its
# start-up (KESTRUNE_STARTUP_MARKS), put in time since the launch, and
# their medians over the launches.
# shellcheck shell=bash

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# Appends "POINT<TAB>MILLISECONDS" since the launch to MARKS for each line
# "MICROSECONDS POINT" of NOTED (where the program wrote it), then for the
# window being shown as the X server saw it.
keep_points() {  # marks, noted, launched (µs), shown (µs)
    { [ -f "$2" ] && cat "$2"; echo "$4 window shown (X server)"; } |
        awk -v from="$3" '{t = $1; $1 = ""; printf "%s\t%.1f\n", substr($0, 2), (t - from) / 1000}' >>"$1"
}

# Each point's median, in the order the points come.
points() {  # marks, name
    echo "$2, milliseconds since the launch (medians):"
    local point
    awk -F '\t' '!($1 in seen) {seen[$1]; print $1}' "$1" | while IFS= read -r point; do
        printf '  %6.1f  %s\n' "$(awk -F '\t' -v p="$point" '$1 == p {print $2}' "$1" | median)" "$point"
    done
}
