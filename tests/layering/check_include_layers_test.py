#!/usr/bin/env python3
"""Runs check_include_layers.py on small src/ trees, each either clean or with
one break added to the clean tree."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECKER = Path(__file__).resolve().with_name("check_include_layers.py")

# Every kind of include the layers allow; lists -> search -> harvest -> common,
# and browser depends on nothing.
CLEAN = {
    "src/app/main.cpp": '#include <QApplication>\n'
                        '#include "app/main_window.h"\n'
                        '#include "lists/ui/list_page.h"\n'
                        '#include "search/ui/search_page.h"\n'
                        '#include "browser/page.h"\n'
                        '#include "moc_main.cpp"\n',
    "src/app/main_window.h": "#include <QMainWindow>\n",
    "src/common/text.h": '#include <string>\n#include "common/arena.h"\n',
    "src/common/arena.h": "#include <cstddef>\n",
    "src/common/ui/icons.h": '#include <QIcon>\n#include "common/text.h"\n',
    "src/browser/page.h": "#include <string_view>\n",
    "src/harvest/harvester.h": '#include "common/text.h"\n',
    "src/search/engine.h": '#include "harvest/harvester.h"\n',
    "src/search/engine.cpp": '#include "search/engine.h"\n'
                             '#include "common/arena.h"\n'
                             '#include "ui_engine.h"\n'
                             '// #include <QWidget>\n'
                             '/* #include "app/main_window.h"\n'
                             '   #include "lists/ui/list_page.h" */\n'
                             'const char* kScript = R"(\n#include "lists/ui/list_page.h"\n)";\n',
    "src/search/ui/search_page.h": '#include <QWidget>\n'
                                   '#include <QtWebEngineCore/QWebEnginePage>\n'
                                   '#include "search/engine.h"\n'
                                   '#include "harvest/harvester.h"\n'
                                   '#include "browser/page.h"\n'
                                   '#include "common/text.h"\n'
                                   '#include "common/ui/icons.h"\n',
    "src/lists/list.h": '#include "search/engine.h"\n',
    "src/lists/ui/list_page.h": '#include <qglobal.h>\n'
                                '#include "lists/list.h"\n'
                                '#include "lists/ui/list_menu.h"\n'
                                '#include "common/ui/icons.h"\n',
    "src/lists/ui/list_menu.h": "#include <QMenu>\n",
}

# (name, files added to the clean tree, violation lines expected, texts the output shows)
CASES = [
    ("clean", {}, 0, ["include layers: 13 files, no violations"]),
    ("qt in core", {"src/harvest/fetch.cpp": '/* fetches\n   pages */\nconst char* kAll = "/*";\n'
                                             '#include <QtCore/QString>\n// */\n'},
     1, ["src/harvest/fetch.cpp:4: <QtCore/QString>"]),
    ("lower-case qt in common", {"src/common/flags.h": "#include <qglobal.h>\n"},
     1, ["src/common/flags.h:1: <qglobal.h>"]),
    ("window header in core", {"src/common/palette.hpp": '#include "common/ui/icons.h"\n'},
     1, ['src/common/palette.hpp:1: "common/ui/icons.h"']),
    ("app outside app", {"src/lists/ui/list_bar.cpp": '\n  #  include "app/main_window.h"\n'},
     1, ['src/lists/ui/list_bar.cpp:2: "app/main_window.h"']),
    ("other subsystem's window", {"src/lists/ui/finder.cpp": '#include "search/ui/search_page.h"\n'},
     1, ['src/lists/ui/finder.cpp:1: "search/ui/search_page.h"']),
    ("common on a subsystem", {"src/common/links.cc": '#include "browser/page.h"\n'},
     1, ['src/common/links.cc:1: "browser/page.h"']),
    ("two-folder loop", {"src/search/shortlist.cpp": '#include "lists/list.h"\n'},
     1, ["lists -> search -> lists", 'src/search/shortlist.cpp:1 "lists/list.h"']),
    ("three-folder loop", {"src/harvest/listed.cpp": '#include "lists/list.h"\n'},
     1, ["harvest -> lists -> search -> harvest", 'src/lists/list.h:1 "search/engine.h"']),
]


class CheckIncludeLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, added, violation_count, shown in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for relative, text in (CLEAN | added).items():
                    path = Path(root, relative)
                    path.parent.mkdir(parents=True, exist_ok=True)
                    path.write_text(text)
                run = subprocess.run([sys.executable, str(CHECKER), "--root", root],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, 1 if violation_count else 0, run.stdout + run.stderr)
                self.assertEqual(len(run.stdout.splitlines()) - 1, violation_count, run.stdout)
                for text in shown:
                    self.assertIn(text, run.stdout)


if __name__ == "__main__":
    unittest.main()
