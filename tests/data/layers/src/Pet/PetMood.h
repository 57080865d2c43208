#pragma once

// Allowed: Pet may use Models.
#include "Models/PriceColorStyle.h"
