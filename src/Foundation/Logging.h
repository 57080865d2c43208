#pragma once

#include <QLoggingCategory>

// Each layer has one logging category, "tallypup.<layer>", for what the
// program quietly turns into "absent": a stored value or an answer it could
// not decode, a failed fetch it drops, a value it could not encode. They are
// debug messages, silent by default; see them with
//   QT_LOGGING_RULES="tallypup.*.debug=true" tallypup
// A layer declares its category in <Layer>/<Layer>Log.h with this macro.
#define TALLYPUP_LOGGING_CATEGORY(function, name)                                                              \
    inline const QLoggingCategory &function()                                                                  \
    {                                                                                                          \
        static const QLoggingCategory category(name, QtInfoMsg);                                               \
        return category;                                                                                       \
    }

TALLYPUP_LOGGING_CATEGORY(lcFoundation, "tallypup.foundation")
