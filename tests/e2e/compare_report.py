#!/usr/bin/env python3
"""Compares a deciphered report with an expected one, line by line.

Expected lines starting with "~" are regular expressions (dates, language, release); "{USER}" stands
for the Wine user's name. Prints the first difference and exits 1 when the reports differ."""
import re
import sys


def main(expected_path, actual_path, user):
    expected = open(expected_path, encoding='utf-8').read().split('\n')
    raw = open(actual_path, 'rb').read().decode('utf-8')
    if not raw.endswith('\r\n'):
        print('the report does not end with CR LF')
        return 1
    actual = raw[:-2].split('\r\n')
    if expected and expected[-1] == '':
        expected.pop()
    for number, (want, got) in enumerate(zip(expected, actual), start=1):
        want = want.replace('{USER}', user)
        ok = re.fullmatch(want[1:], got) if want.startswith('~') else want == got
        if not ok:
            print(f'line {number}: expected {want!r}, got {got!r}')
            return 1
    if len(expected) != len(actual):
        print(f'expected {len(expected)} lines, got {len(actual)}')
        for extra in actual[len(expected):len(expected) + 10]:
            print(f'  extra: {extra!r}')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:4]))
