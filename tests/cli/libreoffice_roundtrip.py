"""Opens what sarkelo-cli writes in LibreOffice Calc, as a spreadsheet user does, and reads back
what Calc made of it: CSV in both styles under English and German settings, and the job's
workbook saved again by Calc and printed to PDF.

Usage: libreoffice_roundtrip.py SARKELO_CLI SOURCE_DIR. Prints what is wrong and exits 1, or
exits 0. Needs soffice (libreoffice-calc-nogui), pdftotext and openpyxl; without soffice it
exits 77 (skipped), or fails where SARKELO_REQUIRE_CALC is set.
"""
import csv
import datetime
import json
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl

cli, source = sys.argv[1], sys.argv[2]
problems = []

# Comma files with decimal points, as English settings read them; semicolon files with decimal
# commas, as German ones do. Calc's CSV filter: separator, quote, UTF-8, first line, column
# types (none: detected), language.
ENGLISH = "CSV:44,34,76,1,,1033"
GERMAN = "CSV:59,34,76,1,,1031"

TASKS_EN = """name,weight,max_weight,frequency,duration,h,v,a,coupling,dest_h,dest_v,dest_a,dest_coupling,distance,significant_control
carton,12.5,,1.5,short,40,75,30,fair,,,,,50,
crate,18,20,0.2,moderate,45,20,0,good,50,140,45,poor,,yes
far,10,,4,long,70,75,0,good,,,,,25,
"""
TASKS_DE = TASKS_EN.replace(",", ";").replace("12.5", "12,5").replace("1.5", "1,5").replace(
    "0.2", "0,2")

# One sub-task beyond the horizontal limit: the CLI is not computable, with a lower bound.
NOT_COMPUTABLE = {
    "format": "sarkelo-job", "version": 1, "units": "us", "title": "Dock, \"east\" side",
    "analyst": "A. N. Other", "date": "2026-11-30", "duration": "short",
    "frequency_rule": "interpolate",
    "tasks": [
        {"name": "near", "weight": 20, "frequency": 2,
         "origin": {"h": 12, "v": 30, "a": 0, "coupling": "good"}, "distance": 20},
        {"name": "out of reach", "weight": 20, "frequency": 1,
         "origin": {"h": 30, "v": 30, "a": 0, "coupling": "good"}, "distance": 20},
    ],
}


def expect(condition, what):
    if not condition:
        problems.append(what)


