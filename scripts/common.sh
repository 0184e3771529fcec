# Shared by run.sh and test.sh: packages and the build.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libqt6sql6-ibase qt6-translations-l10n
  firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
  libzint-dev libxlsxwriter-dev libsodium-dev fonts-liberation2 fonts-dejavu-core)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Instalando: ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
  fi
}

# Whether the C library has the locale (locale -a writes "pt_BR.utf8" for "pt_BR.UTF-8").
locale_listed() {
  local want
  want="$(printf '%s' "$1" | tr 'A-Z' 'a-z' | tr -d '-')"
  locale -a 2>/dev/null | tr 'A-Z' 'a-z' | tr -d '-' | grep -qxF "$want"
}

# Generates a locale such as pt_BR.UTF-8 when the machine lacks it (Debian's locales package).
# Never fatal: without it the program still gets its separators from the locale's name.
ensure_locale() {
  local name="$1" line
  line="$name ${name##*.}"
  locale_listed "$name" && return 0
  { install_packages locales &&
    { grep -qxF "$line" /etc/locale.gen 2>/dev/null || echo "$line" | as_root tee -a /etc/locale.gen > /dev/null; } &&
    as_root locale-gen > /dev/null; } || echo "Não foi possível gerar o locale $name." >&2
}

build_project() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$dir" -j "$(nproc)"
}
