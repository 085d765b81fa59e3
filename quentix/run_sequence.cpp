#include "quentix/run_screens.h"
