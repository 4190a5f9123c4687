#include "giffixtures.h"
