#!/usr/bin/env bash
# The stub32 cases on a machine that cannot run them, simulated by pointing the probe of
# scripts/check-32bit.sh at a program no kernel executes (an ELF file for an unknown
# machine, refused with "Exec format error" as a kernel without 32-bit support refuses
# every 32-bit program): the case ends with CTest's skip code 77 and the reason. A missing
# probe stands for missing 32-bit Wine, a set-up fault: the case fails. Neither passes,
# and a stub64 case is not affected.
set -euo pipefail
: "${QM_BUILD:?QM_BUILD must name the build tree}"
here=$(cd "$(dirname "$0")" && pwd)
fake=$QM_BUILD/tests/wine/not_executable
mkdir -p "$(dirname "$fake")"
printf '\177ELF\001\001\001\000\000\000\000\000\000\000\000\000\002\000\357\276' >"$fake"
head -c 64 /dev/zero >>"$fake"
chmod +x "$fake"

failed=0
while read -r probe stub expected reason; do
    status=0
    output=$(QM_32BIT_PROBE=$probe QM_STUB=$stub bash "$here/startup_cases.sh" no_archive 2>&1) || status=$?
    if [[ $status != "$expected" ]] || ! grep -qF "$reason" <<<"$output"; then
        echo "FAIL: $stub with probe $probe ended with $status, not $expected with \"$reason\":"
        echo "$output"
        failed=1
    fi
done <<EOF
$fake stub32 77 skipped: this kernel cannot run 32-bit programs
$fake.missing stub32 1 32-bit Wine is not installed
$fake stub64 0 exit 0
