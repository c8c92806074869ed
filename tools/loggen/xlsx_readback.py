#!/usr/bin/env python3
"""Reads an .xlsx workbook back as a spreadsheet user's programs do and
compares it with the CSV it was made beside, cell for cell:

    xlsx_readback.py openpyxl WORKBOOK CSV
    xlsx_readback.py libreoffice WORKBOOK CSV

openpyxl (a strict reader) loads the workbook; libreoffice converts it to a
CSV headless and that is read. Each sheet's title row must equal the CSV's
header; its other rows follow the CSV's rows in order. A number cell must
hold the CSV's number (the same double); every other cell the CSV's text
decoded as Windows-1252, an empty CSV cell no value; where a reader cannot
give a character back (openpyxl a control character, LibreOffice the CR of
a line end), what it shows in its place. Prints the first difference and
exits 1; exits 0 when every cell is equal."""

import csv
import io
import os
import re
import subprocess
import sys
import tempfile


def csv_rows(path):
    with open(path, "rb") as f:
        data = f.read()
    # Every byte is one Windows-1252 character; the five it leaves
    # undefined are the C1 controls of the same number.
    decoded = "".join(bytes([b]).decode("cp1252") if b not in (0x81, 0x8D, 0x8F, 0x90, 0x9D) else chr(b)
                      for b in data)
    return list(csv.reader(io.StringIO(decoded, newline="")))


def number(text):
    try:
        value = float(text)
    except ValueError:
        return None
    return value if value == value and value not in (float("inf"), float("-inf")) else None


def as_openpyxl_shows(text):
    # openpyxl undoes none of the format's escapes: a character XML cannot
    # hold (a control other than TAB, LF and CR, U+FFFE, U+FFFF) shows as
    # the escape it is written as, "_x0001_". Every other text, one that
    # looks like an escape ("_x0041_") and a CR included, comes back as it is.
    return re.sub("[\x00-\x08\x0B\x0C\x0E-\x1F\uFFFE\uFFFF]", lambda m: "_x%04X_" % ord(m.group(0)), text)


def openpyxl_sheets(path):
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True)
    for sheet in book.worksheets:
        yield sheet.title, [list(row) for row in sheet.iter_rows(values_only=True)]


def libreoffice_sheets(path):
    with tempfile.TemporaryDirectory() as out:
        # 44: comma, 34: double quote, 76: UTF-8; -1: every sheet to a file of its own.
        subprocess.run(["libreoffice", "--headless", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                        "--outdir", out, path], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        files = sorted(os.listdir(out))
        for name in files:
            with open(os.path.join(out, name), encoding="utf-8", newline="") as f:
                yield name, list(csv.reader(f))


def equal(cell, expected, title_row, reader):
    if reader == "openpyxl":
        expected = as_openpyxl_shows(expected)
    if reader == "libreoffice" and isinstance(cell, str):
        # Calc keeps a line break in a cell as one LF, whatever it was
        # written as: a CR LF or a lone CR of the CSV shows so.
        expected = expected.replace("\r\n", "\n").replace("\r", "\n")
    if expected == "":
        return cell is None or cell == ""
    value = number(expected) if not title_row else None
    if isinstance(cell, (int, float)) and not isinstance(cell, bool):
        return value is not None and float(cell) == value
    if reader == "libreoffice" and value is not None:
        # A CSV of LibreOffice shows a number as text: compared as numbers.
        return number(cell) == value
    return cell == expected


def main():
    reader, workbook, csv_path = sys.argv[1:4]
    expected = csv_rows(csv_path)
    sheets = list(openpyxl_sheets(workbook) if reader == "openpyxl" else libreoffice_sheets(workbook))
    at = 1
    for name, rows in sheets:
        for r, row in enumerate(rows):
            want = expected[0] if r == 0 else expected[at]
            if r > 0:
                at += 1
            while row and (row[-1] is None or row[-1] == "") and len(row) > len(want):
                row.pop()
            for c in range(max(len(row), len(want))):
                cell = row[c] if c < len(row) else None
                if not equal(cell, want[c] if c < len(want) else "", r == 0, reader):
                    print("%s: sheet %s row %d column %d: %r, the CSV holds %r" %
                          (reader, name, r + 1, c + 1, cell, want[c] if c < len(want) else ""))
                    return 1
    if at != len(expected):
        print("%s: %d rows of the CSV, %d in the workbook" % (reader, len(expected) - 1, at - 1))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
