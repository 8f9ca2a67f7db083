"""Builds quor._quor with the project's CMake (src/python/CMakeLists.txt) and
takes the module it builds: the same sources and flags as the programs, and
no second list of them here. The build folder is a temporary one, so that
nothing is written into the source tree's build folders, unless
QUOR_CMAKE_BUILD names a configured build folder of the project whose
module is taken (and brought up to date) instead: tools/packages makes the
wheel from its release build that way, so the core is not built again.
The version is the project's own, from CMakeLists.txt."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

TOP = os.path.dirname(os.path.abspath(__file__))
# setuptools' own files (its build folder, the egg-info), out of the way of
# the CMake build folders and of the package's sources.
WORK = os.path.join(TOP, "build-python-package")


def project_version():
    with open(os.path.join(TOP, "CMakeLists.txt")) as f:
        found = re.search(r"^project\(quor VERSION ([0-9.]+)", f.read(), re.MULTILINE)
    if not found:
        raise RuntimeError("CMakeLists.txt names no version in its project(quor VERSION ...)")
    return found.group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        given = os.environ.get("QUOR_CMAKE_BUILD")
        build = given if given else tempfile.mkdtemp(prefix="quor-python-build-")
        try:
            if not given:
                subprocess.run(["cmake", "-S", TOP, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                                "-DQUOR_BUILD_TESTS=OFF", "-DQUOR_PYTHON=ON", "-DQUOR_IMAGES=OFF",
                                "-DPython3_EXECUTABLE=" + sys.executable], check=True)
            subprocess.run(["cmake", "--build", build, "--target", "quor_python", "--parallel",
                            os.environ.get("QUOR_BUILD_JOBS", "4")], check=True)
            built = os.path.join(build, "python", "quor", os.path.basename(self.get_ext_filename(ext.name)))
            if not os.path.exists(built):
                raise RuntimeError("CMake built no module %s (is pybind11 installed? Debian: pybind11-dev)" % built)
            target = self.get_ext_fullpath(ext.name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(built, target)
        finally:
            if not given:
                shutil.rmtree(build, ignore_errors=True)


setup(
    version=project_version(),
    packages=["quor"],
    package_dir={"": "python"},
    package_data={"quor": ["*.pyi", "py.typed"]},
    ext_modules=[Extension("quor._quor", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": WORK}, "egg_info": {"egg_base": WORK}},
)
