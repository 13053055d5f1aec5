#!/usr/bin/env bash
# Whether this machine can run stub32.exe: 32-bit Wine installed and a kernel that runs
# 32-bit x86 programs. Exit 0 if so. Exit 1, printing the reason, when the kernel refuses
# 32-bit code (the 32-bit cases are then skipped); exit 2 when 32-bit Wine is missing
# (a set-up fault: scripts/install-deps.sh installs it).
# The probe is the 32-bit Wine loader. QM_32BIT_PROBE names another program to try in its
# place; only the test of the skip path sets it, to a program this kernel cannot execute.
probe=${QM_32BIT_PROBE:-/usr/lib/wine/wine}
if [[ ! -e $probe ]]; then
    echo "32-bit Wine is not installed ($probe is missing): run scripts/install-deps.sh"
    exit 2
fi
output=$(LC_ALL=C bash -c 'exec "$0" --version' "$probe" 2>&1) && exit 0
if grep -q 'Exec format error' <<<"$output"; then
    echo "this kernel cannot run 32-bit programs ($probe: Exec format error)"
    exit 1
fi
echo "32-bit Wine does not start: $output"
exit 2
