#!/usr/bin/env python3
"""After a ctest run: names each skipped test with the reason it gave, and fails when a test driver could not
be asked for its tests (ctest then reports an error in a test include file and runs the others)."""
import re
import sys


def skipped_tests(last_test_log):
    """(test name, reason) for every test that ctest counted as skipped."""
    try:
        text = open(last_test_log, encoding="utf-8", errors="replace").read()
    except OSError:
        return []
    found = []
    # One block per test: its output between "Output:" and "<end of output>", then its verdict.
    for match in re.finditer(r'^\d+/\d+ Test: (\S+)\n.*?^Output:\n-+\n(.*?)<end of output>\n(.*?)end time:',
                             text, re.S | re.M):
        name, output, verdict = match.groups()
        if "Test Skipped" not in verdict and "[  SKIPPED ]" not in output:
            continue
        reason = ""
        # GoogleTest prints "file:line: Skipped", then the message, then "[  SKIPPED ]".
        lines = output.splitlines()
        for i, line in enumerate(lines):
            if line.endswith(": Skipped"):
                rest = []
                for follow in lines[i + 1:]:
                    if follow.startswith("[  SKIPPED ]"):
                        break
                    rest.append(follow.strip())
                reason = " ".join(r for r in rest if r)
                break
        found.append((name, reason or "no reason given"))
    return found


def main():
    console_log, last_test_log = sys.argv[1], sys.argv[2]
    console = open(console_log, encoding="utf-8", errors="replace").read()
    failed = False
    unlisted = re.findall(r'Error running test executable\.\n\s*Path: \'([^\']+)\'', console)
    if unlisted or "CMake Error" in console:
        failed = True
        print("\nTest drivers that could not list their tests (their tests did not run):")
        for path in unlisted or ["see the CMake errors above"]:
            print("  " + path)
    skipped = skipped_tests(last_test_log)
    if skipped:
        print("\nSkipped tests and why:")
        for name, reason in skipped:
            print(f"  {name}: {reason}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
