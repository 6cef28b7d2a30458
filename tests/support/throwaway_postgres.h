#pragma once
// A PostgreSQL server of its own for tests and benchmarks: a fresh cluster in
// a temporary folder, reached only through a socket in that folder (no TCP).
// The server and its folder go with the object, and with the process should
// it die first: a watchdog shell waits on a pipe whose writing end only this
// process holds, and stops the server when it closes.
//
// initdb and the server refuse to run as root: as root they run as the user
// "postgres", otherwise as the current user.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sarvex::test {

class ThrowawayPostgres {
 public:
  struct Options {
    // Whether commits wait for the disk, as on a real server; tests need not.
    bool flushToDisk = false;
    std::vector<std::string> settings;  // more "name=value" server settings
  };

  // Starts the server; throws std::runtime_error with what its tools said.
  ThrowawayPostgres() : ThrowawayPostgres(Options{}) {}
  explicit ThrowawayPostgres(const Options& options);
  ~ThrowawayPostgres();
  ThrowawayPostgres(const ThrowawayPostgres&) = delete;
  ThrowawayPostgres& operator=(const ThrowawayPostgres&) = delete;

  // The one server of this process, started on first use.
  static ThrowawayPostgres& Shared();

  // A libpq URI of `database` for the superuser "postgres".
  std::string Uri(const std::string& database = "postgres") const;
  // A new empty database; its name.
  std::string NewDatabase();
  // A role that must log in with `password` (every other role logs in without
  // one), and the URI that names it with that password.
  std::string UriWithPassword(const std::string& role, const std::string& password);
  // Runs statements as the superuser; throws std::runtime_error.
  void Execute(const std::string& sql, const std::string& database = "postgres") const;
  // Stops the server at once, as a crash of its machine would, and starts it
  // again on the same data.
  void Stop();
  void Start();

 private:
  // Runs a tool of the server as the folder's owner; throws with its output.
  void RunTool(const std::string& tool, const std::vector<std::string>& arguments) const;
  void StartWatchdog();
  // Through the watchdog when it runs.
  void StopAndRemove();

  std::filesystem::path folder_;
  std::filesystem::path tools_;  // the server's bin folder; empty: on PATH
  std::string settings_;         // the server's command line
  int watchdogPipe_ = -1;
  pid_t watchdog_ = -1;
  int databases_ = 0;
};

}  // namespace sarvex::test
