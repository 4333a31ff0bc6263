# Sourced by ./run and ./test: installs the Debian packages a task needs when any is missing.

# What the program needs to build and to run; MeCab with its UTF-8 dictionary finds the readings of
# a learner's own text (the program loads it when a text is read, and runs without it).
build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libx11-dev libwayland-dev libsndfile1-dev
  libpulse-dev libsqlite3-dev libxkbcommon-dev libxkbcommon-x11-dev
  fonts-ipafont-gothic fonts-liberation
  libmecab-dev mecab-ipadic-utf8)
# What the tests need besides: GoogleTest, a virtual X server with a key sender and its keyboard-map
# tools (setxkbmap, xset, xmodmap), a sound server with its tools, python3 for the real-window tests,
# a private D-Bus session with the accessibility bus and python3-dbus to read what a screen reader
# hears, chattr for a folder that refuses writes even to root, clang for the fuzzer, and the
# desktop-entry and AppStream validators with dpkg-dev and lintian for the install and package test,
# clang-tidy and cppcheck for the static analysis, mingw-w64 to check that the plain C++ core
# compiles for another system, and for the Wayland lane a headless compositor (sway) with Qt's
# Wayland plugin, grim for pictures, wl-clipboard, wtype, and the libraries and scanner the
# tests' virtual keyboard and pointer are built with; and the ibus-anthy Japanese input method
# with what its engine and settings need, for the かな run typed with it on.
test_packages=(sqlite3 libgtest-dev libgmock-dev xvfb xauth xdotool x11-apps x11-xkb-utils x11-xserver-utils pulseaudio
  pulseaudio-utils sox python3 dbus-bin at-spi2-core python3-dbus e2fsprogs clang libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev lintian clang-tidy cppcheck g++-mingw-w64-x86-64-posix
  qt6-wayland sway grim wl-clipboard wtype gcc
  ibus ibus-anthy python3-gi gir1.2-ibus-1.0 dconf-gsettings-backend)

ensure_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}
