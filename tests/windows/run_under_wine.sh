#!/usr/bin/env bash
# run_under_wine.sh — the Windows build of the filter, run under Wine.
#
# Builds ngscreen.exe with the MinGW-w64 toolchain file (or takes a prebuilt
# tree), then runs it the ways a Windows mail program would: by a full path
# with a drive designator, by a bare name found on PATH, with "\" and "/" in
# its paths, all of it once with the ANSI code page 1252 and once with 932;
# then from folders whose names need the code page: "•" (0x95, one byte in
# 1252) and "表" (Shift_JIS 95 5C, whose trail byte is "\"). Each case checks
# the exit status and that nothing was printed. The last line counts the
# cases: "windows_under_wine: N passed, N failed".
#
# Last, every message of the shared corpus of real mail is screened by both
# builds, the Windows one under Wine and the native one, with a list that
# matches nothing and with the message's labelled phrases: the verdicts
# must agree.
#
#   run_under_wine.sh --source DIR --build DIR --work DIR [--prebuilt DIR]
#                     [--native PROGRAM] [--corpus DIR] [--wine PROGRAM]
#
#   --source    the source tree (examples/ and cmake/ are read from it)
#   --build     where the cross tree is configured and built
#   --work      scratch space: the Wine prefix (kept between runs, it takes
#               seconds to create) and the case folders (made anew each run)
#   --prebuilt  a cross tree that already holds ngscreen.exe; nothing is built
#   --native    the native ngscreen, for the corpus comparison
#   --corpus    the corpus folder (default: tests/corpus/real in the
#               source tree); without it or --native the comparison is skipped
#   --wine      the Wine loader (default: wine, else wine64, on PATH)
#
# Code page 932: this Wine takes its ANSI code page from the Unix locale of
# each process it starts, not from the registry (it rewrites
# HKLM\System\CurrentControlSet\Control\Nls\CodePage at every start). The
# 932 cases therefore run with LC_ALL=ja_JP.UTF-8; when the system has no
# such locale one is compiled into the work folder with localedef and found
# through LOCPATH. The UTF-8 half keeps Unix file names in UTF-8, so the
# Windows folder name U+8868 is stored on disk as the bytes E8 A1 A8.
set -uo pipefail

source_dir="" build_dir="" work_dir="" prebuilt="" wine="" native="" corpus=""
while [ $# -gt 0 ]; do
    case "$1" in
        --source) source_dir=$2; shift 2 ;;
        --build) build_dir=$2; shift 2 ;;
        --work) work_dir=$2; shift 2 ;;
        --prebuilt) prebuilt=$2; shift 2 ;;
        --wine) wine=$2; shift 2 ;;
        --native) native=$2; shift 2 ;;
        --corpus) corpus=$2; shift 2 ;;
        *) echo "run_under_wine.sh: unknown argument: $1" >&2; exit 2 ;;
    esac
done
if [ -z "$source_dir" ] || [ -z "$work_dir" ] || { [ -z "$build_dir" ] && [ -z "$prebuilt" ]; }; then
    echo "usage: run_under_wine.sh --source DIR --build DIR --work DIR [--prebuilt DIR] [--native PROGRAM] [--corpus DIR] [--wine PROGRAM]" >&2
    exit 2
fi
source_dir=$(realpath "$source_dir")
mkdir -p "$work_dir" && work_dir=$(realpath "$work_dir")
[ -n "$wine" ] || wine=$(command -v wine || command -v wine64 || true)
if [ -z "$wine" ]; then
    echo "run_under_wine.sh: no wine on PATH" >&2
    exit 2
fi

die() { echo "run_under_wine.sh: $*" >&2; exit 1; }

# ---------------------------------------------------------------- the build
if [ -n "$prebuilt" ]; then
    exe=$(realpath "$prebuilt")/ngscreen.exe
else
    jobs=2
    echo "== cross build in $build_dir"
    cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DNGSCREEN_WERROR=ON \
        -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
        >"$work_dir/configure.log" 2>&1 || { cat "$work_dir/configure.log"; die "cross configure failed"; }
    cmake --build "$build_dir" --target ngscreen -j "$jobs" \
        >"$work_dir/build.log" 2>&1 || { cat "$work_dir/build.log"; die "cross build failed"; }
    exe=$(realpath "$build_dir")/ngscreen.exe
fi
[ -f "$exe" ] || die "no ngscreen.exe at $exe"

