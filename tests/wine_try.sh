# shellcheck shell=bash
# Sourced by the wine tests: wine_try SECONDS PROGRAM ARGS... runs a program
# under wine with a time limit and gives its status.
#
# Rarely, on a loaded machine, wine loses the connection to its own server
# while a program starts ("wine client error:0: recvmsg: Connection reset by
# peer") and ends with status 1 before the program has run; about once in
# 300 runs was seen. Such a run is made once more, with a note on the test's
# own output, so that a test fails on what the program does and not on wine.
# A program that runs and fails says no such line, and is not run again.
#
# The program's standard input and output are the caller's; its standard
# error is kept in a file while it runs and then written to the caller's.
exec {wine_try_note}>&1

wine_try() {
  local seconds=$1 err status
  shift
  err=$(mktemp)
  timeout "$seconds" wine "$@" 2>"$err"
  status=$?
  if [ $status -ne 0 ] && grep -q '^wine client error' "$err"; then
    echo "NOTE: wine lost its server ($(grep -m1 '^wine client error' "$err")); running $(basename "$1") once more" \
      >&"$wine_try_note"
    sleep 1
    timeout "$seconds" wine "$@" 2>"$err"
    status=$?
  fi
  cat "$err" >&2
  rm -f "$err"
  return $status
}
