#!/usr/bin/env bash
# A DLL planted beside the stub under a system DLL's name is not loaded. uxtheme.dll is
# loaded on the stub's behalf after its start (comctl32 version 6 needs it); Wine loads
# its own copy whatever lies beside the program, so WINEDLLOVERRIDES puts the native
# file first for that name, as Windows searches. The planted DLL leaves planted.txt when
# it is loaded. A copy of the stub that does not find SetDefaultDllDirectories, as on
# Windows 7 without its update, shows that the test sees a planted DLL being loaded, and
# that such a system still starts the stub.
source "$(dirname "$0")/lib.sh"

new_case dll_planting
mkdir -p "$work/src" "$work/dest"
printf 'hello\r\n' >"$work/src/a.txt"
"$bin/quillmere" pack "$work/src" -o "$work/p.exe" --stub "$stub" >/dev/null
# The same file with the function's name changed, so that GetProcAddress does not find it.
LC_ALL=C sed "s/SetDefaultDllDirectories/SetDefaultDllDirectorieX/" "$work/p.exe" >"$work/old.exe"
cmp -s "$work/p.exe" "$work/old.exe" && fail "no SetDefaultDllDirectories in $stub"
native_first="$WINEDLLOVERRIDES;uxtheme=n,b"

# The stub without the function starts and ends as ever.
drive <<DRIVE
start $(winpath "$work/old.exe") $(winpath "$work")
visible core_gui 1
close core_gui
exit 0
DRIVE

# It loads the planted DLL.
cp "$bin/wine/${QM_STUB}_planted.dll" "$work/uxtheme.dll"
WINEDLLOVERRIDES=$native_first "$QM_WINE" "$work/old.exe" </dev/null >"$work/old.log" 2>&1 &
program_pid=$!
for _ in $(seq 300); do [[ -s $work/planted.txt ]] && break; sleep 0.1; done
kill "$program_pid" 2>/dev/null || true
wait "$program_pid" 2>/dev/null || true
[[ $(cat "$work/planted.txt" 2>/dev/null) == "$(winpath "$work/old.exe")" ]] ||
    fail "the stub without SetDefaultDllDirectories did not load the planted DLL"
rm "$work/planted.txt"

# The stub does not, and extracts as ever.
WINEDLLOVERRIDES=$native_first drive <<DRIVE
start $(winpath "$work/p.exe") $(winpath "$work")
visible core_gui 1
settext core_gui 7 $(cp932 "$(winpath "$work/dest")")
click core_gui 3
box core_gui ok $(stub_text finished_text)
answer ok
exit 0
DRIVE
[[ ! -e $work/planted.txt ]] || fail "the stub loaded the planted DLL"
diff -r "$work/src" "$work/dest" >/dev/null || fail "extracted files differ"
