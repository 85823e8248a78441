#!/usr/bin/env python3
"""The tree's rules of inclusion, checked over every C++ source and header.

    tests/check_layering.py ROOT

Prints each violation (file, line, include, rule) and exits 1 when there is one, 0 when there is
none, 2 when ROOT is not a source tree. The rules (ARCHITECTURE.md describes why):

1. A portable file includes only the C and C++ standard headers (<string>, <cstdio>, ...) and
   the tree's own: any other system header (<windows.h>, <shobjidl.h>, <wincrypt.h>, ...) is a
   platform's, included only by files named *_win.cpp / *_win.h (Windows), *_posix.cpp /
   *_posix.h (POSIX), and by test code.
2. A portable file (not *_win.*) includes no *_win.h file: what it includes must build without
   Windows too. Test code is free.
3. Each top folder includes only the folders RULES gives it (its own always). An include is
   written from the root ("forms/form_win.h"); a relative one ("../launcher/x.h", "x.h") is
   resolved against the including file's folder first, so it cannot slip past.
4. Code that is not test code includes nothing of a test folder.
5. A folder's private headers (named internal*.h: forms/internal_win.h) are included only by
   files of that folder.
6. A tool (TOOLS: a window over its portable core) never reaches into another tool or into the
   programs: RULES gives no tool another tool's folder, which the check verifies.
7. Every include of the tree's own files, test code's too, is written from the root
   ("calculator/evaluator.h", not "evaluator.h" or "../calculator/evaluator.h").
8. A single file RULES gives a folder (a header of a folder it may not include as a whole)
   includes only what that folder may include itself: it brings nothing more along.

Test code is everything in a folder named tests, bench or fuzz (anywhere), and the top folders
tests/ and bench/: it may include anything.
"""

import os
import re
import sys

# What each top folder may include besides itself: folders, or single files ("a/b.h") of a
# folder it may not include as a whole.
LAYERS = ["base", "dbase", "forms", "dbforms", "settings"]
ZELKIT_TOOLS = ["setup", "calculator", "calendar", "phonelist"]
PROGRAMS = ["launcher", "installer"]
RULES = {
    "base": [],
    "dbase": ["base"],
    "forms": ["base"],
    "dbforms": ["base", "dbase", "forms"],
    "settings": ["base", "dbase", "forms", "dbforms"],
    "setup": LAYERS,
    "calculator": ["base", "forms"],
    "calendar": LAYERS,
    "phonelist": LAYERS,
    "launcher": LAYERS + ZELKIT_TOOLS,
    # install.exe runs with nothing of zelkit's beside it: of the tree it uses only the object
    # behind a window and the one window procedure, which need nothing but user32.
    "installer": ["forms/window_object_win.h"],
    # zkconv: the engine and the two tables' layouts (portable headers of their tools), not the
    # tools themselves, so that it is no tool reaching into another.
    "convert": ["base", "dbase", "calendar/calendar_table.h", "phonelist/address_table.h"],
    # The command-line tools are portable: any portable header of the tree (rule 2 applies).
    "tools": LAYERS + ZELKIT_TOOLS + PROGRAMS,
}
# Rule 6 over RULES itself: a tool's row names no other tool and no program.
for _tool in ZELKIT_TOOLS:
    assert not set(RULES[_tool]) & (set(ZELKIT_TOOLS) | set(PROGRAMS)), _tool
TEST_TOP_FOLDERS = {"tests", "bench"}
TEST_FOLDER_NAMES = {"tests", "bench", "fuzz"}
SKIPPED_TOP_FOLDERS = {"build", "cmake", "scripts", "data", ".git", ".ci"}

# The headers of the C++20 standard library and of the C standard library (both spellings):
# what a portable file may include with <...>. Every other system header is a platform's.
CXX_HEADERS = {
    "algorithm", "any", "array", "atomic", "barrier", "bit", "bitset", "charconv", "chrono",
    "codecvt", "compare", "complex", "concepts", "condition_variable", "coroutine", "deque",
    "exception", "execution", "filesystem", "format", "forward_list", "fstream", "functional",
    "future", "initializer_list", "iomanip", "ios", "iosfwd", "iostream", "istream",
    "iterator", "latch", "limits", "list", "locale", "map", "memory", "memory_resource",
    "mutex", "new", "numbers", "numeric", "optional", "ostream", "queue", "random", "ranges",
    "ratio", "regex", "scoped_allocator", "semaphore", "set", "shared_mutex", "source_location",
    "span", "sstream", "stack", "stdexcept", "stop_token", "streambuf", "string",
    "string_view", "syncstream", "system_error", "thread", "tuple", "type_traits", "typeindex",
    "typeinfo", "unordered_map", "unordered_set", "utility", "valarray", "variant", "vector",
    "version",
}
C_HEADERS = ["assert", "ctype", "errno", "fenv", "float", "inttypes", "limits", "locale",
             "math", "setjmp", "signal", "stdarg", "stddef", "stdint", "stdio", "stdlib",
             "string", "time", "uchar", "wchar", "wctype"]
