#!/usr/bin/env bash
# Both stubs: exactly as long as the archive offset, importing only system DLLs, loadable at
# a random address (base relocations, DYNAMIC_BASE, NX_COMPAT, on stub64 HIGH_ENTROPY_VA),
# with the manifest of resources/ and the version information as resources.
set -euo pipefail
bin=${1:?bin folder}
manifest=$(dirname "$0")/../../resources/stub.manifest
allowed='^(KERNEL32|USER32|GDI32|SHELL32)\.dll$'
status=0
problem() { echo "FAIL: $*"; status=1; }
hex() { od -An -tx1 -v | tr -d ' \n'; }
utf16() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | hex; }

# The bytes of the resource of type TYPE (hex, as objdump shows it), the first one there.
resource() {
    local image=$1 type=$2 rva size base vma offset
    read -r rva size < <(awk -v type="Entry: ID: $type," '
        index($0, type) && /^[0-9a-f]+   Entry/ { found = 1 }
        found && /Leaf: Addr:/ { gsub(/,/, ""); print $4, $6; exit }' <<<"$dump")
    [[ -n $rva ]] || return 1
    base=$(awk '/^ImageBase/ { print $2 }' <<<"$dump")
    read -r vma offset < <(awk '$2 == ".rsrc" { print $4, $6 }' <<<"$sections")
    dd if="$image" bs=1 skip=$((rva + 0x$base - 0x$vma + 0x$offset)) count=$((size)) status=none
}

for pair in "stub32 i686" "stub64 x86_64"; do
    name=${pair% *} arch=${pair#* }
    image=$bin/$name.exe
    size=$(stat -c %s "$image")
    echo "$name: $size bytes, $(cat "$image.size" 2>/dev/null || echo '?') before padding"
    [[ $size == 31744 ]] || problem "$name is $size bytes, not 31744"
    dump=$("$arch-w64-mingw32-objdump" -p "$image")
    sections=$("$arch-w64-mingw32-objdump" -h "$image")

    dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$dump")
    echo "$name imports:" $dlls
    for dll in $dlls; do
        grep -qiE "$allowed" <<<"$dll" || problem "$name imports $dll"
    done
    [[ -n $dlls ]] || problem "$name imports nothing"

    flags="DYNAMIC_BASE NX_COMPAT"
    [[ $name == stub64 ]] && flags+=" HIGH_ENTROPY_VA"
    for flag in $flags; do
        grep -qx "\s*$flag" <<<"$dump" || problem "$name lacks $flag"
    done
    ! grep -q 'relocations stripped' <<<"$dump" || problem "$name has its relocations stripped"
    grep -qE '^ *[0-9]+ \.reloc +0*[1-9a-f]' <<<"$sections" || problem "$name has no .reloc section"
    echo "$name: $(grep '^\s*reloc ' <<<"$dump" | grep -vc ABSOLUTE) base relocations," \
        "$(sed -n '/^DllCharacteristics/,/^SizeOfStack/p' <<<"$dump" | grep -o '[A-Z_]\{6,\}' | tr '\n' ' ')"

    # Type 24, the manifest, exactly the file of resources/.
    if ! resource "$image" 0x000018 | cmp -s - "$manifest"; then
        problem "$name does not hold resources/stub.manifest"
    fi
    # Type 16, the version: file and product version 1.30 in the fixed part and as texts.
    version=$(resource "$image" 0x000010 | hex) || problem "$name has no version information"
    [[ $version == *bd04effe000001001e000100000000001e00010000000000* ]] ||
        problem "$name: the fixed version is not 1.30"
    for field in "FileVersion=1.30" "ProductVersion=1.30" "ProductName=Quillmere" \
                 "FileDescription=Quillmere 自己解凍書庫"; do
        [[ $version =~ $(utf16 "${field%%=*}")0000(0000)?$(utf16 "${field#*=}")0000 ]] ||
            problem "$name: no $field in the version information"
    done
done
exit $status
