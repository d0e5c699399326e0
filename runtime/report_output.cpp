#include "runtime/report_output.h"
