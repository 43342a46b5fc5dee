#!/usr/bin/env bash
# Checks every include of every layer against the layer table in the CMake files (the rollway_layer lines):
# a layer includes its own folders, the layers it DEPENDS on, and only the outside header families it names.
# Prints one line per wrong include, with the file and line, and exits 1 if there is any.
#   scripts/check-layers.sh [TREE]    (the project's own tree by default)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A dirsOf depsOf headersOf ownerOfDir
layers=()

# ---- the table ----
while IFS= read -r line; do
  line=${line#*rollway_layer(}
  line=${line%)*}
  read -r -a words <<<"$line"
  name=${words[0]}
  section=""
  layers+=("$name")
  dirsOf[$name]="" depsOf[$name]="" headersOf[$name]=""
  for word in "${words[@]:1}"; do
    case "$word" in
      DIRS | DEPENDS | HEADERS | LIBS) section=$word ;;
      *)
        case "$section" in
          DIRS) dirsOf[$name]+=" $word"; ownerOfDir[$word]=$name ;;
          DEPENDS) depsOf[$name]+=" $word" ;;
          HEADERS) headersOf[$name]+=" $word" ;;
        esac
        ;;
    esac
  done
done < <(grep -h '^rollway_layer(' CMakeLists.txt platform/CMakeLists.txt)

status=0
fail() {
  echo "$1" >&2
  status=1
}

has() {  # has WORD "LIST"
  [[ " $2 " == *" $1 "* ]]
}

# ---- the table itself: every dependency is a layer, and none leads back to where it started ----
for name in "${layers[@]}"; do
  for dep in ${depsOf[$name]}; do
    [ -n "${dirsOf[$dep]+set}" ] || fail "layer table: '$name' depends on '$dep', which is not a layer"
  done
done
for name in "${layers[@]}"; do
  reached=" ${depsOf[$name]} "
  frontier=${depsOf[$name]}
  while [ -n "${frontier// /}" ]; do
    next=""
    for dep in $frontier; do
      for further in ${depsOf[$dep]:-}; do
        if ! has "$further" "$reached"; then
          reached+=" $further "
          next+=" $further"
        fi
      done
    done
    frontier=$next
  done
  if has "$name" "$reached"; then fail "layer table: '$name' depends on itself through its dependencies"; fi
done

# ---- outside headers ----
family() {  # sets kind
  case "$1" in
    glm/*) kind=glm ;;
    nlohmann/*) kind=json ;;
    SDL*) kind=sdl ;;
    epoxy/* | GL/*) kind=gl ;;
    stb_*) kind=stb ;;
    bt[A-Z]* | Bullet* | LinearMath/*) kind=bullet ;;
    *) kind="" ;;
  esac
}

# ---- the includes ----
for name in "${layers[@]}"; do
  allowed="${depsOf[$name]}"
  for dir in ${dirsOf[$name]}; do
    [ -d "$dir" ] || continue
    while IFS=: read -r file number text; do
      [ -n "$file" ] || continue
      if [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
        target=${BASH_REMATCH[1]}
        [ -e "${file%/*}/$target" ] && continue  # beside the file
        owner=""
        [[ "$target" == */* ]] && owner=${ownerOfDir[${target%/*}]:-}
        if [ -z "$owner" ]; then
          fail "$file:$number: layer '$name' includes \"$target\", which belongs to no layer"
        elif [ "$owner" != "$name" ] && ! has "$owner" "$allowed"; then
          fail "$file:$number: layer '$name' may not include \"$target\" (layer '$owner'); it may include:${allowed:- nothing but itself}"
        fi
      elif [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
        target=${BASH_REMATCH[1]}
        family "$target"
        if [ -n "$kind" ] && ! has "$kind" "${headersOf[$name]}"; then
          fail "$file:$number: layer '$name' may not include <$target> ($kind); its outside headers:${headersOf[$name]:- none}"
        fi
      fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$dir"/*.h "$dir"/*.cpp 2>/dev/null || true)
  done
done

if [ "$status" -ne 0 ]; then
  echo "includes against the layer table (rollway_layer lines in CMakeLists.txt and platform/CMakeLists.txt);" \
    "platform/README.md says which way each edge goes and why" >&2
fi
exit "$status"