# --------------------------------------------------------------- reporting
passed=0 failed=0
pass() { passed=$((passed + 1)); echo "ok   $1"; }
fail() { failed=$((failed + 1)); echo "FAIL $1"; shift; printf '     %s\n' "$@"; }

# The program must load no DLL of its own: every import is a system DLL.
objdump=$(command -v x86_64-w64-mingw32-objdump || true)
if [ -n "$objdump" ]; then
    dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '\n' ' ')
    foreign=$(printf '%s\n' $dlls | grep -viE '^(kernel32|msvcrt|ucrtbase|advapi32|user32|api-ms-win-[a-z0-9-]+)\.dll$' || true)
    if [ -n "$dlls" ] && [ -z "$foreign" ]; then pass "imports_only_system_dlls ($dlls)"
    else fail "imports_only_system_dlls" "imports: $dlls" "not a system DLL: $foreign"; fi
fi

# ----------------------------------------------------------- the Wine prefix
export WINEPREFIX="$work_dir/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono or Gecko install prompt
unset DISPLAY WAYLAND_DISPLAY                 # console programs only
wineserver=$(command -v wineserver || true)
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== creating the Wine prefix $WINEPREFIX"
    # Creating a prefix now and then fails on a loaded machine ("could not
    # load kernel32.dll") and works when tried again on a fresh prefix.
    if ! "$wine" wineboot -i >"$work_dir/wineboot.log" 2>&1; then
        echo "== wineboot failed once; trying again on a fresh prefix"
        [ -z "$wineserver" ] || "$wineserver" -k 2>/dev/null || true
        rm -rf "$WINEPREFIX"
        "$wine" wineboot -i >"$work_dir/wineboot.log" 2>&1 || { cat "$work_dir/wineboot.log"; die "wineboot failed"; }
    fi
fi
# One server for the whole run, kept up between the runs (starting one costs
# about a second); it serves this prefix only and is stopped at exit.
if [ -n "$wineserver" ]; then
    timeout 120 "$wineserver" -w   # the prefix set-up's processes end first
    "$wineserver" -p
    trap '"$wineserver" -k 2>/dev/null' EXIT
fi

# The Japanese locale for the code page 932 runs.
jp_env=(LC_ALL=ja_JP.UTF-8)
if ! locale -a 2>/dev/null | grep -qixE 'ja_JP\.utf-?8'; then
    if [ ! -d "$work_dir/locale/ja_JP.UTF-8" ]; then
        mkdir -p "$work_dir/locale"
        localedef -i ja_JP -f UTF-8 "$work_dir/locale/ja_JP.UTF-8" >"$work_dir/localedef.log" 2>&1 ||
            { cat "$work_dir/localedef.log"; die "localedef ja_JP.UTF-8 failed (install the locales package)"; }
    fi
    jp_env+=(LOCPATH="$work_dir/locale")
fi

# -------------------------------------------------------------- the folders
drive_c="$WINEPREFIX/drive_c"
rm -rf "$drive_c/ngs" "$work_dir/zside"
mkdir -p "$drive_c/ngs"/{app,nolist,msg,side,work,rel,jp,"my app"} "$work_dir/zside"
ex="$source_dir/examples"

# A Japanese message (ISO-2022-JP "konnichiwa") that also holds one ASCII
# word. Its lines end in a line feed alone, as stored messages do: the header
# ends at the first empty line, "\n\n".
message_with() {
    printf 'From: sender@example.jp\nTo: staff@example.jp\nSubject: test\n'
    printf 'MIME-Version: 1.0\nContent-Type: text/plain; charset=ISO-2022-JP\n'
    printf 'Content-Transfer-Encoding: 7bit\n\n\033$B$3$s$K$A$O\033(B\n%s\n' "$1"
}
cp "$ex"/clean-japanese.eml "$ex"/ng-word-japanese.eml "$ex"/english.eml "$drive_c/ngs/msg/"
cp "$ex"/ng-word-japanese.eml "$drive_c/ngs/msg/with space.eml"
cp "$ex"/ng-word-japanese.eml "$drive_c/ngs/msg/[1].eml"
message_with kumquat >"$drive_c/ngs/msg/kumquat.eml"
message_with persimmon >"$drive_c/ngs/msg/persimmon.eml"

# Two lists: "kumquat" lives beside the program, "persimmon" in the current
# folder (or at the decoy name), so a verdict tells which list was read.
printf 'kumquat\n' >"$work_dir/list-kumquat.txt"
printf 'persimmon\n' >"$work_dir/list-persimmon.txt"

