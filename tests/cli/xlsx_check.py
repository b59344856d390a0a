"""Reads a spreadsheet the CLI wrote, as a spreadsheet user's tools read it, and checks it.

Usage: xlsx_check.py batch|assess FILE. Prints what is wrong and exits 1, or exits 0.
"""
import sys

import openpyxl

problems = []


def expect(condition, what):
    if not condition:
        problems.append(what)


def check_sheet(sheet, header_row, number_columns):
    header = [cell.value for cell in sheet[header_row]]
    expect(sheet.freeze_panes == f"A{header_row + 1}",
           f"{sheet.title}: frozen at {sheet.freeze_panes}, not below row {header_row}")
    expect(sheet.page_setup.fitToWidth in (1, None) and sheet.sheet_properties.pageSetUpPr.fitToPage,
           f"{sheet.title}: not fitted to one page wide")
    expect(sheet.page_setup.fitToHeight == 0, f"{sheet.title}: fitted to {sheet.page_setup.fitToHeight} pages high")
    for index, name in enumerate(header, start=1):
        if name is None:
            continue
        letter = openpyxl.utils.get_column_letter(index)
        width = sheet.column_dimensions[letter].width
        expect(width is not None and width >= min(len(name), 58),
               f"{sheet.title}: column {name} is {width} wide")
    for name in number_columns:
        column = header.index(name) + 1
        value = sheet.cell(row=header_row + 1, column=column).value
        expect(isinstance(value, (int, float)), f"{sheet.title}: {name} holds {value!r}")


kind, path = sys.argv[1], sys.argv[2]
book = openpyxl.load_workbook(path)
if kind == "batch":
    check_sheet(book["results"], 1, ["weight", "frequency", "h", "rwl", "li"])
else:
    # The job's own fields come first; the sub-tasks' table is the one kept in view.
    check_sheet(book["inputs"], 4, ["weight", "h"])
    check_sheet(book["results"], 1, [])
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
