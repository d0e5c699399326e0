#include "runtime/exception_filter.h"
