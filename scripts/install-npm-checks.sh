#!/usr/bin/env bash
# Installs the programs of the independent export and import checks from the npm registry into the
# given folder (default: build/npm-checks): the Khronos glTF validator, glTF Transform, three.js
# and xmldom (the XML parser three.js's COLLADA loader needs outside a browser).
# Installs Node.js and npm from Debian first when `node` is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build/npm-checks}"

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends nodejs npm
fi

mkdir -p "$dir"
cd "$dir"
[ -f package.json ] || echo '{"private": true}' > package.json
if [ ! -d node_modules/gltf-validator ] || [ ! -d node_modules/@gltf-transform/core ] ||
   [ ! -d node_modules/three ] || [ ! -d node_modules/@xmldom/xmldom ]; then
  npm install --no-save --no-audit --no-fund gltf-validator @gltf-transform/core three \
    @xmldom/xmldom
fi
