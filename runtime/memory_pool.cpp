#include "runtime/memory_pool.h"
