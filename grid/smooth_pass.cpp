#include "grid/smooth_pass.h"
