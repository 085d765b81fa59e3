#include "window/direct_video.h"