cp "$exe" "$drive_c/ngs/app/ngscreen.exe"
cp "$ex/NGWORD.txt" "$drive_c/ngs/app/NGWORD.txt"
cp "$exe" "$drive_c/ngs/nolist/ngscreen.exe"
cp "$exe" "$drive_c/ngs/side/ngscreen.exe"
cp "$work_dir/list-kumquat.txt" "$drive_c/ngs/side/NGWORD.txt"
cp "$work_dir/list-persimmon.txt" "$drive_c/ngs/work/NGWORD.txt"
cp "$exe" "$drive_c/ngs/my app/ngscreen.exe"
cp "$work_dir/list-kumquat.txt" "$drive_c/ngs/my app/NGWORD.txt"
cp "$exe" "$work_dir/zside/ngscreen.exe"
cp "$work_dir/list-kumquat.txt" "$work_dir/zside/NGWORD.txt"
cp "$work_dir/list-persimmon.txt" "$drive_c/ngs/rel/NGWORD.txt"

# A Unix path as Wine's Z: drive shows it.
zpath() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }
zside=$(zpath "$work_dir/zside")
zexamples=$(zpath "$ex")

# ------------------------------------------------------------------ running
# expect NAME STATUS UNIX_CWD [VAR=VALUE...] -- WINE_ARGUMENTS...
# Runs the Wine loader in UNIX_CWD (a folder under drive_c is C:\... there)
# with the environment extended by VAR=VALUE and by the current code page
# setting, and checks the exit status and that stdout and stderr stay empty.
# expect_says NAME STATUS UNIX_CWD LINE [VAR=VALUE...] -- WINE_ARGUMENTS...
# The same for a run that cannot screen: standard error is LINE, one line
# (the console's text mode ends it with CR LF).
code_page_env=()
want_err=
expect_says() {
    local name=$1 want=$2 cwd=$3
    want_err=$4
    shift 4
    expect "$name" "$want" "$cwd" "$@"
    want_err=
}
expect() {
    local name=$1 want=$2 cwd=$3; shift 3
    local extra=()
    while [ "$1" != "--" ]; do extra+=("$1"); shift; done
    shift
    local out="$work_dir/stdout" err="$work_dir/stderr" got
    (cd "$cwd" && env "${code_page_env[@]}" "${extra[@]}" "$wine" "$@") >"$out" 2>"$err"
    got=$?
    local shown
    shown=$(printf '%q ' "${extra[@]}" "$@")
    local err_ok
    if [ -n "$want_err" ]; then
        [ "$(cat "$err")" = "$want_err"$'\r' ] && err_ok=1
    else
        [ ! -s "$err" ] && err_ok=1
    fi
    if [ "$got" = "$want" ] && [ ! -s "$out" ] && [ -n "$err_ok" ]; then
        pass "$name$code_page_tag"
    else
        fail "$name$code_page_tag" "run:      (cd $cwd; wine $shown)" \
            "expected: exit $want, no output${want_err:+, stderr $want_err}" "got:      exit $got" \
            "stdout:   $(head -c 300 "$out" | od -An -c | tr -s ' \n' ' ')" \
            "stderr:   $(head -c 300 "$err" | od -An -c | tr -s ' \n' ' ')"
    fi
}

