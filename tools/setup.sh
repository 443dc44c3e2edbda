#!/usr/bin/env bash
# Installs everything the build, the tests and the programs need on a Debian 12
# machine, as root, and cross-builds libcrypto and expat for MinGW into a cache
# outside the build tree. A second run only checks and returns.
#
#   setup.sh [packages|deps]
# does one part alone: Debian's packages, or what is built from them (the
# cross-built dependencies and the Wine prefix template), which only the
# Windows side needs; tools/test.sh builds the host side meanwhile.
set -euo pipefail

DEPS=${VENTORA_DEPS:-/var/cache/ventora-deps}
export DEBIAN_FRONTEND=noninteractive

PACKAGES=(
  cmake ninja-build make perl pkg-config dpkg-dev file
  g++ clang libclang-rt-14-dev llvm
  g++-mingw-w64-i686-posix libz-mingw-w64-dev
  wine wine32:i386 fonts-wine xvfb xauth imagemagick x11-utils
  googletest libgtest-dev
  zlib1g-dev libssl-dev libexpat1-dev
  python3-zeroconf python3-cryptography libxml2-utils
  iproute2 tshark
)

log() { printf 'setup: %s\n' "$*" >&2; }

part=${1:-all}
case $part in
  all | packages | deps) ;;
  *) echo "usage: setup.sh [packages|deps]" >&2; exit 2 ;;
esac

if [ "$(id -u)" != 0 ]; then
  echo "setup: run as root" >&2
  exit 1
fi

