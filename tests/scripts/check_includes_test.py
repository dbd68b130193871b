#!/usr/bin/env python3
"""Runs scripts/check-includes over the small tree beside this file (check-includes/) and compares
what it refuses with check-includes.expected, line for line, and its failing exit status. The tree
holds calls of get_app_global(), GetInstance() and ::instance() in every library below gui/app
that the rule covers (the window areas and a widget-free one), and what
only looks like one (a declaration, a definition, a comment, a text); QSettings made below gui/app
outside the main window's layout stores, beside what only looks like one and the stores that may
make them (a layout store, gui/app); and includes a page area may
and may not make (another page area, the main window; the libraries below it, the shared widgets),
those of the widget-free libraries beside their own window areas (gui/discovery, gui/transfer), of
the shared widgets and of the config dialogs."""
import difflib
import pathlib
import subprocess
import sys

here = pathlib.Path(__file__).resolve().parent
script = here.parent.parent / "scripts" / "check-includes"
run = subprocess.run([sys.executable, str(script), str(here / "check-includes")],
                     capture_output=True, text=True, check=False)
expected = (here / "check-includes.expected").read_text().splitlines()
refused = run.stdout.splitlines()
if run.returncode != 1 or refused != expected:
    print(f"exit status {run.returncode}, expected 1")
    print("\n".join(difflib.unified_diff(expected, refused, "expected", "refused", lineterm="")))
    print(run.stderr, end="")
    sys.exit(1)
