#!/usr/bin/env python3
"""Checks the source tree against the layer table in layers.txt, and the build and test
files for paths of one machine's layout.

  layer_check.py SOURCE_DIR              check the tree; exit 1 naming file and line
  layer_check.py --self-test SOURCE_DIR  plant faults in scratch copies, see them caught

Every #include "..." under src/, tools/ and resources/ must name a header of the file's
own layer or of a layer below it. An include that a call would need is caught here even
when the header holds no code, so an upward include fails like an upward call does.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKED_ROOTS = ("src", "tools", "resources")
SOURCE_SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# Roots of one machine's folders. Build files may name none of them; test sources may not
# name the workplace, but may use paths such as "/home/sysop/" as sample values.
MACHINE_ROOT_IN_BUILD = re.compile(r'(?<![\w.~-])/(?:work|home|Users|root|mnt|media)/')
MACHINE_ROOT_IN_TESTS = re.compile(r'(?<![\w.~-])/(?:work)/')
SKIPPED_DIRS = {".git", "__pycache__"}


def read_table(path):
    """The layers: {name: (prefixes, uses)} in table order."""
    entries, text = [], ""
    for raw in open(path, encoding="utf-8"):
        line = raw.split("#", 1)[0].rstrip()
        if not line:
            continue
        if line[0].isspace() and entries:
            entries[-1] += " " + line.strip()
        else:
            entries.append(line.strip())
    layers = {}
    for entry in entries:
        left, _, right = entry.partition(":")
        words = left.split()
        layers[words[0]] = (words[1:], right.split())
    for name, (_, uses) in layers.items():
        for used in uses:
            if used != "*" and used not in layers:
                sys.exit(f"{path}: layer {name} uses unknown layer {used}")
    return layers


def allowed_layers(layers):
    """For each layer, itself and every layer it reaches through its uses."""
    allowed = {}
    for name in layers:
        seen, todo = {name}, list(layers[name][1])
        while todo:
            used = todo.pop()
            if used == "*":
                seen.update(layers)
            elif used not in seen:
                seen.add(used)
                todo.extend(layers[used][1])
        allowed[name] = seen
    return allowed


def layer_of(rel_path, layers):
    """The layer whose longest listed folder or file holds rel_path; None when none."""
    best, best_len = None, -1
    for name, (prefixes, _) in layers.items():
        for prefix in prefixes:
            if (rel_path == prefix or rel_path.startswith(prefix + "/")) and len(prefix) > best_len:
                best, best_len = name, len(prefix)
    return best


def resolve(root, including, name):
    """The header an include names, relative to root: beside the including file first, then
    under src/, resources/ and tests/; a header not there yet counts as under src/."""
    candidates = [os.path.join(os.path.dirname(including), name)]
    candidates += [os.path.join(base, name) for base in ("src", "resources", "tests")]
    for rel in candidates:
        rel = os.path.normpath(rel)
        if os.path.isfile(os.path.join(root, rel)):
            return rel
    return os.path.normpath(os.path.join("src", name))


def walk(root, top):
    for base, dirs, files in os.walk(os.path.join(root, top)):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS)
        for f in sorted(files):
            yield os.path.relpath(os.path.join(base, f), root)


def include_faults(root, layers):
    allowed = allowed_layers(layers)
    faults = []
    for top in CHECKED_ROOTS:
        for rel in walk(root, top):
            if not rel.endswith(SOURCE_SUFFIXES):
                continue
            own = layer_of(rel, layers)
            if own is None:
                faults.append(f"{rel}: in no layer of layers.txt")
                continue
            for number, line in enumerate(open(os.path.join(root, rel), encoding="utf-8",
                                               errors="replace"), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, rel, m.group(1))
                other = layer_of(target, layers)
                if other is None:
                    faults.append(f"{rel}:{number}: includes {m.group(1)}, which is in no layer")
                elif other not in allowed[own]:
                    faults.append(f"{rel}:{number}: {own} includes {m.group(1)} of {other}, "
                                  f"which is not below it")
    return faults


def build_and_test_files(root):
    """The committed build and test files (the tracked ones when root is a git checkout)."""
    try:
        out = subprocess.run(["git", "-C", root, "ls-files"], capture_output=True, text=True,
                             check=True).stdout.split()
        if os.path.samefile(subprocess.run(["git", "-C", root, "rev-parse", "--show-toplevel"],
                                           capture_output=True, text=True,
                                           check=True).stdout.strip(), root):
            files = out
        else:
            raise OSError
    except (OSError, subprocess.CalledProcessError):
        files = [rel for top in ("",) for rel in walk(root, top)]
    for rel in files:
        name = os.path.basename(rel)
        build = (name == "CMakeLists.txt" or rel.endswith(".cmake") or rel.startswith(("scripts/", ".ci/"))
                 or rel.endswith(".sh"))
        if build:
            yield rel, MACHINE_ROOT_IN_BUILD
        elif rel.startswith(("tests/", "bench/")):
            yield rel, MACHINE_ROOT_IN_TESTS


def path_faults(root):
    faults = []
    for rel, pattern in build_and_test_files(root):
        path = os.path.join(root, rel)
        if not os.path.isfile(path):
            continue
        for number, line in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
            if pattern.search(line):
                faults.append(f"{rel}:{number}: names a path of one machine: {line.strip()}")
    return faults


def check(root):
    layers = read_table(os.path.join(HERE, "layers.txt"))
    faults = include_faults(root, layers) + path_faults(root)
    for fault in faults:
        print(fault)
    if not faults:
        print("every include points down the layer table; no machine paths")
    return 1 if faults else 0


def self_test(root):
    """Plants one upward include and one machine path in scratch copies of the tree."""
    failures = 0
    plants = [
        ("src/core/strutil.cpp", '#include "shell/commands.h"\n',
         "src/core/strutil.cpp:", "core includes shell/commands.h of commands"),
        ("src/tv/base/stream.cpp", '#include "tv/view.h"\n',
         "src/tv/base/stream.cpp:", "tv_base includes tv/view.h of tv"),
        ("src/core/strutil.cpp", '#include "reader/reader_window.h"\n',
         "src/core/strutil.cpp:", "of velmora_app"),
        ("tests/CMakeLists.txt", 'set(fixtures "/' + 'work/shared")\n',
         "tests/CMakeLists.txt:", "names a path of one machine"),
    ]
    with tempfile.TemporaryDirectory(prefix="velmora-layers-") as scratch:
        for rel, text, where, what in plants:
            copy = os.path.join(scratch, "tree")
            shutil.rmtree(copy, ignore_errors=True)
            for top in CHECKED_ROOTS + ("tests", "cmake", "scripts"):
                if os.path.isdir(os.path.join(root, top)):
                    shutil.copytree(os.path.join(root, top), os.path.join(copy, top),
                                    ignore=shutil.ignore_patterns(".git"))
            with open(os.path.join(copy, rel), "a", encoding="utf-8") as f:
                f.write(text)
            layers = read_table(os.path.join(HERE, "layers.txt"))
            faults = include_faults(copy, layers) + path_faults(copy)
            if not any(f.startswith(where) and what in f for f in faults):
                print(f"FAIL: {text.strip()} in {rel} was not reported; got {faults}")
                failures += 1
            elif len(faults) != 1:
                print(f"FAIL: the clean tree plus one plant gave {faults}")
                failures += 1
            else:
                print(f"caught: {faults[0]}")
    return 1 if failures else 0


if __name__ == "__main__":
    args = sys.argv[1:]
    if args[:1] == ["--self-test"] and len(args) == 2:
        sys.exit(self_test(os.path.abspath(args[1])))
    if len(args) != 1:
        sys.exit(__doc__)
    sys.exit(check(os.path.abspath(args[0])))
