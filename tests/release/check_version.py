#!/usr/bin/python3
"""One version everywhere: the version resource of each shipped Windows program (its fixed part,
which the window caption and the report header show, and its texts, which Explorer shows),
`dorvex-read --version` and the newest section of CHANGELOG.md all name the same version. Each
program's resource also names the product, its maker, what the program is and its own file name,
as Explorer's Details tab shows them.

    check_version.py READER CHANGELOG PROGRAM.exe...

Debian's interpreter on purpose: pefile comes from the Debian package python3-pefile.
"""
import os
import re
import subprocess
import sys

import pefile

VERSION = re.compile(r"\d+\.\d+\.\d+\.\d+")


def four_part(most, least):
    return f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}"


def string_table(pe, exe):
    for info in (entry for group in getattr(pe, "FileInfo", []) for entry in group):
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                return {key.decode(): value.decode() for key, value in table.entries.items()}
    sys.exit(f"FAIL: the version resource of {exe} has no texts")


def resource_versions(exe):
    """The versions the resource of exe names, and its faults besides."""
    pe = pefile.PE(exe)
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        sys.exit(f"FAIL: {exe} has no version resource")
    name = os.path.basename(exe)
    fixed = pe.VS_FIXEDFILEINFO[0]
    texts = string_table(pe, exe)
    found = {
        f"{name} fixed file version": four_part(fixed.FileVersionMS, fixed.FileVersionLS),
        f"{name} fixed product version": four_part(fixed.ProductVersionMS, fixed.ProductVersionLS),
    }
    for key in ("FileVersion", "ProductVersion"):
        found[f'{name} text "{key}"'] = texts.get(key, "(missing)")
    expected = {"ProductName": "Dorvex", "CompanyName": "Velmora", "OriginalFilename": name}
    faults = [f'{name}: "{key}" is {texts.get(key)!r}, expected {value!r}'
              for key, value in expected.items() if texts.get(key) != value]
    if not texts.get("FileDescription"):
        faults.append(f'{name}: no "FileDescription"')
    return found, faults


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
    reader, changelog, *programs = sys.argv[1:]
    versions, faults = {}, []
    for exe in programs:
        found, wrong = resource_versions(exe)
        versions.update(found)
        faults += wrong
    versions["dorvex-read --version"] = reader_version(reader)
    versions["newest section of CHANGELOG.md"] = changelog_version(changelog)
    for name, version in versions.items():
        print(f"{name}: {version}")
    if len(set(versions.values())) != 1:
        faults.append("the versions differ")
    if faults:
        sys.exit("FAIL: " + "; ".join(faults))


if __name__ == "__main__":
    main()
