#!/usr/bin/python3
"""What scripts/setup.sh installs for running (run.sh) against what it adds for the tests (test.sh): apt
resolves each set as on a machine with no package installed yet, and no test-only tool may come with the run
set. Prints how many packages each set brings. Exits 0 when every check passed, 1 when one failed, 77 when apt has no package
lists to resolve from.

Usage: check_setup_sets.py --source DIR
"""

import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from tallypup_e2e import check, finish  # noqa: E402


def listed(source, *mode):
    output = subprocess.run([os.path.join(source, "scripts", "setup.sh"), "--list", *mode],
                            capture_output=True, text=True, check=True).stdout
    return output.split()


def closure(packages, status):
    """The packages apt would install for these on an empty machine, or None."""
    result = subprocess.run(["apt-get", "-s", "-o", f"Dir::State::status={status}", "-o", "Debug::NoLocking=1",
                             "install", "--no-install-recommends", *packages], capture_output=True, text=True)
    if result.returncode != 0:
        print(result.stdout[-2000:], result.stderr[-2000:])
        return None
    names = [line.split()[1] for line in result.stdout.splitlines() if line.startswith("Inst ")]
    return set(names)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    options = parser.parse_args()
    lists = "/var/lib/apt/lists"
    if not os.path.isdir(lists) or not any("_Packages" in name for name in os.listdir(lists)):
        print("apt has no package lists (run apt-get update)")
        return 77
    run_set = listed(options.source)
    test_set = listed(options.source, "--tests")
    test_only = sorted(set(test_set) - set(listed(options.source, "--package")))
    with tempfile.NamedTemporaryFile() as empty:
        for_run = closure(run_set, empty.name)
        for_tests = closure(test_set, empty.name)
    if not check(for_run is not None and for_tests is not None, "apt resolves both sets"):
        return finish()
    print(f"run set: {len(run_set)} named, {len(for_run)} installed on an empty machine; "
          f"test set: {len(test_set)} named, {len(for_tests)} installed")
    check(set(run_set) <= set(test_set), "the test set holds everything the run set does")
    brought = sorted(set(test_only) & set(for_run))
    check(not brought, f"running installs no package listed only for the tests: {brought}")
    check(len(for_tests) > len(for_run), "the tests' tools come only with the test set")
    return finish()


if __name__ == "__main__":
    sys.exit(main())
