# bash completion for sarkelo-cli
_sarkelo_cli()
{
    local cur prev command i
    COMPREPLY=()
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    command=
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
        assess | batch | check | compare | duration | new | scenario) command=${COMP_WORDS[i]}; break ;;
        esac
    done

    case $prev in
    -f | --format)
        case $command in
        assess | compare) COMPREPLY=($(compgen -W "text json csv xlsx" -- "$cur")) ;;
        batch) COMPREPLY=($(compgen -W "csv json xlsx" -- "$cur")) ;;
        duration) COMPREPLY=($(compgen -W "text json" -- "$cur")) ;;
        esac
        return ;;
    --units) COMPREPLY=($(compgen -W "metric us" -- "$cur")); return ;;
    --duration) COMPREPLY=($(compgen -W "short moderate long" -- "$cur")); return ;;
    --frequency-rule) COMPREPLY=($(compgen -W "next-row interpolate" -- "$cur")); return ;;
    --paper) COMPREPLY=($(compgen -W "a4 letter" -- "$cur")); return ;;
    --target) COMPREPLY=($(compgen -W "1.0 1.5 2.0 3.0" -- "$cur")); return ;;
    --separator) COMPREPLY=($(compgen -W "comma semicolon" -- "$cur")); return ;;
    -s | --spell) return ;; # minutes: nothing to offer
    --kind) COMPREPLY=($(compgen -W "proposal verified" -- "$cur")); return ;;
    --date | --notes | --set) return ;; # free text: nothing to offer
    --scenario | --from) # the scenarios of the job file named before it
        for ((i = 1; i < COMP_CWORD; i++)); do
            if [[ ${COMP_WORDS[i]} == *.sarkelo-job && -r ${COMP_WORDS[i]} ]]; then
                local IFS=$'\n'
                COMPREPLY=($(compgen -W "$(sarkelo-cli compare "${COMP_WORDS[i]}" -f json 2>/dev/null |
                    sed -n '/^  "scenarios"/,/^  \]/s/^      "name": "\(.*\)",$/\1/p')" -- "$cur"))
                break
            fi
        done
        return ;;
    --decimal) COMPREPLY=($(compgen -W "comma point" -- "$cur")); return ;;
    --report) COMPREPLY=($(compgen -f -X '!*.pdf' -- "$cur") $(compgen -d -- "$cur")); return ;;
    -o | --output) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    esac

    case $command in
    "") COMPREPLY=($(compgen -W "assess batch check compare duration new scenario --help --version" -- "$cur")) ;;
    assess)
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--format --output --decimal --report --paper --target
                --scenario --help" -- "$cur"))
        else
            COMPREPLY=($(compgen -f -X '!*.sarkelo-job' -- "$cur") $(compgen -d -- "$cur"))
        fi ;;
    compare)
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--format --output --decimal --help" -- "$cur"))
        else
            COMPREPLY=($(compgen -f -X '!*.sarkelo-job' -- "$cur") $(compgen -d -- "$cur"))
        fi ;;
    batch)
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--output --format --units --duration --frequency-rule
                --separator --decimal --help" -- "$cur"))
        else
            COMPREPLY=($(compgen -f -X '!*.csv' -- "$cur") $(compgen -d -- "$cur"))
        fi ;;
    duration)
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--spell --format --output --help" -- "$cur"))
        else
            COMPREPLY=($(compgen -f -X '!*.json' -- "$cur") $(compgen -d -- "$cur"))
        fi ;;
    new) COMPREPLY=($(compgen -W "--units --help" -- "$cur")) ;;
    scenario)
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--kind --from --date --notes --set --output --help" -- "$cur"))
        else
            COMPREPLY=($(compgen -f -X '!*.sarkelo-job' -- "$cur") $(compgen -d -- "$cur"))
        fi ;;
    check) COMPREPLY=($(compgen -W "--help" -- "$cur")) ;;
    esac
}
complete -o filenames -F _sarkelo_cli sarkelo-cli
