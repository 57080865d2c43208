/*
 * Defines the lcNews logging category that NewsSources.cpp writes to.
 */
#pragma once

#include "Foundation/Logging.h"

TALLYPUP_LOGGING_CATEGORY(lcNews, "tallypup.news")
