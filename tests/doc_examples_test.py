"""Runs the shell examples of the README and docs/*.md as a reader pastes
them: each page's ```sh blocks in order, at the top of a copy of the
source tree of its own whose ./build is the build under test, so that a
block may use the files an earlier one wrote. Every command must succeed,
every file an example writes (-o, --output, >) must be there afterwards,
and docs/ must be as it was: an example writes beside the reader, never
over the pictures of the docs.

The dialogue reads its final key from the terminal, and a terminal hands
it whatever was pasted after the line that started it; so a line that
starts the dialogue must be the last of its block. Here it runs with no
terminal and ends with status 255, which is not a failure.

Blocks that install, build, package or serve are left out (CI runs the
README's build command as written), and so are those that need what this
build lacks: the image formats or the Python module.

  python3 doc_examples_test.py SOURCE_DIR BUILD_DIR
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

BLOCK = re.compile(r"^```sh\n(.*?)^```", re.S | re.M)
NOT_RUN_HERE = ("tools/setup", "tools/packages", "cmake ", "git clone", "pip ", "sudo ", "dpkg ", "http.server",
                ".ci/run", "build-wasm", "build-windows")
DIALOGUE = re.compile(r"\./build/quor\s*$")
WRITTEN = re.compile(r"(?:\s-o|\s--output|>)\s*([^\s|;&>]+)")
IMAGES = re.compile(r"\.png\b|\.pdf\b|-f (?:png|pdf)\b")
# Without a terminal the dialogue writes its file and ends with 255, the
# status of a key that cannot be read.
FAIL_TRAP = ("set -o pipefail; trap 'status=$?; [[ $status == 255 && $BASH_COMMAND =~ \\./build/quor$ ]] || "
             "{ echo \"failed ($status): $BASH_COMMAND\"; exit 1; }' ERR\n")
END = "\nexit 0\n"


def command_lines(block):
    """The block's lines that start a command: not a continuation of the
    line before, not inside a here-document, not a comment."""
    lines, continued, here_end = [], False, None
    for line in block.splitlines():
        if here_end is not None:
            here_end = None if line.strip() == here_end else here_end
            continue
        if not continued and line.strip() and not line.lstrip().startswith("#"):
            lines.append(line)
        continued = line.endswith("\\")
        here = re.search(r"<<-?\s*'?\"?(\w+)", line)
        if here:
            here_end = here.group(1)
    return lines


def reason_to_leave_out(block, build):
    if any(word in block for word in NOT_RUN_HERE):
        return "installs, builds, packages or serves"
    if IMAGES.search(block) and not build["images"]:
        return "this build draws no PNG or PDF"
    if "build/python" in block and not build["python"]:
        return "this build has no Python module"
    return None


def build_facts(build_dir):
    with open(os.path.join(build_dir, "installed_programs.txt"), encoding="utf-8") as listed:
        facts = dict(line.split("=", 1) for line in listed.read().splitlines() if "=" in line)
    return {"images": facts.get("images") == "1", "python": os.path.isdir(os.path.join(build_dir, "python", "quor"))}


def tree_copy(source_dir, folder):
    """The source tree without its build folders, packages and git data."""
    def left_out(directory, names):
        top = os.path.samefile(directory, source_dir)
        return [name for name in names if name == "node_modules" or
                (top and (name.startswith("build") or name in (".git", "dist")))]
    shutil.copytree(source_dir, folder, ignore=left_out, symlinks=True, dirs_exist_ok=True)


def folder_contents(folder):
    contents = {}
    for directory, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(directory, name)
            with open(path, "rb") as file:
                contents[os.path.relpath(path, folder)] = file.read()
    return contents


def page_failures(page, shown, source_dir, build_dir, build):
    failures, script, written = [], FAIL_TRAP, []
    for block in BLOCK.findall(open(page, encoding="utf-8").read()):
        first = block.splitlines()[0] if block.strip() else ""
        reason = reason_to_leave_out(block, build)
        if reason:
            print("%s: left out (%s): %s" % (shown, reason, first))
            continue
        lines = command_lines(block)
        failures += ["%s: the dialogue is not the last line of its block, so a paste hands it the next line: %s"
                     % (shown, line) for line in lines[:-1] if DIALOGUE.search(line)]
        script += block
        written += [name for name in WRITTEN.findall(block) if name not in ("/dev/null", "-")]
    if script == FAIL_TRAP:
        return failures
    with tempfile.TemporaryDirectory() as folder:
        tree_copy(source_dir, folder)
        os.symlink(os.path.abspath(build_dir), os.path.join(folder, "build"))
        docs_before = folder_contents(os.path.join(folder, "docs"))
        run = subprocess.run(["bash", "-c", script + END], cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             stdin=subprocess.DEVNULL, start_new_session=True)
        print("%s: ran, status %d" % (shown, run.returncode))
        if run.returncode != 0:
            failures.append("%s: status %d:\n%s" % (shown, run.returncode, run.stdout.decode(errors="replace")[-2000:]))
        failures += ["%s: %s was not written" % (shown, name) for name in written
                     if not os.path.exists(os.path.join(folder, name))]
        if folder_contents(os.path.join(folder, "docs")) != docs_before:
            failures.append("%s: the examples changed docs/" % shown)
    return failures


def main():
    source_dir, build_dir = sys.argv[1], sys.argv[2]
    build = build_facts(build_dir)
    pages = [os.path.join(source_dir, "README.md")] + sorted(glob.glob(os.path.join(source_dir, "docs", "*.md")))
    failures = []
    for page in pages:
        failures += page_failures(page, os.path.relpath(page, source_dir), source_dir, build_dir, build)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
