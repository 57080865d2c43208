#pragma once

// Turns SIGTERM, SIGINT and SIGHUP (logout, `kill`, Ctrl+C in a terminal)
// into an orderly QCoreApplication::quit(), so the quit-time save runs.
namespace TerminationSignals {

// Catches the signals from now on, before any application object exists: a
// signal that comes while the program is still starting is held, not fatal.
bool catchTermination();

// Quits the application on a caught signal, including one held since
// catchTermination(), once the event loop runs. Call once the application
// object exists.
bool quitApplicationOnTermination();

} // namespace TerminationSignals
