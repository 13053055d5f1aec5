#!/usr/bin/env bash
# Fails when a source or header includes a folder above its own floor. The floors, from
# the ground up:
#   ground   startup/*.h (the host seam, the stops, the windows' handles, the texts) and
#            archive/format.h: they include no other header of the project
#   fileio/  archive/  extract/ or writer/  ui/: each on those before it; writer/ stands
#            beside extract/, on archive/, and neither includes the other
#   top      startup/*.cpp (the stub: entry, host, stops, self-check, window set-up) and
#            cli/ (the tool): the stub's top does not include writer/, the tool not ui/
# Usage: check_layers.sh SOURCE_DIR
set -euo pipefail
cd "$1"

# The floor a header stands on: ground, or its folder.
floor_of() {
    case "$1" in
    startup/*.h | archive/format.h) echo ground ;;
    *) echo "${1%%/*}" ;;
    esac
}

# What a file of this floor may include.
allowed_for() {
    case "$1" in
    ground) echo "ground" ;;
    fileio) echo "ground fileio" ;;
    archive) echo "ground fileio archive" ;;
    extract) echo "ground fileio archive extract" ;;
    writer) echo "ground fileio archive writer" ;;
    ui) echo "ground fileio archive extract ui" ;;
    startup) echo "ground fileio archive extract ui" ;;
    cli) echo "ground fileio archive extract writer cli" ;;
    esac
}

failed=0
for file in startup/* fileio/* archive/* extract/* writer/* ui/* cli/*; do
    case "$file" in *.h | *.cpp) ;; *) continue ;; esac
    allowed=" $(allowed_for "$(floor_of "$file")") "
    while IFS= read -r header; do
        floor=$(floor_of "$header")
        if [[ "$allowed" != *" $floor "* ]]; then
            echo "$file includes $header, which is above it (floor $floor)"
            failed=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z]*\/[^"]*\)".*/\1/p' "$file")
done
exit "$failed"
