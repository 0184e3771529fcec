#!/usr/bin/env bash
# Installs what the tests need, builds, starts a Firebird server on 127.0.0.1 for the network
# tests, runs every test and ends with CTest's summary.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
source "$ROOT/scripts/common.sh"

install_packages "${BUILD_PACKAGES[@]}" firebird3.0-server poppler-utils zbar-tools unzip

BUILD="$ROOT/build"
build_project "$BUILD"

# The loopback server: as the firebird user, with a SYSDBA password of this run.
FB_PID=""
stop_server() {
  if [ -n "$FB_PID" ] && kill -0 "$FB_PID" 2>/dev/null; then
    kill "$FB_PID" 2>/dev/null || true
    wait "$FB_PID" 2>/dev/null || true
  fi
}
trap stop_server EXIT

if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
  echo "A porta 3050 já está em uso: pare o servidor Firebird que a ocupa e rode de novo." >&2
  exit 1
fi
ISC_PASSWORD="$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')"
export ISC_PASSWORD
SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$ISC_PASSWORD" \
  | as_root isql-fb -q -user SYSDBA "$SECURITY_DB"
as_root runuser -u firebird -- /usr/sbin/firebird > "$BUILD/firebird-server.log" 2>&1 &
FB_PID=$!
for _ in $(seq 1 50); do
  (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null && break
  sleep 0.2
done
export ESTOQUE_TEST_SERVER=127.0.0.1

cd "$BUILD"
ctest --output-on-failure -j "$(nproc)"
