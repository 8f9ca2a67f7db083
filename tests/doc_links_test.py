"""Checks that every relative link and image in the README and docs/*.md
leads somewhere: the file exists (relative to the page that links it), and
a "#fragment" names a heading of that page as the repository's web view
makes fragments of headings. Links inside code blocks and spans are text,
not links, and web addresses are left to the reader.

  python3 doc_links_test.py SOURCE_DIR
"""
import glob
import os
import re
import sys

LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
FENCE = re.compile(r"^\s*(```|~~~)")
CODE_SPAN = re.compile(r"(`+).*?\1")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
EXTERNAL = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def prose_lines(path):
    """(line number, text) of the lines outside fenced code blocks, with
    code spans blanked."""
    inside = False
    with open(path, encoding="utf-8") as page:
        for number, line in enumerate(page, 1):
            if FENCE.match(line):
                inside = not inside
                continue
            if not inside:
                yield number, CODE_SPAN.sub("", line.rstrip("\n"))


def fragment_of(heading):
    """The fragment a heading gets: lower case, punctuation other than '-'
    and '_' dropped, each blank a '-'."""
    text = re.sub(r"[`*_]{1,2}(?=\S)|(?<=\S)[`*_]{1,2}", "", heading).lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def fragments(path):
    seen, found = {}, set()
    for _, line in prose_lines(path):
        match = HEADING.match(line)
        if not match:
            continue
        base = fragment_of(match.group(1))
        count = seen.get(base, 0)
        seen[base] = count + 1
        found.add(base if count == 0 else "%s-%d" % (base, count))
    return found


def problems(source_dir):
    pages = [os.path.join(source_dir, "README.md")] + sorted(glob.glob(os.path.join(source_dir, "docs", "*.md")))
    for page in pages:
        shown = os.path.relpath(page, source_dir)
        for number, line in prose_lines(page):
            for target in LINK.findall(line):
                if EXTERNAL.match(target):
                    continue
                name, _, fragment = target.partition("#")
                linked = os.path.normpath(os.path.join(os.path.dirname(page), name)) if name else page
                where = "%s:%d: %s" % (shown, number, target)
                if not os.path.exists(linked):
                    yield "%s: no such file" % where
                elif fragment and (not linked.endswith(".md") or fragment not in fragments(linked)):
                    yield "%s: no heading with that fragment" % where


def main():
    found = list(problems(sys.argv[1]))
    for problem in found:
        print(problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