W='C:\ngs'
run_common_cases() {
    local work="$drive_c/ngs/work" c="$drive_c/ngs"

    # Exit status: the list is examples/NGWORD.txt beside C:\ngs\app\ngscreen.exe.
    # name                       status cwd          program and arguments
    # A run that cannot screen says why in one line on the console's standard error.
    local usage="ngscreen: expected one argument, the message file's path, got"
    expect_says no_argument          1 "$work" "$usage 0 (see ngscreen --help)" -- "$W\\app\\ngscreen.exe"
    expect_says two_arguments        1 "$work" "$usage 2 (see ngscreen --help)" -- "$W\\app\\ngscreen.exe" "$W\\msg\\ng-word-japanese.eml" "$W\\msg\\ng-word-japanese.eml"
    expect_says list_missing         1 "$work" "ngscreen: cannot open the word list $W\\nolist\\NGWORD.txt: No such file or directory" -- "$W\\nolist\\ngscreen.exe" "$W\\msg\\ng-word-japanese.eml"
    expect_says message_missing      1 "$work" "ngscreen: cannot open the message $W\\msg\\absent.eml: No such file or directory" -- "$W\\app\\ngscreen.exe" "$W\\msg\\absent.eml"
    expect_says message_is_a_folder  1 "$work" "ngscreen: cannot open the message $W\\msg: Is a directory" -- "$W\\app\\ngscreen.exe" "$W\\msg"
    expect ng_word_rejected          0 "$work" -- "$W\\app\\ngscreen.exe" "$W\\msg\\ng-word-japanese.eml"
    expect clean_japanese_accepted   1 "$work" -- "$W\\app\\ngscreen.exe" "$W\\msg\\clean-japanese.eml"
    expect not_japanese_rejected     0 "$work" -- "$W\\app\\ngscreen.exe" "$W\\msg\\english.eml"

    # The message path, however it is written.
    expect message_slashes           0 "$work" -- "$W\\app\\ngscreen.exe" "C:/ngs/msg/ng-word-japanese.eml"
    expect message_mixed_separators  0 "$work" -- "$W\\app\\ngscreen.exe" "C:\\ngs/msg\\ng-word-japanese.eml"
    expect message_relative          0 "$c"    -- "$W\\app\\ngscreen.exe" "msg\\ng-word-japanese.eml"
    expect message_on_z_drive        0 "$work" -- "$W\\app\\ngscreen.exe" "$zexamples\\ng-word-japanese.eml"
    expect message_z_drive_clean     1 "$work" -- "$W\\app\\ngscreen.exe" "$zexamples\\clean-japanese.eml"
    # A quoted argument with a space, and brackets: one argument, no globbing.
    expect message_with_space        0 "$work" -- "$W\\app\\ngscreen.exe" "$W\\msg\\with space.eml"
    expect message_brackets          0 "$work" -- "$W\\app\\ngscreen.exe" "$W\\msg\\[1].eml"

    # Started by a full path: the list beside the program ("kumquat"), never
    # the one in the current folder ("persimmon").
    expect full_path_beside          0 "$work" -- "$W\\side\\ngscreen.exe" "$W\\msg\\kumquat.eml"
    expect full_path_not_cwd         1 "$work" -- "$W\\side\\ngscreen.exe" "$W\\msg\\persimmon.eml"
    expect folder_with_space_beside  0 "$work" -- "$W\\my app\\ngscreen.exe" "$W\\msg\\kumquat.eml"
    expect folder_with_space_not_cwd 1 "$work" -- "$W\\my app\\ngscreen.exe" "$W\\msg\\persimmon.eml"
    expect z_drive_path_beside       0 "$work" -- "$zside\\ngscreen.exe" "$W\\msg\\kumquat.eml"
    expect z_drive_path_not_cwd      1 "$work" -- "$zside\\ngscreen.exe" "$W\\msg\\persimmon.eml"
    # cmd passes the program path as typed, so "/" reaches the filter.
    expect slash_path_beside         0 "$work" -- cmd /c "C:/ngs/side/ngscreen.exe" "$W\\msg\\kumquat.eml"
    expect slash_path_not_cwd        1 "$work" -- cmd /c "C:/ngs/side/ngscreen.exe" "$W\\msg\\persimmon.eml"
    # A relative folder: "side\ngscreen.exe" started from C:\ngs reads
    # side\NGWORD.txt ("kumquat"); "rel\..\side\ngscreen.exe" splits at its
    # last separator, not at "rel\" (whose list is "persimmon").
    expect relative_path_beside      0 "$c"    -- cmd /c "side\\ngscreen.exe" "$W\\msg\\kumquat.eml"
    expect relative_path_last_sep    0 "$c"    -- cmd /c "rel\\..\\side\\ngscreen.exe" "$W\\msg\\kumquat.eml"
    expect relative_path_not_first   1 "$c"    -- cmd /c "rel\\..\\side\\ngscreen.exe" "$W\\msg\\persimmon.eml"

    # Started by a bare name found on PATH: the list in the current folder
    # ("persimmon"), not the one beside the program ("kumquat").
    expect bare_name_on_path         0 "$work" "WINEPATH=$W\\side" -- cmd /c ngscreen "$W\\msg\\persimmon.eml"
    expect bare_name_not_beside      1 "$work" "WINEPATH=$W\\side" -- cmd /c ngscreen "$W\\msg\\kumquat.eml"
    expect bare_name_with_extension  0 "$work" "WINEPATH=$W\\side" -- cmd /c ngscreen.exe "$W\\msg\\persimmon.eml"
    # A bare name found in the current folder, and a drive-relative name
    # ("C:ngscreen.exe", the current folder of drive C:): the list there.
    expect bare_name_in_cwd          0 "$c/side" -- cmd /c ngscreen "$W\\msg\\kumquat.eml"
    expect drive_relative_name       0 "$c/side" -- cmd /c "C:ngscreen.exe" "$W\\msg\\kumquat.eml"
    expect drive_relative_clean      1 "$c/side" -- cmd /c "C:ngscreen.exe" "$W\\msg\\persimmon.eml"
}

