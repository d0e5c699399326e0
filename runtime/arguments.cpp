#include "runtime/arguments.h"
