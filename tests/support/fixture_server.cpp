/*
 * Runs the Python fixture server as a child process and controls it over plain HTTP/1.0. The
 * constructor starts it and reads the port from its first line of standard output; the destructor
 * asks it to stop and kills it if it lingers. Exchange serves the control targets: /__requests
 * reads the request log, /__clear empties it and /__routes adds a route to a named page or to
 * given HTML. ClosedAddress gives an address with no listener, and WaitUntil waits on a condition
 * while the event loop keeps running.
 */
#include "tests/support/fixture_server.h"

#include <signal.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <stdexcept>

namespace sarvex::test {

namespace {

constexpr int kStartTimeoutMs = 15000;
constexpr int kExchangeTimeoutMs = 10000;

}  // namespace

FixtureServer::FixtureServer() : FixtureServer(FixtureServerSetUp{}) {}

FixtureServer::FixtureServer(const FixtureServerSetUp& setUp) {
  // The macro is the script passed to python3 as its first argument; each listen address adds a
  // --listen pair, and the first becomes the address used to reach it.
  QStringList arguments{QStringLiteral(SARVEX_FIXTURE_SERVER)};
  for (const std::string& address : setUp.addresses) {
    arguments << QStringLiteral("--listen") << QString::fromStdString(address);
  }
  if (!setUp.addresses.empty()) address_ = QString::fromStdString(setUp.addresses.front());
  if (setUp.delayMs > 0) arguments << QStringLiteral("--delay") << QString::number(setUp.delayMs);
  process_.setProgram(QStringLiteral("/usr/bin/python3"));
  process_.setArguments(arguments);
  // The server's standard error goes straight to the test's; standard output stays readable for
  // the port line.
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The server dies with the test, however the test ends.
  process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  process_.start();
  if (!process_.waitForStarted(kStartTimeoutMs)) {
    throw std::runtime_error("the fixture server does not start");
  }
  QByteArray line;
  // Output is gathered until a full line arrives; the port is the text before the first newline,
  // e.g. "43117\n" gives 43117. Zero, a negative number or non-digits throw.
  while (!line.contains('\n')) {
    if (!process_.waitForReadyRead(kStartTimeoutMs)) {
      throw std::runtime_error("the fixture server gives no port");
    }
    line += process_.readAllStandardOutput();
  }
  bool ok = false;
  port_ = line.left(line.indexOf('\n')).trimmed().toInt(&ok);
  if (!ok || port_ <= 0) throw std::runtime_error("the fixture server gives no port");
}

// A polite stop first, then a kill after five seconds without an exit.
FixtureServer::~FixtureServer() {
  process_.terminate();
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

QString FixtureServer::Host() const { return QStringLiteral("%1:%2").arg(address_).arg(port_); }

std::string FixtureServer::Address(std::string_view pathAndQuery) const {
  return "http://" + Host().toStdString() + std::string(pathAndQuery);
}

QByteArray FixtureServer::Exchange(const QByteArray& method, const QByteArray& target,
                                   const QByteArray& body) const {
  // A blocking exchange that lets no events run: asking the server must not
  // move the test's browsers on.
  QTcpSocket socket;
  socket.connectToHost(address_, static_cast<quint16>(port_));
  if (!socket.waitForConnected(kExchangeTimeoutMs)) {
    throw std::runtime_error("the fixture server does not answer");
  }
  // HTTP/1.0 makes the server close after its reply, which ends the read loop below;
  // Content-Length is always sent, 0 for an empty body.
  socket.write(method + ' ' + target + " HTTP/1.0\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n" + body);
  QByteArray reply;
  while (socket.state() == QAbstractSocket::ConnectedState &&
         socket.waitForReadyRead(kExchangeTimeoutMs)) {
    reply += socket.readAll();
  }
  // Picks up bytes that arrived together with the close.
  reply += socket.readAll();
  const qsizetype end = reply.indexOf("\r\n\r\n");
  // Only a 200 reply with a full header is accepted; the error quotes its first 200 bytes. The
  // result is the body after the blank line.
  if (!reply.startsWith("HTTP/1.0 200") || end < 0) {
    throw std::runtime_error("the fixture server refuses " + target.toStdString() + ": " +
                             reply.left(200).toStdString());
  }
  return reply.mid(end + 4);
}

std::vector<RecordedRequest> FixtureServer::Requests() const {
  // A reply that is no JSON array yields an empty list.
  const QJsonArray log = QJsonDocument::fromJson(Exchange("GET", "/__requests", {})).array();
  std::vector<RecordedRequest> requests;
  for (const QJsonValue& entry : log) {
    const QJsonObject request = entry.toObject();
    requests.push_back({request.value(QLatin1String("method")).toString(),
                        request.value(QLatin1String("target")).toString().toLatin1(),
                        request.value(QLatin1String("body")).toString().toLatin1(),
                        request.value(QLatin1String("host")).toString().toStdString(),
                        request.value(QLatin1String("time")).toDouble()});
  }
  return requests;
}

std::vector<std::string> FixtureServer::Targets() const {
  std::vector<std::string> targets;
  for (const RecordedRequest& request : Requests()) targets.push_back(request.target.toStdString());
  return targets;
}

void FixtureServer::ClearRequests() { Exchange("POST", "/__clear", {}); }

void FixtureServer::Route(std::string_view pattern, std::string_view pageName) {
  // Pattern and page name are percent-encoded, so characters such as & or ? in them do not split
  // the query.
  Exchange("POST",
           "/__routes?pattern=" + QUrl::toPercentEncoding(QString::fromUtf8(pattern)) +
               "&page=" + QUrl::toPercentEncoding(QString::fromUtf8(pageName)),
           {});
}

// The HTML goes as the request body and is sent back unchanged with the given status.
void FixtureServer::RouteHtml(std::string_view pattern, const QByteArray& gbkHtml, int status) {
  Exchange("POST",
           "/__routes?pattern=" + QUrl::toPercentEncoding(QString::fromUtf8(pattern)) +
               "&status=" + QByteArray::number(status),
           gbkHtml);
}

// The listener takes a free port and closes it on return, so nothing listens there when the
// address is handed out.
std::string ClosedAddress() {
  QTcpServer listener;
  if (!listener.listen(QHostAddress::LocalHost)) {
    throw std::runtime_error("no free port on 127.0.0.1");
  }
  return "http://127.0.0.1:" + std::to_string(listener.serverPort());
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  // The browser engine works on this thread: the loop waits for events instead
  // of sleeping between looks, which would hold up every step of every page.
  const QDeadlineTimer deadline(timeoutMs);
  // A condition already true returns at once, without running any events.
  if (condition()) return true;
  QEventLoop loop;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    // Objects given to deleteLater are deleted while waiting, which a nested loop would otherwise
    // put off.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (condition() || deadline.hasExpired()) loop.quit();
  });
  look.start(5);
  loop.exec();
  // The final look decides, so a condition that came true at the deadline still counts.
  return condition();
}

}  // namespace sarvex::test
