#include "runtime/block_file.h"
