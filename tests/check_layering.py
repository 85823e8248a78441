#!/usr/bin/env python3
"""The tree's rules of inclusion, checked over every C++ source and header.

    tests/check_layering.py ROOT

Prints each violation (file, line, include, rule) and exits 1 when there is one, 0 when there is
none, 2 when ROOT is not a source tree. The rules (ARCHITECTURE.md describes why):

1. Win32 headers (<windows.h> and the other system headers of Windows) are included only by files
   named *_win.cpp / *_win.h, and by test code.
2. A portable file (not *_win.*) includes no *_win.h file: what it includes must build without
   Windows too. Test code is free.
3. Each top folder includes only the folders RULES gives it (its own always). An include is
   written from the root ("forms/form_win.h"); a relative one ("../launcher/x.h", "x.h") is
   resolved against the including file's folder first, so it cannot slip past.
4. Code that is not test code includes nothing of a test folder.

Test code is everything in a folder named tests, bench or fuzz (anywhere), and the top folders
tests/ and bench/: it may include anything.
"""

import os
import re
import sys

# What each top folder may include besides itself. "forms:" followed by names limits a folder
# to those files of forms/ (the forms layer's primitives, usable without the form machinery).
FORMS_PRIMITIVES = ["forms/paint_win.h", "forms/cursor_win.h", "forms/clock.h",
                    "forms/system_ui_win.h"]
ZELKIT_TOOLS = ["settings", "calculator", "calendar", "phonelist"]
RULES = {
    "base": [],
    "dbase": ["base"],
    "forms": ["base"],
    "dbforms": ["base", "dbase", "forms"],
    "settings": ["base", "dbase", "forms", "dbforms"],
    "calculator": ["base", "forms"],
    "calendar": ["base", "dbase", "forms", "dbforms", "settings"],
    "phonelist": ["base", "dbase", "forms", "dbforms", "settings"],
    "launcher": ["base", "dbase", "forms", "dbforms"] + ZELKIT_TOOLS,
    "installer": ["base"] + FORMS_PRIMITIVES,
    # zkconv: the engine and the two tables' layouts (portable headers of their tools), not the
    # tools themselves, so that it is no tool reaching into another.
    "convert": ["base", "dbase", "calendar/calendar_table.h", "phonelist/address_table.h"],
    # The command-line tools are portable: any portable header of the tree (rule 2 applies).
    "tools": ["base", "dbase", "dbforms", "forms", "installer"] + ZELKIT_TOOLS + ["launcher"],
}
TEST_TOP_FOLDERS = {"tests", "bench"}
TEST_FOLDER_NAMES = {"tests", "bench", "fuzz"}
SKIPPED_TOP_FOLDERS = {"build", "cmake", "scripts", "data", ".git", ".ci"}

WIN32_HEADERS = {
    "windows.h", "windowsx.h", "commdlg.h", "commctrl.h", "shellapi.h", "lzexpand.h", "ddeml.h",
    "dde.h", "psapi.h", "tlhelp32.h", "winuser.h", "wingdi.h", "winbase.h", "shlobj.h",
    "objbase.h", "mmsystem.h", "winsock2.h", "ws2tcpip.h", "winreg.h", "winnls.h",
    "winver.h", "richedit.h", "prsht.h", "ole2.h", "oleauto.h", "shlwapi.h",
}
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".cxx", ".hh", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def is_win_file(path):
    stem = os.path.splitext(os.path.basename(path))[0]
    return stem.endswith("_win")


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
        base = os.path.basename(name).lower()
        if test:
            continue
        if base in WIN32_HEADERS and not is_win_file(rel):
            violations.append((rel, number, written,
                               "a Win32 header in a portable file (only *_win.* files)"))
            continue
        if bracket == "<":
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
        if len(parts) > 1 and not allowed(top, target):
            may = ", ".join(RULES.get(top, [])) or "nothing outside itself"
            violations.append((rel, number, written,
                               f"'{top}/' may include only {may}"))


def check_tree(root):
    violations = []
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
