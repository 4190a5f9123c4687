#include "tifffixtures.h"
