#include "network/NetworkFixture.h"
