#!/usr/bin/env bash
# Installs the Debian packages that are missing for building (and, with
# --package, for building the Debian package; with --web, for building the
# web page; with --web-test, for testing it in a browser; with --test, for
# testing everything, which builds the package and the page too). Says what
# it installs before it does; uses sudo when not run as root.
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev)
# dpkg-shlibdeps (dpkg-dev) and file find the package's run-time libraries.
package_tools=(dpkg-dev file)
# The web page: emscripten (with node), the Linux console's fonts, gzip to
# unpack them; python3 for make serve.
web_tools=(cmake make emscripten console-setup-linux gzip python3)
# The browser tests: Chromium, driven by an npm package (npm may come with a
# node that is not Debian's, so only a missing command asks for Debian's).
web_test_tools=(chromium)
if ! command -v npm >/dev/null; then web_test_tools+=(npm); fi
case "${1:-}" in
  --package) packages+=("${package_tools[@]}") ;;
  --web) packages=("${web_tools[@]}") ;;
  --web-test) packages=("${web_tools[@]}" "${web_test_tools[@]}") ;;
  --test)
    packages+=("${package_tools[@]}" "${web_tools[@]}" "${web_test_tools[@]}")
    # libncurses-dev: only the side-by-side renderer benchmark uses ncurses;
    # ncurses-term holds the xterm-16color it draws 16 colours for.
    # clang and libclang-rt-dev (libFuzzer): the fuzz targets; clang also for
    # the build of everything with clang that make test makes.
    # valgrind: one short road runs under it. tmux and screen: the renderer's
    # pictures read back from a real tmux's grid and through a real GNU screen,
    # and a drifting star field drawn into a pane of a tmux server of its own.
    packages+=(libgtest-dev libgmock-dev googletest libbenchmark-dev libvterm-dev faketime libncurses-dev
               ncurses-term clang libclang-rt-dev valgrind tmux screen)
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing the missing packages: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "Run this as root (or install sudo) to install them." >&2
    exit 1
  fi
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
