#!/usr/bin/env python3
"""Checks the graphics driver's include graph against the layers of its CMakeLists.txt.

The source lists of src/code64/gr64/CMakeLists.txt are grouped under lines "# layer N: name".
A file (x.cpp and its header x.h count as one) may include gr64 headers of its own layer or
of lower ones only, the files of one layer must not include each other in a circle, and every
source and header of the folder must be listed. Exit status 1 names each breach.
"""
import os
import re
import sys


def read_layers(cmake_path):
    layers = {}
    layer = None
    inside = False
    with open(cmake_path) as f:
        for line in f:
            stripped = line.strip()
            if re.match(r'set\(QSVL_\w+_SOURCES$', stripped):
                inside = True
                layer = None
                continue
            if not inside:
                continue
            if stripped == ')':
                inside = False
                continue
            m = re.match(r'#\s*layer\s+(\d+)\s*:', stripped)
            if m:
                layer = int(m.group(1))
                continue
            if not stripped or stripped.startswith('#'):
                continue
            if layer is None:
                sys.exit(f'{cmake_path}: {stripped} is listed before the first layer line')
            layers[node_of(stripped)] = layer
    return layers


def node_of(path):
    """A source and its header are one node; a .def table is a node of its own."""
    name = os.path.basename(path)
    return name if name.endswith('.def') else name.rsplit('.', 1)[0]


def main():
    folder = sys.argv[1]
    layers = read_layers(os.path.join(folder, 'CMakeLists.txt'))
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            if name.endswith(('.cpp', '.h', '.def')):
                files[name] = os.path.join(root, name)
    errors = []
    edges = {}
    for name, path in sorted(files.items()):
        node = node_of(name)
        if node not in layers:
            errors.append(f'{os.path.relpath(path, folder)} is in no layer of the source list')
            continue
        with open(path) as f:
            text = f.read()
        for included in re.findall(r'^#include "([\w./]+)"', text, re.M):
            target = os.path.basename(included)
            if target not in files:
                continue  # the settings library, the platform
            other = node_of(target)
            if other == node:
                continue
            edges.setdefault(node, set()).add(other)
            if other in layers and layers[other] > layers[node]:
                errors.append(f'{name} (layer {layers[node]}) includes {target} (layer {layers[other]})')
    # Circles (within a layer; across layers the check above already fails).
    state = {}

    def visit(node, stack):
        state[node] = 1
        stack.append(node)
        for other in sorted(edges.get(node, ())):
            if state.get(other) == 1:
                errors.append('include circle: ' + ' -> '.join(stack[stack.index(other):] + [other]))
            elif other not in state:
                visit(other, stack)
        stack.pop()
        state[node] = 2

    for node in sorted(edges):
        if node not in state:
            visit(node, [])
    for error in errors:
        print(error)
    if errors:
        return 1
    print(f'{len(layers)} files in {len(set(layers.values()))} layers, no upward include, no circle')
    return 0


if __name__ == '__main__':
    sys.exit(main())
