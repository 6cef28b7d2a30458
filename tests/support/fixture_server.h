#pragma once
// The fixture web server of the end-to-end tests (fixture_server.py), run as a
// child process on 127.0.0.1 (or on the loopback addresses asked for) for the
// life of the object.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sarvex::test {

struct RecordedRequest {
  QString method;
  QByteArray target;  // path and query exactly as received
  QByteArray body;
  std::string host;   // "<address>:<port>" the request reached
  double time = 0;    // when it came, in seconds of the server's monotonic clock
};

// A server for a site spread over several hosts.
struct FixtureServerSetUp {
  // Loopback addresses to listen on, all at one port (127.0.0.1 when none).
  std::vector<std::string> addresses;
  int delayMs = 0;  // each page is answered this long after its request came
};

class FixtureServer {
 public:
  // Starts the server and waits for its port; throws std::runtime_error when it
  // does not come up.
  FixtureServer();
  explicit FixtureServer(const FixtureServerSetUp& setUp);
  ~FixtureServer();
  FixtureServer(const FixtureServer&) = delete;
  FixtureServer& operator=(const FixtureServer&) = delete;

  // "127.0.0.1:<port>" (the first address listened on).
  QString Host() const;
  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `pathAndQuery` (bytes as given: GBK
  // stays GBK), ready for Browser::Navigate.
  std::string Address(std::string_view pathAndQuery) const;

  // Every request the server got so far, in order (its own control requests and
  // the engine's favicon requests left out).
  std::vector<RecordedRequest> Requests() const;
  // The path and query of each of them.
  std::vector<std::string> Targets() const;
  void ClearRequests();

  // Requests whose path and query match `pattern` (a Python regular expression,
  // searched) get tests/fixtures/pages/<pageName>.html; the latest route wins.
  void Route(std::string_view pattern, std::string_view pageName);
  // The same with the page's bytes given (GBK HTML), sent with the HTTP status.
  void RouteHtml(std::string_view pattern, const QByteArray& gbkHtml, int status = 200);

 private:
  // One request to the server, answered with the body of its reply; throws
  // std::runtime_error on failure.
  QByteArray Exchange(const QByteArray& method, const QByteArray& target,
                      const QByteArray& body) const;

  QProcess process_;
  QString address_ = QStringLiteral("127.0.0.1");  // the first listened on
  int port_ = 0;
};

// "http://127.0.0.1:<port>" where nothing listens: a port a listener has just
// given up, so connections to it are refused.
std::string ClosedAddress();

// Lets events run until `condition` holds or `timeoutMs` has passed; says which.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 15000);

}  // namespace sarvex::test
