# Bash completion for quorlin-convert: options, format names after --from and
# --to, files elsewhere, and the window's two shorthands as the first word.
_quorlin_convert() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  case $prev in
    --from) mapfile -t COMPREPLY < <(compgen -W "auto header list json netscape set-cookie lwp har devtools" -- "$cur"); return ;;
    --to) mapfile -t COMPREPLY < <(compgen -W "records json netscape header playwright lwp" -- "$cur"); return ;;
    -o | --output) mapfile -t COMPREPLY < <(compgen -f -- "$cur"); return ;;
    --site | --now | --codepage) return ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "--from --to --site --now --codepage --output -o --help --version" -- "$cur")
    return
  fi
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  if ((COMP_CWORD == 1)); then
    local shorthands
    mapfile -t shorthands < <(compgen -W "header list" -- "$cur")
    COMPREPLY+=("${shorthands[@]}")
  fi
}
complete -F _quorlin_convert quorlin-convert
