# The players on mpv in the machine hive. postinst and postrm each carry a
# copy, because postrm runs when the package's files are gone.
#
# A value is this package's when it names a file under @PROGRAM_DIR@/:
# only such values are ever replaced or removed, so a player that someone
# else registered stays, and removing the package leaves every other line of
# the hive as it was.

hive_folder="${DPKG_ROOT:-}/etc/xdg/QUARVEX"
hive="$hive_folder/registry.ini"
ours="@PROGRAM_DIR@/"
players_folder="@PLAYERS_DIR@"

# hive_edit <action> <key> <name> [<value>]: reads the hive on standard
# input and writes it edited (set, remove) or the value (get). The rules are
# the companion's: section and value names compared without case, trailing
# "\" of a section name and blanks around names and values ignored, lines
# starting with ";" are comments, a "set" goes where the value is or after
# the last value of the section's first block, line endings are kept.
hive_edit()
{
    HIVE_ACTION=$1 HIVE_KEY=$2 HIVE_NAME=$3 HIVE_VALUE=${4:-} HIVE_OURS=$ours LC_ALL=C awk '
    function trim(s) { sub(/^[ \t\r]+/, "", s); sub(/[ \t\r]+$/, "", s); return s }
    function section(s) { s = trim(s); while (s ~ /\\$/) s = substr(s, 1, length(s) - 1); return tolower(trim(s)) }
    function classify(i,   s, closing, equals) {
        kind[i] = "other"; s = line[i]
        if (i == 1 && substr(s, 1, 3) == "\357\273\277") s = substr(s, 4)
        s = trim(s)
        if (s == "" || substr(s, 1, 1) == ";") return
        if (substr(s, 1, 1) == "[") {
            closing = index(s, "]")
            if (closing > 0) { kind[i] = "section"; name[i] = section(substr(s, 2, closing - 2)) }
            return
        }
        equals = index(s, "=")
        if (equals > 1 && trim(substr(s, 1, equals - 1)) != "") {
            kind[i] = "value"; name[i] = tolower(trim(substr(s, 1, equals - 1))); value[i] = trim(substr(s, equals + 1))
        }
    }
    { line[NR] = $0 }
    END {
        action = ENVIRON["HIVE_ACTION"]; key = section(ENVIRON["HIVE_KEY"]); wanted = tolower(ENVIRON["HIVE_NAME"])
        ours = ENVIRON["HIVE_OURS"]; n = NR
        eol = (n > 0 && line[1] ~ /\r$/) ? "\r" : ""
        entry = ENVIRON["HIVE_NAME"] "=" ENVIRON["HIVE_VALUE"] eol
        header = 0; last = 0; found = 0; inside = 0
        for (i = 1; i <= n; i++) {
            classify(i)
            if (kind[i] == "section") {
                inside = name[i] == key; block[i] = inside ? i : 0
                if (inside && !header) { header = i; last = i }
                continue
            }
            block[i] = inside ? block[i - 1] : 0
            if (!inside || kind[i] != "value") continue
            if (block[i] == header) last = i
            if (name[i] != wanted) continue
            if (!found) found = i
            if (action == "remove" && index(value[i], ours) == 1) { drop[i] = 1; emptied[block[i]] = 1 }
        }
        if (action == "get") { if (found) print value[found]; exit }
        if (action == "set") {
            for (i = 1; i <= n; i++) {
                print (i == found ? entry : line[i])
                if (!found && header && i == last) print entry
            }
            if (!found && !header) { print "[" ENVIRON["HIVE_KEY"] "]" eol; print entry }
            exit
        }
        # remove: a section this left with neither values nor comments goes too
        for (i = 1; i <= n; i++) if (kind[i] == "section" && emptied[i]) {
            for (j = i + 1; j <= n && kind[j] != "section"; j++) if (!drop[j] && trim(line[j]) != "") emptied[i] = 0
            if (emptied[i]) drop[i] = 1
        }
        for (i = 1; i <= n; i++) if (!drop[i]) print line[i]
    }'
}

# hive_rewrite <action> <key> <name> [<value>]: edits the hive, replacing it
# in one step; a hive that a removal leaves empty is deleted.
hive_rewrite()
{
    edited="$hive.daridadod2-new"
    if [ -f "$hive" ]; then
        hive_edit "$@" <"$hive" >"$edited" || { rm -f "$edited"; return 1; }
    else
        hive_edit "$@" </dev/null >"$edited" || { rm -f "$edited"; return 1; }
    fi
    if [ "$1" = remove ] && [ ! -s "$edited" ]; then
        rm -f "$edited" "$hive"
        return 0
    fi
    chmod 0644 "$edited" && mv -f "$edited" "$hive"
}

hive_get()
{
    [ -f "$hive" ] || return 0
    hive_edit get "$1" "$2" <"$hive"
}

# register_player <key> <program>: unless another player is registered there.
register_player()
{
    current=$(hive_get "$1" ProgramPath) || return 1
    case "$current" in
        "" | "$ours"*)
            hive_rewrite set "$1" ProgramPath "$players_folder/$2" \
                && hive_rewrite set "$1" ProgramFolder "$players_folder"
            ;;
        *)
            echo "daridadod2: $hive [$1] names another player ($current); it is kept"
            ;;
    esac
}

unregister_player()
{
    current=$(hive_get "$1" ProgramPath) || return 1
    case "$current" in
        "$ours"*)
            hive_rewrite remove "$1" ProgramPath && hive_rewrite remove "$1" ProgramFolder
            ;;
    esac
}

# Both hold the lock on the hive's folder that the companion takes for its
# own edits, so that neither loses the other's change.
register_players()
{
    mkdir -p "$hive_folder" && [ -d "$hive_folder" ] || return 1
    exec 9<"$hive_folder"
    flock -w 5 9 || :
    status=0
    register_player 'SOFTWARE\QUARVEX\KIVPLAYERPLUS' kivplayerplus || status=1
    register_player 'SOFTWARE\QUARVEX\KIVAUDIO' kivaudio || status=1
    exec 9<&-
    return $status
}

unregister_players()
{
    [ -f "$hive" ] && [ -d "$hive_folder" ] || return 0
    exec 9<"$hive_folder"
    flock -w 5 9 || :
    status=0
    unregister_player 'SOFTWARE\QUARVEX\KIVPLAYERPLUS' || status=1
    unregister_player 'SOFTWARE\QUARVEX\KIVAUDIO' || status=1
    exec 9<&-
    [ -f "$hive" ] || rmdir "$hive_folder" 2>/dev/null || :
    return $status
}
