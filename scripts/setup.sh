# Shared by scripts/run and scripts/test: installs what is missing and builds.
# Sourced, not run.

LX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# What the program needs to build and run, its manuals included (set in DejaVu).
LX_RUN_PACKAGES=(
  cmake g++ make pkg-config
  qtbase5-dev qtmultimedia5-dev qt5-image-formats-plugins
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly gstreamer1.0-libav
  libudev-dev xdg-utils fonts-dejavu-core
)
# What the tests and benchmarks need besides.
LX_TEST_PACKAGES=(
  libbenchmark-dev
  # pdftotext: the manuals' test reads their words.
  poppler-utils
  # Symbols for the dynamic loader's frames: the sanitizer build's leak suppressions match on them.
  libc6-dbg
  # Chinese and Japanese glyphs: the fit tests measure those texts in a font that has them.
  fonts-droid-fallback
)

# lx_install_missing <package>...
lx_install_missing() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# lx_build <build folder> <build type> [extra cmake arguments...]
lx_build() {
  local dir=$1 type=$2
  shift 2
  cmake -S "$LX_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}
