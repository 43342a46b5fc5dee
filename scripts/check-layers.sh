#!/usr/bin/env bash
# Checks every include of every layer against the layer table in the CMake files (the rollway_layer lines):
# a layer includes its own folders, the layers it DEPENDS on, and only the outside header families it names, and
# it gets no more through a header: what a header includes, followed through the tree's headers, must be allowed to
# every layer that includes it. A quoted include names its folder from the top of the tree, never with "..".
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
    nlohmann/json_fwd.hpp) kind="" ;;  # json's names only, no library: core's registry names Json through it
    nlohmann/*) kind=json ;;
    SDL*) kind=sdl ;;
    epoxy/* | GL/*) kind=gl ;;
    stb_*) kind=stb ;;
    bt[A-Z]* | Bullet* | LinearMath/*) kind=bullet ;;
    *) kind="" ;;
  esac
}

# ---- the includes ----
# One pass over every include of every folder: the direct check, and the edges and outside families of each file,
# from which a header's exposure (all it brings in, through the tree's own headers) is gathered below.
declare -A layerOf kidsOf directOf originOf
sites=()
for name in "${layers[@]}"; do
  allowed="${depsOf[$name]}"
  for dir in ${dirsOf[$name]}; do
    [ -d "$dir" ] || continue
    for file in "$dir"/*.h "$dir"/*.cpp; do
      [ -e "$file" ] && layerOf[$file]=$name
    done
    while IFS=: read -r file number text; do
      [ -n "$file" ] || continue
      if [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
        target=${BASH_REMATCH[1]}
        # Beside-the-file lookup would let "../" reach any folder past the table; every include names its folder.
        if [[ "/$target/" == */../* ]]; then
          fail "$file:$number: layer '$name' includes \"$target\", which climbs out of its folder with '..'; name it from the top of the tree"
          continue
        fi
        if [ -e "${file%/*}/$target" ]; then  # beside the file
          path="${file%/*}/$target"
        else
          path=$target
          owner=""
          [[ "$target" == */* ]] && owner=${ownerOfDir[${target%/*}]:-}
          if [ -z "$owner" ]; then
            fail "$file:$number: layer '$name' includes \"$target\", which belongs to no layer"
            continue
          elif [ "$owner" != "$name" ] && ! has "$owner" "$allowed"; then
            fail "$file:$number: layer '$name' may not include \"$target\" (layer '$owner'); it may include:${allowed:- nothing but itself}"
            continue
          fi
        fi
        kidsOf[$file]+=" $path"
        sites+=("$file:$number:$path:$target")
      elif [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
        target=${BASH_REMATCH[1]}
        family "$target"
        [ -n "$kind" ] || continue
        if ! has "$kind" "${headersOf[$name]}"; then
          fail "$file:$number: layer '$name' may not include <$target> ($kind); its outside headers:${headersOf[$name]:- none}"
        fi
        if [ -z "${originOf[$file|$kind]+set}" ]; then
          directOf[$file]+=" $kind"
          originOf[$file|$kind]="<$target> ($kind) through $file:$number"
        fi
      fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$dir"/*.h "$dir"/*.cpp 2>/dev/null || true)
  done
done

# ---- what each header exposes ----
# A header hands everything it includes to whoever includes it: its outside families and the layers of the tree
# headers it includes, followed to the end. exposureOf[F] lists them as "kind" and "layer:NAME" words, each with
# the first place it comes in from (originOf).
declare -A exposureOf
expose() {  # expose FILE: fills exposureOf[FILE] once
  local file=$1 kid word words
  [ -n "${exposureOf[$file]+set}" ] && return
  exposureOf[$file]=" ${directOf[$file]:-} "  # set before the kids, so an include circle ends here
  words=${exposureOf[$file]}
  for kid in ${kidsOf[$file]:-}; do
    [ -n "${layerOf[$kid]+set}" ] || continue
    if ! has "layer:${layerOf[$kid]}" "$words"; then
      words+=" layer:${layerOf[$kid]} "
      originOf[$file|layer:${layerOf[$kid]}]="\"$kid\" (layer '${layerOf[$kid]}')"
    fi
    expose "$kid"
    for word in ${exposureOf[$kid]}; do
      if ! has "$word" "$words"; then
        words+=" $word "
        originOf[$file|$word]=${originOf[$kid|$word]}
      fi
    done
  done
  exposureOf[$file]=$words
}

allows() {  # allows LAYER WORD: whether LAYER may include what WORD names itself
  case "$2" in
    layer:*) [ "${2#layer:}" == "$1" ] || has "${2#layer:}" "${depsOf[$1]}" ;;
    *) has "$2" "${headersOf[$1]}" ;;
  esac
}

# An include is wrong when the header brings in what the including layer may not include. Only what the header's
# own layer may include is reported here: anything else is wrong further in, and is reported there, once.
for site in "${sites[@]}"; do
  IFS=: read -r file number path target <<<"$site"
  name=${layerOf[$file]}
  header=${layerOf[$path]:-}
  [ -n "$header" ] || continue
  expose "$path"
  exposed=""
  for word in ${exposureOf[$path]}; do
    [ "$word" == "layer:$header" ] && continue
    if ! allows "$name" "$word" && allows "$header" "$word"; then
      exposed+="${exposed:+; }${originOf[$path|$word]}"
    fi
  done
  if [ -n "$exposed" ]; then
    fail "$file:$number: layer '$name' includes \"$target\", which exposes what '$name' may not include: $exposed"
  fi
done

if [ "$status" -ne 0 ]; then
  echo "includes against the layer table (rollway_layer lines in CMakeLists.txt and platform/CMakeLists.txt);" \
    "platform/README.md says which way each edge goes and why" >&2
fi
exit "$status"
