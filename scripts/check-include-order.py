#!/usr/bin/env python3
"""Checks that every folder of src/ includes only the folders above it in ARCHITECTURE.md's tree.

Usage: check-include-order.py [TOP]   (TOP: the source tree, by default the one this script is in)

The tree in ARCHITECTURE.md's section "Folders and what each may use" is the one statement of the rule:
a folder may include its own headers, those of its ancestors, those of the folders its "uses" line
names, and whatever those may include in turn. A folder of src/ the tree does not list, or a folder the
tree lists that src/ lacks, is an error too, so that the picture and the tree cannot drift apart.
Prints one line per finding (file:line: what) and exits 1 when there is any, 0 otherwise.
"""

import os
import re
import sys

SECTION = "## Folders and what each may use"
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc", ".inl")

# A folder's line: the tree's drawing (blanks, '|', "|-" or "'-") and then its name, two blanks before
# its note. A note's next lines have only the drawing before their text.
FOLDER_LINE = re.compile(r"^[ |]*(?:[|']- )?([a-z_]+)(?:\s{2,}|$)")
DRAWING = re.compile(r"^[ |]*")
# "uses a, b, c" and then, if anything, an explanation in parentheses or after a colon.
USES_LINE = re.compile(r"^uses ([a-z_]+(?:, [a-z_]+)*)\s*(?:[(:].*)?$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


class Tree:
    def __init__(self):
        self.order = []  # folder names as listed
        self.parent = {}  # folder -> parent folder or None
        self.uses = {}  # folder -> folders its "uses" line names
        self.line = {}  # folder -> line number in the document


def read_tree(doc_path, problems):
    """Reads the folder tree from the first code block after SECTION."""
    tree = Tree()
    with open(doc_path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    try:
        start = lines.index(SECTION)
    except ValueError:
        problems.append(f"{doc_path}: no section \"{SECTION[3:]}\"")
        return tree
    fences = [i for i in range(start + 1, len(lines)) if lines[i].startswith("```")]
    if len(fences) < 2:
        problems.append(f"{doc_path}:{start + 1}: the section has no code block with the tree")
        return tree

    stack = []  # (column of the name, folder) of the open branches
    last = None
    for index in range(fences[0] + 1, fences[1]):
        text, number = lines[index], index + 1
        if not text.strip(" |"):
            continue
        match = FOLDER_LINE.match(text)
        # A note that goes on in the next line has only drawing before its text; a folder's name comes
        # right after a branch ("|-", "'-") or, for the top folders, at the start.
        is_folder = match and (re.match(r"^[ |]*[|']- ", text) or re.match(r"^ ?[a-z]", text))
        if is_folder:
            name = match.group(1)
            column = match.start(1)
            while stack and stack[-1][0] >= column:
                stack.pop()
            if name in tree.parent:
                problems.append(f"{doc_path}:{number}: {name} is listed twice")
            tree.order.append(name)
            tree.parent[name] = stack[-1][1] if stack else None
            tree.uses[name] = []
            tree.line[name] = number
            stack.append((column, name))
            last = name
            continue
        note = text[DRAWING.match(text).end():].strip()
        if note.startswith("uses ") and last:
            uses = USES_LINE.match(note)
            if not uses:
                problems.append(f"{doc_path}:{number}: write \"uses a, b\" and the explanation in parentheses")
                continue
            tree.uses[last] += uses.group(1).split(", ")
    for name in tree.order:
        for used in tree.uses[name]:
            if used not in tree.parent:
                problems.append(f"{doc_path}:{tree.line[name]}: {name} uses {used}, which the tree does not list")
    return tree


def allowed_folders(tree, doc_path, problems):
    """Each folder -> the folders it may include: its ancestors, what it and they use, transitively."""

    def direct(name):
        return ([tree.parent[name]] if tree.parent[name] else []) + [u for u in tree.uses[name] if u in tree.parent]

    allowed = {}
    for name in tree.order:
        reached, todo = set(), direct(name)
        while todo:
            up = todo.pop()
            if up not in reached:
                reached.add(up)
                todo += direct(up)
        if name in reached:
            problems.append(f"{doc_path}:{tree.line[name]}: {name} uses itself through the tree (a circle)")
            reached.discard(name)
        allowed[name] = reached
    return allowed


def included_folder(src, source_file, kind, path, folders):
    """The src folder an include names, or None for a header from outside src/."""
    if kind == '"':
        # A quoted include is looked up beside the including file first.
        beside = os.path.normpath(os.path.join(os.path.dirname(source_file), path))
        if os.path.isfile(beside):
            relative = os.path.relpath(beside, src)
            return None if relative.startswith("..") else relative.split(os.sep)[0]
    first = path.split("/")[0]
    return first if "/" in path and first in folders else None


def check(top):
    problems = []
    doc = os.path.join(top, "ARCHITECTURE.md")
    src = os.path.join(top, "src")
    tree = read_tree(doc, problems)
    if not tree.order:  # without the tree every folder would be reported as missing from it
        return problems or [f"{doc}: the tree lists no folder"]
    folders = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    for folder in folders:
        if folder not in tree.parent:
            problems.append(f"src/{folder}: not listed in ARCHITECTURE.md's tree")
    for name in tree.order:
        if name not in folders:
            problems.append(f"{doc}:{tree.line[name]}: {name} is not a folder of src/")
    allowed = allowed_folders(tree, doc, problems)

    for folder in folders:
        if folder not in tree.parent:
            continue
        for root, dirs, files in os.walk(os.path.join(src, folder)):
            dirs.sort()
            for file_name in sorted(files):
                if not file_name.endswith(SOURCE_SUFFIXES):
                    continue
                source_file = os.path.join(root, file_name)
                shown = os.path.relpath(source_file, top)
                with open(source_file, encoding="utf-8", errors="replace") as f:
                    for number, text in enumerate(f, 1):
                        include = INCLUDE.match(text)
                        if not include:
                            continue
                        kind, path = include.groups()
                        used = included_folder(src, source_file, kind, path, folders)
                        # A folder the tree lacks is reported once, above, not at each include.
                        if used in (None, folder) or used in allowed[folder] or used not in tree.parent:
                            continue
                        may = ", ".join(sorted(allowed[folder])) or "no other folder"
                        problems.append(f"{shown}:{number}: {folder} includes {used} (\"{path}\"), which is not "
                                        f"above it in ARCHITECTURE.md's tree; {folder} may include {may}")
    return problems


def main(argv):
    top = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(top)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include-order problem(s): move the code, or change ARCHITECTURE.md's tree "
              "when the layering itself changes")
        return 1
    print("include order: every include of src/ comes from a folder above it in ARCHITECTURE.md's tree")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