if [ "$part" != deps ]; then
  need_update=0
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    need_update=1
  fi

  # Source packages come from the same archives as the binaries: enable deb-src
  # beside each Debian entry, in whichever format the machine lists them.
  if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && grep -q 'deb.debian.org' "$f" && sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
    done
    if [ -f /etc/apt/sources.list ] && grep -qE '^deb .*debian' /etc/apt/sources.list; then
      grep -E '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' >> /etc/apt/sources.list
    fi
    need_update=1
  fi

  missing=()
  for p in "${PACKAGES[@]}"; do
    name=${p%%:*}; arch=${p#*:}; [ "$arch" = "$p" ] && arch=
    q=$name; [ -n "$arch" ] && q="$name:$arch"
    status=$(dpkg-query -W -f='${db:Status-Status}' "$q" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$p")
  done

  if [ ${#missing[@]} -gt 0 ] || [ $need_update = 1 ]; then
    log "apt-get update"
    # Third-party lists this machine cannot reach must not stop the Debian ones.
    apt-get update -qq || log "apt-get update reported errors; going on"
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing ${missing[*]}"
    echo "wireshark-common wireshark-common/install-setuid boolean false" | debconf-set-selections
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

if [ "$part" != packages ]; then
  mkdir -p "$DEPS/src" "$DEPS/mingw"

  # A Wine prefix made once; every test run copies it. Its marker says what
  # it holds, so that prefixes copied from an older template are copied again
  # (tools/wine-run.sh compares the markers). It needs only Wine: it is made
  # while the libraries build.
  make_template() {
    TEMPLATE=$DEPS/wineprefix
    TEMPLATE_CONTENT="ventora prefix 2: unmanaged windows, Wine's own fonts"
    if [ ! -f "$TEMPLATE/.ventora-ready" ]; then
      log "preparing the Wine prefix template"
      rm -rf "$TEMPLATE"
      export WINEPREFIX=$TEMPLATE WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
      wineboot -i >/dev/null 2>&1 </dev/null
      # Without a window manager a modal dialog takes seconds to close unless unmanaged.
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 </dev/null
      wineserver -w </dev/null >/dev/null 2>&1
      touch "$TEMPLATE/.ventora-ready"
    fi
    # Wine reads fonts only from the prefix's Fonts folder, and this Wine's
    # setup leaves it empty: without its own Marlett the title-bar buttons show
    # letters, and without its own Tahoma the dialog font ("MS Shell Dlg 2")
    # falls back to a wider one than Windows has.
    if [ "$(cat "$TEMPLATE/.ventora-ready")" != "$TEMPLATE_CONTENT" ]; then
      log "adding Wine's own fonts to the prefix template"
      cp /usr/share/wine/fonts/* "$TEMPLATE/drive_c/windows/Fonts/"
      echo "$TEMPLATE_CONTENT" > "$TEMPLATE/.ventora-ready"
    fi
  }
  make_template &
  template=$!

  PREFIX=$DEPS/mingw
  HOST=i686-w64-mingw32
  JOBS=$(nproc)

  # Downloads a source package, newest listed version first; the newest one's
  # .dsc is sometimes missing from the archive while older ones are whole.
  fetch_source() {
    local pkg=$1 dir=$2
    [ -d "$dir" ] && return 0
    local tmp versions v
    tmp=$(mktemp -d "$DEPS/src/fetch.XXXXXX")
    versions=$(apt-cache showsrc "$pkg" 2>/dev/null | awk '/^Version:/{print $2}' | sort -Vru)
    for v in $versions; do
      log "fetching $pkg $v"
      rm -rf "${tmp:?}"/*
      if (cd "$tmp" && apt-get source -qq "$pkg=$v" >/dev/null 2>&1); then
        local extracted
        extracted=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
        if [ -n "$extracted" ]; then
          mv "$extracted" "$dir"
          rm -rf "$tmp"
          return 0
        fi
      fi
      # apt-get source unpacks through dpkg-source; with only an orig tarball
      # downloaded, unpack it by hand.
      local orig
      orig=$(ls "$tmp"/"${pkg}"_*.orig.tar.* 2>/dev/null | head -n 1 || true)
      if [ -n "$orig" ]; then
        mkdir -p "$tmp/x" && tar -xf "$orig" -C "$tmp/x"
        mv "$(find "$tmp/x" -mindepth 1 -maxdepth 1 -type d | head -n 1)" "$dir"
        rm -rf "$tmp"
        return 0
      fi
    done
    rm -rf "$tmp"
    log "could not fetch the source of $pkg"
    return 1
  }

  if [ ! -f "$PREFIX/lib/libcrypto.a" ]; then
    fetch_source openssl "$DEPS/src/openssl"
    log "building libcrypto for MinGW"
    (
      cd "$DEPS/src/openssl"
      ./Configure mingw no-shared no-tests no-module \
        --cross-compile-prefix=$HOST- --prefix="$PREFIX" --libdir=lib >/dev/null
      make -j"$JOBS" build_libs >/dev/null 2>&1
      mkdir -p "$PREFIX/lib" "$PREFIX/include"
      cp libcrypto.a "$PREFIX/lib/"
      cp -r include/openssl "$PREFIX/include/"
    )
  fi

  if [ ! -f "$PREFIX/lib/libexpat.a" ]; then
    fetch_source expat "$DEPS/src/expat"
    log "building expat for MinGW"
    (
      cd "$DEPS/src/expat"
      src=.
      [ -f expat/CMakeLists.txt ] && src=expat
      # Without this the generated header tests "#if XML_DTD == 1" on an empty macro.
      sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/; s/^#cmakedefine XML_NS$/#cmakedefine XML_NS 1/' "$src/expat_config.h.cmake"
      rm -rf build-mingw
      cmake -S "$src" -B build-mingw -G Ninja \
        -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER=$HOST-gcc-posix \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
        -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF \
        -DCMAKE_INSTALL_LIBDIR=lib >/dev/null
      cmake --build build-mingw -j"$JOBS" >/dev/null
      cmake --install build-mingw >/dev/null
      # The archive may carry a suffix (libexpatMD.a and the like).
      [ -f "$PREFIX/lib/libexpat.a" ] || cp "$(ls "$PREFIX"/lib/libexpat*.a | head -n 1)" "$PREFIX/lib/libexpat.a"
    )
  fi

  wait $template
fi

log "ready"
