#!/bin/bash
# tools/install-deps.sh while another package installation holds the package lock, with stand-ins
# for apt-get, dpkg-query and sudo on the PATH (nothing is installed).
#   install_deps_lock.sh INSTALL_DEPS_SCRIPT WORK_FOLDER
set -u
script=$1 work=$2
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work" && mkdir -p "$work/bin" || fail "cannot make $work"

# dpkg-query: nothing is installed. sudo: runs the command. apt-get: records its arguments and
# answers as the next line of $work/answers says (lock, fail or ok; ok once they run out).
cat > "$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
exit 1
STUB
cat > "$work/bin/sudo" <<'STUB'
#!/bin/sh
exec "$@"
STUB
cat > "$work/bin/apt-get" <<STUB
#!/bin/bash
echo "\$*" >> "$work/calls"
n=\$(wc -l < "$work/calls")
answer=\$(sed -n "\${n}p" "$work/answers")
case \$answer in
lock)
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100 ;;
fail)
  echo "E: Unable to locate package libsdl2-dev" >&2
  exit 100 ;;
esac
exit 0
STUB
chmod +x "$work/bin/"*

run() {  # answers... ; sets out and code
  rm -f "$work/calls"
  printf '%s\n' "$@" > "$work/answers"
  out=$(PATH="$work/bin:$PATH" INSTALL_DEPS_LOCK_POLL_SECONDS=1 INSTALL_DEPS_LOCK_WAIT_SECONDS=${wait:-60} \
        bash "$script" 2>&1)
  code=$?
  echo "--- answers: $*"
  echo "$out"
}

# The lock is held through the update and the first two tries of the install, then let go.
wait=60 run lock ok lock lock ok
[ $code -eq 0 ] || fail "exited with $code while the lock was let go in time"
[ "$(wc -l < "$work/calls")" -eq 5 ] || fail "expected 5 calls of apt-get, got $(wc -l < "$work/calls")"
echo "$out" | grep -q "install-deps: .*waiting" || fail "no message while waiting"
grep -q "DPkg::Lock::Timeout=" "$work/calls" || fail "apt-get is not asked to wait for the lock itself"

# The lock is never let go: it gives up after the time allowed, saying why.
wait=3 run lock lock lock lock lock lock lock lock lock lock
[ $code -ne 0 ] || fail "succeeded although the lock was never let go"
echo "$out" | grep -q "install-deps: .*lock" || fail "no message about the lock when giving up"

# Any other failure is not waited for.
wait=60 run ok fail
[ $code -ne 0 ] || fail "succeeded although apt-get failed"
[ "$(wc -l < "$work/calls")" -eq 2 ] || fail "retried a failure that was not the lock"
echo "ok"
