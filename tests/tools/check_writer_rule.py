#!/usr/bin/env python3
"""Checks the writers' promise (writer_rule.py) and their inverses on generated user
files: writes a few hundred seeded files per writer into a temporary folder, runs the
writers over them natively (compose_writers), and reads inputs and outputs back with
real parsers. Then it disconnects what connect wrote, as users meet it:
- with the input as the original: its bytes come back; with the original unknown:
  its values outside the writer's own come back;
- with the connected text as the original (a backup taken after connecting): nothing
  of ours is left (marker, gateway address, key, our provider) and the user's values
  stay;
- a text holding nothing of ours comes back byte for byte, whatever the original;
- a managed value the user set after connecting stays;
- entries the user added inside the writer's YAML blocks stay, or the file is
  refused as it is;
and every disconnected text, disconnected again, stays as it is.
A failure names the writer, seed and case; --show WRITER:SEED prints that input file,
--show WRITER:SEED:CASE the text that case disconnects, its original and the results.
Usage: check_writer_rule.py COMPOSE_WRITERS [--files N] [--first-seed S] [--show WRITER:SEED[:CASE]]"""
import argparse
import pathlib
import subprocess
import sys
import tempfile

import user_files
import writer_rule

ROOT = "https://api.tovihub.ru"
KEY = "tk-live-0123456789abcdef"
TEXT_WRITERS = ["codex", "grok", "openclaw-yaml", "hermes"]
JSON_WRITERS = ["openclaw-json", "claude-settings", "claude-profile", "claude-library-meta", "codex-auth"]
# Files wholly ours (original_file.h): one that holds our settings goes when nothing of
# the user's is left in it, whatever its original.
WHOLLY_OURS = {"claude-profile"}


def check_one(folder, writer, seed, text, refusal_expected):
    base = folder / f"{writer}--{seed}"
    refused = base.with_suffix(".refused")
    if refusal_expected:
        assert refused.exists(), "written, but the writer cannot keep its promise for this file"
        return "refused"
    assert not refused.exists(), "refused: " + (refused.read_text(encoding="utf-8") if refused.exists() else "")
    assert not base.with_suffix(".refused2").exists(), "the second connect was refused"
    try:
        writer_rule.parse(writer, text)
    except Exception:
        return "unparsed"  # the generator's slip: nothing is promised for a broken file
    writer_rule.check_rule(writer, text, base.with_suffix(".out1").read_bytes(),
                           base.with_suffix(".out2").read_bytes(), ROOT, KEY)
    return "kept"


class Case:
    """One disconnect: the current text, the original ((PRESENT, text), (ABSENT,) or
    (UNKNOWN,)) and what its result must show."""

    def __init__(self, name, current, original, expect):
        self.name, self.current, self.original, self.expect = name, current, original, expect


PRESENT, ABSENT, UNKNOWN = "present", "absent", "unknown"


def disconnect_cases(writer, seed, text, out1, out2):
    in_doc = writer_rule.parse(writer, text)
    holds_nothing = not writer_rule.ours_in(text, in_doc, ROOT, KEY) and not writer_rule.names_ours(in_doc)
    cases = [
        Case("known", out2, (PRESENT, text), {"bytes": text}),
        Case("unknown", out2, (UNKNOWN,), {"users": True, "no-ours": True}),
        Case("connected-original", out2, (PRESENT, out1), {"users": True, "no-ours": True}),
    ]
    if holds_nothing:
        # An empty file that connect created may go.
        cases += [Case("own-unknown", text, (UNKNOWN,), {"bytes": text}),
                  Case("own-absent", text, (ABSENT,), {"bytes": text, "may-delete": not text.strip()})]
    changed = user_files.changed_after_connect(writer, seed, out1)
    if changed:
        current, path, value = changed
        for name, original in (("changed-known", (PRESENT, text)), ("changed-unknown", (UNKNOWN,))):
            cases.append(Case(name, current, original,
                              {"users": True, "no-ours": True, "values": [(path, value)]}))
    added = user_files.added_after_connect(writer, seed, out1)
    if added:
        current, values = added
        for name, original in (("added-known", (PRESENT, text)), ("added-unknown", (UNKNOWN,))):
            cases.append(Case(name, current, original, {"users": True, "no-ours": True,
                                                        "values": values, "may-refuse": True}))
    return cases


