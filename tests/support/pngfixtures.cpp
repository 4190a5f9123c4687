#include "pngfixtures.h"
