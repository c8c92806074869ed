#!/usr/bin/env python3
"""Prints the cells of an .xlsx workbook for tests, one line each:

    sheet<TAB>NAME<TAB>frozen|unfrozen       at the start of every sheet
    row<TAB>N                               at the start of every row (from 1)
    COLUMN<TAB>n|s<TAB>VALUE                 a number or a string cell

COLUMN counts from 0; in VALUE a backslash, TAB, CR and LF are written
\\\\, \\t, \\r, \\n; the output is UTF-8. A text's _xHHHH_ escapes are
decoded element by element (a rich text's runs each on its own), as a
spreadsheet reads them. Rows and cells without a reference
follow the one before. With --count only the sheet lines are printed,
each followed by its row count (fast enough for a sheet of a million
rows)."""

import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
      "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships"}
REL = "{http://schemas.openxmlformats.org/package/2006/relationships}"


def escaped(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")


def decoded(text):
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), text)


def column_index(ref):
    letters = re.match(r"[A-Z]+", ref).group(0)
    n = 0
    for ch in letters:
        n = n * 26 + ord(ch) - ord("A") + 1
    return n - 1


def sheets(book):
    workbook = ET.fromstring(book.read("xl/workbook.xml"))
    rels = ET.fromstring(book.read("xl/_rels/workbook.xml.rels"))
    targets = {r.get("Id"): r.get("Target") for r in rels.iter(REL + "Relationship")}
    for sheet in workbook.find("m:sheets", NS):
        rid = sheet.get("{%s}id" % NS["r"])
        yield sheet.get("name"), "xl/" + targets[rid].lstrip("/").removeprefix("xl/")


def shared_strings(book):
    try:
        root = ET.fromstring(book.read("xl/sharedStrings.xml"))
    except KeyError:
        return []
    return ["".join(decoded(t.text or "") for t in si.iter("{%s}t" % NS["m"])) for si in root.findall("m:si", NS)]


def main():
    count_only = sys.argv[1] == "--count"
    path = sys.argv[-1]
    out = open(sys.stdout.fileno(), "w", encoding="utf-8", newline="\n", closefd=False)
    with zipfile.ZipFile(path) as book:
        strings = shared_strings(book)
        for name, part in sheets(book):
            with book.open(part) as f:
                data = f.read().decode("utf-8")
            frozen = 'state="frozen"' in data
            out.write("sheet\t%s\t%s\n" % (name, "frozen" if frozen else "unfrozen"))
            if count_only:
                out.write("rows\t%d\n" % (data.count("<row ") + data.count("<row>")))
                continue
            root = ET.fromstring(data)
            row_number = 0
            for row in root.iter("{%s}row" % NS["m"]):
                row_number = int(row.get("r", row_number + 1))
                out.write("row\t%d\n" % row_number)
                col = -1
                for c in row.findall("m:c", NS):
                    kind = c.get("t")
                    col = column_index(c.get("r")) if c.get("r") else col + 1
                    if kind == "inlineStr":
                        text = "".join(decoded(t.text or "") for t in c.iter("{%s}t" % NS["m"]))
                        out.write("%d\ts\t%s\n" % (col, escaped(text)))
                    elif kind == "s":
                        out.write("%d\ts\t%s\n" % (col, escaped(strings[int(c.find("m:v", NS).text)])))
                    elif kind == "str":
                        out.write("%d\ts\t%s\n" % (col, escaped(c.find("m:v", NS).text or "")))
                    else:
                        out.write("%d\tn\t%s\n" % (col, c.find("m:v", NS).text))
    out.flush()


if __name__ == "__main__":
    main()
