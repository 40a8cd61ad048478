#!/usr/bin/env python3
"""Serves the built page (index.html, courier.js, courier.wasm, the manifest, icons and service worker)
over HTTP with the right types and gzip, and nothing else: only the regular files directly inside the
folder, listed when the server starts, can be fetched.

Usage: web-serve.py DIR [--port 8080] [--host]    (without --host only this machine can connect)
"""
import argparse
import gzip
import http.server
import socket
import subprocess
import sys
from pathlib import Path

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".json": "application/json",
}
COMPRESSED = {".html", ".js", ".wasm", ".webmanifest", ".json"}


def load(folder):
    """Every servable file, read once: name -> (type, plain bytes, gzip bytes or None)."""
    files = {}
    for path in sorted(folder.iterdir()):
        if not path.is_file() or path.is_symlink() or path.suffix not in TYPES:
            continue
        data = path.read_bytes()
        packed = gzip.compress(data, 9, mtime=0) if path.suffix in COMPRESSED else None
        files[path.name] = (TYPES[path.suffix], data, packed)
    return files


def handler_for(folder):
    state = {"files": load(folder)}

    class Handler(http.server.BaseHTTPRequestHandler):
        server_version = "courier-web"
        sys_version = ""

        def do_HEAD(self):
            self.respond(head=True)

        def do_GET(self):
            self.respond(head=False)

        def respond(self, head):
            name = self.path.split("?", 1)[0].split("#", 1)[0].lstrip("/") or "index.html"
            if name == "favicon.ico":
                name = "icon-192.png"  # browsers ask for it on pages without a <link rel=icon>
            if name == "index.html" or name not in state["files"]:
                # A rebuild may have changed the files since the start.
                state["files"] = load(folder)
            entry = state["files"].get(name)
            if entry is None:
                self.send_error(404, "not one of the page's files")
                return
            kind, data, packed = entry
            body = data
            self.send_response(200)
            self.send_header("Content-Type", kind)
            if packed is not None and "gzip" in self.headers.get("Accept-Encoding", ""):
                body = packed
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Vary", "Accept-Encoding")
            # The service worker decides what is cached; the server always hands out the current build.
            self.send_header("Cache-Control", "no-cache")
            self.send_header("X-Content-Type-Options", "nosniff")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if not head:
                self.wfile.write(body)

        def log_message(self, fmt, *args):
            if self.server.verbose:
                sys.stderr.write("web-serve: " + fmt % args + "\n")

    return Handler


def local_address():
    """This machine's address on the local network, for the message (asks only the local resolver)."""
    try:
        for family, _, _, _, address in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET):
            if not address[0].startswith("127."):
                return address[0]
    except OSError:
        pass
    try:  # the machine's own list of its addresses (Debian's hostname -I)
        listed = subprocess.run(["hostname", "-I"], capture_output=True, text=True, timeout=2).stdout.split()
        ipv4 = [a for a in listed if "." in a and not a.startswith("127.")]
        if ipv4:
            return ipv4[0]
    except (OSError, subprocess.SubprocessError):
        pass
    return socket.gethostname()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", type=Path)
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--host", action="store_true", help="serve on the local network too (a phone on the same network can play)")
    parser.add_argument("--verbose", action="store_true", help="log every request")
    args = parser.parse_args()
    if not (args.folder / "index.html").is_file():
        sys.exit(f"web-serve: {args.folder}/index.html is missing; build the page first (scripts/web.sh)")
    bind = "0.0.0.0" if args.host else "127.0.0.1"
    try:
        server = http.server.ThreadingHTTPServer((bind, args.port), handler_for(args.folder.resolve()))
    except OSError as e:
        sys.exit(f"web-serve: cannot listen on {bind}:{args.port}: {e.strerror}; pass --port N for another port")
    server.verbose = args.verbose
    port = server.server_address[1]
    print(f"Courier Fleet is served at http://127.0.0.1:{port}/", flush=True)
    if args.host:
        print(f"On the local network: http://{local_address()}:{port}/ (a phone on the same network can open it;"
              f" only the built page's files in {args.folder} are served). A phone's browser keeps offline play"
              f" and home-screen install for https or localhost pages.", flush=True)
    print("Press Ctrl+C to stop.", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
