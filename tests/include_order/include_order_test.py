#!/usr/bin/env python3
"""The include-order check against small trees of its own: what it allows, what it refuses, and how it
names a refused include (file, line, the two folders)."""

import importlib.util
import os
import shutil
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # loading the checker leaves no cache in the source tree
TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
spec = importlib.util.spec_from_file_location("check_include_order", os.path.join(TOP, "scripts", "check-include-order.py"))
checker = importlib.util.module_from_spec(spec)
spec.loader.exec_module(checker)

TREE = """# Architecture

## Folders and what each may use

```
 base                    text                                  (no Qt)
  |- xml                 the XML reader                        (no Qt)
  |   '- catalogue       device files, which
  |                      go on here
  |- store               the database                          (no Qt)
  |   '- exchange        profile files
  |                      uses catalogue (the device files)
  '- transport           the one door
 app                     the worker
  |                      uses exchange, transport
  '- ui                  the window
```

More text.
"""
FOLDERS = ["base", "xml", "catalogue", "store", "exchange", "transport", "app", "ui"]

# name, files (path: text), expected findings (each a part of one line; none: the tree passes),
# optional changes: "tree" (old, new) in the document, "remove" folders of src/, "real" for the
# repository's own ARCHITECTURE.md and src folders.
CASES = [
    ("AncestorsUsesAndWhatTheyUsePass", {
        "src/exchange/profile_file.cpp": '#include "exchange/profile_file.h"\n#include "store/db.h"\n'
                                         '#include "catalogue/device_file.h"\n#include "xml/reader.h"\n'
                                         '#include "base/text.h"\n',
        "src/ui/main_window/window.cpp": '#include "app/worker.h"\n#include "exchange/profile_file.h"\n'
                                         '#include "xml/reader.h"\n#include "ui/dialog.h"\n',
    }, []),
    ("IncludeOfAChildFails", {
        "src/store/db.cpp": '#include "store/db.h"\n#include "exchange/profile_file.h"\n',
    }, ['src/store/db.cpp:2: store includes exchange ("exchange/profile_file.h"), which is not above it in '
        "ARCHITECTURE.md's tree; store may include base"]),
    ("IncludeOfASiblingFails", {
        "src/store/db.cpp": '#include "xml/reader.h"\n',
    }, ["src/store/db.cpp:1: store includes xml"]),
    ("UsesOfAnotherFolderAreNotInherited", {  # exchange uses catalogue; store, its parent, may not
        "src/store/db.cpp": '\n\n  #  include "catalogue/device_file.h"\n',
    }, ["src/store/db.cpp:3: store includes catalogue"]),
    ("SubfolderCountsAsItsFolder", {
        "src/ui/window.cpp": '#include "ui/main_window/window.h"\n',
        "src/app/worker.cpp": '#include "ui/main_window/window.h"\n',
    }, ["src/app/worker.cpp:1: app includes ui"]),
    ("QuotedIncludeIsFoundBesideTheFileFirst", {
        "src/ui/main_window/window.h": "",
        "src/ui/window.cpp": '#include "main_window/window.h"\n',
        "src/ui/app/window.h": "",  # beside the file: ui's own, although named like a folder above
        "src/ui/dialog.cpp": '#include "app/window.h"\n',
        "src/app/worker.cpp": '#include "../ui/window.h"\n',
        "src/ui/window.h": "",
    }, ["src/app/worker.cpp:1: app includes ui"]),
    ("AngleIncludeOfASrcFolderCounts", {
        "src/transport/door.cpp": "#include <sys/types.h>\n#include <app/worker.h>\n#include \"gtest/gtest.h\"\n",
    }, ["src/transport/door.cpp:2: transport includes app"]),
    ("SrcFolderTheTreeLacksFails", {
        "src/extra/thing.cpp": '#include "extra/thing.h"\n',
        "src/app/worker.cpp": '#include "extra/thing.h"\n',
    }, ["src/extra: not listed in ARCHITECTURE.md's tree"]),
    ("ListedFolderThatSrcLacksFails", {}, ["ARCHITECTURE.md:16: ui is not a folder of src/"],
     {"remove": ["ui"]}),
    ("UsesOfAnUnknownFolderFails", {}, ["exchange uses catalog, which the tree does not list"],
     {"tree": ("uses catalogue (the device files)", "uses catalog")}),
    ("UsesLineOutOfItsFormFails", {}, ['ARCHITECTURE.md:12: write "uses a, b"'],
     {"tree": ("uses catalogue (the device files)", "uses catalogue and xml")}),
    ("CircleOfUsesFails", {}, ["store uses itself through the tree", "exchange uses itself"],
     {"tree": ("  |- store               the database", "  |- store               the database\n  |   |                  uses exchange")}),
    ("MissingSectionFails", {}, ['no section "Folders and what each may use"'],
     {"tree": ("## Folders and what each may use", "## Folders")}),
    # The repository's own tree: planted includes it must refuse, and one it must allow (platform uses protocol).
    ("RealTreeRefusesAnUpwardInclude", {
        "src/store/planted.cpp": '#include "session/device_session.h"\n',
        "src/transport/planted.cpp": '#include "protocol/command_set_reports.h"\n',
        "src/platform/planted.cpp": '#include "protocol/key_codes.h"\n#include "dui/manager.h"\n',
    }, ["src/store/planted.cpp:1: store includes session", "src/transport/planted.cpp:1: transport includes protocol",
        "src/platform/planted.cpp:2: platform includes dui"], {"real": True}),
]


class IncludeOrderTest(unittest.TestCase):
    def test_cases(self):
        for case in CASES:
            name, files, expected = case[:3]
            changes = case[3] if len(case) > 3 else {}
            with self.subTest(name), tempfile.TemporaryDirectory() as top:
                if changes.get("real"):
                    shutil.copy(os.path.join(TOP, "ARCHITECTURE.md"), top)
                    folders = [d for d in os.listdir(os.path.join(TOP, "src")) if os.path.isdir(os.path.join(TOP, "src", d))]
                else:
                    tree = TREE
                    if "tree" in changes:
                        self.assertIn(changes["tree"][0], tree)
                        tree = tree.replace(*changes["tree"])
                    with open(os.path.join(top, "ARCHITECTURE.md"), "w", encoding="utf-8") as f:
                        f.write(tree)
                    folders = [d for d in FOLDERS if d not in changes.get("remove", [])]
                for folder in folders:
                    os.makedirs(os.path.join(top, "src", folder))
                for path, text in files.items():
                    os.makedirs(os.path.dirname(os.path.join(top, path)), exist_ok=True)
                    with open(os.path.join(top, path), "w", encoding="utf-8") as f:
                        f.write(text)
                found = [p.replace(top + os.sep, "") for p in checker.check(top)]
                for part in expected:
                    self.assertTrue(any(part in p for p in found), f"{part!r} not in {found}")
                self.assertEqual(len(found), len(expected), found)


if __name__ == "__main__":
    unittest.main()
