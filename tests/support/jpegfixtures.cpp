#include "jpegfixtures.h"
