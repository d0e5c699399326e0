#include "runtime/back_trace.h"
