#!/usr/bin/env python3
"""Serves the web build locally: python3 tools/web/serve.py [SITE] [--port 8000].

A plain static server, as any web host is; it only makes sure that .wasm goes
out as application/wasm (which browsers need to compile it while it loads).
"""

import argparse
import functools
import http.server
import os


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript", ".bmp": "image/bmp",
                             ".wav": "audio/wav", ".ttf": "font/ttf"})

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            super().log_message(fmt, *args)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("site", nargs="?", default="build-web/site")
    ap.add_argument("--port", type=int, default=8000, help="0 picks a free port")
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("--quiet", action="store_true")
    ap.add_argument("--port-file", help="write the port here once listening")
    args = ap.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        ap.error(f"no site in {args.site}: build it first (tools/web/build.sh)")
    server = http.server.ThreadingHTTPServer((args.bind, args.port),
                                             functools.partial(Handler, directory=args.site))
    server.quiet = args.quiet
    port = server.server_address[1]
    if args.port_file:
        with open(args.port_file + ".tmp", "w") as f:
            f.write(str(port))
        os.replace(args.port_file + ".tmp", args.port_file)
    if not args.quiet:
        print(f"Serving {args.site} at http://{args.bind}:{port}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