def write_case(folder, stem, case):
    (folder / (stem + ".cur")).write_bytes(case.current.encode("utf-8"))
    if case.original[0] == PRESENT:
        (folder / (stem + ".orig")).write_bytes(case.original[1].encode("utf-8"))
    elif case.original[0] == ABSENT:
        (folder / (stem + ".absent")).write_bytes(b"")


def outcome(folder, stem, n):
    for ext, kind in ((".res", "text"), (".del", "deleted"), (".ref", "refused")):
        path = folder / (stem + ext + str(n))
        if path.exists():
            return kind, path.read_bytes().decode("utf-8")
    return None, None


def check_case(folder, stem, writer, text, case):
    kind, result = outcome(folder, stem, 1)
    expect = case.expect
    if kind == "refused":
        assert expect.get("may-refuse"), "refused: " + result
        return "refused"
    if kind == "deleted":
        users = writer_rule.without_managed(writer, writer_rule.parse(writer, text))
        if writer in WHOLLY_OURS and expect.get("users") and users == {} and not expect.get("values"):
            return "deleted"
        assert expect.get("may-delete"), "the file was deleted, though it existed before connect"
        return "deleted"
    assert kind == "text", "no result"
    if "bytes" in expect:
        assert result == expect["bytes"], "the bytes did not come back"
    try:
        doc = writer_rule.parse(writer, result)
    except Exception as e:
        raise AssertionError(f"the result does not parse: {e}") from e
    in_doc = writer_rule.parse(writer, text)
    if expect.get("users"):
        before = writer_rule.without_managed(writer, in_doc)
        after = writer_rule.without_managed(writer, doc)
        assert writer_rule.same(before, after), (
            f"the user's values changed:\n  before {before!r}\n  after  {after!r}")
    if expect.get("no-ours"):
        allowed = writer_rule.ours_in(text, writer_rule.without_managed(writer, in_doc), ROOT, KEY)
        left = writer_rule.ours_in(result, doc, ROOT, KEY) - allowed
        assert not left, "ours is left: " + ", ".join(sorted(left))
    for path, value in expect.get("values", []):
        found = writer_rule.value_at(doc, path)
        assert writer_rule.same(found, value), f"{'/'.join(path)} = {found!r}, the user set {value!r}"
    kind2, again = outcome(folder, stem, 2)
    assert kind2 == "text", f"disconnecting the result again: {kind2} {again or ''}"
    assert again == result, "disconnecting the result again changed it"
    return "kept"


