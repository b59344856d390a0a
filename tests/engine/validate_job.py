#!/usr/bin/env python3
"""Validates job files against the job file's JSON Schema.

Usage: validate_job.py [--invalid] SCHEMA FILE...
Exit status 0 when every file is valid (with --invalid: when every file has a fault), 1 when
any is not (each printed with its file), 2 when the schema itself is not a valid schema.
"""
import json
import sys

import jsonschema


def main():
    arguments = sys.argv[1:]
    expect_invalid = arguments[:1] == ["--invalid"]
    if expect_invalid:
        arguments = arguments[1:]
    with open(arguments[0], encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    validator_class = jsonschema.validators.validator_for(schema)
    try:
        validator_class.check_schema(schema)
    except jsonschema.SchemaError as error:
        print(f"{arguments[0]}: {error.message}", file=sys.stderr)
        return 2
    validator = validator_class(schema)
    status = 0
    for path in arguments[1:]:
        try:
            with open(path, encoding="utf-8") as job_file:
                faults = list(validator.iter_errors(json.load(job_file)))
        except (OSError, ValueError) as error:
            print(f"{path}: {error}", file=sys.stderr)
            status = 1
            continue
        if expect_invalid and not faults:
            print(f"{path}: passes the schema", file=sys.stderr)
            status = 1
        for fault in faults if not expect_invalid else []:
            where = "/".join(str(part) for part in fault.absolute_path) or "(the job)"
            print(f"{path}: {where}: {fault.message}", file=sys.stderr)
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
