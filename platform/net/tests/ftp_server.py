"""A loopback FTP server for tests: serves one folder to one user.

Usage: ftp_server.py ROOT USER PASSWORD [--throttle BYTES] [--silent-after N]
--throttle takes uploads at about BYTES a second; --silent-after N stops
answering once N files have been stored (0: from the start), keeping every
connection open without a word, as a server whose disk filled may.
Prints the port it listens on, then serves until its standard input closes.
"""
import argparse
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("--throttle", type=int, default=0)
    parser.add_argument("--silent-after", type=int, default=-1)
    args = parser.parse_args()
    logging.basicConfig(level=logging.ERROR)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    stored = [0]

    def silent():
        return args.silent_after >= 0 and stored[0] >= args.silent_after

    class Handler(FTPHandler):
        def handle(self):
            if not silent():
                super().handle()

        def pre_process_command(self, line, cmd, arg):
            if not silent():
                super().pre_process_command(line, cmd, arg)

        def on_file_received(self, file):
            stored[0] += 1

    Handler.authorizer = authorizer
    Handler.banner = "loopback test server ready."
    if args.throttle > 0:
        class Throttled(ThrottledDTPHandler):
            read_limit = args.throttle
        Handler.dtp_handler = Throttled
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.address[1], flush=True)

    def watch_stdin():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
