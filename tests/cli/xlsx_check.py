"""Reads a spreadsheet the CLI wrote, as a spreadsheet user's tools read it, and checks it.

Usage: xlsx_check.py batch|assess FILE. Prints what is wrong and exits 1, or exits 0.
"""
import datetime
import sys

import openpyxl

problems = []


def expect(condition, what):
    if not condition:
        problems.append(what)


def fill(cell):
    return cell.fill.fgColor.rgb if cell.fill.fill_type == "solid" else None


def check_tops(sheet):
    """Every written cell stands at the top of its row: beside a wrapped text, a label or a figure
    at the row's foot is lines away from what it belongs to."""
    low = [cell.coordinate for row in sheet.iter_rows() for cell in row
           if cell.value is not None and cell.alignment.vertical != "top"]
    expect(not low, f"{sheet.title}: cells not at the top of their rows: {low[:8]}")


def check_table(sheet, formats):
    """The header is row 1, frozen, filtered and printed on every page; every column is as wide
    as its header's longest word and its cells; `formats` maps a header to the type and number
    format of its cells."""
    header = [cell.value for cell in sheet[1]]
    rows = sheet.max_row
    last = openpyxl.utils.get_column_letter(len(header))
    expect(sheet.freeze_panes == "A2", f"{sheet.title}: frozen at {sheet.freeze_panes}")
    expect(sheet.auto_filter.ref == f"A1:{last}{rows}",
           f"{sheet.title}: filter on {sheet.auto_filter.ref}, not A1:{last}{rows}")
    expect(sheet.print_title_rows == "$1:$1", f"{sheet.title}: prints {sheet.print_title_rows}")
    expect(sheet.page_setup.orientation == "landscape", f"{sheet.title}: not landscape")
    expect(sheet.page_setup.fitToWidth in (1, None) and sheet.sheet_properties.pageSetUpPr.fitToPage,
           f"{sheet.title}: not fitted to one page wide")
    expect(sheet.page_setup.fitToHeight == 0,
           f"{sheet.title}: fitted to {sheet.page_setup.fitToHeight} pages high")
    expect(sheet.cell(1, 1).font.bold and sheet.cell(1, 1).alignment.wrap_text,
           f"{sheet.title}: the header is not bold and wrapped")
    for index, name in enumerate(header, start=1):
        letter = openpyxl.utils.get_column_letter(index)
        width = sheet.column_dimensions[letter].width
        longest = max([len(word) for word in name.split()] + [
            len(str(sheet.cell(r, index).value or "")) for r in range(2, rows + 1)
            if isinstance(sheet.cell(r, index).value, str)])
        expect(width is not None and width >= min(longest, 48),
               f"{sheet.title}: column {name!r} is {width} wide for {longest} characters")
    for name, (kinds, number_format) in formats.items():
        expect(name in header, f"{sheet.title}: no column {name!r} in {header}")
        if name not in header:
            continue
        column = header.index(name) + 1
        for r in range(2, rows + 1):
            cell = sheet.cell(r, column)
            expect(isinstance(cell.value, kinds) and not (
                bool not in kinds and isinstance(cell.value, bool)),
                f"{sheet.title}: {name} holds {cell.value!r}")
            expect(cell.number_format == number_format,
                   f"{sheet.title}: {name} formatted {cell.number_format}, not {number_format}")
    check_tops(sheet)
    return header


NUMBER = (int, float)
kind, path = sys.argv[1], sys.argv[2]
book = openpyxl.load_workbook(path)
if kind == "batch":
    header = check_table(book["results"], {
        "Weight (kg)": (NUMBER, "General"), "Frequency (lifts/min)": (NUMBER, "General"),
        "Origin H (cm)": (NUMBER, "General"), "HM at origin": (NUMBER, "0.000"),
        "RWL (kg)": (NUMBER, "0.00"), "LI": (NUMBER, "0.00")})
else:
    expect(book.sheetnames == ["job", "inputs", "results"], f"sheets {book.sheetnames}")
    job = {row[0].value: row[1] for row in book["job"].iter_rows() if row[0].value}
    date = job.get("Date")
    expect(date is not None and isinstance(date.value, datetime.datetime)
           and date.number_format == "yyyy-mm-dd", f"job: the date is {date and date.value!r}")
    notes = job.get("Notes")
    expect(notes is not None and notes.value
           and (notes.alignment.wrap_text or len(notes.value) < 48 and "\n" not in notes.value),
           f"job: the notes are {notes and notes.value!r}, wrapped {notes and notes.alignment.wrap_text}")
    check_tops(book["job"])
    for name in ["Title", "Analyst", "Units", "Duration", "Frequency rule"]:
        expect(name in job and job[name].value, f"job: no {name}")
    index = job.get("Composite lifting index (CLI)")
    if index is not None and index.value is None:
        bound, reason = job.get("CLI at least"), job.get("Why the CLI is not computable")
        expect(bound is not None and isinstance(bound.value, float) and bound.number_format == "0.00",
               f"job: a CLI not computable is at least {bound and bound.value!r}")
        expect(reason is not None and reason.value, "job: a CLI not computable says not why")
    else:
        expect(index is not None and isinstance(index.value, float)
               and index.number_format == "0.00" and fill(index) is not None,
               f"job: the CLI is {index and index.value!r}")
    check_table(book["inputs"], {
        "Weight (kg)": (NUMBER, "General"), "Origin H (cm)": (NUMBER, "General"),
        "Origin A (degrees)": (NUMBER, "General"), "Significant control": ((bool,), "General")})
    results = book["results"]
    header = check_table(results, {
        "HM at origin": (NUMBER, "0.000"), "RWL at origin (kg)": (NUMBER, "0.00"),
        "STLI": (NUMBER, "0.00"), "Place in the CLI": (NUMBER, "0")})
    # Each band in its colour, the same one for the same band; an index in its band's.
    colours = {}
    for r in range(2, results.max_row + 1):
        for name in ["Risk (five bands)", "STLI"]:
            cell = results.cell(r, header.index(name) + 1)
            expect(fill(cell) is not None, f"results: {name} in row {r} has no colour")
        band = results.cell(r, header.index("Risk (five bands)") + 1)
        colours.setdefault(band.value, set()).add(fill(band))
    expect(all(len(c) == 1 for c in colours.values()), f"results: band colours {colours}")
    expect(len(set().union(*colours.values())) == len(colours), f"results: bands share {colours}")
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
