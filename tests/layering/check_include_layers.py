#!/usr/bin/env python3
"""Checks the layering of src/ from its #include lines.

src/app may include anything. src/common is the Qt-free base and src/common/ui
the shared Qt support. Every other top folder is a subsystem whose core files
stay free of Qt and of window headers, whose ui/ files use no other subsystem's
windows, and no two subsystems depend on each other, even through others.
"""

import argparse
import re
import sys
from collections import deque
from pathlib import Path

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}

# Comments and raw strings are blanked (keeping their line breaks) so that an
# include in either is not taken for one; ordinary literals are matched only so
# that a "/*" or "//" inside them does not start a comment.
COMMENT_OR_LITERAL = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"'
    r'|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
    re.DOTALL,
)
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*(<[^>\n]*>|"[^"\n]*")', re.MULTILINE)
# <QWidget>, <QtCore/QString>, <QtWebEngineCore/...> and the lower-case <qglobal.h>.
QT_HEADER = re.compile(r"<(Qt?[A-Z][^>]*|q[a-z]\w*\.h)>")


def code_without_comments(text):
    def blank(match):
        kept = match.group(0)
        return kept if kept[0] in "\"'" else "\n" * kept.count("\n")

    return COMMENT_OR_LITERAL.sub(blank, text)


def includes(path):
    """(line number, include as written) for every include of a file."""
    code = code_without_comments(path.read_text(encoding="utf-8", errors="replace"))
    for match in INCLUDE.finditer(code):
        yield code.count("\n", 0, match.start()) + 1, match.group(1)


def has_ui_folder(parts):
    """Whether a path under src/ has a ui/ folder below its top folder."""
    return "ui" in parts[1:-1]


def project_include(written, folders):
    """The path parts of a quoted include of a folder under src/, else None."""
    parts = written.strip('"').split("/")
    return parts if written.startswith('"') and parts[0] in folders else None


def include_violations(file_parts, written, target):
    """Why one include breaks the layers; file_parts is the file's path under src/,
    target the include's parts when it is a project include."""
    top, window = file_parts[0], has_ui_folder(file_parts)
    if top == "app":
        return []
    if not target:
        return ["core file includes Qt"] if not window and QT_HEADER.fullmatch(written) else []
    reasons = []
    if not window and has_ui_folder(target):
        reasons.append("core file includes a window header")
    if target[0] == "app":
        reasons.append("only app may include app")
    if window and has_ui_folder(target) and target[0] not in (top, "common"):
        reasons.append("window file includes another subsystem's windows")
    if top == "common" and target[0] != "common":
        reasons.append("common includes another folder")
    return reasons


def shortest_loop(graph, start):
    """The shortest list of folders leading from start back to start, or None."""
    came_from = {}
    queue = deque([start])
    while queue:
        folder = queue.popleft()
        for following in sorted(graph.get(folder, {})):
            if following == start:
                loop = [start]
                while folder != start:
                    loop.append(folder)
                    folder = came_from[folder]
                return [start] + loop[:0:-1] + [start]
            if following not in came_from:
                came_from[following] = folder
                queue.append(following)
    return None


def folder_loops(graph):
    """Each loop once, as printed, starting from its alphabetically first folder."""
    loops = set()
    for start in graph:
        loop = shortest_loop(graph, start)
        if loop:
            first = loop.index(min(loop))
            loops.add(tuple(loop[first:-1] + loop[:first + 1]))
    return sorted(loops)


def check(root):
    """(number of files read, violation lines in print order)."""
    src = root / "src"
    folders = {entry.name for entry in src.iterdir() if entry.is_dir()}
    files = sorted(p for p in src.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file())
    found = []
    # graph[A][B]: the first file and include that makes folder A depend on folder B.
    graph = {}
    for path in files:
        shown = path.relative_to(root).as_posix()
        parts = path.relative_to(src).parts
        for line, written in includes(path):
            target = project_include(written, folders)
            for reason in include_violations(parts, written, target):
                found.append((shown, line, f"{shown}:{line}: {written}: {reason}"))
            if target and target[0] != parts[0] and "app" not in (parts[0], target[0]):
                graph.setdefault(parts[0], {}).setdefault(target[0], f"{shown}:{line} {written}")
    lines = [text for _, _, text in sorted(found)]
    for loop in folder_loops(graph):
        evidence = "; ".join(graph[a][b] for a, b in zip(loop, loop[1:]))
        lines.append(f"folder loop: {' -> '.join(loop)} ({evidence})")
    return len(files), lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parents[2],
                        help="project root holding src/ (default: this checkout)")
    root = parser.parse_args().root
    if not (root / "src").is_dir():
        sys.exit(f"include layers: no src folder under {root}")
    file_count, violations = check(root)
    if not violations:
        print(f"include layers: {file_count} files, no violations")
        return 0
    print("\n".join(violations))
    plural = "" if len(violations) == 1 else "s"
    print(f"include layers: {file_count} files, {len(violations)} violation{plural}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
