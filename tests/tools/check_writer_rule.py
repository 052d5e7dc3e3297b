#!/usr/bin/env python3
"""Checks the writers' promise (writer_rule.py) on generated user files: writes a few
hundred seeded files per writer into a temporary folder, runs the writers over them
natively (compose_writers), and reads inputs and outputs back with real parsers.
A failure names the writer and seed; --show WRITER:SEED prints that file.
Usage: check_writer_rule.py COMPOSE_WRITERS [--files N] [--first-seed S] [--show WRITER:SEED]"""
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
    check_disconnect(writer, base, text)
    return "kept"


def check_disconnect(writer, base, text):
    """Disconnecting the second connect's text gives the input's bytes back when the
    input is known, and its values without the managed set when it is not."""
    for n in ("3", "4"):
        refused = base.with_suffix(".refused" + n)
        assert not refused.exists(), f"disconnect {n} refused: " + refused.read_text(encoding="utf-8")
    assert base.with_suffix(".out3").exists(), "disconnect with the original deleted the file"
    assert base.with_suffix(".out3").read_bytes() == text.encode("utf-8"), \
        "disconnect with the original did not give its bytes back"
    out4 = base.with_suffix(".out4")
    if not out4.exists():
        return  # deleted: nothing of the user's was left
    before = writer_rule.without_managed(writer, writer_rule.parse(writer, text))
    after = writer_rule.without_managed(writer, writer_rule.parse(writer, out4.read_bytes().decode("utf-8")))
    assert writer_rule.same(before, after), "disconnect without the original changed the user's values"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("compose_writers")
    parser.add_argument("--files", type=int, default=300, help="files per TOML and YAML writer")
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--show")
    parser.add_argument("--writers", help="comma-separated writer names (all by default)")
    args = parser.parse_args()
    if args.show:
        writer, seed = args.show.split(":")
        text, refusal = user_files.user_file(writer, int(seed))
        sys.stdout.write(text)
        print(f"\n--- refusal expected: {refusal}", file=sys.stderr)
        return 0

    plan = [(w, args.files) for w in TEXT_WRITERS] + [(w, max(1, args.files // 2)) for w in JSON_WRITERS]
    if args.writers:
        chosen = args.writers.split(",")
        plan = [(w, n) for w, n in plan if w in chosen]
    with tempfile.TemporaryDirectory(prefix="tovi-writers-") as tmp:
        folder = pathlib.Path(tmp)
        files = {}
        for writer, count in plan:
            for seed in range(args.first_seed, args.first_seed + count):
                text, refusal = user_files.user_file(writer, seed)
                (folder / f"{writer}--{seed}.in").write_bytes(text.encode("utf-8"))
                files[(writer, seed)] = (text, refusal)
        subprocess.run([args.compose_writers, tmp, ROOT, KEY], check=True, stdout=subprocess.DEVNULL)

        failed = 0
        counts = {}
        for (writer, seed), (text, refusal) in files.items():
            try:
                outcome = check_one(folder, writer, seed, text, refusal)
                counts.setdefault(writer, {}).setdefault(outcome, 0)
                counts[writer][outcome] += 1
            except Exception as e:
                failed += 1
                if failed <= 20:
                    print(f"FAIL {writer} seed {seed}: {type(e).__name__}: {e}\n"
                          f"  see it: {sys.argv[0]} {args.compose_writers} --show {writer}:{seed}")
    for writer, c in counts.items():
        print(f"{writer:20} " + ", ".join(f"{n} {k}" for k, n in sorted(c.items())))
    print(f"{len(files) - failed} of {len(files)} generated files kept the promise")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
