#!/usr/bin/env python3
"""Keeps the settings library's layers calling only downward.

The layers, bottom to top: settings (core), model, store, session. A file of one layer
may include headers of its own layer and of the layers below it, always path-qualified
("settings/units.h"), never a header of a layer above it. The public headers of
include/qsvl (the context record, the image layout and the users' calls by area) may be
included by every layer and include nothing of the layers themselves. The few upward includes that
remain are listed in ALLOWED with the reason each has; a listed include that is gone
fails too, so the list only shrinks.

Usage: check_layers.py <src/code64/common>; exit 1 with one line per fault.
"""
import os
import re
import sys

LAYERS = ["settings", "model", "store", "session"]
RANK = {name: i for i, name in enumerate(LAYERS)}

# (including file, included header): why the upward include stays for now.
ALLOWED = {
    ("store/host_locks.cpp", "session/context.h"):
        "StoInitLocks empties the context caches at process attach; one attach call replaces it",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def check(root):
    faults = []
    used = set()
    own_headers = set()
    for layer in LAYERS:
        for name in os.listdir(os.path.join(root, layer)):
            own_headers.add(name)
    for layer in LAYERS:
        folder = os.path.join(root, layer)
        for name in sorted(os.listdir(folder)):
            if not name.endswith((".h", ".cpp", ".def")):
                continue
            rel = f"{layer}/{name}"
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    top = target.split("/", 1)[0]
                    if "/" not in target:
                        if target in own_headers:
                            faults.append(f"{rel}:{number}: include \"{target}\" without its layer folder")
                        continue
                    if top not in RANK:
                        continue
                    if RANK[top] > RANK[layer]:
                        if (rel, target) in ALLOWED:
                            used.add((rel, target))
                        else:
                            faults.append(f"{rel}:{number}: {layer} layer includes {target} of the {top} layer above it")
    public = os.path.join(root, "include", "qsvl")
    for name in sorted(os.listdir(public)):
        with open(os.path.join(public, name), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                # table_ids.h is generated from the tables; users name items through it.
                if m and not m.group(1).startswith("qsvl/") and m.group(1) != "table_ids.h":
                    faults.append(f"include/qsvl/{name}:{number}: public header includes {m.group(1)}")
    for (rel, target), reason in ALLOWED.items():
        if (rel, target) not in used:
            faults.append(f"{rel}: listed upward include of {target} is gone; remove it from ALLOWED")
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
