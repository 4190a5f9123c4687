#include "webpfixtures.h"
