#!/usr/bin/env python3
"""The core's layer check over small made-up trees: a tree that keeps its layers passes,
and each way of breaking them is reported with the file or folder at fault."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
CHECK = os.path.join(ROOT, "tools", "check_core_layers.py")

# Two layers: text at the bottom, view above it.
GOOD_TREE = {
    "CMakeLists.txt": "",
    "build_settings.h.in": "",
    "text/README.md": "# core/text\n\nMay include: nothing.\n",
    "text/text.h": "#pragma once\n#include <string>\n",
    "text/text.cpp": '#include "core/text/text.h"\n',
    "view/README.md": "# core/view\n\nMay include: text.\n",
    "view/row.h": '#pragma once\n#include "core/text/text.h"\n',
    "view/row.cpp": '#include "core/view/row.h"\n#include "build_settings.h"\n',
}


def run_check(changes):
    """Runs the check over GOOD_TREE with changes (None deletes a file); its exit code
    and output."""
    files = dict(GOOD_TREE)
    for path, text in changes.items():
        if text is None:
            files.pop(path)
        else:
            files[path] = text
    with tempfile.TemporaryDirectory() as tmp:
        core = pathlib.Path(tmp, "core")
        for path, text in files.items():
            (core / path).parent.mkdir(parents=True, exist_ok=True)
            (core / path).write_text(text, encoding="utf-8")
        done = subprocess.run([sys.executable, CHECK, str(core)], capture_output=True, text=True)
        return done.returncode, done.stdout


class CoreLayersTest(unittest.TestCase):
    def test_a_layered_tree_passes(self):
        self.assertEqual(run_check({}), (0, ""))

    def test_each_breach_is_reported(self):
        cases = [
            ("an include upwards", {"text/text.cpp": '#include "core/view/row.h"\n'},
             "core/text/text.cpp: includes core/view/row.h, but core/text may include nothing"),
            ("an include a header leaves out",
             {"view/README.md": "May include: nothing.\n"},
             "core/view/row.h: includes core/text/text.h, but core/view may include nothing"),
            ("a circle in the README lists", {"text/README.md": "May include: view.\n"},
             "circle: text -> view -> text"),
            ("a folder without a README", {"view/README.md": None},
             "core/view: no README.md"),
            ("a README without its line", {"view/README.md": "# core/view\n"},
             'core/view/README.md: needs one line "May include: ..."'),
            ("a README naming no folder", {"view/README.md": "May include: text, txt.\n"},
             "lists core/txt, which does not exist"),
            ("a source outside every folder", {"loose.cpp": '#include "core/text/text.h"\n'},
             "core/loose.cpp: stands outside every folder"),
            ("an include of a header outside every folder",
             {"view/row.cpp": '#include "core/loose.h"\n'},
             "core/view/row.cpp: includes core/loose.h, outside every folder"),
        ]
        for name, changes, expected in cases:
            with self.subTest(name):
                code, output = run_check(changes)
                self.assertEqual(code, 1, output)
                self.assertIn(expected, output)


if __name__ == "__main__":
    unittest.main()