def show(compose_writers, writer, seed, case_name=None):
    text, refusal = user_files.user_file(writer, int(seed))
    if not case_name:
        sys.stdout.write(text)
        print(f"\n--- refusal expected: {refusal}", file=sys.stderr)
        return 0
    with tempfile.TemporaryDirectory(prefix="tovi-writers-") as tmp:
        folder = pathlib.Path(tmp)
        base = folder / f"{writer}--{seed}"
        base.with_suffix(".in").write_bytes(text.encode("utf-8"))
        subprocess.run([compose_writers, tmp, ROOT, KEY], check=True, stdout=subprocess.DEVNULL)
        if not base.with_suffix(".out2").exists():
            print("connect refused this file: nothing to disconnect", file=sys.stderr)
            return 1
        out1 = base.with_suffix(".out1").read_bytes().decode("utf-8")
        out2 = base.with_suffix(".out2").read_bytes().decode("utf-8")
        case = next(c for c in disconnect_cases(writer, seed, text, out1, out2) if c.name == case_name)
        removals = folder / "removals"
        removals.mkdir()
        stem = f"{writer}--{seed}-{case.name}"
        write_case(removals, stem, case)
        subprocess.run([compose_writers, str(removals), ROOT, KEY], check=True, stdout=subprocess.DEVNULL)
        print(f"--- current\n{case.current}--- original: {case.original[0]}")
        if case.original[0] == PRESENT:
            print(case.original[1], end="")
        for n in (1, 2):
            kind, result = outcome(removals, stem, n)
            print(f"--- disconnect {n}: {kind}\n{result or ''}", end="")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("compose_writers")
    parser.add_argument("--files", type=int, default=300, help="files per TOML and YAML writer")
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--show")
    parser.add_argument("--failures", type=int, default=30, help="how many failures to print")
    parser.add_argument("--writers", help="comma-separated writer names (all by default)")
    args = parser.parse_args()
    if args.show:
        return show(args.compose_writers, *args.show.split(":"))

    plan = [(w, args.files) for w in TEXT_WRITERS] + [(w, max(1, args.files // 2)) for w in JSON_WRITERS]
    if args.writers:
        chosen = args.writers.split(",")
        plan = [(w, n) for w, n in plan if w in chosen]
    failures = []
    kinds = {}
    counts = {}

    def failed(writer, seed, what, e):
        kinds[(writer, what or "connect")] = kinds.get((writer, what or "connect"), 0) + 1
        failures.append(f"FAIL {writer} seed {seed}{' ' + what if what else ''}: {type(e).__name__}: {e}\n"
                        f"  see it: {sys.argv[0]} {args.compose_writers} --show {writer}:{seed}")

    with tempfile.TemporaryDirectory(prefix="tovi-writers-") as tmp:
        folder = pathlib.Path(tmp)
        files = {}
        for writer, count in plan:
            for seed in range(args.first_seed, args.first_seed + count):
                text, refusal = user_files.user_file(writer, seed)
                (folder / f"{writer}--{seed}.in").write_bytes(text.encode("utf-8"))
                files[(writer, seed)] = (text, refusal)
        subprocess.run([args.compose_writers, tmp, ROOT, KEY], check=True, stdout=subprocess.DEVNULL)

        kept = []
        for (writer, seed), (text, refusal) in files.items():
            try:
                result = check_one(folder, writer, seed, text, refusal)
                counts.setdefault(writer, {}).setdefault(result, 0)
                counts[writer][result] += 1
                if result == "kept":
                    kept.append((writer, seed, text))
            except Exception as e:
                failed(writer, seed, "", e)

        removals = folder / "removals"
        removals.mkdir()
        cases = {}
        for writer, seed, text in kept:
            base = folder / f"{writer}--{seed}"
            out1 = base.with_suffix(".out1").read_bytes().decode("utf-8")
            out2 = base.with_suffix(".out2").read_bytes().decode("utf-8")
            for case in disconnect_cases(writer, seed, text, out1, out2):
                try:
                    writer_rule.parse(writer, case.current)
                except Exception:
                    continue  # an edit that breaks the file promises nothing
                stem = f"{writer}--{seed}-{case.name}"
                write_case(removals, stem, case)
                cases[stem] = (writer, seed, text, case)
        subprocess.run([args.compose_writers, str(removals), ROOT, KEY], check=True, stdout=subprocess.DEVNULL)
        disconnected = {}
        for stem, (writer, seed, text, case) in cases.items():
            try:
                result = check_case(removals, stem, writer, text, case)
                disconnected.setdefault(writer, {}).setdefault(result, 0)
                disconnected[writer][result] += 1
            except Exception as e:
                failed(writer, seed, case.name, e)

    for line in failures[:args.failures]:
        print(line)
    if len(failures) > args.failures:
        print(f"... and {len(failures) - args.failures} more")
    for (writer, what), n in sorted(kinds.items()):
        print(f"failed: {writer} {what}: {n}")
    for writer, c in counts.items():
        d = disconnected.get(writer, {})
        print(f"{writer:20} " + ", ".join(f"{n} {k}" for k, n in sorted(c.items())) +
              f"; disconnects that kept the promise: {sum(d.values())} (" +
              ", ".join(f"{n} {k}" for k, n in sorted(d.items())) + ")")
    total = len(files) + len(cases)
    print(f"{total - len(failures)} of {total} generated files and disconnects kept the promise")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