# The registry value that this Wine derives from the Unix locale at start.
ansi_code_page_is() {
    local acp
    acp=$(env "${code_page_env[@]}" "$wine" reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP 2>/dev/null | tr -d '\r')
    if printf '%s\n' "$acp" | grep -qE "ACP[[:space:]]+REG_SZ[[:space:]]+$1\$"; then
        pass "ansi_code_page_is_$1"
    else
        fail "ansi_code_page_is_$1" "Wine with ${code_page_env[*]} reports: $(printf '%s' "$acp" | tr '\n' ' ')"
    fi
}
wine_cmd() { env "${code_page_env[@]}" "$wine" cmd /c "$@" >>"$work_dir/setup.log" 2>&1; }

# ------------------------------------------------------------ code page 1252
# A UTF-8 Unix locale that is not Japanese: the ANSI code page is 1252.
code_page_env=(LC_ALL=C.UTF-8) code_page_tag=""
echo "== code page 1252 (${code_page_env[*]})"
ansi_code_page_is 1252
run_common_cases

# Byte 0x95 is "•" in code page 1252, a single-byte character, but a lead
# byte in Shift_JIS. In "C:\ngs\•\ngscreen.exe" the program's folder is "•":
# the split follows the system's code page, so the "\" after 0x95 is a
# separator here. Read as Shift_JIS it would not be, and the list would be
# C:\ngs\NGWORD.txt ("persimmon").
wine_cmd mkdir "$W\•"
wine_cmd copy /b "$W\side\ngscreen.exe" "$W\•\ngscreen.exe"
wine_cmd copy /b "$W\side\NGWORD.txt" "$W\•\NGWORD.txt"
cp "$work_dir/list-persimmon.txt" "$drive_c/ngs/NGWORD.txt"
expect cp1252_folder_beside          0 "$drive_c/ngs/work" -- "$W\•\ngscreen.exe" "$W\msg\kumquat.eml"
expect cp1252_folder_not_parent      1 "$drive_c/ngs/work" -- "$W\•\ngscreen.exe" "$W\msg\persimmon.eml"

# ------------------------------------------------------------ code page 932
code_page_env=("${jp_env[@]}") code_page_tag=" [cp932]"
echo "== code page 932 (${code_page_env[*]})"
ansi_code_page_is 932
run_common_cases

