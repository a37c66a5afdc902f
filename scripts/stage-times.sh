# Sourced by ./test.sh and the scripts it runs: the wall and processor time of each stage, kept in
# the file $KORMALT_STAGE_TIMES (one line a stage) for the table ./test.sh prints at its end.
# Processor time is that of the shell and of every process it waited for, read from /proc.

# _kormalt_ticks <pid>: sets _kormalt_user and _kormalt_system to the ticks of that process and
# of the processes it has waited for. Read in this shell, with no subshell in between.
_kormalt_ticks() {
    local line fields
    read -r line <"/proc/$1/stat"
    # The fields after the program's name, from the state (field 3) on.
    read -r -a fields <<<"${line##*) }"
    _kormalt_user=$((fields[11] + fields[13]))
    _kormalt_system=$((fields[12] + fields[14]))
}

# kormalt_stage_begin <name> ... kormalt_stage_end: notes the lines in between as one stage.
kormalt_stage_begin() {
    _kormalt_stage_name="$1"
    _kormalt_stage_wall="$(date +%s.%N)"
    _kormalt_ticks "$BASHPID"
    _kormalt_stage_ticks="$_kormalt_user $_kormalt_system"
}

kormalt_stage_end() {
    [[ -n "${KORMALT_STAGE_TIMES:-}" ]] || return 0
    local now ticks
    _kormalt_ticks "$BASHPID"
    ticks="$_kormalt_user $_kormalt_system"
    now="$(date +%s.%N)"
    LC_ALL=C awk -v name="$_kormalt_stage_name" -v w0="$_kormalt_stage_wall" -v w1="$now" \
        -v t0="$_kormalt_stage_ticks" -v t1="$ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN {
            split(t0, a, " "); split(t1, b, " ")
            printf "%s\t%.1f %.2f %.2f\n", name, w1 - w0, (b[1] - a[1]) / hz, (b[2] - a[2]) / hz
        }' >>"$KORMALT_STAGE_TIMES"
}

# kormalt_stage <name> <command or shell function> [arguments...]: runs it in this shell (what a
# function exports stays) as one stage. A failing stage ends the script as the command would.
kormalt_stage() {
    local name="$1"
    shift
    kormalt_stage_begin "$name"
    "$@"
    kormalt_stage_end
}

# kormalt_note_cpu <name> <pid>: notes the processor time so far of a process no stage waits for
# (a persistent wineserver).
kormalt_note_cpu() {
    [[ -n "${KORMALT_STAGE_TIMES:-}" && -n "$2" && -r "/proc/$2/stat" ]] || return 0
    local line fields
    read -r line <"/proc/$2/stat"
    read -r -a fields <<<"${line##*) }"
    LC_ALL=C awk -v name="$1" -v u="${fields[11]}" -v s="${fields[12]}" -v hz="$(getconf CLK_TCK)" \
        'BEGIN { printf "%s\t- %.2f %.2f\n", name, u / hz, s / hz }' >>"$KORMALT_STAGE_TIMES"
}

# kormalt_print_stages: the table of the stages noted so far, with their sums.
kormalt_print_stages() {
    [[ -n "${KORMALT_STAGE_TIMES:-}" && -s "$KORMALT_STAGE_TIMES" ]] || return 0
    # Processor time: the stage's own processes, those it waited for; of Wine's background
    # processes only the server is counted, on lines of its own.
    echo "== time per stage"
    LC_ALL=C awk -F '\t' '
        BEGIN { printf "%-30s %8s %8s %8s %8s\n", "stage", "wall s", "user s", "system s", "cpu s" }
        {
            split($2, t, " ")
            printf "%-30s %8s %8.1f %8.1f %8.1f\n", $1, t[1], t[2], t[3], t[2] + t[3]
            if (t[1] != "-") wall += t[1]
            user += t[2]; sys += t[3]
        }
        END { printf "%-30s %8.1f %8.1f %8.1f %8.1f\n", "all", wall, user, sys, user + sys }
    ' "$KORMALT_STAGE_TIMES"
}
