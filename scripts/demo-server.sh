# Sourced by scripts/run and scripts/screenshot: starts the demo site on 127.0.0.1:8000 in the
# background for as long as the calling script runs.

# True when something already answers on 127.0.0.1:$1.
port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Starts scripts/serve-demo and waits until it answers; it is stopped when the calling script exits.
start_demo_site() {
    "$(dirname "${BASH_SOURCE[0]}")/serve-demo" >/dev/null 2>&1 &
    demo_pid=$!
    trap 'kill "$demo_pid" 2>/dev/null || true' EXIT
    for _ in $(seq 50); do
        port_in_use 8000 && return 0
        sleep 0.1
    done
    echo "The demo site did not start on 127.0.0.1:8000." >&2
    return 1
}
