#!/usr/bin/env bash
# The JSON library as another project uses it. Builds the consumer program
# with the library's source folder added (add_subdirectory), installs the
# library from that build into a temporary prefix, then builds the program
# against the installed package twice more: find_package(QuorlinJson 1.0
# CONFIG) and pkg-config quorlin-json. Each program must write the expected
# text. Arguments: the source tree and the C++ compiler to use.
set -euo pipefail
source_dir=$1 compiler=$2
here="$source_dir/tests/package"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
configure() { cmake -S "$here" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release \
                -DCMAKE_CXX_COMPILER="$compiler" "${@:2}" >/dev/null; }

echo "== add_subdirectory"
configure "$work/subdirectory" -DQUORLIN_JSON_SOURCE="$source_dir/json"
cmake --build "$work/subdirectory" -j2
"$work/subdirectory/consumer"
cmake --install "$work/subdirectory" --prefix "$work/prefix" >/dev/null

echo "== find_package"
configure "$work/package" -DCMAKE_PREFIX_PATH="$work/prefix"
cmake --build "$work/package"
"$work/package/consumer"

echo "== pkg-config"
pc_dir=$(dirname "$(find "$work/prefix" -name quorlin-json.pc)")
flags=$(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs quorlin-json)
# shellcheck disable=SC2086  # the flags are words
"$compiler" "$here/consumer.cpp" $flags -o "$work/pkgconfig-consumer"
"$work/pkgconfig-consumer"
