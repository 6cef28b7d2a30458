/*
 * Runs a private PostgreSQL cluster for tests. The constructor makes a temporary folder, gives it
 * to postgres when running as root, starts a watchdog shell, runs initdb, writes the client rules,
 * starts the server and creates the password_login group. Tools run through Spawn and WaitFor with
 * their output in tools.log, whose tail goes into any failure's exception. Statements go through
 * libpq over the folder's socket, and teardown closes the watchdog's pipe and waits for it.
 */
#include "tests/support/throwaway_postgres.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

extern char** environ;

namespace sarvex::test {
namespace {

namespace fs = std::filesystem;

bool AsRoot() { return geteuid() == 0; }

// Debian keeps each major version's tools in /usr/lib/postgresql/<major>/bin:
// the newest; none there: the tools on PATH.
fs::path ServerTools() {
  fs::path found;
  int newest = -1;
  std::error_code ec;
  // The error_code form leaves the loop empty when the folder is missing, so found stays empty and
  // the tools are taken from PATH.
  for (const fs::directory_entry& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const int major = std::atoi(entry.path().filename().c_str());
    if (major > newest && fs::exists(entry.path() / "bin" / "initdb")) {
      newest = major;
      found = entry.path() / "bin";
    }
  }
  return found;
}

// Starts `argv` with standard input `input` (or /dev/null) and its output
// appended to `output`; its process id.
pid_t Spawn(const std::vector<std::string>& argv, const fs::path& output, int input = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0) {
    // The child gets the pipe's reading end as standard input; the caller keeps its own copy and
    // closes it afterwards.
    posix_spawn_file_actions_adddup2(&actions, input, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> pointers;
  for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  // Retries a wait interrupted by a signal; a child ended by a signal gives -1.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TailOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Only the last 3000 bytes, enough to show why a tool failed.
  return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
}

std::string PercentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Letters, digits and / - _ . stay as they are; every other byte becomes % and its two hex
    // digits, so a space becomes %20.
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '-' || c == '_' || c == '.') {
      out += c;
    } else {
      out += '%';
      out += kHex[static_cast<unsigned char>(c) >> 4];
      out += kHex[static_cast<unsigned char>(c) & 15];
    }
  }
  return out;
}

// Everything may connect without a password but the members of password_login.
constexpr const char* kClientRules =
    "local all +password_login scram-sha-256\n"
    "local all all trust\n";

}  // namespace

ThrowawayPostgres::ThrowawayPostgres(const Options& options) : tools_(ServerTools()) {
  std::string pattern = (fs::temp_directory_path() / "sarvex-pg-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for PostgreSQL");
  folder_ = pattern;
  try {
    // As root the folder must belong to postgres, since initdb and the server run as that user and
    // write into it.
    if (AsRoot()) {
      const passwd* owner = getpwnam("postgres");
      if (!owner) throw std::runtime_error("no user postgres: install the package postgresql");
      if (chown(folder_.c_str(), owner->pw_uid, owner->pw_gid) != 0) {
        throw std::runtime_error("cannot give " + folder_.string() + " to postgres");
      }
    }
    // The watchdog starts before initdb so that a process dying during set-up still has its folder
    // removed.
    StartWatchdog();
    const std::string data = (folder_ / "data").string();
    RunTool("initdb", {"-D", data, "-A", "trust", "-E", "UTF8", "--locale=C", "--no-sync",
                       "--no-instructions", "-U", "postgres"});
    std::ofstream(folder_ / "data" / "pg_hba.conf", std::ios::trunc) << kClientRules;
    // -k puts the socket in the folder and an empty listen_addresses turns TCP off; the whole
    // string reaches the server as pg_ctl's -o argument.
    settings_ = "-k '" + folder_.string() + "' -c listen_addresses=''";
    // Without flushing, a commit still reaches the system's cache: a server
    // stopped at once keeps it.
    if (!options.flushToDisk) settings_ += " -c fsync=off -c full_page_writes=off";
    for (const std::string& setting : options.settings) settings_ += " -c " + setting;
    Start();
    // The group named by the first client rule; roles added to it must give a password.
    Execute("CREATE ROLE password_login NOLOGIN");
  } catch (...) {
    // A half-made server and folder are cleaned up before the error goes on, since no destructor
    // runs for an object whose constructor threw.
    StopAndRemove();
    throw;
  }
}

