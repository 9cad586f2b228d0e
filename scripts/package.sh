#!/usr/bin/env bash
# Builds the Debian package build/quillary_<version>_amd64.deb and checks it with lintian.
# The program is built alone (no tests or benchmarks) in build/package/, with Debian's own
# compiler and linker flags, so that it is hardened as Debian's packages are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-dependencies.sh dpkg-dev lintian

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build/package -G Ninja \
  -DCMAKE_BUILD_TYPE=None \
  -DQUILLARY_BUILD_TESTS=OFF -DQUILLARY_BUILD_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build/package --parallel 2
rm -f build/package/*.deb
(cd build/package && cpack -G DEB >/dev/null)
package=$(ls build/package/quillary_*_amd64.deb)
mv -f "$package" build/
package="build/$(basename "$package")"

echo "Built $package ($(stat -c %s "$package") bytes)"
# Errors fail the script; warnings and notes are shown.
lintian --fail-on error --info "$package"
