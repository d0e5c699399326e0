#include "runtime/platform/argv_command_line.h"
