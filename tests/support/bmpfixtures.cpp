#include "bmpfixtures.h"
