#!/usr/bin/env bash
# bash-completion's own loader finds the completion where cmake --install puts
# it (share/bash-completion/completions/quorlin-convert) and completes format
# names, options and the shorthands. Skipped (77) without bash-completion.
#   completion_test.sh SOURCE_DIR
set -uo pipefail
loader=/usr/share/bash-completion/bash_completion
[ -r "$loader" ] || { echo "SKIPPED: bash-completion not installed (scripts/bootstrap installs it)"; exit 77; }
user=$(mktemp -d)
trap 'rm -rf "$user"' EXIT
mkdir -p "$user/completions"
cp "$1/cli/quorlin-convert.bash" "$user/completions/quorlin-convert"
export BASH_COMPLETION_USER_DIR=$user
cd "$user/completions" && mkdir -p empty && cd empty  # no file names among the answers
status=0
# Completes the words given (the last one being typed) and compares.
expect() {
  local want=$1
  shift
  local got
  got=$(bash -c 'source "$0"; __load_completion quorlin-convert || exit 1
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _quorlin_convert; echo "${COMPREPLY[*]}"' "$loader" "$@")
  if [ "$got" != "$want" ]; then
    echo "completing '$*': got '$got', want '$want'"
    status=1
  fi
}
expect "json" quorlin-convert --from js
expect "lwp" quorlin-convert --to l
expect "--version" quorlin-convert --vers
expect "header" quorlin-convert hea
exit $status