# The folder "表" (Shift_JIS 95 5C: its trail byte is "\") made from inside
# Wine, so its Unix name is whatever Wine maps it to.
jp_folder_win="$W\\jp\\表"
wine_cmd mkdir "$jp_folder_win"
wine_cmd copy /b "$W\\side\\ngscreen.exe" "$jp_folder_win\\ngscreen.exe"
wine_cmd copy /b "$W\\side\\ngscreen.exe" "$jp_folder_win\\表.exe"
wine_cmd copy /b "$W\\side\\NGWORD.txt" "$jp_folder_win\\NGWORD.txt"
# The decoy: where the list would be looked up if the trail byte of "表.exe"
# were taken for a separator. The path bytes "C:\ngs\jp\" 95 5C "\" 95 5C
# ".exe" would give the folder "...\" 95 5C "\" 95 "\" and the list
# "C:\ngs\jp\表\表NGWORD.txt".
wine_cmd copy /b "$W\\work\\NGWORD.txt" "$jp_folder_win\\表NGWORD.txt"
jp_unix=$(find "$drive_c/ngs/jp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
if [ -n "$jp_unix" ] && [ -f "$jp_unix/表.exe" ] && [ -f "$jp_unix/表NGWORD.txt" ]; then
    pass "sjis_folder_created (Unix name: $(basename "$jp_unix" | od -An -tx1 | tr -s ' \n' ' '))"
else
    fail "sjis_folder_created" "expected folder C:\\ngs\\jp\\表 with 表.exe and 表NGWORD.txt, found: $(ls -R "$drive_c/ngs/jp" | tr '\n' ' ')" \
        "setup log: $(tail -n 5 "$work_dir/setup.log" | tr '\n' ' ')"
    jp_unix="$drive_c/ngs/jp"
fi

# The list is found in the folder "表": the program named ngscreen.exe ...
expect sjis_folder_beside            0 "$drive_c/ngs/work" -- "$jp_folder_win\\ngscreen.exe" "$W\\msg\\kumquat.eml"
expect sjis_folder_not_cwd           1 "$drive_c/ngs/work" -- "$jp_folder_win\\ngscreen.exe" "$W\\msg\\persimmon.eml"
# ... and named 表.exe, whose trail byte 0x5C is the last "\" byte of the
# path: only the lead-byte step keeps the list at 表\NGWORD.txt ("kumquat")
# instead of the decoy 表\表NGWORD.txt ("persimmon").
expect sjis_name_beside              0 "$drive_c/ngs/work" -- "$jp_folder_win\\表.exe" "$W\\msg\\kumquat.eml"
expect sjis_name_not_decoy           1 "$drive_c/ngs/work" -- "$jp_folder_win\\表.exe" "$W\\msg\\persimmon.eml"
expect sjis_name_via_cmd             0 "$drive_c/ngs/work" -- cmd /c "$jp_folder_win\\表.exe" "$W\\msg\\kumquat.eml"
# Started as the bare name "表" from inside that folder: the list is
# NGWORD.txt in the current folder; a split at the trail byte would read
# "表NGWORD.txt" there.
expect sjis_bare_name_cwd_list       0 "$jp_unix" -- cmd /c 表 "$W\\msg\\kumquat.eml"
expect sjis_bare_name_not_decoy      1 "$jp_unix" -- cmd /c 表 "$W\\msg\\persimmon.eml"

# ------------------------------------------- the corpus, on both platforms
[ -n "$corpus" ] || corpus="$source_dir/tests/corpus/real"
if [ -z "$native" ] || [ ! -x "$native" ]; then
    echo "skip corpus comparison: no native ngscreen (${native:-not given})"
elif [ ! -f "$corpus/labels.tsv" ]; then
    echo "skip corpus comparison: the shared corpus ($corpus) is not here"
else
    code_page_env=(LC_ALL=C.UTF-8) code_page_tag=""
    echo "== the corpus ($corpus): Windows build against the native one"
    both="$work_dir/both"
    rm -rf "$both" && mkdir -p "$both/native" "$drive_c/ngs/both"
    cp "$native" "$both/native/ngscreen"
    cp "$exe" "$drive_c/ngs/both/ngscreen.exe"
    # verdicts LIST_FILE MESSAGE: "native windows" exit statuses.
    verdicts() {
        cp "$1" "$both/native/NGWORD.txt"
        cp "$1" "$drive_c/ngs/both/NGWORD.txt"
        (cd "$both/native" && ./ngscreen "$2") >/dev/null 2>&1
        local n=$?
        (cd "$drive_c/ngs/work" && env "${code_page_env[@]}" "$wine" "$W\\both\\ngscreen.exe" "$(zpath "$2")") >/dev/null 2>&1
        echo "$n $?"
    }
    printf 'no such phrase\n' >"$both/list-none.txt"
    for message in "$corpus"/*.eml; do
        file=$(basename "$message")
        # The message's labelled phrases in Shift_JIS, one a line.
        tr -d '\r' <"$corpus/labels.tsv" | awk -F '\t' -v f="$file" 'NR > 1 && $1 == f { print $4 }' |
            while read -r hex; do printf '%b\n' "$(printf '%s' "$hex" | sed 's/../\\x&/g')"; done >"$both/list-phrases.txt"
        [ -s "$both/list-phrases.txt" ] || printf 'no such phrase\n' >"$both/list-phrases.txt"
        none=$(verdicts "$both/list-none.txt" "$message")
        phrases=$(verdicts "$both/list-phrases.txt" "$message")
        if [ "${none% *}" = "${none#* }" ] && [ "${phrases% *}" = "${phrases#* }" ]; then
            pass "corpus $file (native and Windows: $none with no word, $phrases with its phrases)"
        else
            fail "corpus $file" "no word:      native ${none% *}, Windows ${none#* }" \
                "its phrases:  native ${phrases% *}, Windows ${phrases#* }"
        fi
    done
fi

echo "windows_under_wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
