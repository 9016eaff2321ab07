# bash completion for korvanectl
_korvanectl() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local options="--json --read --simulate --latency-us= --trace --log --help --profile"
  local command="" group="" i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      -*) ;;
      *) if [ -z "$command" ]; then command=${COMP_WORDS[i]}; elif [ -z "$group" ]; then group=${COMP_WORDS[i]}; fi ;;
    esac
  done
  case $prev in
    --trace|--log) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --profile) COMPREPLY=($(compgen -W "1 2 3 4" -- "$cur")); return ;;
  esac
  if [[ $cur == --simulate=* ]]; then
    COMPREPLY=($(compgen -W "both cable receiver none" -- "${cur#--simulate=}")); return
  fi
  if [ -z "$command" ]; then
    COMPREPLY=($(compgen -W "list show set profile $options" -- "$cur")); return
  fi
  case $command in
    set)
      if [ -z "$group" ]; then
        COMPREPLY=($(compgen -W "dpi rate liftoff sensor response sleep wake lightsoff" -- "$cur"))
      else
        case $group in
          dpi) COMPREPLY=($(compgen -W "--current --count 1= 2= 3= 4= 5= 6=" -- "$cur")) ;;
          rate) COMPREPLY=($(compgen -W "125 250 500 1000 2000 4000 8000" -- "$cur")) ;;
          liftoff) COMPREPLY=($(compgen -W "1 2" -- "$cur")) ;;
          sleep) COMPREPLY=($(compgen -W "1 2 5 6 10 15 20 30" -- "$cur")) ;;
          wake|lightsoff) COMPREPLY=($(compgen -W "on off" -- "$cur")) ;;
        esac
      fi ;;
    profile) COMPREPLY=($(compgen -W "1 2 3 4" -- "$cur")) ;;
    *) COMPREPLY=($(compgen -W "$options" -- "$cur")) ;;
  esac
}
complete -o nospace -F _korvanectl korvanectl
