#include "runtime/run_error.h"
