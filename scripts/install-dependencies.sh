#!/usr/bin/env bash
# Installs the Debian packages Quillary needs to build, run and test, any packages named as
# arguments (scripts/package.sh adds its own) and those named in QUILLARY_EXTRA_PACKAGES (the
# sanitized and fuzz builds add clang). Quick when all is there. The full Writer package, not its
# variant without a user interface, which lacks the files that reading a comment needs.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 libgl-dev zlib1g-dev
  libbenchmark-dev
  libreoffice-writer libreoffice-dev
  desktop-file-utils appstream shared-mime-info
  libqpdf-dev qpdf
  unzip poppler-utils
  "$@"
)
# Callers that need more (the sanitized and fuzz builds need clang) name it here.
read -r -a extra <<<"${QUILLARY_EXTRA_PACKAGES:-}"
packages+=("${extra[@]}")

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
