#!/usr/bin/env bash
# Takes the documentation's screenshots of the real stub under Wine and Xvfb: the main
# window with a message and the password row, the folder browser, the progress window
# during a run, and the overwrite question, at a screen resolution of DPI dots per inch
# (default 96; other resolutions name the files NAME_DPIdpi.png). Not a test; run after
# a build, not while its tests run:
#   tests/wine/screenshots.sh BUILD_DIR OUT_DIR [DPI]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
QM_BUILD=$(realpath "${1:?build folder}")
# The pictures show the release stub.
QM_STUB=stub32
export QM_BUILD QM_STUB
out=$(realpath -m "${2:?output folder}")
dpi=${3:-96}
suffix=
[[ $dpi == 96 ]] || suffix=_${dpi}dpi
mkdir -p "$out"
state=$QM_BUILD/wine
trap 'exec 3>&- || true; bash "$here/wine_env.sh" stop "$state"' EXIT
bash "$here/wine_env.sh" start "$state" "$QM_BUILD/bin" >/dev/null
source "$here/lib.sh"
set_dpi "$dpi"

# A driver fed line by line, so that pictures can be taken while the stub waits.
session() {
    rm -f "$work/commands"
    mkfifo "$work/commands"
    "$QM_WINE" "$bin/wine/driver.exe" <"$work/commands" >"$work/session.log" 2>&1 &
    driver=$!
    exec 3>"$work/commands"
}
say() { printf '%s\n' "$@" >&3; }
# Waits until the driver has carried out everything said so far.
reached() {
    say "say $1"
    until tr -d '\r' <"$work/session.log" | grep -qx "$1"; do
        kill -0 "$driver" 2>/dev/null || fail "driver ended: $(cat "$work/session.log")"
        sleep 0.1
    done
}
end_session() { exec 3>&-; wait "$driver" || fail "driver failed: $(cat "$work/session.log")"; }
# shoot NAME CLASS: the window of that class as it is on the screen, as NAME.png.
shoot() {
    say "where $2"
    reached "shot_$1"
    local x y w h file=$out/$1$suffix.png
    read -r x y w h < <(tr -d '\r' <"$work/session.log" | sed -n "s/^where $2 //p" | tail -1)
    sleep 0.5
    import -display "$DISPLAY" -window root -crop "${w}x${h}+${x}+${y}" +repage "$file"
    echo "$file"
}

new_case shots
# The pictures show C:\ paths: the archive is put into the prefix's drive C.
base=$WINEPREFIX/drive_c/Quillmere
src=$work/src dest=$base/展開先
rm -rf "$base"
mkdir -p "$src/マニュアル" "$dest/マニュアル"
printf 'Quillmere の使い方\r\n' >"$src/マニュアル/はじめに.txt"
printf 'old\r\n' >"$dest/マニュアル/はじめに.txt"
head -c 40000000 /dev/urandom >"$src/データ.bin"
message=$'サンプル アーカイブへようこそ。\n\n解凍するフォルダを選んで「解凍」を押してください。\nパスワードは「見本」です。'
"$bin/quillmere" pack "$src" -o "$base/sample.exe" --stub "$stub" --message "$message" --password "見本" >/dev/null
start='start C:\Quillmere\sample.exe C:\Quillmere'
windest='C:\Quillmere\展開先'

session
say "$start" "visible core_gui 1"
reached opened
shoot main_window core_gui
say "click core_gui 8" "visible refer_window 1"
shoot folder_browser refer_window
say "click refer_window 2" "visible refer_window 0"
say "settext core_gui 7 $(cp932 "$windest")" "settext core_gui 2 $(cp932 "見本")" "click core_gui 3"
# The large file comes first (its name sorts first), then the question.
say "text_starts progress_window 1 $(cp932 "$(user_text extracting_text)$windest\\データ.bin")" "raise progress_window" "suspend"
reached running
shoot progress_window progress_window
say resume "box core_gui yes+no+cancel $(cp932 "$windest\\マニュアル\\はじめに.txt$(user_text overwrite_question_text)")"
reached asked
shoot overwrite_question "#32770"
say "answer yes"
say "box core_gui ok $(stub_text finished_text)" "answer ok" "exit 0"
end_session
