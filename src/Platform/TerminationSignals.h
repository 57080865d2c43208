#pragma once

// Turns SIGTERM, SIGINT and SIGHUP (logout, `kill`, Ctrl+C in a terminal)
// into an orderly QCoreApplication::quit(), so the quit-time save runs.
// Call once, after the application object exists.
namespace TerminationSignals {

bool quitApplicationOnTermination();

} // namespace TerminationSignals
