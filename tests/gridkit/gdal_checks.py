"""What the scripts that hold gridkit to GDAL share: the sample types in GDAL's words, a folder
for their files, the failures seen, and gridkit run in that folder."""
import os
import subprocess
import sys

import numpy as np
from osgeo import gdal

GDAL_TYPES = {np.int16: gdal.GDT_Int16, np.uint16: gdal.GDT_UInt16, np.uint8: gdal.GDT_Byte,
              np.float32: gdal.GDT_Float32}
NORTH_UP = (500000.0, 30.0, 0.0, 4600000.0, 0.0, -30.0)
ROTATED = (500000.0, 30.0, 4.0, 4600000.0, 5.0, -30.0)


class Checks:
    def __init__(self, gridkit, folder):
        self.gridkit_exe, self.folder, self.failures = gridkit, folder, []
        os.makedirs(folder, exist_ok=True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def check(self, condition, what):
        if not condition:
            self.failures.append(what)

    def gridkit(self, *arguments):
        run = subprocess.run([self.gridkit_exe, *arguments], capture_output=True, text=True,
                             timeout=60, cwd=self.folder)
        self.check(run.returncode == 0, "gridkit %s: exit %d: %s" % (arguments, run.returncode,
                                                                     run.stderr))
        return run.returncode == 0

    def finish(self):
        for failure in self.failures:
            print("FAIL:", failure)
        sys.exit(1 if self.failures else 0)
