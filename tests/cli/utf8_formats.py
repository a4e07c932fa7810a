#!/usr/bin/env python3
"""Every text format holds UTF-8 alone: start addresses holding a byte of no character (one that
works, one that is refused) written as text, CSV, JSON Lines, JSON and SQLite, and each read back
with Python's strict readers (csv, json, sqlite3): the byte is written "%FF" everywhere.

    tests/cli/utf8_formats.py CLI
"""
import csv
import http.server
import json
import os
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading

cli = sys.argv[1]


class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b"<p>ann@site.example</p>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Page)
threading.Thread(target=server.serve_forever, daemon=True).start()
with socket.socket() as closed:  # a port nothing listens on once it is closed
    closed.bind(("127.0.0.1", 0))
    refused_port = closed.getsockname()[1]
starts = [b"http://127.0.0.1:%d/?q=caf\xff" % server.server_address[1], b"http://127.0.0.1:%d/\xff" % refused_port]
environment = {k: v for k, v in os.environ.items() if not k.lower().endswith("_proxy") and not k.startswith("LC_")}
environment.update(LC_ALL="C.UTF-8", no_proxy="*")

failed = []


def check(what, condition):
    if not condition:
        failed.append(what)
        print("FAILED:", what, file=sys.stderr)


with tempfile.TemporaryDirectory() as work:
    for format in ["text", "csv", "jsonl", "json", "sqlite"]:
        output = os.path.join(work, "out." + format)
        run = subprocess.run([cli, "--depth", "0", "--jobs", "1", "-f", format, "-o", output, *starts],
                             env=environment, capture_output=True, timeout=60)
        check(format + ": exit status 1 (one start page refused)", run.returncode == 1)
        run.stderr.decode("utf-8")  # the messages name the byte as "\xff"
        check(format + ": the message shows the byte", b"\\xff" in run.stderr)
        if format == "sqlite":
            database = sqlite3.connect(output)
            tables = [name for (name,) in database.execute("SELECT name FROM sqlite_master WHERE type = 'table'")]
            check("sqlite: its tables", {"starts", "addresses", "failures"} <= set(tables))
            rows = {table: database.execute("SELECT * FROM " + table).fetchall() for table in tables}
            database.close()
            check("sqlite: starts escaped", any("caf%FF" in str(row) for row in rows["starts"]))
            check("sqlite: failures escaped", any("/%FF" in str(row) for row in rows["failures"]))
            check("sqlite: the address", any("ann@site.example" in str(row) for row in rows["addresses"]))
            continue
        with open(output, encoding="utf-8", errors="strict", newline="") as file:
            text = file.read()
        if format == "csv":
            records = list(csv.reader(text.splitlines()))
            check("csv: header and one address", records[0] == ["address", "page"] and len(records) == 2)
            check("csv: the address", records[1][0] == "ann@site.example")
        elif format == "jsonl":
            records = [json.loads(line) for line in text.splitlines()]
            check("jsonl: start escaped", any(r.get("start", "").endswith("caf%FF") for r in records))
            check("jsonl: failure escaped", any(r.get("failure", "").endswith("/%FF") for r in records))
        elif format == "json":
            document = json.loads(text)
            check("json: failure escaped", document["failures"][0]["page"].endswith("/%FF"))
        else:
            check("text: the address", text == "ann@site.example\n")

server.shutdown()
sys.exit(1 if failed else 0)
