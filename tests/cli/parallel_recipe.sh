#!/usr/bin/env bash
# The README's recipe for more than one machine, on this one: the list split by GNU parallel into 4
# shares (no -S: every share runs here), JSON Lines merged, against the same list scanned in one run.
# The sites are served by python3's http.server on 127.0.0.1.
#
# Then the same with databases: each share writes one, and the README's sqlite3 command merges them
# into the database of one run.
#
#   tests/cli/parallel_recipe.sh CLI MERGE_SQL
set -euo pipefail
cli=$1
merge_sql=$2
export no_proxy='*' NO_PROXY='*'
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY

work=$(mktemp -d)
server_pid=
cleanup() {
    if [[ -n "$server_pid" ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# 20 start pages, each linking two pages; every address is found by two start pages, on pages of
# their own, so that which page comes first matters.
mkdir "$work/site"
for i in $(seq 0 19); do
    next=$(((i + 1) % 20))
    printf '<a href="a%d.html">a</a> <a href="b%d.html?x=1&amp;y=2">b</a>\n' "$i" "$i" >"$work/site/s$i.html"
    printf '<p>own%d@site.example, shared%d@site.example</p>\n' "$i" "$next" >"$work/site/a$i.html"
    printf '<a href="mailto:shared%d@site.example">write</a>\n' "$i" >"$work/site/b$i.html"
done
python3 -u -m http.server --bind 127.0.0.1 --directory "$work/site" 0 >"$work/server.log" 2>&1 &
server_pid=$!
port=
for _ in $(seq 100); do
    port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$work/server.log" | head -1)
    [[ -n "$port" ]] && break
    sleep 0.05
done
[[ -n "$port" ]] || { echo "the local server did not start" >&2; exit 1; }
for i in $(seq 0 19); do echo "http://127.0.0.1:$port/s$i.html"; done >"$work/sites.txt"

"$cli" --quiet --input - --format jsonl <"$work/sites.txt" >"$work/one.jsonl"
parallel --will-cite --keep-order --pipe -N 5 -j 4 "$cli" --quiet --input - --format jsonl \
    <"$work/sites.txt" >"$work/shares.jsonl"

addresses() { jq -r 'select(.address) | .address' "$1" | sort -u; }
first_pages() { jq -c -n '[inputs | select(.address)] | unique_by(.address)[]' "$1"; }
status=0
if [[ $(addresses "$work/one.jsonl" | wc -l) -ne 40 ]]; then
    echo "one run found $(addresses "$work/one.jsonl" | wc -l) addresses, not 40" >&2
    status=1
fi
if ! diff <(addresses "$work/one.jsonl") <(addresses "$work/shares.jsonl") >&2; then
    echo "the shares found other addresses than one run" >&2
    status=1
fi
if ! diff <(first_pages "$work/one.jsonl") <(first_pages "$work/shares.jsonl") >&2; then
    echo "the merged shares give other first pages than one run" >&2
    status=1
fi
# Databases: each share its own (parallel's {#}), merged in share order into a copy of the first.
"$cli" --quiet --input "$work/sites.txt" --format sqlite -o "$work/one.db"
(cd "$work" && parallel --will-cite --pipe -N 2 -j 4 "$cli" --quiet --input - --format sqlite -o 'found-{#}.db' \
    <"$work/sites.txt")
(
    cd "$work"
    cp found-1.db found.db
    for share in $(ls found-*.db | sort -V | tail -n +2); do sqlite3 -cmd "ATTACH '$share' AS share" found.db <"$merge_sql"; done
)
query() { sqlite3 "$1" "$2"; }
if ! diff <(query "$work/one.db" 'SELECT address, page FROM addresses ORDER BY position') \
    <(query "$work/found.db" 'SELECT address, page FROM addresses ORDER BY position') >&2; then
    echo "the merged databases hold other addresses or first pages than one run's" >&2
    status=1
fi
if ! diff <(query "$work/one.db" 'SELECT start, outcome FROM starts ORDER BY position') \
    <(query "$work/found.db" 'SELECT start, outcome FROM starts ORDER BY position') >&2; then
    echo "the merged databases hold other start addresses than one run's" >&2
    status=1
fi
exit "$status"
