#!/usr/bin/env bash
# Libraries meet only through interfaces/: fails when a file includes a header of a folder that it may not know.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"

foundation='interfaces/|common/|platform/[^/]+$'

# Sets `allowed` to a pattern for the start of the paths that the file may include. A folder without a rule gets none.
rule_for() {
    local top area library
    IFS=/ read -r top area library _ <<<"$1"
    case $1 in
    interfaces/*) allowed='interfaces/' ;;
    common/*) allowed=$foundation ;;
    linux/*) allowed='linux/' ;;
    platform/* | log/* | caching/* | napi_modules/* | tools/* | sim/*) allowed="$foundation|$top/" ;;
    standins/*) allowed="$foundation|standins/|sim/" ;;
    storage/commands/*) allowed="$foundation|storage/commands/" ;;
    storage/core/*) allowed="$foundation|storage/commands/|storage/core/($library|shared)/" ;;
    storage/factories/*) allowed="$foundation|storage/commands/|storage/factories/$library/" ;;
    service/firmware/* | service/version/*) allowed="$foundation|service/$area/|service/unpacker/" ;;
    service/*) allowed="$foundation|service/$area/" ;;
    # A module and its manager share only the files that lie directly in their feature's folder.
    features/*) allowed="$foundation|features/$area/([^/]+$|$library/)" ;;
    tests/* | bench/* | examples/*) allowed='.' ;;
    *) allowed='$' ;;
    esac
}

broken=0
while IFS=: read -r file line directive; do
    header=${directive#*\"} header=${header%%\"*}
    rule_for "$file"
    [[ $header =~ ^($allowed) && $header != *..* ]] && continue
    echo "$file:$line: may not include $header" >&2
    broken=1
done < <(grep -rnE --include='*.h' --include='*.cpp' --exclude-dir={build,dist,node_modules} '^\s*#\s*include\s*"' -- *)

# The log lies below the features: every library includes common/log.h, so what it includes rebuilds them all. Neither
# the log statement nor the logger may reach a header under interfaces/feature/, directly or through another header.
# Nor may what knows a user but no request reach a request's context: the platform layer, the simulator, the addons,
# and the user's key, the SIDs and the client processes of common/, which take a user's key of its own header.
declare -A seen=()
reaches() { # the pattern of what it may not reach, file, the chain that led to it
    local file=$2 header
    [[ -n ${seen[$file]:-} ]] && return 1
    seen[$file]=1
    while read -r header; do
        if [[ $header =~ ^($1) ]]; then
            echo "$3 -> $header" >&2
            return 0
        fi
        [[ -f $header ]] && reaches "$1" "$header" "$3 -> $header" && return 0
    done < <(sed -nE 's/^\s*#\s*include\s*"([^"]+)".*/\1/p' "$file")
    return 1
}
below_features() { # the pattern, what it names, files
    local pattern=$1 what=$2 file
    shift 2
    for file in "$@"; do
        seen=()
        if reaches "$pattern" "$file" "$file"; then
            echo "$file: may not include $what" >&2
            broken=1
        fi
    done
}
below_features 'interfaces/feature/' "the features' interfaces" \
    common/log*.h common/log*.cpp common/repeated_lines.* log/logger/*.h log/logger/*.cpp
mapfile -t knows_users < <(find platform sim napi_modules standins/host -name '*.h' -o -name '*.cpp')
below_features 'interfaces/feature/(request_context|feature)\.h' "a request's context" interfaces/user_key.h \
    common/user_asker.* common/access_list.* common/client_processes.* "${knows_users[@]}"

# The waits of these, built on std::atomic<T>::wait, can miss a wake-up in the Windows C++ runtime, which has no futex:
# a thread then sleeps for ever. A mutex and a condition variable do the same safely.
while IFS=: read -r file line directive; do
    header=${directive#*<} header=${header%%>*}
    echo "$file:$line: may not include <$header>: its wait can hang on Windows" >&2
    broken=1
done < <(grep -rnE --include='*.h' --include='*.cpp' --exclude-dir={build,dist,node_modules,linux} \
    '^\s*#\s*include\s*<(latch|barrier|semaphore)>' -- * || true) # none is the good outcome

# Every thread of the service's libraries and of the addons is a Thread (common/thread.h), which carries its
# starter's binding, so that none writes as no one for a client or as the service for no one. Zammet.exe, a program of
# its own that works for no request and writes its own log, and the Linux tool are not bound.
while IFS=: read -r file line _; do
    echo "$file:$line: starts a thread that carries no binding: use Thread (common/thread.h)" >&2
    broken=1
done < <(grep -rnE --include='*.h' --include='*.cpp' '(std::j?thread([^:_[:alnum:]]|$)|CreateThread|_beginthread)' \
    -- common platform log storage service features caching napi_modules | grep -v '^common/thread\.h:' || true)

((broken == 0)) || die "the include rule of docs/ARCHITECTURE.md is broken"
