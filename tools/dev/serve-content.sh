#!/usr/bin/env bash
# Serves the sample online content (tools/dev/content/) on the loopback
# address with Debian's nginx and a configuration of its own, until Ctrl-C.
# Then start the game against it:
#   tools/dev/serve-content.sh [PORT]      (default 8765)
#   ./build/release/wumbles --content-url http://127.0.0.1:8765/
# Needs nginx-light (tools/install-deps.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
port="${1:-8765}"
root="$here/content"
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[[ -x $nginx ]] || { echo "serve-content: nginx is not installed (tools/install-deps.sh)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx.pid;
error_log stderr warn;
events { worker_connections 64; }
http {
  types { text/html html; image/jpeg jpg; image/png png; }
  access_log off;
  client_body_temp_path $work/body;
  proxy_temp_path $work/proxy;
  fastcgi_temp_path $work/fastcgi;
  uwsgi_temp_path $work/uwsgi;
  scgi_temp_path $work/scgi;
  server {
    listen 127.0.0.1:$port;
    root $root;
  }
}
CONF
echo "serve-content: $root on http://127.0.0.1:$port/ (Ctrl-C stops)"
echo "  ./build/release/wumbles --content-url http://127.0.0.1:$port/"
"$nginx" -p "$work" -c "$work/nginx.conf"
