"""The package installed: by `cmake --install` where Debian's python3 imports it from, and into
a virtual environment from the tree with pip and no network; each imports and smooths as the
built package does."""
import os
import shutil
import subprocess
import sys
import sysconfig
from pathlib import Path

import numpy as np
import pytest

BUILD = os.environ.get("GRIDSMOOTH_BUILD")
# The configuration under test, for a build folder that holds several.
CONFIG = os.environ.get("GRIDSMOOTH_CONFIG", "")
TREE = Path(__file__).resolve().parent.parent.parent
CHECK = ("import gridkit, numpy as np; "
         "a = np.arange(-6, 6, dtype=np.int16).reshape(3, 4); "
         "print(gridkit.__file__); print(gridkit.smooth(a, 2, 'mirror').tolist())")
EXPECTED = str(__import__("gridkit").smooth(np.arange(-6, 6, dtype=np.int16).reshape(3, 4), 2,
                                            "mirror").tolist())


def tools_environment(**settings):
    """The environment for cmake, cpack and pip: without a sanitizer build's preloaded
    libraries, which only the module needs (and which slow every compiler run down)."""
    environment = {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}
    return dict(environment, **settings)


def smoothed_by(python, path=None):
    environment = dict(os.environ, PYTHONPATH=path or "")
    done = subprocess.run([python, "-c", CHECK], capture_output=True, text=True, cwd="/",
                          env=environment)
    assert done.returncode == 0, done.stderr
    return done.stdout.splitlines()


@pytest.mark.skipif(not BUILD, reason="GRIDSMOOTH_BUILD names no build folder")
@pytest.mark.parametrize("prefix", ["/usr/local", "/usr"])
def test_cmake_install_puts_it_where_debians_python_looks(tmp_path, prefix):
    root = tmp_path / "root"
    done = subprocess.run(["cmake", "--install", BUILD, "--config", CONFIG, "--prefix", prefix,
                           "--component", "python"], env=tools_environment(DESTDIR=str(root)),
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    modules = list(root.glob("**/gridkit/_gridkit*.so"))
    assert len(modules) == 1
    folder = "/" + str(modules[0].parent.parent.relative_to(root))
    # Where this Python looks for the prefix's packages (its sys.path under that prefix).
    looked_in = [entry for entry in sys.path if entry.startswith(prefix + "/lib")]
    assert folder in looked_in, (folder, looked_in)
    where, result = smoothed_by(sys.executable, str(root) + folder)
    assert where.startswith(str(root)) and result == EXPECTED


@pytest.mark.skipif(sysconfig.get_config_var("INCLUDEPY") is None, reason="no Python headers")
def test_a_virtual_environment_installs_it_from_the_tree_without_a_network(tmp_path):
    # A copy of what a build of the package reads, since pip builds in the source folder.
    tree = tmp_path / "tree"
    tree.mkdir()
    for part in ["CMakeLists.txt", "LICENSE", "cmake", "docs", "grid", "runtime", "tools",
                 "python"]:
        copy = shutil.copytree if (TREE / part).is_dir() else shutil.copyfile
        copy(TREE / part, tree / part)
    environment = tmp_path / "env"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(environment)],
                   check=True, env=tools_environment())
    done = subprocess.run([str(environment / "bin" / "pip"), "install", "--no-build-isolation",
                           "--no-index", str(tree / "python")], capture_output=True, text=True,
                          env=tools_environment(CMAKE_BUILD_PARALLEL_LEVEL="6",
                                                PIP_NO_CACHE_DIR="1"))
    assert done.returncode == 0, done.stdout + done.stderr
    where, result = smoothed_by(str(environment / "bin" / "python"))
    assert not (TREE / "python" / "build").exists()
    assert where.startswith(str(environment)) and result == EXPECTED


@pytest.mark.skipif(not BUILD or not shutil.which("lintian"), reason="no build folder or lintian")
def test_the_debian_package_is_lintian_clean_and_imports_where_it_installs(tmp_path):
    done = subprocess.run(["cpack", "-G", "DEB", "-C", CONFIG, "-B", str(tmp_path), "--config",
                           os.path.join(BUILD, "CPackConfig.cmake")], capture_output=True,
                          text=True, env=tools_environment())
    assert done.returncode == 0, done.stdout + done.stderr
    package, = tmp_path.glob("python3-gridkit_*.deb")
    fields = subprocess.run(["dpkg-deb", "--field", str(package), "Depends", "Built-Using"],
                            capture_output=True, text=True, check=True).stdout
    assert "python3-numpy" in fields and "python3 (<< 3." in fields and "libtiff" in fields
    assert "Built-Using" not in fields
    findings = subprocess.run(["lintian", "--fail-on", "error,warning", str(package),
                               *map(str, tmp_path.glob("python3-gridkit-dbgsym_*.ddeb"))],
                              capture_output=True, text=True, env=tools_environment())
    assert findings.returncode == 0, findings.stdout
    root = tmp_path / "root"
    subprocess.run(["dpkg-deb", "-x", str(package), str(root)], check=True)
    assert (root / "usr/share/doc/python3-gridkit/copyright").exists()
    where, result = smoothed_by(sys.executable, str(root / "usr/lib/python3/dist-packages"))
    assert where.startswith(str(root)) and result == EXPECTED
