# Helpers of the Wine tests, sourced by each test script. Needs QM_BUILD (the build
# tree); the fixture (wine_env.sh start) must have run.
set -euo pipefail

: "${QM_BUILD:?QM_BUILD must name the build tree}"
# shellcheck source=/dev/null
source "$QM_BUILD/wine/env.sh"
bin=$QM_BUILD/bin
stub_size=31744

fail() { echo "FAIL: $*" >&2; exit 1; }

# The stub under test: QM_STUB is stub32 or stub64 (the tests of other programs have none).
# Where the kernel cannot run 32-bit programs a stub32 case ends with exit code 77, which
# CTest reports as skipped; where 32-bit Wine is missing it fails.
if [[ -n ${QM_STUB:-} ]]; then
    stub=$bin/$QM_STUB.exe
    if [[ $QM_STUB == stub32 ]]; then
        runs_32bit=0
        reason=$(bash "$(dirname "${BASH_SOURCE[0]}")/../../scripts/check-32bit.sh") || runs_32bit=$?
        case $runs_32bit in
        0) ;;
        1) echo "skipped: $reason"; exit 77 ;;
        *) fail "$reason" ;;
        esac
    fi
fi

# Texts as the driver takes them: code page 932 bytes in hex, "-" when empty.
cp932() {
    local hex
    hex=$(printf '%s' "$1" | iconv -f UTF-8 -t CP932 | od -An -tx1 -v | tr -d ' \n')
    printf '%s' "${hex:--}"
}
hex_of_file() { od -An -tx1 -v "$1" | tr -d ' \n'; }

# The stub's texts, from the table it is built from (startup/user_texts.h): user_text NAME
# prints the text in UTF-8, stub_text NAME as the driver takes it. A text is the "..."
# literals from the line that names it up to its ";".
texts_table=$(dirname "${BASH_SOURCE[0]}")/../../startup/user_texts.h
user_text() {
    local line rest text= found=0 literal='"([^"]*)"(.*)'
    while IFS= read -r line; do
        if ((!found)); then
            [[ $line == *"char $1[] = "* ]] || continue
            found=1
        fi
        rest=$line
        while [[ $rest =~ $literal ]]; do
            text+=${BASH_REMATCH[1]}
            rest=${BASH_REMATCH[2]}
        done
        [[ $line != *";"* ]] || break
    done <"$texts_table"
    ((found)) || fail "no text $1 in $texts_table"
    printf '%s' "$text"
}
stub_text() { cp932 "$(user_text "$1")"; }
# Appends hex bytes to a file.
append_hex() { local hex=$2; printf "$(sed 's/../\\x&/g' <<<"$hex")" >>"$1"; }
le32() { printf '%02x%02x%02x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }

# Z:\ path of a Unix path, as the program under test sees it.
winpath() { local p; p=$(realpath -m "$1"); printf 'Z:%s' "${p//\//\\}"; }

# A fresh work folder for one case, one for each stub: $work.
new_case() {
    work=$QM_WINE_RUNS/$1${QM_STUB:+.$QM_STUB}
    rm -rf "$work"
    mkdir -p "$work"
}

# The header of an archive: message, run_after, flag [check word] in code page 932, its
# recorded size that of the whole file (plus an adjustment), nothing after it.
# header MESSAGE RUN_AFTER FLAG_HEX [WORD_HEX_LITTLE_ENDIAN] [SIZE_ADJUST]
header_hex() {
    local message=$1 run_after=$2 flag=$3 word=${4:-} adjust=${5:-0} body
    body=$(cp932 "$message" | sed 's/^-$//')00$(cp932 "$run_after" | sed 's/^-$//')00$flag$word
    le32 $((stub_size + 4 + ${#body} / 2 + adjust))
    printf '%s' "$body"
}

# A copy of the stub in $work with these hex bytes appended: program NAME HEX.
program() {
    cp "$stub" "$work/$1"
    [[ -z ${2:-} ]] || append_hex "$work/$1" "$2"
}

# The screen's resolution in dots per inch for every program started afterwards.
set_dpi() {
    "$QM_WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
        </dev/null >/dev/null 2>&1
}

# Runs the driver on the commands of its standard input; prints what it saw. The Wine
# processes write into a file, so none of them holds the test's pipes.
drive() {
    local log=$work/driver.log status=0
    "$QM_WINE" "$bin/wine/driver.exe" >"$log" 2>&1 || status=$?
    cat "$log"
    return $status
}
