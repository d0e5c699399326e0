"""The package for pip (see pyproject.toml): the module is built by CMake from the tree, as a
build of the tree builds it, and copied in beside the package's Python files."""
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

TREE = Path(__file__).resolve().parent.parent


def tree_version():
    project = (TREE / "CMakeLists.txt").read_text()
    return re.search(r"project\(gridsmooth VERSION ([0-9.]+)", project).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, extension):
        build = Path(self.build_temp).resolve() / "cmake"
        subprocess.run(["cmake", "-S", str(TREE), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                        "-DBUILD_TESTING=OFF", "-DGRIDSMOOTH_PYTHON=ON",
                        "-DPython3_EXECUTABLE=" + sys.executable], check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.run(["cmake", "--build", str(build), "--target", "gridkit_python", "-j", jobs],
                       check=True)
        module = Path(self.get_ext_fullpath(extension.name))
        module.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(build / "python" / "gridkit" / module.name, module)


setup(name="gridkit", version=tree_version(),
      description="gridkit's four-neighbour smoothing for numpy, xarray and dask",
      packages=["gridkit"], python_requires=">=3.9", install_requires=["numpy"],
      ext_modules=[Extension("gridkit._gridkit", sources=[])], cmdclass={"build_ext": CMakeBuild})
