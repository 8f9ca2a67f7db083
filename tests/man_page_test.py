"""Checks a manual page: mandoc finds nothing to warn about, it has the
ordinary sections, and its OPTIONS list the same options as the program's
--help. A program without options ignores its command line, so its page
lists none and the program runs the same with or without arguments.

  python3 man_page_test.py MANDOC PAGE PROGRAM [ANSWERS]
ANSWERS, for a program without options, is what it is given on standard
input for the two runs compared.
"""
import os
import re
import subprocess
import sys
import tempfile

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "EXIT STATUS", "EXAMPLES"]


def option_names(lines):
    """Option names from the lines of an option list: on a line that starts
    with "-", each blank-separated chunk that starts with "-" up to the first
    that does not is the tag of an option, e.g. "-a, --acceleration A"."""
    names = set()
    for line in lines:
        text = line.strip()
        if not text.startswith("-"):
            continue
        for chunk in re.split(r"\s{2,}|\t", text):
            if not chunk.startswith("-"):
                break
            names.update(re.findall(r"(?:^|[\s,])(--?[A-Za-z][\w-]*)", chunk))
    return names


def rendered_sections(mandoc, page):
    text = subprocess.run([mandoc, "-T", "ascii", "-O", "width=78", page], check=True,
                          stdout=subprocess.PIPE).stdout.decode()
    text = re.sub(".\b", "", text).expandtabs()
    sections, name = {}, None
    for line in text.splitlines()[1:-1]:  # the header and footer lines
        if line and not line[0].isspace():
            name = line.strip()
            sections[name] = []
        elif name is not None:
            sections[name].append(line)
    return sections


def run_without_terminal(program, args, answers, folder):
    run = subprocess.run([program] + args, input=answers.encode(), cwd=folder, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, start_new_session=True)
    files = {name: open(os.path.join(folder, name), "rb").read() for name in sorted(os.listdir(folder))}
    return run.returncode, run.stdout, run.stderr, files


def main():
    mandoc, page, program = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
    answers = sys.argv[4] if len(sys.argv) > 4 else None
    failures = []
    lint = subprocess.run([mandoc, "-T", "lint", "-W", "warning", page], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT)
    if lint.returncode != 0:
        failures.append("mandoc -T lint:\n" + lint.stdout.decode())
    sections = rendered_sections(mandoc, page)
    present = [name for name in sections if name in SECTIONS]
    if present != SECTIONS:
        failures.append("sections %s, wanted %s in this order" % (present, SECTIONS))
    # An example is typed as shown: each line fits a terminal of 80 columns.
    for line in sections.get("EXAMPLES", []):
        if len(line) > 80:
            failures.append("EXAMPLES line of %d columns, more than 80: %s" % (len(line), line.strip()))
    on_page = option_names(sections.get("OPTIONS", []))
    if answers is None:
        help_text = subprocess.run([program, "--help"], check=True, stdout=subprocess.PIPE).stdout.decode()
        in_help = option_names(help_text.splitlines())
        if not in_help:
            failures.append("no options found in %s --help" % program)
        if in_help - on_page:
            failures.append("in --help but not on the page: %s" % sorted(in_help - on_page))
        if on_page - in_help:
            failures.append("on the page but not in --help: %s" % sorted(on_page - in_help))
    else:
        if on_page:
            failures.append("the page lists options %s of a program that has none" % sorted(on_page))
        with tempfile.TemporaryDirectory() as bare, tempfile.TemporaryDirectory() as given:
            plain = run_without_terminal(program, [], answers, bare)
            with_args = run_without_terminal(program, ["--help", "--version", "-x", "file"], answers, given)
        if not plain[3]:
            failures.append("the run without arguments wrote no file")
        if plain != with_args:
            failures.append("arguments changed the run: status, output or files differ")
    for failure in failures:
        print("%s: %s" % (page, failure))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
