#!/usr/bin/env bash
# Installs the Debian packages Parvio builds and runs with, when any is missing.
# Safe to run again: it does nothing once everything is there.
set -euo pipefail
PKGS=(build-essential cmake ninja-build libgtest-dev libbenchmark-dev clang
      libclang-rt-14-dev qt6-base-dev qt6-image-formats-plugins
      qt6-translations-l10n fonts-nanum valgrind)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
