#!/usr/bin/env python3
"""Reads every golden output of the configuration writers with a real parser of its
format (tomllib, PyYAML, json) and checks that it yields exactly the values the
agent needs, and that every user value of the golden input outside the writer's
managed set is unchanged (writer_rule.py). Usage: check_writer_outputs.py tests/data/writers"""
import json
import pathlib
import sys

import writer_rule


def main():
    folder = pathlib.Path(sys.argv[1])
    manifest = json.loads((folder / "cases.json").read_text(encoding="utf-8"))
    failed = 0
    for case in manifest["cases"]:
        name, writer = case["name"], case["writer"]
        root = case.get("root", manifest["root"])
        key = case.get("key", manifest["key"])
        raw = (folder / (name + ".out")).read_bytes()
        old_path = folder / (name + ".in")
        try:
            old = old_path.read_bytes().decode("utf-8") if old_path.exists() else None
            if old is not None:
                old = old.removeprefix("\ufeff")
                try:
                    writer_rule.parse(writer, old)
                except Exception:
                    old = None  # a broken input: only the output is checked
            writer_rule.check_rule(writer, old, raw, None, root, key)
        except Exception as e:  # one line per failing case, then go on
            failed += 1
            print(f"FAIL {name}: {type(e).__name__}: {e}")
    print(f"{len(manifest['cases']) - failed} of {len(manifest['cases'])} outputs read back as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
