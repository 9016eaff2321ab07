# bash completion for korvanectl
_korvanectl() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local options="--json --read --yes --allow-downgrade --simulate --latency-us= --simulate-fault= --trace --log --help --profile"
  local command="" group="" i words=0
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      -*) ;;
      *) if [ -z "$command" ]; then command=${COMP_WORDS[i]}
         elif [ -z "$group" ]; then group=${COMP_WORDS[i]}
         else words=$((words + 1)); fi ;;
    esac
  done
  case $prev in
    --trace|--log) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --profile) COMPREPLY=($(compgen -W "1 2 3 4" -- "$cur")); return ;;
  esac
  if [[ $cur == --simulate=* ]]; then
    COMPREPLY=($(compgen -W "both cable receiver receiver-away none" -- "${cur#--simulate=}")); return
  fi
  if [ -z "$command" ]; then
    COMPREPLY=($(compgen -W "list show set profile export import flash reset $options" -- "$cur")); return
  fi
  case $command in
    set)
      if [ -z "$group" ]; then
        COMPREPLY=($(compgen -W "dpi rate liftoff sensor response sleep wake lightsoff button lighting" -- "$cur"))
      else
        case $group in
          dpi) COMPREPLY=($(compgen -W "--current --count 1= 2= 3= 4= 5= 6=" -- "$cur")) ;;
          rate) COMPREPLY=($(compgen -W "125 250 500 1000 2000 4000 8000" -- "$cur")) ;;
          liftoff) COMPREPLY=($(compgen -W "1 2" -- "$cur")) ;;
          sleep) COMPREPLY=($(compgen -W "1 2 5 6 10 15 20 30" -- "$cur")) ;;
          wake|lightsoff) COMPREPLY=($(compgen -W "on off" -- "$cur")) ;;
          button)
            if [ "$words" -eq 0 ]; then
              COMPREPLY=($(compgen -W "1 2 3 4 5 6" -- "$cur"))
            elif [ "$words" -eq 1 ]; then
              # Function names with blanks complete in their folded form, which the tool takes too.
              COMPREPLY=($(compgen -W "key macro repeat disable default left-click right-click middle-click
                forward back fire-button scroll-up scroll-down volume-up volume-down mute media-player
                play/pause previous-track next-track stop brightness-up brightness-down calculator
                file-browser browser-home-page e-mail show-desktop switch-windows copy cut paste
                dpi-cycle dpi+ dpi- switch-lighting-effect switch-report-rate" -- "$cur"))
            elif [ "$prev" = key ]; then
              COMPREPLY=($(compgen -W "ctrl+ shift+ alt+ win+" -- "$cur"))
            fi ;;
          lighting)
            if [ "$words" -eq 0 ]; then
              COMPREPLY=($(compgen -W "colour-flow breathing steady neon rainbow-wave off" -- "$cur"))
            else
              COMPREPLY=($(compgen -W "0 1 2 3 4" -- "$cur"))
            fi ;;
        esac
      fi ;;
    profile) COMPREPLY=($(compgen -W "1 2 3 4" -- "$cur")) ;;
    export|import)
      if [ -z "$group" ]; then
        COMPREPLY=($(compgen -W "profile macro $([ "$command" = export ] && echo macros)" -- "$cur"))
      elif [ "$group" != macro ] || [ "$command" = import ] || [ "$words" -ge 1 ]; then
        COMPREPLY=($(compgen -f -- "$cur"))
      fi ;;
    flash) COMPREPLY=($(compgen -W "--allow-downgrade" -- "$cur") $(compgen -f -X '!*.zip' -- "$cur")
           $(compgen -d -- "$cur")) ;;
    reset) COMPREPLY=($(compgen -W "--yes" -- "$cur")) ;;
    *) COMPREPLY=($(compgen -W "$options" -- "$cur")) ;;
  esac
}
complete -o nospace -F _korvanectl korvanectl
