"""quor's CSV field splitter against Python's csv module (strict, the
excel dialect: RFC 4180's quotes), on a table of cases and on seeded
random lines. The kept rule must agree on every line; the trimmed rule on
every line without blanks, where the two rules do not differ.

    csv_fields_check.py CSV_FIELDS_TOOL
"""
import csv
import random
import subprocess
import sys

CASES = [
    "", "a", "a,b,c", ",", "a,", ",a", "\"\"", "\"a,b\",c", "\"say \"\"x\"\"\"", ",\"\"\"\"",
    "a\"b", "a\"\"b,c", "\"a", "x,\"a\"\"", "\"B\"x,1", " a , b ", " \"a\",b", "\"a\" ,b", "\t",
    "\"a\"\"\"", "\"\"\"\"", "\"\",\"\"", "\"a\"\"b\",\"c\"", "a,,b", "\",\"", "\"\"x", "x\"",
    "site,damping,period_sec", "\xef\xbb\xbfsite,x",
]
PIECES = ["a", "b", "1", ".", ",", ",", "\"", "\"", "\"\"", ",\"", "\",", " ", "\t", "\xe9"]
RANDOM_LINES = 20000


def python_fields(line):
    """The fields Python reads, or None when it refuses the line."""
    try:
        rows = list(csv.reader([line], strict=True))
    except csv.Error:
        return None
    # Python reads an empty line as a row of no fields; the splitter as one
    # empty field.
    return (rows[0] if rows else []) or [""]


def split(tool, rule, lines):
    text = "".join(line + "\n" for line in lines).encode("latin-1")
    out = subprocess.run([tool, rule], input=text, stdout=subprocess.PIPE, check=True).stdout.decode()
    results = []
    for answer in out.splitlines():
        words = answer.split(" ")
        if words[0] == "refused":
            results.append(None)
        else:
            results.append(["" if w == "-" else bytes.fromhex(w).decode("latin-1") for w in words[1:]])
    if len(results) != len(lines):
        sys.exit("%s answered %d lines of %d" % (tool, len(results), len(lines)))
    return results


def compare(tool, rule, lines):
    mismatches = 0
    for line, ours in zip(lines, split(tool, rule, lines)):
        expected = python_fields(line)
        if ours != expected:
            mismatches += 1
            if mismatches <= 10:
                print("%s %r: quor %r, Python %r" % (rule, line, ours, expected))
    return mismatches


def main():
    tool = sys.argv[1]
    rng = random.Random(4180)
    lines = list(CASES)
    for _ in range(RANDOM_LINES):
        lines.append("".join(rng.choice(PIECES) for _ in range(rng.randrange(13))))
    unblank = [line for line in lines if " " not in line and "\t" not in line]
    failed = compare(tool, "kept", lines) + compare(tool, "trimmed", unblank)
    refused = sum(1 for line in lines if python_fields(line) is None)
    print("%d lines (%d refused by Python), %d without blanks: %d disagree" %
          (len(lines), refused, len(unblank), failed))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
