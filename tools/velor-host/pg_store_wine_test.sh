#!/bin/bash
# The Windows programs (under wine) on a server store: a private server of
# this test's own that also listens on 127.0.0.1, with a password login
# given by PGPASSWORD. velor-host.exe makes and fills the store, velor.exe
# exports from it, and the files are those of the same ledger exported from
# a store file. A URI with a password is refused and the password never shown.
# usage: pg_store_wine_test.sh VELOR_HOST VELOR PGSERVER SOURCE_DIR
set -u
host=$1
velor=$2
pgserver=$3
source_dir=$4
run=${VELOR_EMULATOR:-}
work=$(mktemp -d)
fail() { echo "FAIL: $*"; exit 1; }
trap '"$pgserver" stop "$work/pg"; rm -rf "$work"' EXIT
chmod 755 "$work"
export PGSERVER_TCP_PORT=$((20000 + $$ % 30000)) PGSERVER_PASSWORD="pw-$$-$RANDOM"
"$pgserver" start "$work/pg" >/dev/null
status=$?
[ $status = 77 ] && exit 77
[ $status = 0 ] || fail "the server did not start"
uri="postgresql://velor@127.0.0.1:$PGSERVER_TCP_PORT/velor_test"
export PGPASSWORD=$PGSERVER_PASSWORD
win() { printf 'Z:%s' "${1//\//\\}"; }  # the Windows form of a native path
mkdir -p "$work/pgout" "$work/fileout"
$run "$host" init "$uri" --output-folder "$(win "$work")\\" --settings-folder "$(win "$work")\\" \
  >"$work/log" 2>&1 || fail "init: $(cat "$work/log")"
$run "$host" import "$uri" "$(win "$source_dir/examples/demo-ledger.json")" >"$work/log" 2>&1 ||
  fail "import: $(cat "$work/log")"
$run "$host" init "$(win "$work/h.sqlite")" --output-folder "$(win "$work")\\" \
  --settings-folder "$(win "$work")\\" >/dev/null 2>&1 || fail "init of the file store"
$run "$host" import "$(win "$work/h.sqlite")" "$(win "$source_dir/examples/demo-ledger.json")" >/dev/null 2>&1 ||
  fail "import into the file store"
for store in pg file; do
  db=$uri
  [ $store = file ] && db=$(win "$work/h.sqlite")
  $run "$velor" --ui console --db "$db" --user aoki --output "$(win "$work/${store}out")\\assets.csv" --yes \
    --no-viewer </dev/null >"$work/$store.log" 2>&1
  echo "exit $?" >>"$work/$store.log"
done
grep -q "^exit 3$" "$work/pg.log" || fail "the export from the server: $(cat "$work/pg.log")"
for f in assets.csv syurui.SSC VelrixSysErr.txt; do
  cmp -s "$work/pgout/$f" "$work/fileout/$f" || fail "$f differs between the server store and the file"
done
# A password in the URI: refused, and never shown.
$run "$velor" --ui console --db "postgresql://velor:$PGPASSWORD@127.0.0.1:$PGSERVER_TCP_PORT/velor_test" \
  --user aoki --output "$(win "$work/pgout")\\assets.csv" --yes --no-viewer </dev/null >"$work/log" 2>&1
status=$?
[ $status = 1 ] || fail "a URI with a password: exit $status: $(cat "$work/log")"
! grep -qF "$PGPASSWORD" "$work/log" || fail "the password is shown: $(cat "$work/log")"
echo "the Windows programs export from the server store as from the file: all checks passed"
