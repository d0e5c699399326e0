#include "grid/grid_file.h"
