#!/usr/bin/env python3
"""The layering check against small trees, each with one planted violation of a rule (it must
fail and name the file and the rule) or with an include the rules allow (it must pass)."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layering.py")

# Headers every tree has, so that includes of them resolve as in the real tree.
BASE_TREE = {
    "CMakeLists.txt": "",
    "base/env.h": "#pragma once\n",
    "dbase/table.h": '#pragma once\n#include "base/env.h"\n',
    "forms/form_win.h": "#pragma once\n#include <windows.h>\n",
    "forms/paint_win.h": "#pragma once\n#include <windows.h>\n",
    "forms/clock.h": "#pragma once\n",
    "forms/internal_win.h": "#pragma once\n#include <windows.h>\n",
    "forms/window_object_win.h": "#pragma once\n#include <windows.h>\n#include <exception>\n",
    "dbforms/data_grid_win.h": '#pragma once\n#include "forms/form_win.h"\n',
    "forms/tests/fake_ui_win.h": '#pragma once\n#include "forms/form_win.h"\n',
    "settings/settings.h": '#pragma once\n#include "base/env.h"\n',
    "setup/setup_dlg_win.h": '#pragma once\n#include "forms/form_win.h"\n',
    "launcher/main_form_win.h": '#pragma once\n#include "setup/setup_dlg_win.h"\n',
    "launcher/caption_clock.h": "#pragma once\n",
    "calculator/evaluator.h": "#pragma once\n",
    "phonelist/address_table.h": '#pragma once\n#include "dbase/table.h"\n',
    "phonelist/phone_book.h": '#pragma once\n#include "phonelist/address_table.h"\n',
    "installer/control_file.h": "#pragma once\n#include <string>\n",
}


def run_check(extra_files):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in {**BASE_TREE, **extra_files}.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


class PlantedViolations(unittest.TestCase):
    def test_the_tree_without_plants_passes(self):
        code, out = run_check({})
        self.assertEqual(code, 0, out)
        self.assertIn("layering ok", out)

    def test_each_planted_violation_fails_naming_file_and_rule(self):
        cases = [
            # (file, its text, what the report must say)
            ("installer/setup_win.cpp", '#include "launcher/main_form_win.h"\n',
             "'installer/' may include only"),
            # Relative: resolved, so that it does not slip past the folder's rule.
            ("installer/copy_win.cpp", '#include "../launcher/main_form_win.h"\n',
             "'installer/' may include only", 2),
            ("installer/main_dialog_win.cpp", '#include "forms/form_win.h"\n',
             "'installer/' may include only"),
            # The installer uses nothing of the tree outside itself but the window primitive:
            # not the rest of the forms layer, not base.
            ("installer/main_dialog_win.cpp", '#include "forms/paint_win.h"\n',
             "'installer/' may include only forms/window_object_win.h"),
            ("installer/copy_win.cpp", '#include "base/env.h"\n',
             "'installer/' may include only forms/window_object_win.h"),
            # ...nor through that primitive: what a folder may include alone brings nothing
            # along.
            ("forms/window_object_win.h",
             '#pragma once\n#include <windows.h>\n#include "forms/paint_win.h"\n',
             "'installer/' may include this file alone: it brings along 'forms/paint_win.h'"),
            ("installer/rules.cpp", '#include "settings/settings.h"\n',
             "'installer/' may include only"),
            ("launcher/caption_clock.cpp", '#include "forms/form_win.h"\n',
             "a portable file includes a Win32 (*_win) header"),
            ("tools/zdb/zdb.cpp", '#include "forms/form_win.h"\n',
             "a portable file includes a Win32 (*_win) header"),
            ("calculator/evaluator.cpp", "#include <windows.h>\n",
             "a platform header in a portable file"),
            ("dbase/memo.cpp", "#  include <commctrl.h>\n", "a platform header in a portable file"),
            # Platform headers by rule, not by a list of names: any system header outside the
            # C and C++ standard libraries.
            ("base/path.cpp", "#include <shobjidl.h>\n", "a platform header in a portable file"),
            ("settings/settings.cpp", "#include <wincrypt.h>\n",
             "a platform header in a portable file"),
            ("dbase/file.cpp", "#include <unistd.h>\n", "a platform header in a portable file"),
            # A folder's private headers stay in it.
            ("dbforms/data_grid_win.cpp", '#include "forms/internal_win.h"\n',
             "a private header of 'forms/'"),
            # The setup dialog is a tool: no other tool includes it.
            ("calendar/calen_dlg_win.cpp", '#include "setup/setup_dlg_win.h"\n',
             "'calendar/' may include only"),
            ("settings/profile_win.cpp", '#include "setup/setup_dlg_win.h"\n',
             "'settings/' may include only"),
            ("base/path.cpp", '#include "dbase/table.h"\n', "'base/' may include only nothing"),
            ("base/env_win.cpp", '#include "forms/clock.h"\n', "'base/' may include only"),
            ("dbase/table.cpp", '#include "forms/clock.h"\n', "'dbase/' may include only"),
            ("forms/timer_win.cpp", '#include "settings/settings.h"\n',
             "'forms/' may include only"),
            ("setup/setup_dlg_win.cpp", '#include "launcher/main_form_win.h"\n',
             "'setup/' may include only"),
            ("setup/setup_dlg_win.cpp", '#include "phonelist/address_table.h"\n',
             "'setup/' may include only"),
            ("calculator/calc_form_win.cpp", '#include "phonelist/address_table.h"\n',
             "'calculator/' may include only"),
            ("phonelist/phone_win.cpp", '#include "launcher/main_form_win.h"\n',
             "'phonelist/' may include only"),
            ("launcher/about_win.cpp", '#include "installer/control_file.h"\n',
             "'launcher/' may include only"),
            ("launcher/main_win.cpp", '#include "forms/tests/fake_ui_win.h"\n',
             "test code included by non-test code"),
            # The converter has the tables' layouts, not the tools behind them.
            ("convert/vcard.cpp", '#include "phonelist/phone_book.h"\n',
             "'convert/' may include only"),
            ("convert/zkconv.cpp", '#include "settings/settings.h"\n',
             "'convert/' may include only"),
            ("importers/pho.cpp", '#include "base/env.h"\n', "'importers/' has no rule"),
            # Includes of the tree are written from the root, in test code too.
            ("dbase/table.cpp", '#include "table.h"\n', 'written from the root: "dbase/table.h"'),
            ("forms/tests/form_test_win.cpp", '#include "fake_ui_win.h"\n',
             'written from the root: "forms/tests/fake_ui_win.h"'),
            ("calculator/evaluator.cpp", '#include "../base/env.h"\n',
             'written from the root: "base/env.h"'),
            ("dbase/tests/table_test.cpp", '#include "../../dbase/table.h"\n',
             'written from the root: "dbase/table.h"'),
        ]
        for rel, text, expected, *count in cases:
            with self.subTest(rel=rel, include=text.strip()):
                code, out = run_check({rel: text})
                self.assertEqual(code, 1, out)
                self.assertIn(rel + ":", out)
                self.assertIn(expected, out)
                self.assertIn(f"{count[0] if count else 1} violation(s)", out)

    def test_what_the_rules_allow_passes(self):
        cases = [
            ("installer/main_win.cpp", "#include <windows.h>\n#include <shobjidl.h>\n"),
            ("installer/rules.cpp", '#include "installer/control_file.h"\n#include <string>\n'),
            ("installer/copy_win.cpp", '#include "forms/window_object_win.h"\n'),
            ("base/env_posix.cpp", "#include <unistd.h>\n#include <sys/stat.h>\n"),
            ("dbase/table.cpp", "#include <cstdio>\n#include <stdint.h>\n#include <span>\n"),
            ("forms/form_win.cpp", '#include "forms/internal_win.h"\n'),
            ("forms/tests/forms_test_win.cpp", '#include "forms/internal_win.h"\n'),
            ("launcher/main_win.cpp", '#include "setup/setup_dlg_win.h"\n'),
            ("setup/setup_dlg_win.cpp", '#include "settings/settings.h"\n#include "dbforms/data_grid_win.h"\n'),
            ("forms/form_win.cpp", '#include "forms/form_win.h"\n#include "base/env.h"\n'),
            ("launcher/main_win.cpp",
             '#include "launcher/main_form_win.h"\n#include "calculator/evaluator.h"\n'),
            ("tools/zdb/zdb.cpp", '#include "dbase/table.h"\n#include "installer/control_file.h"\n'),
            ("settings/settings.cpp", '#include "settings/settings.h"\n#include <string>\n'),
            ("convert/zkconv.cpp",
             '#include "phonelist/address_table.h"\n#include "dbase/table.h"\n'),
            # Test code may include anything, Win32 headers too.
            ("calculator/tests/calc_form_win_test.cpp",
             '#include <windows.h>\n#include "launcher/main_form_win.h"\n'),
            ("tests/blackbox/driver.cpp", '#include "forms/tests/fake_ui_win.h"\n'),
            ("installer/tests/copy_test.cpp", '#include "launcher/caption_clock.h"\n'),
            ("bench/startup/startup_bench_win.cpp", '#include "launcher/main_form_win.h"\n'),
        ]
        for rel, text in cases:
            with self.subTest(rel=rel):
                code, out = run_check({rel: text})
                self.assertEqual(code, 0, out)

    def test_a_folder_that_is_no_source_tree_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
            self.assertEqual(done.returncode, 2)


if __name__ == "__main__":
    unittest.main()