STANDARD_HEADERS = CXX_HEADERS | {"c" + h for h in C_HEADERS} | {h + ".h" for h in C_HEADERS}
PLATFORM_SUFFIXES = ("_win", "_posix")
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".cxx", ".hh", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def is_win_file(path):
    stem = os.path.splitext(os.path.basename(path))[0]
    return stem.endswith("_win")


def is_platform_file(path):
    stem = os.path.splitext(os.path.basename(path))[0]
    return stem.endswith(PLATFORM_SUFFIXES)


def is_private_header(path):
    return os.path.basename(path).startswith("internal")


def is_test_code(rel):
    parts = rel.split("/")
    return parts[0] in TEST_TOP_FOLDERS or any(p in TEST_FOLDER_NAMES for p in parts[:-1])


def allowed(top, target):
    """True when a file of top folder `top` may include `target` (a root-relative path)."""
    target_top = target.split("/")[0]
    if target_top == top:
        return True
    for rule in RULES.get(top, []):
        if "/" in rule:
            if target == rule:
                return True
        elif target_top == rule:
            return True
    return False


def resolve(root, rel, name):
    """The root-relative path an include `name` in file `rel` names, or None (system or unknown)."""
    here = os.path.dirname(rel)
    beside = os.path.normpath(os.path.join(here, name)).replace(os.sep, "/")
    if not beside.startswith("..") and os.path.isfile(os.path.join(root, beside)):
        return beside
    from_root = os.path.normpath(name).replace(os.sep, "/")
    if not from_root.startswith("..") and os.path.isfile(os.path.join(root, from_root)):
        return from_root
    # Not found (a generated or third-party header): judged by how it is written.
    if "/" in from_root and not from_root.startswith(".."):
        return from_root
    return None


def check_file(root, rel, violations):
    parts = rel.split("/")
    top = parts[0]
    test = is_test_code(rel)
    if not test and len(parts) > 1 and top not in RULES:
        violations.append((rel, 0, "", f"the folder '{top}/' has no rule in check_layering.py"))
        return
    try:
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
    except OSError as e:
        violations.append((rel, 0, "", f"cannot be read: {e}"))
        return
    for number, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        bracket, name = m.groups()
        written = f"{bracket}{name}{'>' if bracket == '<' else chr(34)}"
        if bracket == '"':
            target = resolve(root, rel, name)
            if target is not None and os.path.isfile(os.path.join(root, target)) and \
                    target != name:
                violations.append((rel, number, written,
                                   f"an include of the tree written from the root: \"{target}\""))
        if test:
            continue
        if bracket == "<":
            if name not in STANDARD_HEADERS and not is_platform_file(rel):
                violations.append((rel, number, written,
                                   "a platform header in a portable file (only the C and C++ "
                                   "standard headers; others in *_win.* or *_posix.* files)"))
            continue
        target = resolve(root, rel, name)
        if target is None:
            continue
        if is_win_file(target) and not is_win_file(rel):
            violations.append((rel, number, written,
                               "a portable file includes a Win32 (*_win) header"))
        if is_test_code(target):
            violations.append((rel, number, written, "test code included by non-test code"))
            continue
        if is_private_header(target) and target.split("/")[0] != top:
            violations.append((rel, number, written,
                               f"a private header of '{target.split('/')[0]}/' "
                               "(internal*.h: only its own folder)"))
            continue
        if len(parts) > 1 and not allowed(top, target):
            may = ", ".join(RULES.get(top, [])) or "nothing outside itself"
            violations.append((rel, number, written,
                               f"'{top}/' may include only {may}"))


def check_single_files(root, violations):
    """Rule 8: what a folder may include file by file includes nothing more the folder may not."""
    for top, rules in sorted(RULES.items()):
        for rule in rules:
            if "/" not in rule or not os.path.isfile(os.path.join(root, rule)):
                continue
            with open(os.path.join(root, rule), encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
            for number, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                if not m or m.group(1) != '"':
                    continue
                target = resolve(root, rule, m.group(2))
                if target is None or target == rule or allowed(top, target):
                    continue
                violations.append((rule, number, f'"{m.group(2)}"',
                                   f"'{top}/' may include this file alone: it brings along "
                                   f"'{target}', which '{top}/' may not include"))


def check_tree(root):
    violations = []
    check_single_files(root, violations)
    for directory, dirs, files in os.walk(root):
        rel_dir = os.path.relpath(directory, root).replace(os.sep, "/")
        if rel_dir == ".":
            dirs[:] = [d for d in dirs if d not in SKIPPED_TOP_FOLDERS and not d.startswith(".")]
            rel_dir = ""
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                rel = f"{rel_dir}/{name}" if rel_dir else name
                check_file(root, rel, violations)
    return violations


def main(argv):
    if len(argv) != 2:
        print("usage: check_layering.py ROOT", file=sys.stderr)
        return 2
    root = argv[1]
    if not os.path.isfile(os.path.join(root, "CMakeLists.txt")):
        print(f"check_layering: {root} is not the source tree's root", file=sys.stderr)
        return 2
    violations = check_tree(root)
    for rel, number, written, rule in violations:
        where = f"{rel}:{number}" if number else rel
        print(f"{where}: {written + ': ' if written else ''}{rule}")
    if violations:
        print(f"layering: {len(violations)} violation(s)")
        return 1
    print("layering ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