void ThrowawayPostgres::StartWatchdog() {
  int ends[2];
  // O_CLOEXEC keeps the writing end out of every later child, so only this process can hold the
  // watchdog back.
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  // Reads until this process closes the pipe (or dies), then stops the server
  // and removes the folder.
  const std::string owner = AsRoot() ? "runuser -u postgres -- " : "";
  // $0, $1 and $2 are pg_ctl, the data folder and the whole folder; read returns once the writing
  // end closes.
  const std::string script =
      "read _; " + owner + "\"$0\" stop -w -D \"$1\" -m immediate; rm -rf \"$2\"";
  const std::string pgCtl = tools_.empty() ? "pg_ctl" : (tools_ / "pg_ctl").string();
  try {
    watchdog_ = Spawn({"sh", "-c", script, pgCtl, (folder_ / "data").string(), folder_.string()},
                      "/dev/null", ends[0]);
  } catch (...) {
    close(ends[0]);
    close(ends[1]);
    throw;
  }
  close(ends[0]);
  watchdogPipe_ = ends[1];
}

ThrowawayPostgres::~ThrowawayPostgres() { StopAndRemove(); }

void ThrowawayPostgres::StopAndRemove() {
  if (watchdogPipe_ >= 0) {
    close(watchdogPipe_);
    watchdogPipe_ = -1;
    // Returns once the shell has stopped the server and removed the folder.
    WaitFor(watchdog_);
  } else {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
}

ThrowawayPostgres& ThrowawayPostgres::Shared() {
  static ThrowawayPostgres server;
  return server;
}

void ThrowawayPostgres::RunTool(const std::string& tool, const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv;
  if (AsRoot()) argv = {"runuser", "-u", "postgres", "--"};
  argv.push_back(tools_.empty() ? tool : (tools_ / tool).string());
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const fs::path log = folder_ / "tools.log";
  // The server's log tail is added too, since pg_ctl start fails with little output of its own.
  if (WaitFor(Spawn(argv, log)) != 0) {
    throw std::runtime_error(tool + " failed:\n" + TailOf(log) + TailOf(folder_ / "server.log"));
  }
}

std::string ThrowawayPostgres::Uri(const std::string& database) const {
  // An empty host part with host= set to a folder makes libpq use the Unix socket in that folder.
  return "postgresql:///" + PercentEncoded(database) + "?host=" + PercentEncoded(folder_.string()) +
         "&user=postgres";
}

void ThrowawayPostgres::Execute(const std::string& sql, const std::string& database) const {
  const std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(Uri(database).c_str()),
                                                                &PQfinish);
  if (PQstatus(connection.get()) != CONNECTION_OK) {
    throw std::runtime_error("cannot connect to the test server: " +
                             std::string(PQerrorMessage(connection.get())));
  }
  const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection.get(), sql.c_str()),
                                                             &PQclear);
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw std::runtime_error(sql + ": " + PQresultErrorMessage(result.get()));
  }
}

std::string ThrowawayPostgres::NewDatabase() {
  const std::string name = "crawl" + std::to_string(++databases_);
  Execute("CREATE DATABASE " + name);
  return name;
}

std::string ThrowawayPostgres::UriWithPassword(const std::string& role, const std::string& password) {
  Execute("CREATE ROLE " + role + " LOGIN IN ROLE password_login PASSWORD '" + password + "'");
  return "postgresql://" + PercentEncoded(role) + ":" + PercentEncoded(password) + "@/postgres?host=" +
         PercentEncoded(folder_.string());
}

void ThrowawayPostgres::Start() {
  // -w waits up to 60 seconds (-t) for the server to accept connections; settings_ goes to the
  // server through -o.
  RunTool("pg_ctl", {"start", "-w", "-t", "60", "-D", (folder_ / "data").string(), "-l",
                     (folder_ / "server.log").string(), "-o", settings_});
}

void ThrowawayPostgres::Stop() {
  // -m immediate stops without a checkpoint, so the next Start must recover from the write-ahead
  // log.
  RunTool("pg_ctl", {"stop", "-w", "-D", (folder_ / "data").string(), "-m", "immediate"});
}

}  // namespace sarvex::test
