#!/usr/bin/env bash
# Installs what the tests need, builds, starts a Firebird server on 127.0.0.1 for the network
# tests, runs every test and ends with CTest's summary.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
source "$ROOT/scripts/common.sh"

install_packages "${BUILD_PACKAGES[@]}" firebird3.0-server poppler-utils zbar-tools unzip xvfb xdotool

BUILD="$ROOT/build"
build_project "$BUILD" -DESTOQUE_TESTS=ON -DESTOQUE_WERROR=ON

# The loopback server: as the firebird user, with a SYSDBA password of this run.
FB_PID=""
stop_server() {
  if [ -n "$FB_PID" ]; then
    as_root kill -TERM "$FB_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do as_root kill -0 "$FB_PID" 2>/dev/null || break; sleep 0.2; done
    as_root kill -KILL "$FB_PID" 2>/dev/null || true
  fi
}
trap stop_server EXIT

# A server that the package's own service started is stopped first: this run needs its own.
if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null && [ -x /etc/init.d/firebird3.0 ]; then
  as_root /etc/init.d/firebird3.0 stop > /dev/null 2>&1 || true
  sleep 1
fi
if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
  echo "A porta 3050 já está em uso: pare o servidor Firebird que a ocupa e rode de novo." >&2
  exit 1
fi
ISC_PASSWORD="$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')"
export ISC_PASSWORD
SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$ISC_PASSWORD" \
  | as_root isql-fb -q -user SYSDBA "$SECURITY_DB"
# The server under its guardian, which starts it again if it dies (Firebird 3.0.11 has been seen
# to crash under the tests' random link cuts); stopping the guardian at the end stops both.
as_root runuser -u firebird -- sh -c 'echo $$; exec /usr/sbin/fbguard -forever' > "$BUILD/firebird-server.pid" 2> "$BUILD/firebird-server.log" &
for _ in $(seq 1 50); do [ -s "$BUILD/firebird-server.pid" ] && break; sleep 0.1; done
FB_PID="$(head -n 1 "$BUILD/firebird-server.pid")"
for _ in $(seq 1 50); do
  (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null && break
  sleep 0.2
done
export ESTOQUE_TEST_SERVER=127.0.0.1

cd "$BUILD"
ctest --output-on-failure -j "$(nproc)"
