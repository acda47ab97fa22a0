#!/usr/bin/env python3
"""Compiles every source file of the program for Windows with the MinGW-w64 compiler, syntax
only: each file (or each batch of a unity build) with the include paths and definitions of its
own build (compile_commands.json), with Debian's Qt headers, under the Windows target's defines
(_WIN32, so Q_OS_WIN, and UNICODE), so the Windows-only branches are compiled too. Nothing is
linked: a missing Win32 function declaration or include fails here, a wrong library or a missing
export does not.

Usage: windows_syntax.py BUILD_DIR SOURCE_DIR
"""

import json
import os
import shlex
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

COMPILER = "x86_64-w64-mingw32-g++-posix"
# Built on POSIX only (CMake leaves them out on Windows): the simulator tool serves a
# pseudo-terminal through termios.
POSIX_ONLY = {"src/sim/main.cpp"}
WINDOWS_DEFINES = ["-DUNICODE", "-D_UNICODE", "-DWIN32", "-D_WIN32_WINNT=0x0A00"]


def windows_flags(command):
    """The include paths, definitions and language options of a Linux compile command."""
    words = shlex.split(command)
    flags = []
    i = 0
    while i < len(words):
        word = words[i]
        # A precompiled header comes as -include of its text form: the compiler passes over
        # the Linux build's .gch beside it and reads the text, as a Windows build would.
        if word in ("-I", "-isystem", "-D", "-include"):
            flags += [word, words[i + 1]]
            i += 2
            continue
        if word.startswith(("-I", "-D", "-std=")):
            flags.append(word)
        i += 1
    return flags


def batch_sources(path):
    """The source files a unity build's batch includes (none for an ordinary source file)."""
    if os.sep + "Unity" + os.sep not in path:
        return []
    with open(path, encoding="utf-8") as f:
        return [os.path.realpath(line.split('"')[1]) for line in f
                if line.startswith("#include \"")]


def main():
    build, source = sys.argv[1], os.path.realpath(sys.argv[2])
    if shutil.which(COMPILER) is None:
        print(f"{COMPILER} is missing (Debian: g++-mingw-w64-x86-64-posix)")
        return 1
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    jobs = {}
    for entry in entries:
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        sources = [os.path.relpath(p, source) for p in batch_sources(path)] or [
            os.path.relpath(path, source)]
        if not all(s.startswith("src/") for s in sources) or POSIX_ONLY.intersection(sources):
            continue
        command = entry.get("command") or shlex.join(entry["arguments"])
        jobs[" ".join(sources)] = (path, windows_flags(command))

    if not jobs:
        print("no source file of src/ in compile_commands.json: nothing was checked")
        return 1

    def check(item):
        relative, (path, flags) = item
        run = subprocess.run([COMPILER, "-fsyntax-only", "-w", *WINDOWS_DEFINES, *flags, path],
                             capture_output=True, text=True)
        return relative, run.returncode, run.stderr

    failed = []
    with ThreadPoolExecutor(max_workers=2) as pool:
        for relative, code, errors in pool.map(check, sorted(jobs.items())):
            if code != 0:
                failed.append(relative)
                print(f"--- {relative}\n{errors}")
    files = sum(len(name.split()) for name in jobs)
    print(f"{len(jobs) - len(failed)} of {len(jobs)} compiles ({files} source files) pass for Windows; "
          f"not checked: {', '.join(sorted(POSIX_ONLY))} (POSIX only), linking")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
