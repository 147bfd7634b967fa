#!/usr/bin/python3
"""Validates JSON Lines against a JSON Schema: validate-json.py SCHEMA < LINES.

Every line of standard input must be one JSON value that the schema accepts. Each line that is not
is named on standard output with why; the exit status is 1 then. Run with Debian's python3, whose
python3-jsonschema package provides the validator.
"""
import json
import sys

import jsonschema


def main():
    with open(sys.argv[1], encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    failed = False
    for number, line in enumerate(sys.stdin.buffer.read().decode("utf-8").split("\n"), start=1):
        if not line:
            continue
        try:
            value = json.loads(line)
        except json.JSONDecodeError as error:
            print(f"line {number}: not JSON: {error}")
            failed = True
            continue
        for error in sorted(validator.iter_errors(value), key=lambda e: list(e.absolute_path)):
            print(f"line {number}: at /{'/'.join(str(p) for p in error.absolute_path)}: {error.message}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
