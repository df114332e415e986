#!/usr/bin/env python3
"""Fails when the folders of src/ include each other in a circle (a includes b, b includes a,
or longer), and prints each circle. Each engine folder counts as its own folder, each game
folder (career, levels, ...) as one, files at the top of src/ as one.
   python3 tests/layers/check_circles.py SRC_DIR"""
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else 'src'


def folder(path):
    parts = path.split('/')
    if len(parts) == 1:
        return '(top)'
    return parts[0] + '/' + parts[1] if parts[0] == 'platform' else parts[0]


edges = {}
for directory, _, files in os.walk(root):
    for name in files:
        if not name.endswith(('.h', '.cpp')):
            continue
        path = os.path.join(directory, name)
        source = folder(os.path.relpath(path, root))
        with open(path, encoding='utf-8') as f:
            for line in f:
                m = re.match(r'\s*#\s*include\s*"([^"]+)"', line)
                if not m:
                    continue
                target = folder(m.group(1))
                if target != source and os.path.exists(os.path.join(root, m.group(1))):
                    edges.setdefault(source, set()).add(target)

state, circles = {}, []


def walk(node, stack):
    state[node] = 'open'
    stack.append(node)
    for nxt in sorted(edges.get(node, ())):
        if state.get(nxt) == 'open':
            circles.append(stack[stack.index(nxt):] + [nxt])
        elif nxt not in state:
            walk(nxt, stack)
    stack.pop()
    state[node] = 'done'


for node in sorted(edges):
    if node not in state:
        walk(node, [])
for circle in circles:
    print('folders include each other in a circle: ' + ' -> '.join(circle))
if circles:
    sys.exit(1)
print('%d folders of %s, no include circle' % (len(edges), root))
