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
declare -A seen=()
reaches_feature() { # file, the chain that led to it
    local file=$1 header
    [[ -n ${seen[$file]:-} ]] && return 1
    seen[$file]=1
    while read -r header; do
        if [[ $header == interfaces/feature/* ]]; then
            echo "$2 -> $header" >&2
            return 0
        fi
        [[ -f $header ]] && reaches_feature "$header" "$2 -> $header" && return 0
    done < <(sed -nE 's/^\s*#\s*include\s*"([^"]+)".*/\1/p' "$file")
    return 1
}
for file in common/log*.h common/log*.cpp common/repeated_lines.* log/logger/*.h log/logger/*.cpp; do
    seen=()
    if reaches_feature "$file" "$file"; then
        echo "$file: the log may not include the features' interfaces" >&2
        broken=1
    fi
done

# The waits of these, built on std::atomic<T>::wait, can miss a wake-up in the Windows C++ runtime, which has no futex:
# a thread then sleeps for ever. A mutex and a condition variable do the same safely.
while IFS=: read -r file line directive; do
    header=${directive#*<} header=${header%%>*}
    echo "$file:$line: may not include <$header>: its wait can hang on Windows" >&2
    broken=1
done < <(grep -rnE --include='*.h' --include='*.cpp' --exclude-dir={build,dist,node_modules,linux} \
    '^\s*#\s*include\s*<(latch|barrier|semaphore)>' -- * || true) # none is the good outcome

((broken == 0)) || die "the include rule of docs/ARCHITECTURE.md is broken"
