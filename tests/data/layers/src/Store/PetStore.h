#pragma once

#include <QObject>

#include "Market/MarketRefresh.h"
#include "Models/Position.h"
