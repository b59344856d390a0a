#!/usr/bin/env python3
"""Prints a fingerprint of what clang-tidy reads for each source named: the source preprocessed
with its own compile command, every header it reads inlined, and the compile flags, the checks
and clang-tidy's version. Equal fingerprints give equal findings, so a source whose fingerprint
was checked clean need not be checked again.

Usage: tidyprint.py ROOT DATABASE FILE...   prints "fingerprint path" for each FILE, path from ROOT.

Written by hand: no tool in Debian caches clang-tidy's results."""

import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys


def main():
    root, database, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(database, encoding="utf-8") as stream:
        commands = {entry["file"]: entry for entry in json.load(stream)}
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, text=True,
                             check=True).stdout
    # The checks that apply, and this script and the one that runs clang-tidy with its filters.
    common = hashlib.sha256(version.encode())
    for name in (".clang-tidy", "tests/.clang-tidy", "tools/tidy.sh", "tools/tidyprint.py"):
        path = os.path.join(root, name)
        if os.path.exists(path):
            with open(path, "rb") as stream:
                common.update(name.encode() + b"\0" + stream.read() + b"\0")

    def fingerprint(file):
        entry = commands[file]
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        flags = []
        skip = False
        for argument in arguments[1:]:
            if skip:
                skip = False
            elif argument in ("-o", "-MT", "-MF"):
                skip = True
            elif argument not in ("-c", "-MD", "-Werror", file) and not argument.startswith("-g"):
                # Debug information changes no finding, and warnings as errors only make clang's
                # own warnings findings, which the build with them reports anyway: a build with
                # or without either gives one fingerprint.
                flags.append(argument)
        # clang's own preprocessor, as clang-tidy sees the source; without line markers, and
        # with this checkout's path taken out, so that any clone gives the same text.
        text = subprocess.run(["clang++", *flags, "-E", "-P", "-w", file], cwd=entry["directory"],
                              capture_output=True, check=True).stdout
        digest = common.copy()
        place = root.encode()
        digest.update(" ".join(flags).replace(root, "@").encode() + b"\0")
        digest.update(text.replace(place, b"@"))
        return f"{digest.hexdigest()} {os.path.relpath(file, root)}"

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        for line in pool.map(fingerprint, files):
            print(line)


if __name__ == "__main__":
    main()
