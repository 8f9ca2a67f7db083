"""Checks a manual page: mandoc finds nothing to warn about, it has the
ordinary sections, its footer names quor and its VERSION, and its OPTIONS
list the same options as the program's --help. A program without options
ignores its command line, so its page lists none and the program runs the
same with or without arguments. Every line of its EXAMPLES fits an
80-column terminal and each example line of the source is shown whole on
one line, so that it can be copied from the terminal as it stands.

  python3 man_page_test.py MANDOC PAGE PROGRAM VERSION [ANSWERS]
ANSWERS, for a program without options, is what it is given on standard
input for the two runs compared.
"""
import os
import re
import subprocess
import sys
import tempfile

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "EXIT STATUS", "EXAMPLES"]
TERMINAL_COLUMNS = 80
# The roff escapes an example line uses, as mandoc -T ascii shows them.
EXAMPLE_ESCAPES = [("\\e", "\\"), ("\\-", "-"), ("\\&", ""), ("\\(aq", "'"), ("\\(dq", '"')]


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


def rendered_lines(mandoc, page):
    """The page as an 80-column terminal shows it, which man formats to
    78 columns."""
    text = subprocess.run([mandoc, "-T", "ascii", "-O", "width=78", page], check=True,
                          stdout=subprocess.PIPE).stdout.decode()
    return re.sub(".\b", "", text).expandtabs().splitlines()


def rendered_sections(lines):
    sections, name = {}, None
    for line in lines[1:-1]:  # the header and footer lines
        if line and not line[0].isspace():
            name = line.strip()
            sections[name] = []
        elif name is not None:
            sections[name].append(line)
    return sections


def source_example_lines(page):
    """The literal lines of the source's EXAMPLES: those of its -literal
    displays and its .Dl lines, as the terminal shows them."""
    examples, in_examples, literal = [], False, False
    with open(page, encoding="utf-8") as source:
        for line in source.read().splitlines():
            if line.startswith(".Sh "):
                in_examples = line == ".Sh EXAMPLES"
            if not in_examples:
                continue
            if line.startswith(".Bd ") and "-literal" in line.split():
                literal = True
            elif line.startswith(".Ed"):
                literal = False
            elif literal or line.startswith(".Dl "):
                text = line[len(".Dl "):].strip().strip('"') if line.startswith(".Dl ") else line
                for escape, shown in EXAMPLE_ESCAPES:
                    text = text.replace(escape, shown)
                examples.append(text.strip())
    return examples


def example_failures(lines, page):
    shown = [line.strip() for line in rendered_sections(lines).get("EXAMPLES", [])]
    failures = ["EXAMPLES line of %d columns, more than %d: %s" % (len(line), TERMINAL_COLUMNS, line.strip())
                for line in rendered_sections(lines).get("EXAMPLES", []) if len(line) > TERMINAL_COLUMNS]
    examples = source_example_lines(page)
    if not examples:
        failures.append("EXAMPLES holds no literal example line")
    failures += ["example line broken across lines: %s" % line for line in examples if line and line not in shown]
    return failures


def footer_failures(lines, version):
    wanted = "quor %s" % version
    footer = lines[-1].split() if lines else []
    if footer[:2] != wanted.split():
        return ["the footer is %r, wanted it to start with %r (.Os %s)" % (lines[-1].strip(), wanted, wanted)]
    return []


def run_without_terminal(program, args, answers, folder):
    run = subprocess.run([program] + args, input=answers.encode(), cwd=folder, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, start_new_session=True)
    files = {name: open(os.path.join(folder, name), "rb").read() for name in sorted(os.listdir(folder))}
    return run.returncode, run.stdout, run.stderr, files


def main():
    mandoc, page, program, version = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3]), sys.argv[4]
    answers = sys.argv[5] if len(sys.argv) > 5 else None
    failures = []
    lint = subprocess.run([mandoc, "-T", "lint", "-W", "warning", page], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT)
    if lint.returncode != 0:
        failures.append("mandoc -T lint:\n" + lint.stdout.decode())
    lines = rendered_lines(mandoc, page)
    failures += footer_failures(lines, version) + example_failures(lines, page)
    sections = rendered_sections(lines)
    present = [name for name in sections if name in SECTIONS]
    if present != SECTIONS:
        failures.append("sections %s, wanted %s in this order" % (present, SECTIONS))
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