def run(*args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise SystemExit(f"{' '.join(args)} exited {result.returncode}: {result.stderr}")
    return result.stdout


def calc(work, files, infilter=None, to="xlsx", outdir="calc"):
    """Converts `files` with Calc, as if opened and saved; returns the paths it wrote."""
    command = ["soffice", f"-env:UserInstallation=file://{work}/profile", "--headless",
               "--norestore", "--convert-to", to, "--outdir", os.path.join(work, outdir)]
    if infilter:
        command.insert(3, f"--infilter={infilter}")
    run(*command, *[os.path.join(work, f) for f in files], cwd=work)
    made = [os.path.join(work, outdir, os.path.splitext(f)[0] + "." + to.split(":")[0])
            for f in files]
    for path in made:
        if not os.path.exists(path):
            raise SystemExit(f"Calc made no {path}")
    return made


def as_number(text, comma):
    if comma:
        text = text.replace(",", ".")
    try:
        return float(text)
    except ValueError:
        return None


def check_csv(ours, theirs, separator, context):
    """Every column of our CSV whose cells are numbers reads back in Calc as numbers of the same
    value; every text reads back as the same text; the context columns are there."""
    with open(ours, newline="", encoding="utf-8") as file:
        rows = list(csv.reader(file, delimiter=separator))
    header, data = rows[0], rows[1:]
    sheet = openpyxl.load_workbook(theirs).active
    read = [[cell.value for cell in row] for row in sheet.iter_rows()]
    name = os.path.basename(ours)
    expect([str(v) for v in read[0][:len(header)]] == header, f"{name}: header read as {read[0]}")
    expect(len(read) == len(rows), f"{name}: {len(read)} rows in Calc, {len(rows)} written")
    for column in context:
        expect(column in header, f"{name}: no column {column}")
    comma = separator == ";"
    numbers = 0
    for c, column in enumerate(header):
        cells = [row[c] for row in data if c < len(row)]
        is_number = any(cell and as_number(cell, comma) is not None for cell in cells)
        for r, cell in enumerate(cells):
            value = read[r + 1][c] if c < len(read[r + 1]) else None
            where = f"{name}: {column} in row {r + 2}"
            if cell == "":
                expect(value is None, f"{where} is {value!r}, written empty")
            elif is_number:
                numbers += 1
                expected = as_number(cell, comma)
                expect(isinstance(value, (int, float)) and not isinstance(value, bool)
                       and abs(value - expected) <= 1e-12 * max(1.0, abs(expected)),
                       f"{where}: {cell!r} read as {value!r}")
            elif column == "date":
                expect(isinstance(value, datetime.datetime)
                       and value.date().isoformat() == cell, f"{where}: {cell!r} read as {value!r}")
            elif column == "significant_control" and cell in ("true", "false"):
                expect(value is (cell == "true") or value == cell,
                       f"{where}: {cell!r} read as {value!r}")
            else:
                expect(value == cell, f"{where}: {cell!r} read as {value!r}")
    expect(numbers > 0, f"{name}: no number cell")
    return header, data


def same(mine, calcs):
    """Calc writes a flag as the formula =TRUE() and a number to 15 significant digits."""
    if isinstance(mine, bool):
        return calcs is mine or calcs == ("=TRUE()" if mine else "=FALSE()")
    if isinstance(mine, float) and isinstance(calcs, (int, float)):
        return abs(calcs - mine) <= 1e-14 * max(1.0, abs(mine))
    return type(calcs) is type(mine) and calcs == mine


def check_workbook_again(ours, theirs):
    """Calc keeps every value, type and number format of our workbook and its filter when it
    opens and saves it. (Its headless conversion writes no view settings, so the frozen header
    is checked in our own file only.)"""
    mine, calcs = openpyxl.load_workbook(ours), openpyxl.load_workbook(theirs)
    expect(calcs.sheetnames == mine.sheetnames, f"sheets {calcs.sheetnames} in Calc")
    for sheet in mine.worksheets:
        other = calcs[sheet.title]
        expect(other.auto_filter.ref == sheet.auto_filter.ref,
               f"{sheet.title}: filter {other.auto_filter.ref} in Calc, {sheet.auto_filter.ref} ours")
        for row in sheet.iter_rows():
            for cell in row:
                again = other[cell.coordinate]
                where = f"{sheet.title}!{cell.coordinate}"
                expect(same(cell.value, again.value),
                       f"{where}: {cell.value!r} came back as {again.value!r}")
                if isinstance(cell.value, (int, float)) and cell.number_format != "General":
                    expect(again.number_format == cell.number_format,
                           f"{where}: format {cell.number_format} came back as {again.number_format}")


def main():
    if shutil.which("soffice") is None:
        if os.environ.get("SARKELO_REQUIRE_CALC"):
            raise SystemExit("soffice is not installed: tools/deps.sh calc installs it")
        print("skipped: soffice is not installed (tools/deps.sh calc installs it)")
        sys.exit(77)
    with tempfile.TemporaryDirectory(prefix="sarkelo-calc-") as work:
        def write(name, text):
            with open(os.path.join(work, name), "w", encoding="utf-8") as file:
                file.write(text)

        write("tasks-en.csv", TASKS_EN)
        write("tasks-de.csv", TASKS_DE)
        write("dock.sarkelo-job", json.dumps(NOT_COMPUTABLE))
        palletising = os.path.join(source, "cli", "examples", "palletising.sarkelo-job")
        run(cli, "batch", "tasks-en.csv", "-o", "batch-en.csv", cwd=work)
        run(cli, "batch", "tasks-de.csv", "-o", "batch-de.csv", cwd=work)
        run(cli, "assess", palletising, "-o", "job-en.csv", cwd=work)
        run(cli, "assess", palletising, "--decimal", "comma", "-o", "job-de.csv", cwd=work)
        run(cli, "assess", "dock.sarkelo-job", "-o", "dock.csv", cwd=work)
        run(cli, "assess", palletising, "-o", "job.xlsx", cwd=work)

        english = calc(work, ["batch-en.csv", "job-en.csv", "dock.csv"], ENGLISH)
        german = calc(work, ["batch-de.csv", "job-de.csv"], GERMAN)
        batch_context = ["units_used", "duration_used", "frequency_rule"]
        job_context = ["title", "analyst", "date", "units", "duration", "frequency_rule"]
        check_csv(os.path.join(work, "batch-en.csv"), english[0], ",", batch_context)
        check_csv(os.path.join(work, "job-en.csv"), english[1], ",", job_context)
        check_csv(os.path.join(work, "batch-de.csv"), german[0], ";", batch_context)
        check_csv(os.path.join(work, "job-de.csv"), german[1], ";", job_context)

        header, data = check_csv(os.path.join(work, "dock.csv"), english[2], ",",
                                 job_context + ["cli", "cli_lower_bound", "cli_reason"])
        first = dict(zip(header, data[0]))
        expect(first["cli"] == "" and first["cli_lower_bound"] != "" and first["cli_reason"],
               f"dock.csv: a CLI not computable reads {first['cli']!r}, at least "
               f"{first['cli_lower_bound']!r}, because {first['cli_reason']!r}")
        expect(first["units"] == "us" and first["title"] == NOT_COMPUTABLE["title"],
               f"dock.csv: context {first['units']!r}, {first['title']!r}")

        again = calc(work, ["job.xlsx"], to="xlsx", outdir="again")
        check_workbook_again(os.path.join(work, "job.xlsx"), again[0])

        # Printed as a manager prints it: every sheet one page wide, headers in words.
        pdf = calc(work, ["job.xlsx"], to="pdf", outdir="printed")[0]
        text = run("pdftotext", "-layout", pdf, "-")
        pages = text.count("\f")
        expect(pages == 3, f"the workbook prints on {pages} pages, not one a sheet")
        for words in ["Origin H", "Significant", "RWL at", "Risk (five", "Palletising at the end"]:
            expect(words in text, f"the printed workbook has no {words!r}")
        if os.environ.get("SARKELO_KEEP_PRINT"):
            run("cp", pdf, os.environ["SARKELO_KEEP_PRINT"])

    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


main()
