#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test Quillmere.
# Idempotent: packages already present are not fetched again.
set -euo pipefail

packages=(
  cmake g++ clang libclang-rt-14-dev libgtest-dev zlib1g-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  wine64 wine32:i386 xvfb x11-utils locales fonts-ipafont-gothic imagemagick
)

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

# 32-bit Wine, which runs stub32.exe, comes from Debian's i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
  added_i386=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ] || [ -n "${added_i386:-}" ]; then
  as_root apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Wine's ANSI code page follows the locale: Japanese gives code page 932.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  as_root sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen
fi

# stub32.exe runs under 32-bit Wine only where the kernel runs 32-bit programs; elsewhere
# its Wine tests are reported as skipped.
if ! reason=$(bash "$(dirname "$0")/check-32bit.sh"); then
  echo "note: $reason; the .stub32 Wine tests will be skipped"
fi
