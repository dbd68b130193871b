#!/usr/bin/env python3
"""Runs scripts/check-readme-names over the small tree beside this file (check-readme-names/) and
compares the names it reports missing with check-readme-names.expected, line for line, and its
failing exit status. The tree's README.md names what exists (folders, a script, a test source and a
test of each kind, a bare header, a source without its extension, wildcards, a top-level file
after "./", links with anchors), what is no path of the tree (absolute paths, folders the tree does
not hold, placeholders, options, settings, a class name, a site, a test name outside code) and what
is gone, in code spans, a fenced block and links."""
import difflib
import pathlib
import subprocess
import sys

here = pathlib.Path(__file__).resolve().parent
script = here.parent.parent / "scripts" / "check-readme-names"
run = subprocess.run([sys.executable, str(script), str(here / "check-readme-names")],
                     capture_output=True, text=True, check=False)
expected = (here / "check-readme-names.expected").read_text().splitlines()
reported = run.stdout.splitlines()
if run.returncode != 1 or reported != expected:
    print(f"exit status {run.returncode}, expected 1")
    print("\n".join(difflib.unified_diff(expected, reported, "expected", "reported", lineterm="")))
    print(run.stderr, end="")
    sys.exit(1)
