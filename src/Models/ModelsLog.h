/*
 * Provides the logging category for trade records that fail to load or encode.
 */
#pragma once

#include "Foundation/Logging.h"

TALLYPUP_LOGGING_CATEGORY(lcModels, "tallypup.models")
