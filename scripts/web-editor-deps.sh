#!/usr/bin/env bash
# The pages' build (web/) needs: node and npm (Debian's, when the machine has
# none), and the packages of web/package-lock.json in web/node_modules
# (`npm ci`, again whenever the lock file is newer than the installed tree).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v npm >/dev/null 2>&1 || ! command -v node >/dev/null 2>&1; then
  bash scripts/install-deps.sh nodejs npm
fi
if [ ! web/node_modules/.package-lock.json -nt web/package-lock.json ]; then
  echo "zemb: installing the editor page's packages (npm ci in web/)"
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi
