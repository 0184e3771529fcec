#!/usr/bin/env bash
# Installs what the program needs, builds it, creates the local database when there is none,
# and starts the program.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
source "$ROOT/scripts/common.sh"

install_packages "${BUILD_PACKAGES[@]}"
ensure_locale pt_BR.UTF-8
BUILD="$ROOT/build"
build_project "$BUILD" -DESTOQUE_TESTS=OFF

# The embedded engine keeps its lock files in /tmp/firebird, which the server package makes
# for its own group; a desktop user without access gets a folder of its own.
if [ ! -w /tmp/firebird ] && [ -e /tmp/firebird ]; then
  export FIREBIRD_LOCK="${XDG_RUNTIME_DIR:-$HOME/.cache}/estoque-firebird"
  mkdir -p "$FIREBIRD_LOCK"
fi

HOME_DIR="${ESTOQUE_HOME:-$HOME/tolvaro/Estoque}"
mkdir -p "$HOME_DIR"
DB="$(find "$HOME_DIR" -maxdepth 1 -iname 'VESQDATA.FDB' | head -n 1)"
if [ -z "$DB" ]; then
  "$BUILD/database/estoque-db" create "$HOME_DIR/VESQDATA.FDB" --settings "$HOME_DIR"
fi
# The program asks for Brazilian numbers and dates: they are supplied only when the environment
# names no locale at all (empty, C or POSIX); a chosen locale is the user's.
sem_locale() { case "${1:-}" in ""|C|POSIX|C.*) return 0 ;; *) return 1 ;; esac; }
if sem_locale "${LC_ALL:-}" && sem_locale "${LC_NUMERIC:-${LANG:-}}" && sem_locale "${LC_TIME:-${LANG:-}}"; then
  unset LC_ALL
  # Set for the program only: the shell warns about a locale the machine lacks, and Qt takes
  # the separators from the name even then.
  exec env LC_NUMERIC=pt_BR.UTF-8 LC_TIME=pt_BR.UTF-8 "$BUILD/src/estoque" "$@"
fi
exec "$BUILD/src/estoque" "$@"
