#!/usr/bin/env python3
"""Keeps the folders of src/core layered: each folder's README.md says which other core
folders it may include ("May include: base, net." or "May include: nothing."), those
lists form no circle, and no source includes a core folder its own folder does not list.

Usage: check_core_layers.py <src/core>. Prints every breach and exits 1 when there is one.
"""

import pathlib
import re
import sys

# Files that stand at the top of the core, outside every folder.
TOP_LEVEL_FILES = {"CMakeLists.txt", "README.md", "build_settings.h.in"}
SOURCE_SUFFIXES = {".h", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"core/([^"]+)"', re.MULTILINE)
MAY_INCLUDE = re.compile(r"^May include:(.*)$", re.MULTILINE)


def declared_layers(core):
    """Folder name to the set of folders its README allows; breaches found on the way."""
    allowed, breaches = {}, []
    folders = sorted(p for p in core.iterdir() if p.is_dir())
    for folder in folders:
        readme = folder / "README.md"
        if not readme.is_file():
            breaches.append(f"core/{folder.name}: no README.md saying what it may include")
            continue
        found = MAY_INCLUDE.findall(readme.read_text(encoding="utf-8"))
        if len(found) != 1:
            breaches.append(f"core/{folder.name}/README.md: needs one line \"May include: ...\"")
            continue
        words = [w.strip(" .`") for w in found[0].split(",")]
        names = {w for w in words if w and w != "nothing"}
        allowed[folder.name] = names
    for name, names in allowed.items():
        for other in sorted(names):
            if other == name:
                breaches.append(f"core/{name}/README.md: lists its own folder")
            elif not (core / other).is_dir():
                breaches.append(f"core/{name}/README.md: lists core/{other}, which does not exist")
    return allowed, breaches


def circle(allowed):
    """One circle in the declared lists as the folder names along it, or None."""
    done = set()

    def visit(name, path):
        if name in path:
            return path[path.index(name):] + [name]
        if name in done:
            return None
        for other in sorted(allowed.get(name, ())):
            found = visit(other, path + [name])
            if found:
                return found
        done.add(name)
        return None

    for name in sorted(allowed):
        found = visit(name, [])
        if found:
            return found
    return None


def check(core):
    core = pathlib.Path(core)
    allowed, breaches = declared_layers(core)
    loop = circle(allowed)
    if loop:
        breaches.append("the README lists go round in a circle: " + " -> ".join(loop))
    for entry in sorted(core.iterdir()):
        if entry.is_file() and entry.name not in TOP_LEVEL_FILES:
            breaches.append(f"core/{entry.name}: stands outside every folder")
    for source in sorted(core.rglob("*")):
        if source.suffix not in SOURCE_SUFFIXES or not source.is_file():
            continue
        relative = source.relative_to(core)
        if len(relative.parts) < 2:
            continue  # reported above
        own = relative.parts[0]
        for target in INCLUDE.findall(source.read_text(encoding="utf-8")):
            parts = target.split("/")
            if len(parts) < 2:
                breaches.append(f"core/{relative}: includes core/{target}, outside every folder")
                continue
            if parts[0] == own or own not in allowed:
                continue
            if parts[0] not in allowed[own]:
                may = ", ".join(sorted(allowed[own])) or "nothing"
                breaches.append(f"core/{relative}: includes core/{target}, "
                                f"but core/{own} may include {may}")
    return breaches


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    breaches = check(argv[1])
    for breach in breaches:
        print(breach)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
