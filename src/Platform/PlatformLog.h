/*
 * Gives the platform code its logging category, tallypup.platform.
 */
#pragma once

#include "Foundation/Logging.h"

TALLYPUP_LOGGING_CATEGORY(lcPlatform, "tallypup.platform")
