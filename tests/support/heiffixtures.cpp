#include "heiffixtures.h"
