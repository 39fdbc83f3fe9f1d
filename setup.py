"""Builds the varnostelk Python package: the pure-Python part from python/varnostelk and the
compiled part, varnostelk._core, with CMake from this source tree.

The CMake build lives in build/python/cmake of the source tree, so that a second install only
rebuilds what changed. CMAKE_BUILD_PARALLEL_LEVEL sets the number of build jobs (default: the
core count); VARNOSTELK_WERROR=ON makes compiler warnings errors, as CI has them.
"""

import os
import re
import shutil
import subprocess
import sys
import sysconfig
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE_DIR = Path(__file__).resolve().parent


def program_version():
    text = (SOURCE_DIR / "driver" / "program_version.h").read_text()
    return re.search(r'programVersion = "([^"]+)"', text).group(1)


class CMakeExtension(Extension):
    def __init__(self, name, target):
        super().__init__(name, sources=[])
        self.target = target


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build_dir = SOURCE_DIR / "build" / "python" / "cmake"
        configure = [
            "cmake", "-S", str(SOURCE_DIR), "-B", str(build_dir),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DBUILD_TESTING=OFF",
            "-DVARNOSTELK_PYTHON=ON",
            f"-DPython_EXECUTABLE={sys.executable}",
            f"-DVARNOSTELK_WERROR={os.environ.get('VARNOSTELK_WERROR', 'OFF')}",
        ]
        try:
            import pybind11
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass  # CMake looks for pybind11's package files itself
        subprocess.run(configure, check=True)
        build = ["cmake", "--build", str(build_dir), "--target", ext.target]
        if "CMAKE_BUILD_PARALLEL_LEVEL" not in os.environ:
            build += ["-j", str(os.cpu_count() or 1)]
        subprocess.run(build, check=True)
        built = build_dir / "python" / "varnostelk" / (ext.target + sysconfig.get_config_var("EXT_SUFFIX"))
        destination = Path(self.get_ext_fullpath(ext.name))
        destination.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, destination)


setup(
    version=program_version(),
    ext_modules=[CMakeExtension("varnostelk._core", "_core")],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": str(Path("build") / "python" / "setuptools")}},
)
