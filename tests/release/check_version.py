#!/usr/bin/python3
"""One version everywhere: the version resource of Dorvex.exe (its fixed part, which the window
caption and the report header show, and its texts, which Explorer shows), `dorvex-read --version`
and the newest section of CHANGELOG.md all name the same version.

    check_version.py DORVEX_EXE READER CHANGELOG

Debian's interpreter on purpose: pefile comes from the Debian package python3-pefile.
"""
import re
import subprocess
import sys

import pefile

VERSION = re.compile(r"\d+\.\d+\.\d+\.\d+")


def four_part(most, least):
    return f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}"


def resource_versions(exe):
    pe = pefile.PE(exe)
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        sys.exit(f"FAIL: {exe} has no version resource")
    fixed = pe.VS_FIXEDFILEINFO[0]
    found = {
        "fixed file version": four_part(fixed.FileVersionMS, fixed.FileVersionLS),
        "fixed product version": four_part(fixed.ProductVersionMS, fixed.ProductVersionLS),
    }
    for info in (entry for group in pe.FileInfo for entry in group):
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                for key in (b"FileVersion", b"ProductVersion"):
                    found[f'text "{key.decode()}"'] = table.entries.get(key, b"(missing)").decode()
    return found


def reader_version(reader):
    run = subprocess.run([reader, "--version"], capture_output=True, text=True)
    first = run.stdout.splitlines()[0] if run.stdout else ""
    match = VERSION.search(first)
    if run.returncode != 0 or not match:
        sys.exit(f"FAIL: {reader} --version exited {run.returncode} with {run.stdout!r} {run.stderr!r}")
    return match.group(0)


def changelog_version(changelog):
    with open(changelog, encoding="utf-8") as text:
        for line in text:
            if line.startswith("## "):
                match = VERSION.search(line)
                return match.group(0) if match else line.strip()
    return "(no section)"


def main():
    exe, reader, changelog = sys.argv[1:4]
    versions = resource_versions(exe)
    versions["dorvex-read --version"] = reader_version(reader)
    versions["newest section of CHANGELOG.md"] = changelog_version(changelog)
    for name, version in versions.items():
        print(f"{name}: {version}")
    if len(set(versions.values())) != 1:
        sys.exit("FAIL: the versions differ")


if __name__ == "__main__":
    main()
